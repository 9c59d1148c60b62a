// RIFF chunk walk for WAVE images. Every read is checked against the image end.
#include "formats/riff.h"

#include <cstring>

namespace soundlib {

static uint16_t le16(const uint8_t *p) { return uint16_t(p[0] | p[1] << 8); }
static uint32_t le32(const uint8_t *p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

bool isRiffWave(const uint8_t *data, size_t size) {
    return size >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WAVE", 4) == 0;
}

// A chunk id is four printable characters; used to tell a real chunk from sample data or junk.
static bool plausibleId(const uint8_t *data, size_t size, size_t at) {
    if (at + 8 > size)
        return false;
    for (int i = 0; i < 4; ++i)
        if (data[at + i] < 0x20 || data[at + i] > 0x7E)
            return false;
    return true;
}

// KSDATAFORMAT_SUBTYPE_* GUIDs are the format tag followed by this fixed tail.
static const uint8_t subtypeTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                       0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

static bool parseFormat(const uint8_t *p, size_t n, WaveFormat &f) {
    if (n < 16)
        return false;
    f.tag = le16(p);
    f.channels = le16(p + 2);
    f.sampleRate = le32(p + 4);
    f.bytesPerSecond = le32(p + 8);
    f.blockAlign = le16(p + 12);
    f.bitsPerSample = le16(p + 14);
    size_t extra = n >= 18 ? le16(p + 16) : 0;
    if (extra > n - 18 && n >= 18)
        extra = n - 18; // cbSize larger than the chunk: keep what is there
    if (f.tag == WaveTagExtensible) {
        if (extra < 22 || std::memcmp(p + 26, subtypeTail, 14) != 0)
            return false;
        f.tag = le16(p + 24);
    } else if (extra >= 2) {
        f.samplesPerBlock = le16(p + 18);
    }
    // A WAVEFORMATEX with its cbSize matching the bytes kept, for the platform codecs.
    f.waveFormatEx.assign(p, p + 16);
    f.waveFormatEx.resize(18 + extra);
    if (extra)
        std::memcpy(f.waveFormatEx.data() + 18, p + 18, extra);
    f.waveFormatEx[16] = uint8_t(extra);
    f.waveFormatEx[17] = uint8_t(extra >> 8);
    return true;
}

static void parseCue(const uint8_t *p, size_t n, WaveInfo &info) {
    if (n < 4)
        return;
    size_t count = le32(p);
    if (count > (n - 4) / 24)
        count = (n - 4) / 24;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t *c = p + 4 + i * 24;
        WaveCue cue;
        cue.id = le32(c);
        cue.sampleOffset = le32(c + 20);
        info.cues.push_back(cue);
    }
}

// LIST/adtl: labl sub-chunks give a cue id its name.
static void parseAdtl(const uint8_t *p, size_t n, std::vector<std::pair<uint32_t, std::string>> &labels) {
    size_t at = 4; // past "adtl"
    while (at + 8 <= n) {
        size_t len = le32(p + at + 4);
        if (len > n - at - 8)
            len = n - at - 8;
        if (std::memcmp(p + at, "labl", 4) == 0 && len >= 4) {
            const char *text = reinterpret_cast<const char *>(p + at + 12);
            size_t textLen = 0;
            while (textLen < len - 4 && text[textLen])
                ++textLen;
            labels.emplace_back(le32(p + at + 8), std::string(text, textLen));
        }
        at += 8 + len + (len & 1);
    }
}

// Where the chunk after one of `len` bytes at `at` starts: padded to even, unless the writer
// forgot the pad byte and the unpadded position is where a chunk is.
static size_t nextChunk(const uint8_t *data, size_t size, size_t at, size_t len) {
    size_t next = at + 8 + len;
    if ((len & 1) && !plausibleId(data, size, next + 1) && plausibleId(data, size, next))
        return next;
    return next + (len & 1);
}

bool parseWave(const uint8_t *data, size_t size, WaveInfo &info) {
    info = WaveInfo();
    if (!isRiffWave(data, size))
        return false;
    std::vector<std::pair<uint32_t, std::string>> labels;
    size_t at = 12;
    while (at + 8 <= size) {
        const uint8_t *id = data + at;
        const uint32_t declared = le32(data + at + 4);
        size_t len = declared;
        if (len > size - at - 8)
            len = size - at - 8; // overruns the image: a truncated file keeps what it has
        const uint8_t *body = data + at + 8;
        if (std::memcmp(id, "fmt ", 4) == 0 && !info.hasFormat) {
            info.hasFormat = parseFormat(body, len, info.format);
        } else if (std::memcmp(id, "data", 4) == 0 && !info.hasData) {
            info.hasData = true;
            info.dataOffset = at + 8;
            // Streamed writers leave the size unknown: the data runs to the end of the image.
            bool streamed = declared == 0xFFFFFFFFu || (declared == 0 && !plausibleId(data, size, at + 8));
            info.dataSize = streamed ? size - at - 8 : len;
            if (streamed)
                break;
        } else if (std::memcmp(id, "fact", 4) == 0 && len >= 4) {
            info.hasFact = true;
            info.factSamples = le32(body);
        } else if (std::memcmp(id, "cue ", 4) == 0 && info.cues.empty()) {
            parseCue(body, len, info);
        } else if (std::memcmp(id, "LIST", 4) == 0 && len >= 4 && std::memcmp(body, "adtl", 4) == 0) {
            parseAdtl(body, len, labels);
        }
        at = nextChunk(data, size, at, len);
    }
    for (WaveCue &cue : info.cues)
        for (auto &label : labels)
            if (label.first == cue.id && cue.name.empty())
                cue.name = label.second;
    return info.hasFormat && info.hasData;
}

} // namespace soundlib
