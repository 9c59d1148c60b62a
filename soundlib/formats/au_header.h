// Sun/NeXT AU (".snd") header: big-endian offset, size, encoding, rate, channels.
// No platform dependency: fuzzed natively.
#pragma once
#include "formats/pcm.h"

namespace soundlib {

struct AuInfo {
    size_t dataOffset = 0; // inside the image
    size_t dataSize = 0;   // clamped to the image; an unknown size (0xFFFFFFFF) runs to the end
    uint32_t encoding = 0;
    uint32_t sampleRate = 0;
    uint32_t channels = 0;
};

bool isAu(const uint8_t *data, size_t size);

// Reads the header. False if the image is no AU file or its header is too short.
bool parseAuHeader(const uint8_t *data, size_t size, AuInfo &info);

// The sample coding of an AU encoding number; false for encodings we do not decode.
bool auCoding(uint32_t encoding, SampleCoding &coding);

} // namespace soundlib
