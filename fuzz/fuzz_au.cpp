// libFuzzer harness for Sun/NeXT AU: header parsing and the PCM / G.711 decoder behind it.
// sources: formats/au.cpp formats/au_header.cpp formats/pcm.cpp
// seeds: *.au
#include "formats/au_header.h"
#include "formats/codecs.h"
#include "fsound.h"
#include "fuzz_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    soundlib::AuInfo info;
    if (soundlib::parseAuHeader(data, size, info))
        fuzzCheck(info.dataOffset >= 24 && info.dataOffset <= size && info.dataSize <= size - info.dataOffset);
    if (!soundlib::probeAu(data, size))
        return 0;
    int error = 0;
    auto d = soundlib::openAu(data, size, 0, error);
    if (!d) {
        fuzzCheck(error == FMOD_ERR_FILE_FORMAT || error == FMOD_ERR_FILE_BAD);
        return 0;
    }
    fuzzDecoder(*d, data, size);
    return 0;
}
