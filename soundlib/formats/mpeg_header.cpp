// MPEG audio header parsing and tag skipping. No decoding here: libmpg123 does that (mpeg.cpp).
#include "formats/mpeg_header.h"

#include <cstring>

namespace soundlib {

namespace {

// kbit/s by [MPEG-1 ? 0 : 1][layer - 1][index]; index 0 (free format) and 15 are invalid.
const short bitrates[2][3][16] = {
    {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0}},
    {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}},
};
// Indexed by the header's two rate bits; lower versions halve or quarter these values.
const int mpeg1Rates[3] = {44100, 48000, 32000};

// Bitrate and channel count are left out, so a stream whose bitrate varies from frame to frame
// still matches.
bool sameStream(const MpegHeader &a, const MpegHeader &b) {
    return a.version == b.version && a.layer == b.layer && a.sampleRate == b.sampleRate;
}

uint32_t le32(const uint8_t *p) {
    return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
}

} // namespace

bool parseMpegHeader(const uint8_t *p, MpegHeader &h) {
    if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0)
        return false;
    int versionBits = (p[1] >> 3) & 3, layerBits = (p[1] >> 1) & 3;
    int rateIndex = (p[2] >> 2) & 3, bitrateIndex = p[2] >> 4;
    // Reserved values go before any lookup: rateIndex 3 would read past mpeg1Rates, and layerBits
    // 0 would become layer 4, past the bitrate table.
    if (versionBits == 1 || layerBits == 0 || rateIndex == 3 || (p[3] & 3) == 2)
        return false;
    h.version = versionBits == 3 ? 10 : versionBits == 2 ? 20 : 25;
    h.layer = 4 - layerBits;
    h.bitrate = bitrates[h.version == 10 ? 0 : 1][h.layer - 1][bitrateIndex];
    if (h.bitrate == 0)
        return false;
    h.sampleRate = mpeg1Rates[rateIndex] / (h.version == 10 ? 1 : h.version == 20 ? 2 : 4);
    h.channels = (p[3] >> 6) == 3 ? 1 : 2;
    int padding = (p[2] >> 1) & 1;
    if (h.layer == 1) {
        h.samplesPerFrame = 384;
        h.frameBytes = (12000 * h.bitrate / h.sampleRate + padding) * 4;
    } else {
        h.samplesPerFrame = h.layer == 3 && h.version != 10 ? 576 : 1152;
        // MPEG-1 layer III at 128 kbit/s and 44100 Hz gives 125 * 128 * 1152 / 44100 = 417 bytes,
        // or 418 with padding.
        h.frameBytes = 125 * h.bitrate * h.samplesPerFrame / h.sampleRate + padding;
    }
    return h.frameBytes > 4;
}

size_t id3v2Size(const uint8_t *data, size_t size) {
    size_t pos = 0;
    // Some files carry several tags in a row; each is "ID3", version, flags, a 28-bit size.
    while (size - pos >= 10 && std::memcmp(data + pos, "ID3", 3) == 0) {
        const uint8_t *t = data + pos;
        // Each size byte carries seven bits; a set top bit means this is no tag, and the tags
        // already passed still count.
        if ((t[6] | t[7] | t[8] | t[9]) & 0x80)
            break;
        // Bytes 00 00 02 01 give 2 * 128 + 1 = 257.
        size_t body = size_t(t[6]) << 21 | t[7] << 14 | t[8] << 7 | t[9];
        size_t tag = 10 + body + ((t[5] & 0x10) ? 10 : 0); // the footer flag adds 10 bytes
        // Leaving here keeps pos below size, so the unsigned subtraction in the loop condition
        // cannot wrap.
        if (tag >= size - pos)
            return size;
        pos += tag;
    }
    return pos;
}

size_t audioEnd(const uint8_t *data, size_t start, size_t size) {
    size_t end = size;
    // The ID3v1 tag is the very last thing, so it must come off before the APE footer can be
    // found. The unsigned differences need start <= size.
    if (end - start >= 128 && std::memcmp(data + end - 128, "TAG", 3) == 0)
        end -= 128;
    if (end - start >= 32 && std::memcmp(data + end - 32, "APETAGEX", 8) == 0) {
        const uint8_t *footer = data + end - 32;
        // The stored size covers items and footer; bit 31 of the flags adds a 32-byte header. The
        // sum is 64-bit so that it cannot wrap.
        uint64_t tag = le32(footer + 12) + ((le32(footer + 20) & 0x80000000u) ? 32u : 0u);
        // A tag claiming more than is there leaves an empty range at start.
        end = tag <= end - start ? size_t(end - tag) : start;
    }
    return end;
}

size_t findMpegFrames(const uint8_t *data, size_t size, size_t from, size_t limit) {
    // Compares by subtraction because from + limit could overflow; from must not exceed size.
    size_t last = limit < size - from ? from + limit : size;
    for (size_t pos = from; pos + 4 <= last; ++pos) {
        MpegHeader first, next;
        if (data[pos] != 0xFF || !parseMpegHeader(data + pos, first))
            continue;
        size_t at = pos + size_t(first.frameBytes);
        // The confirming frame is checked against size, not last, so it may lie beyond the search
        // window. A lone frame with nothing after it is not accepted.
        if (at + 4 <= size && parseMpegHeader(data + at, next) && sameStream(first, next))
            return pos;
    }
    return size;
}

} // namespace soundlib
