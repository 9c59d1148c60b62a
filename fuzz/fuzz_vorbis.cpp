// libFuzzer harness for the Ogg Vorbis decoder: probe, open, decode, seek.
// sources: formats/vorbis.cpp
// libs: -lvorbisfile -lvorbis -logg
// seeds: *.ogg
#include "formats/codecs.h"
#include "fsound.h"
#include "fuzz_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    soundlib::probeOgg(data, size);
    int error = 0;
    auto d = soundlib::openVorbis(data, size, 0, error);
    if (!d) {
        fuzzCheck(error == FMOD_ERR_FILE_FORMAT || error == FMOD_ERR_FILE_BAD);
        return 0;
    }
    fuzzDecoder(*d, data, size);
    return 0;
}
