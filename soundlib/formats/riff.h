// RIFF WAVE parsing: the chunk walk, the fmt chunk, the data bounds, fact, and cue points with
// their adtl labels. No platform dependency: fuzzed natively.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace soundlib {

enum : uint16_t {
    WaveTagPcm = 0x0001,
    WaveTagMsAdpcm = 0x0002,
    WaveTagFloat = 0x0003,
    WaveTagALaw = 0x0006,
    WaveTagMuLaw = 0x0007,
    WaveTagImaAdpcm = 0x0011,
    WaveTagGsm610 = 0x0031,
    WaveTagMpeg = 0x0050,
    WaveTagMpegLayer3 = 0x0055,
    WaveTagExtensible = 0xFFFE,
};

struct WaveFormat {
    uint16_t tag = 0;         // the effective tag: an extensible format's subformat
    uint16_t channels = 0;
    uint32_t sampleRate = 0;
    uint32_t bytesPerSecond = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
    uint16_t samplesPerBlock = 0;      // compressed formats: first word of the extra bytes, else 0
    std::vector<uint8_t> waveFormatEx; // the chunk as a WAVEFORMATEX (cbSize bounded by the chunk)
};

struct WaveCue {
    uint32_t id = 0;
    uint32_t sampleOffset = 0;
    std::string name; // from an adtl labl chunk, empty if none
};

struct WaveInfo {
    bool hasFormat = false;
    WaveFormat format;
    bool hasData = false;
    size_t dataOffset = 0; // inside the image
    size_t dataSize = 0;   // clamped to the image
    bool hasFact = false;
    uint32_t factSamples = 0;
    std::vector<WaveCue> cues;
};

// "RIFF" .... "WAVE" at the start.
bool isRiffWave(const uint8_t *data, size_t size);

// Walks the chunks of a RIFF WAVE image. Sizes that overrun the image are clamped to it; a data size
// of 0xFFFFFFFF (or 0 with no chunk after it) means the data runs to the end of the image.
// False when the image is no RIFF WAVE or has no fmt or no data chunk.
bool parseWave(const uint8_t *data, size_t size, WaveInfo &info);

} // namespace soundlib
