// The decoder interface: one Decoder per open stream, made by the entry of the format table
// whose probe recognises the image's first bytes. Decoders know nothing of output or mixing.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace soundlib {

struct SyncPoint {
    int64_t frame;    // position in frames of the decoder's own rate
    std::string name; // handed to the sync callback as its buffer
};

class Decoder {
public:
    virtual ~Decoder() = default;
    int sampleRate = 0; // frames per second, > 0
    int channels = 0;   // 1 or 2: decoders downmix anything wider
    std::vector<SyncPoint> syncPoints;

    // Total length in frames: exact where the format states it, else the best estimate.
    virtual int64_t lengthFrames() const = 0;
    // Decodes up to `frames` frames of interleaved float samples (nominally -1..1) into `out`
    // (room for frames * channels floats). Returns the frames written; 0 only at the end or
    // when nothing more can be decoded. Never reads outside the image.
    virtual size_t read(float *out, size_t frames) = 0;
    // Moves to `frame` (clamped to the length); the next read starts there. False if impossible.
    virtual bool seek(int64_t frame) = 0;
};

// Why an open failed: an FMOD_ERR_* code (fsound.h), normally FMOD_ERR_FILE_FORMAT or FMOD_ERR_FILE_BAD.
using OpenFn = std::unique_ptr<Decoder> (*)(const uint8_t *data, size_t size, unsigned mode, int &error);
using ProbeFn = bool (*)(const uint8_t *data, size_t size);

struct FormatEntry {
    const char *name;
    ProbeFn probe; // looks only at the data, never at a file name
    OpenFn open;
};

// The format table, in probing order.
const FormatEntry *formatTable(size_t &count);

// Tries each entry whose probe accepts the data, in table order; the first that opens wins.
// On failure returns null and sets `error` (the most specific error seen, else FMOD_ERR_FILE_FORMAT).
std::unique_ptr<Decoder> openDecoder(const uint8_t *data, size_t size, unsigned mode, int &error);

} // namespace soundlib
