// Exports of the set-up and channel half of the FSOUND interface, and the error state.
// FSOUND_GetError reports the last failure; a successful call leaves it as it was.
#include "engine.h"
#include <cstring>

namespace soundlib {

Engine &engine() {
    static Engine *e = new Engine; // never destroyed: see engine.h
    return *e;
}

static std::atomic<int> errorCode{FMOD_ERR_NONE};
void setError(int code) {
    errorCode = code;
}
int lastError() {
    return errorCode;
}

// Driver names of the current output type, in fixed storage: the caller keeps the pointers.
static const int maxDrivers = 32;
static char driverNames[maxDrivers][256];
static int driverCount = -1; // -1: not listed yet for this output type

static void listDrivers(int type) {
    std::vector<std::string> names;
    if (const OutputType *o = findOutputType(type))
        o->listDrivers(names);
    driverCount = std::min<int>(int(names.size()), maxDrivers);
    for (int i = 0; i < driverCount; ++i) {
        std::strncpy(driverNames[i], names[size_t(i)].c_str(), sizeof driverNames[i] - 1);
        driverNames[i][sizeof driverNames[i] - 1] = 0;
    }
}

static int drivers() {
    Engine &e = engine();
    std::lock_guard<std::mutex> g(e.lock);
    if (driverCount < 0)
        listDrivers(e.outputType);
    return driverCount;
}

static bool fail(int code) {
    setError(code);
    return false;
}

} // namespace soundlib

using namespace soundlib;

signed char F_API FSOUND_SetOutput(int outputtype) {
    Engine &e = engine();
    std::lock_guard<std::mutex> g(e.lock);
    if (e.initialised)
        return fail(FMOD_ERR_BUSY);
    if (!findOutputType(outputtype))
        return fail(FMOD_ERR_INVALID_PARAM);
    e.outputType = outputtype;
    e.driver = 0;
    listDrivers(outputtype);
    return 1;
}

int F_API FSOUND_GetNumDrivers(void) {
    return drivers();
}

const char *F_API FSOUND_GetDriverName(int id) {
    if (id < 0 || id >= drivers())
        return fail(FMOD_ERR_INVALID_PARAM), nullptr;
    return driverNames[id];
}

signed char F_API FSOUND_GetDriverCaps(int id, unsigned int *caps) {
    if (id < 0 || id >= drivers() || !caps)
        return fail(FMOD_ERR_INVALID_PARAM);
    *caps = 0; // software mixing only: no hardware, EAX or surround capabilities
    return 1;
}

signed char F_API FSOUND_SetDriver(int driver) {
    int count = drivers();
    Engine &e = engine();
    std::lock_guard<std::mutex> g(e.lock);
    if (e.initialised)
        return fail(FMOD_ERR_BUSY);
    if (driver < 0 || driver >= count)
        return fail(FMOD_ERR_INVALID_PARAM);
    e.driver = driver;
    return 1;
}

signed char F_API FSOUND_SetMixer(int) {
    return 1;
} // one software mixer, whatever is asked

signed char F_API FSOUND_Init(int mixrate, int maxsoftwarechannels, unsigned int) {
    int count = drivers();
    Engine &e = engine();
    std::lock_guard<std::mutex> g(e.lock);
    if (e.initialised)
        return fail(FMOD_ERR_BUSY);
    if (mixrate < 4000 || mixrate > 192000 || maxsoftwarechannels < 1 || maxsoftwarechannels > 1024)
        return fail(FMOD_ERR_INVALID_PARAM);
    const OutputType *type = findOutputType(e.outputType);
    std::unique_ptr<OutputDevice> device = type && e.driver < count ? type->create() : nullptr;
    e.mixRate = mixrate;
    e.channels.assign(size_t(maxsoftwarechannels), Channel());
    // The device starts pulling at once; it blocks on the lock until Init is done.
    if (!device || !device->start(e.driver, mixrate, mixOutput)) {
        e.channels.clear();
        return fail(FMOD_ERR_INIT);
    }
    e.output = std::move(device);
    e.initialised = true;
    startWorkerThreads();
    return 1;
}

int F_API FSOUND_GetError(void) {
    return lastError();
}

// Applies `set` to one channel or, for FSOUND_ALL, to all; fails 14 for any other channel.
template <class F> static signed char forChannels(int channel, F set) {
    Engine &e = engine();
    std::lock_guard<std::mutex> g(e.lock);
    if (!e.initialised)
        return fail(FMOD_ERR_UNINITIALIZED);
    if (channel == FSOUND_ALL) {
        for (Channel &c : e.channels)
            set(c);
        return 1;
    }
    if (channel < 0 || channel >= int(e.channels.size()))
        return fail(FMOD_ERR_INVALID_PARAM);
    set(e.channels[size_t(channel)]);
    return 1;
}

signed char F_API FSOUND_SetSurround(int channel, signed char) {
    return forChannels(channel, [](Channel &) {}); // accepted; the mix stays plain stereo
}

signed char F_API FSOUND_SetVolume(int channel, int vol) {
    if (vol < 0 || vol > 255)
        return fail(FMOD_ERR_INVALID_PARAM);
    return forChannels(channel, [vol](Channel &c) { c.volume = vol; });
}

signed char F_API FSOUND_SetPaused(int channel, signed char paused) {
    return forChannels(channel, [paused](Channel &c) { c.paused = paused != 0; });
}
