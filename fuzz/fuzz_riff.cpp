// libFuzzer harness for RIFF WAVE: the chunk walk, then the whole WAVE decoder (PCM, G.711, MPEG in
// WAVE) except the platform codecs, which a stub declines.
// sources: formats/wave.cpp formats/riff.cpp formats/pcm.cpp formats/mpeg.cpp formats/mpeg_header.cpp
// libs: -lmpg123
// seeds: *.wav
#include "formats/acm.h"
#include "formats/codecs.h"
#include "formats/riff.h"
#include "fsound.h"
#include "fuzz_decoder.h"

namespace soundlib {
// ACM is Win32 only: natively every compressed tag it would take is declined as unknown.
std::unique_ptr<Decoder> openAcmWave(const uint8_t *, const WaveInfo &, int &error) {
    error = FMOD_ERR_FILE_FORMAT;
    return nullptr;
}
} // namespace soundlib

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    soundlib::WaveInfo info;
    if (soundlib::parseWave(data, size, info)) {
        fuzzCheck(info.dataOffset <= size && info.dataSize <= size - info.dataOffset);
        fuzzCheck(info.format.waveFormatEx.size() >= 18);
    }
    if (!soundlib::probeWave(data, size))
        return 0;
    int error = 0;
    auto d = soundlib::openWave(data, size, 0, error);
    if (!d) {
        fuzzCheck(error == FMOD_ERR_FILE_FORMAT || error == FMOD_ERR_FILE_BAD);
        return 0;
    }
    fuzzDecoder(*d, data, size);
    return 0;
}
