// The one list of formats. A new format is one file and one row here.
#include "formats/codecs.h"
#include "fsound.h"

namespace soundlib {

static const FormatEntry formats[] = {
    {"wave", probeWave, openWave},
    {"au", probeAu, openAu},
    {"ogg-vorbis", probeOgg, openVorbis},
    {"media-foundation", probeMediaFoundation, openMediaFoundation},
    {"mpeg", probeMpeg, openMpeg},
};

const FormatEntry *formatTable(size_t &count) {
    count = sizeof formats / sizeof formats[0];
    return formats;
}

std::unique_ptr<Decoder> openDecoder(const uint8_t *data, size_t size, unsigned mode, int &error) {
    error = FMOD_ERR_FILE_FORMAT;
    if (!data || size == 0)
        return nullptr;
    for (const FormatEntry &f : formats) {
        if (!f.probe(data, size))
            continue;
        int e = FMOD_ERR_FILE_FORMAT;
        if (auto d = f.open(data, size, mode, e))
            return d;
        // Keep the most telling reason; "unknown format" only if nothing recognised the data better.
        if (e != FMOD_ERR_FILE_FORMAT)
            error = e;
    }
    return nullptr;
}

} // namespace soundlib
