// Linked into the program tests instead of fmod.dll's import library.
#include "fake_fsound.h"

#include <map>
#include <mutex>
#include <utility>

#include "fsound.h"

namespace {

// What a test sets up and what the program did with it. The output type and driver chosen last
// decide how the listing and initialising calls answer.
struct FakeState {
    std::map<int, std::vector<std::string>> drivers;
    std::map<std::pair<int, int>, int> failures; // (output type, driver) -> error code
    std::vector<std::string> calls;
    int output = FSOUND_OUTPUT_DSOUND;
    int driver = 0;
    int error = FMOD_ERR_NONE;
    bool initialised = false;
};

// Guards the state, as a test's script may run on another thread than the dialog. The mutex isn't
// recursive: the public functions take it, and the helpers below rely on it being held and must
// not lock it again.
std::mutex lock;
FakeState state;

void record(const std::string &call) {
    state.calls.push_back(call);
}

const std::vector<std::string> &currentDrivers() {
    // An output type that no test has set up gets an empty list here and so counts zero drivers.
    return state.drivers[state.output];
}

} // namespace

namespace fake {

void reset() {
    std::lock_guard<std::mutex> hold(lock);
    // Also puts the output type back to Direct Sound and the driver to 0.
    state = FakeState();
}

void setDrivers(int outputType, const std::vector<std::string> &names) {
    std::lock_guard<std::mutex> hold(lock);
    state.drivers[outputType] = names;
}

void failInit(int outputType, int driver, int errorCode) {
    std::lock_guard<std::mutex> hold(lock);
    // A second call for the same pair replaces the code; only a reset removes the failure.
    state.failures[{outputType, driver}] = errorCode;
}

std::vector<std::string> calls() {
    std::lock_guard<std::mutex> hold(lock);
    // Returns a copy, so the caller can go through it after the lock is released while further
    // calls are recorded.
    return state.calls;
}

bool initialised() {
    std::lock_guard<std::mutex> hold(lock);
    return state.initialised;
}

} // namespace fake

extern "C" {

signed char F_API FSOUND_SetOutput(int outputtype) {
    std::lock_guard<std::mutex> hold(lock);
    record("SetOutput(" + std::to_string(outputtype) + ")");
    // The driver number stays what it was until SetDriver is called.
    state.output = outputtype;
    return 1;
}

int F_API FSOUND_GetNumDrivers(void) {
    std::lock_guard<std::mutex> hold(lock);
    record("GetNumDrivers");
    return int(currentDrivers().size());
}

signed char F_API FSOUND_GetDriverCaps(int id, unsigned int *caps) {
    std::lock_guard<std::mutex> hold(lock);
    // Records the value the caller passed in, so "GetDriverCaps(0,0)" proves a zeroed word; a null
    // pointer shows as 99. Nothing is written back.
    record("GetDriverCaps(" + std::to_string(id) + "," + std::to_string(caps ? *caps : 99) + ")");
    return id >= 0 && size_t(id) < currentDrivers().size();
}

const char *F_API FSOUND_GetDriverName(int id) {
    std::lock_guard<std::mutex> hold(lock);
    record("GetDriverName(" + std::to_string(id) + ")");
    const std::vector<std::string> &names = currentDrivers();
    // The pointer leads into the stored list and holds until setDrivers or reset replaces that
    // list.
    return id >= 0 && size_t(id) < names.size() ? names[size_t(id)].c_str() : nullptr;
}

signed char F_API FSOUND_SetDriver(int driver) {
    std::lock_guard<std::mutex> hold(lock);
    record("SetDriver(" + std::to_string(driver) + ")");
    state.driver = driver;
    return 1;
}

signed char F_API FSOUND_SetMixer(int mixer) {
    std::lock_guard<std::mutex> hold(lock);
    record("SetMixer(" + std::to_string(mixer) + ")");
    return 1;
}

signed char F_API FSOUND_Init(int mixrate, int maxsoftwarechannels, unsigned int flags) {
    std::lock_guard<std::mutex> hold(lock);
    record("Init(" + std::to_string(mixrate) + "," + std::to_string(maxsoftwarechannels) + "," +
           std::to_string(flags) + ")");
    // Looks up the current pair: after failInit(7, 1, code), driver 1 of output 7 fails while
    // driver 0 still succeeds.
    auto failure = state.failures.find({state.output, state.driver});
    if (failure != state.failures.end()) {
        // Kept until the next Init or reset; asking for the error doesn't clear it.
        state.error = failure->second;
        return 0;
    }
    state.error = FMOD_ERR_NONE;
    state.initialised = true;
    return 1;
}

int F_API FSOUND_GetError(void) {
    std::lock_guard<std::mutex> hold(lock);
    record("GetError");
    return state.error;
}

signed char F_API FSOUND_SetSurround(int channel, signed char surround) {
    std::lock_guard<std::mutex> hold(lock);
    record("SetSurround(" + std::to_string(channel) + "," + std::to_string(surround) + ")");
    return 1;
}

signed char F_API FSOUND_SetVolume(int channel, int vol) {
    std::lock_guard<std::mutex> hold(lock);
    record("SetVolume(" + std::to_string(channel) + "," + std::to_string(vol) + ")");
    return 1;
}

} // extern "C"
