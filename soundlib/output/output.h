// The output back ends. Each owns its device and a thread that pulls mixed audio through MixFn;
// no back end knows any format, and the mixer never calls a device.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace soundlib {

using MixFn = void (*)(int16_t *stereo, size_t frames);

class OutputDevice {
  public:
    virtual ~OutputDevice() = default;
    // Opens driver `driver` at `rate` Hz, 16-bit stereo, and starts pulling from `mix`.
    virtual bool start(int driver, int rate, MixFn mix) = 0;
};

struct OutputType {
    int type;                                             // FSOUND_OUTPUT_*
    void (*listDrivers)(std::vector<std::string> &names); // in the platform's order
    std::unique_ptr<OutputDevice> (*create)();
};

// The one list of back ends; null for an unknown type.
const OutputType *findOutputType(int type);

// One file each.
void listNullDrivers(std::vector<std::string> &names);
std::unique_ptr<OutputDevice> createNullOutput();
void listWaveOutDrivers(std::vector<std::string> &names);
std::unique_ptr<OutputDevice> createWaveOutOutput();
void listDirectSoundDrivers(std::vector<std::string> &names);
std::unique_ptr<OutputDevice> createDirectSoundOutput();

} // namespace soundlib
