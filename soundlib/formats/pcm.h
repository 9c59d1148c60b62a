// Uncompressed sample codings shared by WAVE and AU, and the decoder that plays them from a
// byte range of the image. No platform dependency: fuzzed natively.
#pragma once
#include "formats/decoder.h"

namespace soundlib {

enum class SampleCoding {
    U8,    // WAVE 8-bit: unsigned, 128 is silence
    S8,    // AU 8-bit: signed
    S16LE, S24LE, S32LE, F32LE, F64LE,
    S16BE, S24BE, S32BE, F32BE, F64BE,
    MuLaw, ALaw, // G.711, one byte per sample
};

// Bytes one sample of `coding` takes.
size_t sampleBytes(SampleCoding coding);

// Converts `count` samples starting at `src` to floats in -1..1.
void decodeSamples(SampleCoding coding, const uint8_t *src, size_t count, float *out);

float muLawToFloat(uint8_t v);
float aLawToFloat(uint8_t v);

// Folds `channels` (> 2) interleaved channels of `frames` frames into stereo, in place: the first two
// (front left and right) stay, every further channel goes to both sides at half weight.
void downmixToStereo(float *buf, size_t frames, int channels);

// A decoder over `bytes` bytes at `data` (inside the image) of interleaved samples. `channels` may be
// more than 2 (downmixed). Null when the layout is impossible (no channels, no rate).
std::unique_ptr<Decoder> makePcmDecoder(const uint8_t *data, size_t bytes, SampleCoding coding,
                                        int channels, int sampleRate);

} // namespace soundlib
