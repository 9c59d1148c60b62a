// libFuzzer harness for the MPEG audio decoder: probe, open in both modes, decode, seek.
// sources: formats/mpeg.cpp formats/mpeg_header.cpp
// libs: -lmpg123
// seeds: *.mp3 *.mp2 *.mp1 *.bin
#include "formats/codecs.h"
#include "fsound.h"
#include "fuzz_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    soundlib::probeMpeg(data, size);
    for (unsigned mode : {0u, unsigned(FSOUND_MPEGACCURATE)}) {
        int error = 0;
        auto d = soundlib::openMpeg(data, size, mode, error);
        if (!d) {
            fuzzCheck(error == FMOD_ERR_FILE_FORMAT || error == FMOD_ERR_FILE_BAD);
            continue;
        }
        fuzzDecoder(*d, data, size);
    }
    return 0;
}
