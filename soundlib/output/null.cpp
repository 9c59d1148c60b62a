// "No sound": runs the mixer in 10 ms blocks paced by the clock and discards the result, so that
// positions, ends and callbacks behave as with a device.
#include "output/output.h"
#include "thread_start.h"
#include <chrono>
#include <thread>

namespace soundlib {

void listNullDrivers(std::vector<std::string> &names) {
    names.assign(1, "No sound");
}

namespace {

class NullOutput : public OutputDevice {
  public:
    bool start(int, int rate, MixFn mix) override {
        startLongLivedThread([rate, mix] { run(rate, mix); }); // runs for the rest of the process
        return true;
    }

  private:
    static void run(int rate, MixFn mix) {
        const size_t block = size_t(rate) / 100;
        std::vector<int16_t> buf(block * 2);
        auto next = std::chrono::steady_clock::now();
        for (;;) {
            mix(buf.data(), block);
            next += std::chrono::milliseconds(10);
            std::this_thread::sleep_until(next);
        }
    }
};

} // namespace

std::unique_ptr<OutputDevice> createNullOutput() {
    return std::make_unique<NullOutput>();
}

} // namespace soundlib
