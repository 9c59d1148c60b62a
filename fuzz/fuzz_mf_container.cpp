// libFuzzer harness for the Media Foundation container checks (ASF, MPEG-4, ADTS) that run before
// the platform is handed an image.
// sources: formats/mf_container.cpp
// seeds: *.wma *.m4a *.aac
#include "formats/mf_container.h"
#include "fuzz_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    using soundlib::Container;
    const Container found = soundlib::containerOf(data, size);
    for (Container c : {Container::Asf, Container::Mp4, Container::Adts})
        soundlib::containerPlayable(data, size, c);
    fuzzCheck(found != Container::None || !soundlib::containerPlayable(data, size, found));
    return 0;
}
