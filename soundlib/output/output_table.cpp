// The list of output types. ASIO is known but offers no driver, so its Init fails.
#include "output/output.h"
#include "fsound.h"

namespace soundlib {

static void listNoDrivers(std::vector<std::string> &names) {
    names.clear();
}
static std::unique_ptr<OutputDevice> createNothing() {
    return nullptr;
}

static const OutputType outputs[] = {
    {FSOUND_OUTPUT_NOSOUND, listNullDrivers, createNullOutput},
    {FSOUND_OUTPUT_WINMM, listWaveOutDrivers, createWaveOutOutput},
    {FSOUND_OUTPUT_DSOUND, listDirectSoundDrivers, createDirectSoundOutput},
    {FSOUND_OUTPUT_ASIO, listNoDrivers, createNothing},
};

const OutputType *findOutputType(int type) {
    for (const OutputType &o : outputs)
        if (o.type == type)
            return &o;
    return nullptr;
}

} // namespace soundlib
