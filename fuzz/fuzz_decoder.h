// Shared by the decoder harnesses: drives a Decoder the way the mixer does (block reads to the
// end, a seek, more reads) and traps on anything the interface forbids.
#pragma once
#include <cstdlib>
#include <vector>

#include "formats/decoder.h"

inline void fuzzCheck(bool ok) {
    if (!ok)
        __builtin_trap();
}

// Reads in blocks of `block` frames until the decoder returns 0. A decoder that keeps returning
// audio far beyond what `inputBytes` can encode (Vorbis: at most ~4096 frames a byte) is a hang.
inline size_t fuzzDrain(soundlib::Decoder &d, size_t block, size_t inputBytes) {
    std::vector<float> buf(block * size_t(d.channels));
    const size_t cap = inputBytes * 4096 + (1u << 20);
    size_t total = 0;
    for (;;) {
        size_t n = d.read(buf.data(), block);
        fuzzCheck(n <= block);
        if (n == 0)
            return total;
        total += n;
        fuzzCheck(total <= cap);
    }
}

inline void fuzzDecoder(soundlib::Decoder &d, const uint8_t *data, size_t size) {
    fuzzCheck(d.sampleRate > 0 && (d.channels == 1 || d.channels == 2));
    fuzzCheck(d.lengthFrames() >= 0);
    fuzzDrain(d, 4096, size);
    // Seek to a position the input picks (past the end too), then read a little and to the end.
    int64_t length = d.lengthFrames();
    int64_t to = size ? int64_t(data[size / 2]) * (length + 1000) / 200 : 0;
    if (d.seek(to)) {
        std::vector<float> buf(1000 * size_t(d.channels));
        fuzzCheck(d.read(buf.data(), 1000) <= 1000);
        fuzzDrain(d, 1777, size);
    }
    if (d.seek(0))
        fuzzDrain(d, 333, size);
}
