// Container sniffing and completeness checks for the Media Foundation formats, bounded by the image.
#include "formats/mf_container.h"

#include <cstring>

namespace soundlib {

static const uint8_t asfHeaderGuid[16] = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                          0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};

Container containerOf(const uint8_t *data, size_t size) {
    if (size >= 16 && std::memcmp(data, asfHeaderGuid, 16) == 0)
        return Container::Asf;
    if (size >= 8 && std::memcmp(data + 4, "ftyp", 4) == 0)
        return Container::Mp4;
    // ADTS: 12-bit sync, then the MPEG version bit and layer bits 00 (MPEG audio never has layer 00).
    if (size >= 7 && data[0] == 0xFF && (data[1] & 0xF6) == 0xF0)
        return Container::Adts;
    return Container::None;
}

static uint32_t be32(const uint8_t *p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
static uint64_t le64(const uint8_t *p) {
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = v << 8 | p[i];
    return v;
}

// Whether the image holds what the container needs before anything can play. Checked before the
// platform sees the image: Wine's source resolver, handed hopeless images, now and then never returns.
static bool mp4Playable(const uint8_t *d, size_t n) { // a whole moov among the top-level boxes
    size_t at = 0;
    while (at + 8 <= n) {
        uint64_t len = be32(d + at);
        if (len == 1 && at + 16 <= n)
            len = uint64_t(be32(d + at + 8)) << 32 | be32(d + at + 12);
        else if (len == 0)
            len = n - at;
        if (len < 8 || len > n - at)
            return false; // cut short here: a moov after this point is lost
        if (std::memcmp(d + at + 4, "moov", 4) == 0)
            return true;
        at += size_t(len);
    }
    return false;
}

static const uint8_t asfDataGuid[16] = {0x36, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                        0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};

static bool asfPlayable(const uint8_t *d, size_t n) { // the whole header, then a data object with some bytes
    if (n < 30)
        return false;
    uint64_t header = le64(d + 16);
    return header >= 30 && header < n && n - header > 50 && std::memcmp(d + header, asfDataGuid, 16) == 0;
}

static bool adtsPlayable(const uint8_t *d, size_t n) { // a sane first frame, followed by another or the end
    if (n < 7)
        return false;
    size_t len = size_t((d[3] & 3) << 11 | d[4] << 3 | d[5] >> 5);
    if (len < 7 || len > n || ((d[2] >> 2) & 0xF) > 12)
        return false;
    return len + 1 >= n || (d[len] == 0xFF && (d[len + 1] & 0xF6) == 0xF0);
}

bool containerPlayable(const uint8_t *d, size_t n, Container c) {
    switch (c) {
    case Container::Asf: return asfPlayable(d, n);
    case Container::Mp4: return mp4Playable(d, n);
    case Container::Adts: return adtsPlayable(d, n);
    default: return false;
    }
}

} // namespace soundlib
