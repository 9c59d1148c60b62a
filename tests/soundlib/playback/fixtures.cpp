/*
 * Builds WAVE images in memory and measures what the sink file recorded after they were played.
 * Samples from tone or steps go through wave to become an image; afterwards left or stereo reads
 * the raw output back for the searching and measuring functions. All reading is relative to the
 * mark in the one shared Sink, so a test calls setMark before playing and waitFrames before
 * reading. The floats flag decides the frame size and must be right before either call.
 */
#include "fixtures.h"
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>

namespace fixtures {

// Little-endian, as RIFF requires, whatever the host: 0x12345678 is stored as 78 56 34 12.
static void put32(std::vector<uint8_t> &v, uint32_t x) {
    for (int i = 0; i < 4; ++i)
        v.push_back(uint8_t(x >> (8 * i)));
}
static void put16(std::vector<uint8_t> &v, uint16_t x) {
    v.push_back(uint8_t(x));
    v.push_back(uint8_t(x >> 8));
}
// Copies exactly four characters without the ending zero, so shorter ids carry their own space, as
// in "cue ".
static void putId(std::vector<uint8_t> &v, const char *id) {
    v.insert(v.end(), id, id + 4);
}

// Returns a cue chunk followed by a LIST chunk of labels. Each cue record has six 4-byte fields,
// hence 24 bytes each plus 4 for the count: two cues give a size of 52.
static std::vector<uint8_t> cueChunks(const std::vector<Cue> &cues) {
    std::vector<uint8_t> c;
    putId(c, "cue ");
    put32(c, uint32_t(4 + 24 * cues.size()));
    put32(c, uint32_t(cues.size()));
    for (size_t i = 0; i < cues.size(); ++i) {
        // Ids start at 1, and the label loop repeats the same numbering; that number alone ties a
        // name to its position.
        put32(c, uint32_t(i + 1)); // id
        put32(c, cues[i].frame);   // position
        putId(c, "data");
        put32(c, 0);
        put32(c, 0);
        put32(c, cues[i].frame); // sample offset
    }
    std::vector<uint8_t> labels;
    putId(labels, "adtl");
    for (size_t i = 0; i < cues.size(); ++i) {
        uint32_t n = uint32_t(cues[i].name.size() + 1);
        putId(labels, "labl");
        put32(labels, 4 + n);
        put32(labels, uint32_t(i + 1));
        labels.insert(labels.end(), cues[i].name.begin(), cues[i].name.end());
        labels.push_back(0);
        // Chunks start on even offsets. The name "beat" takes 5 bytes with its zero, so the size
        // is 9 and a pad byte follows that the size field does not count.
        if ((4 + n) & 1)
            labels.push_back(0);
    }
    putId(c, "LIST");
    put32(c, uint32_t(labels.size()));
    c.insert(c.end(), labels.begin(), labels.end());
    return c;
}

// The body is built first because the RIFF size, which leaves out its own 8 header bytes, is only
// known at the end. Samples are 2 bytes each, so the data chunk is always even and needs no
// padding.
std::vector<uint8_t> wave(int rate, int channels, const std::vector<int16_t> &samples,
                          const std::vector<Cue> &cues) {
    std::vector<uint8_t> body;
    putId(body, "WAVE");
    putId(body, "fmt ");
    put32(body, 16);
    put16(body, 1);
    put16(body, uint16_t(channels));
    put32(body, uint32_t(rate));
    put32(body, uint32_t(rate * channels * 2));
    put16(body, uint16_t(channels * 2));
    put16(body, 16);
    if (!cues.empty()) {
        std::vector<uint8_t> c = cueChunks(cues);
        body.insert(body.end(), c.begin(), c.end());
    }
    putId(body, "data");
    put32(body, uint32_t(samples.size() * 2));
    for (int16_t s : samples)
        put16(body, uint16_t(s));
    std::vector<uint8_t> out;
    putId(out, "RIFF");
    put32(out, uint32_t(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// Partial frames are cut off. The level must stay within 1, where the peak is 32767; more would
// not fit in 16 bits.
std::vector<int16_t> tone(int rate, int channels, double hz, double level, int ms) {
    size_t frames = size_t(rate) * ms / 1000;
    std::vector<int16_t> s(frames * channels);
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            s[i * channels + c] = int16_t(std::lround(32767 * level * std::sin(2 * M_PI * hz * i / rate)));
    return s;
}

// Whole numbers of hertz make each one-second step end on a full cycle, so the steps join without
// a click.
double stepHz(int second) {
    return 500 + 250 * second;
}

std::vector<int16_t> steps(int rate, int seconds, double level) {
    std::vector<int16_t> s;
    for (int k = 0; k < seconds; ++k) {
        std::vector<int16_t> t = tone(rate, 1, stepHz(k), level, 1000);
        s.insert(s.end(), t.begin(), t.end());
    }
    return s;
}

// Gives 0 for a file that cannot be queried, so a sink not yet created counts as empty.
static long long fileSize(const std::string &path) {
    WIN32_FILE_ATTRIBUTE_DATA a;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &a))
        return 0;
    return (long long)a.nFileSizeHigh << 32 | a.nFileSizeLow;
}

Sink &sink() {
    static Sink s = [] {
        Sink k;
        // The .asoundrc in the test's HOME points ALSA at this Unix path, reached through drive Z:.
        k.path = std::string("Z:") + VELMO_SINK_FILE;
        return k;
    }();
    return s;
}

// Lets 300 ms of output pass first, so that the tail of earlier audio lies before the mark.
void Sink::setMark() {
    // Rounds down to 8 bytes, a whole frame in either format (1003 becomes 1000), so reading
    // starts on a left sample. This first mark is provisional: waitFrames counts from it.
    mark = fileSize(path) & ~7LL;
    waitFrames(13230);
    mark = fileSize(path) & ~7LL;
}

// A stereo frame is 8 bytes as floats and 4 as 16-bit samples.
bool Sink::waitFrames(long long frames, int timeoutMs) const {
    return waitFor([&] { return fileSize(path) - mark >= frames * (floats ? 8 : 4); }, timeoutMs);
}

std::vector<int16_t> Sink::stereo() const {
    std::vector<int16_t> out;
    FILE *f = std::fopen(path.c_str(), "rb");
    if (!f)
        return out;
    std::fseek(f, long(mark), SEEK_SET);
    int16_t buf[4096];
    float fbuf[4096];
    size_t n;
    while (!floats && (n = std::fread(buf, 2, 4096, f)) > 0)
        out.insert(out.end(), buf, buf + n);
    // Floats are clamped before scaling, since a mix above full scale would not fit in 16 bits.
    while (floats && (n = std::fread(fbuf, 4, 4096, f)) > 0)
        for (size_t i = 0; i < n; ++i)
            out.push_back(int16_t(std::lround(std::max(-1.0f, std::min(1.0f, fbuf[i])) * 32767)));
    std::fclose(f);
    // The sink may still be writing, so a last sample without its partner is dropped to keep the
    // pairs whole.
    out.resize(out.size() & ~size_t(1));
    return out;
}

std::vector<int16_t> Sink::left() const {
    std::vector<int16_t> s = stereo(), l(s.size() / 2);
    for (size_t i = 0; i < l.size(); ++i)
        l[i] = s[2 * i];
    return l;
}

// Short zero runs are kept because a tone passes through zero: 0, 0, 5 stays as it is, while
// twenty zeros and a 5 leave just the 5.
std::vector<int16_t> dropGaps(const std::vector<int16_t> &s) {
    std::vector<int16_t> out;
    size_t i = 0;
    while (i < s.size()) {
        size_t j = i;
        while (j < s.size() && s[j] == 0)
            ++j;
        if (j - i < 16)
            out.insert(out.end(), s.begin() + long(i), s.begin() + long(j));
        if (j < s.size())
            out.push_back(s[j]);
        i = j + 1;
    }
    return out;
}

long firstSound(const std::vector<int16_t> &s, int threshold, long from) {
    for (long i = from; i < long(s.size()); ++i)
        if (std::abs(s[size_t(i)]) > threshold)
            return i;
    return -1;
}

// Divides by the samples really read, so a block running past the end is not diluted; an empty one
// gives 0. The start must not be negative, so check firstSound for -1 first.
double rms(const std::vector<int16_t> &s, long from, long count) {
    double sum = 0;
    long n = 0;
    for (long i = from; i < from + count && i < long(s.size()); ++i, ++n)
        sum += double(s[size_t(i)]) * s[size_t(i)];
    return n ? std::sqrt(sum / n) : 0;
}

double tonePower(const std::vector<int16_t> &s, long from, long count, double hz, int rate) {
    double w = 2 * M_PI * hz / rate, k = 2 * std::cos(w), a = 0, b = 0;
    long n = 0;
    for (long i = from; i < from + count && i < long(s.size()); ++i, ++n) {
        double x = s[size_t(i)] / 32768.0, y = x + k * a - b;
        b = a;
        a = y;
    }
    if (!n)
        return 0;
    double p = a * a + b * b - k * a * b;
    // A sine of amplitude A over n samples gives about (A * n / 2) squared, so this factor leaves
    // A squared: level 0.5 yields 0.25, and the square root gives the level back.
    return p * 4 / (double(n) * n);
}

int dominantStep(const std::vector<int16_t> &s, long from, long count, int maxStep) {
    int best = -1;
    // As a power, 0.001 matches an amplitude of about 0.03.
    double bestPower = 0.001; // below this the block counts as silence
    for (int k = 0; k <= maxStep; ++k) {
        double p = tonePower(s, from, count, stepHz(k));
        if (p > bestPower)
            best = k, bestPower = p;
    }
    return best;
}

} // namespace fixtures
