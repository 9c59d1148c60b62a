// AU header parsing, bounded by the image.
#include "formats/au_header.h"

#include <cstring>

namespace soundlib {

// Reads the fixed 24-byte start of an AU image into an AuInfo whose data range stays inside the
// image; encoding, rate and channels pass through unchecked, for the caller to judge.
static uint32_t be32(const uint8_t *p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

bool isAu(const uint8_t *data, size_t size) { return size >= 4 && std::memcmp(data, ".snd", 4) == 0; }

bool parseAuHeader(const uint8_t *data, size_t size, AuInfo &info) {
    // Reset before any check, so a failed parse leaves zeros, not an earlier stream's values.
    info = AuInfo();
    if (!isAu(data, size) || size < 24)
        return false;
    uint32_t offset = be32(data + 4);
    uint32_t length = be32(data + 8);
    info.encoding = be32(data + 12);
    info.sampleRate = be32(data + 16);
    info.channels = be32(data + 20);
    // The header is at least 24 bytes; an offset past the image leaves no data.
    size_t start = offset < 24 ? 24 : (offset > size ? size : offset);
    // Cannot wrap: size is at least 24 here and start never exceeds it.
    size_t available = size - start;
    info.dataOffset = start;
    // With 968 bytes available, a length of 5000 becomes 968 and 500 stays.
    info.dataSize = (length == 0xFFFFFFFFu || length > available) ? available : length;
    return true;
}

// On false, coding is left unwritten.
bool auCoding(uint32_t encoding, SampleCoding &coding) {
    switch (encoding) {
    case 1: coding = SampleCoding::MuLaw; return true;
    case 2: coding = SampleCoding::S8; return true;
    case 3: coding = SampleCoding::S16BE; return true;
    case 4: coding = SampleCoding::S24BE; return true;
    case 5: coding = SampleCoding::S32BE; return true;
    case 6: coding = SampleCoding::F32BE; return true;
    case 7: coding = SampleCoding::F64BE; return true;
    case 27: coding = SampleCoding::ALaw; return true;
    default: return false;
    }
}

} // namespace soundlib
