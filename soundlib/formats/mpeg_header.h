// MPEG audio frame headers and the tags around MPEG audio data: enough to recognise MPEG audio
// and to hand libmpg123 only the frames, starting at a frame that a consistent next frame confirms.
#pragma once
#include <cstddef>
#include <cstdint>

namespace soundlib {

struct MpegHeader {
    int version = 0;    // 10 = MPEG-1, 20 = MPEG-2, 25 = MPEG-2.5
    int layer = 0;      // 1, 2 or 3
    int bitrate = 0;    // kbit/s; free format (0) is not accepted
    int sampleRate = 0; // Hz
    int channels = 0;   // 1 or 2
    int frameBytes = 0; // whole frame, header and padding included
    int samplesPerFrame = 0;
};

// Parses the four header bytes at p (room for 4 bytes needed). False if they are no valid header.
bool parseMpegHeader(const uint8_t *p, MpegHeader &h);

// Bytes of the ID3v2 tags at the start of the data (0 if none), clamped to size.
size_t id3v2Size(const uint8_t *data, size_t size);

// Where the audio ends: size less an ID3v1 tag and an APE tag at the end.
size_t audioEnd(const uint8_t *data, size_t start, size_t size);

// Offset of the first frame in data[from, size) that begins within `limit` bytes of `from` and is
// followed by a consistent frame (same version, layer and rate). Returns size if there is none.
size_t findMpegFrames(const uint8_t *data, size_t size, size_t from, size_t limit);

// How far the probe and the open search for the first frame past junk.
constexpr size_t mpegSyncSearchLimit = 1 << 20;

} // namespace soundlib
