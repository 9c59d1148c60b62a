// Sun/NeXT AU streams: the header says where the samples are and how they are coded.
#include "formats/au_header.h"
#include "formats/codecs.h"
#include "fsound.h"

namespace soundlib {

bool probeAu(const uint8_t *data, size_t size) { return isAu(data, size); }

std::unique_ptr<Decoder> openAu(const uint8_t *data, size_t size, unsigned, int &error) {
    AuInfo info;
    SampleCoding coding;
    if (!parseAuHeader(data, size, info)) {
        error = FMOD_ERR_FILE_BAD;
        return nullptr;
    }
    if (!auCoding(info.encoding, coding) || info.channels == 0 || info.sampleRate == 0 ||
        info.sampleRate > 1000000) {
        error = FMOD_ERR_FILE_FORMAT;
        return nullptr;
    }
    auto d = makePcmDecoder(data + info.dataOffset, info.dataSize, coding, int(info.channels > 64 ? 0 : info.channels),
                            int(info.sampleRate));
    if (!d)
        error = FMOD_ERR_FILE_FORMAT;
    return d;
}

} // namespace soundlib
