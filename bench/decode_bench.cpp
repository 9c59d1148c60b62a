// decode_bench: figures for scripts/bench.sh (prints them; it passes or fails nothing).
//   decode_bench decode RUNS FILE   open and decode FILE to the end RUNS times through the decoder
//                                   (compiled in): prints "decode <median s> <audio s>"
//   decode_bench open RUNS FILE     FSOUND_Stream_Open of the image in memory with FSOUND_MPEGACCURATE
//                                   through fmod.dll, RUNS times: prints "open <median s> <length ms>"
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "formats/codecs.h"
#include "fsound.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// Works on a copy, so sorting leaves the caller's list alone. With an even count it takes the
// upper of the two middle values: four runs give index 2, the third smallest.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Whatever the Ogg probe turns down goes to the MPEG opener. The error code is dropped, so callers
// see failure as a null decoder.
std::unique_ptr<soundlib::Decoder> openImage(const std::vector<uint8_t> &image) {
    int error = 0;
    if (soundlib::probeOgg(image.data(), image.size()))
        return soundlib::openVorbis(image.data(), image.size(), 0, error);
    return soundlib::openMpeg(image.data(), image.size(), FSOUND_MPEGACCURATE, error);
}

int benchDecode(int runs, const std::vector<uint8_t> &image) {
    std::vector<double> times;
    double audio = 0;
    std::vector<float> buf(8192 * 2);
    for (int r = 0; r < runs; ++r) {
        // The clock starts before the open, so header parsing counts towards the decode figure.
        Clock::time_point start = Clock::now();
        auto d = openImage(image);
        if (!d)
            return std::fprintf(stderr, "cannot open the file\n"), 1;
        int64_t frames = 0;
        while (size_t n = d->read(buf.data(), 8192))
            frames += int64_t(n);
        times.push_back(seconds(start));
        // Each run decodes the same image, so the last value stands for them all: 441000 frames at
        // 44100 print as 10.00.
        audio = double(frames) / d->sampleRate;
    }
    std::printf("decode %.4f %.2f\n", median(times), audio);
    return 0;
}

int benchOpen(int runs, const std::vector<uint8_t> &image) {
    // Has to come before FSOUND_Init, since the output type cannot be changed once the engine is
    // initialised.
    FSOUND_SetOutput(FSOUND_OUTPUT_NOSOUND);
    if (!FSOUND_Init(44100, 32, 0))
        return std::fprintf(stderr, "FSOUND_Init failed: %d\n", FSOUND_GetError()), 1;
    std::vector<double> times;
    int lengthMs = 0;
    for (int r = 0; r < runs; ++r) {
        Clock::time_point start = Clock::now();
        FSOUND_STREAM *s =
            FSOUND_Stream_Open(reinterpret_cast<const char *>(image.data()),
                               FSOUND_NORMAL | FSOUND_LOADMEMORY | FSOUND_MPEGACCURATE, 0, int(image.size()));
        // Stopped before the length query and the close, so the figure covers the open call alone.
        times.push_back(seconds(start));
        if (!s)
            return std::fprintf(stderr, "FSOUND_Stream_Open failed: %d\n", FSOUND_GetError()), 1;
        lengthMs = FSOUND_Stream_GetLengthMs(s);
        FSOUND_Stream_Close(s);
    }
    std::printf("open %.4f %d\n", median(times), lengthMs);
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 4)
        return std::fprintf(stderr, "usage: decode_bench decode|open RUNS FILE\n"), 2;
    std::ifstream in(argv[3], std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::vector<uint8_t> image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (image.empty())
        return std::fprintf(stderr, "cannot read %s\n", argv[3]), 1;
    // atoi gives 0 for text that is not a number; raising it to 1 ensures the median has a sample.
    int runs = std::max(1, std::atoi(argv[2]));
    return std::strcmp(argv[1], "open") == 0 ? benchOpen(runs, image) : benchDecode(runs, image);
}
