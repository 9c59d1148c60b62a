// Windows multimedia wave-out: four 20 ms buffers cycled by an event, so at most ~80 ms of mixed
// audio is queued ahead of what is heard.
#include "output/output.h"
#include "output/wave_format.h"
#include "thread_start.h"
#include <windows.h>
#include <mmsystem.h>
#include <thread>

namespace soundlib {

void listWaveOutDrivers(std::vector<std::string> &names) {
    names.clear();
    UINT n = waveOutGetNumDevs();
    for (UINT i = 0; i < n; ++i) {
        WAVEOUTCAPSA caps = {};
        if (waveOutGetDevCapsA(i, &caps, sizeof caps) == MMSYSERR_NOERROR)
            names.push_back(caps.szPname);
        else
            names.push_back("");
    }
}

namespace {

const int bufferCount = 4;
const int bufferMs = 20;

class WaveOutOutput : public OutputDevice {
  public:
    bool start(int driver, int rate, MixFn mix) override {
        WAVEFORMATEX fmt = stereo16Format(rate);
        event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
        if (waveOutOpen(&device, UINT(driver), &fmt, DWORD_PTR(event), 0, CALLBACK_EVENT) !=
            MMSYSERR_NOERROR) {
            CloseHandle(event);
            return false;
        }
        frames = size_t(rate) * bufferMs / 1000;
        for (int i = 0; i < bufferCount; ++i) {
            data[i].assign(frames * 2, 0);
            WAVEHDR &h = headers[i];
            h = WAVEHDR{};
            h.lpData = reinterpret_cast<LPSTR>(data[i].data());
            h.dwBufferLength = DWORD(frames * 4);
            waveOutPrepareHeader(device, &h, sizeof h);
            h.dwFlags |= WHDR_DONE; // free for the first fill
        }
        startLongLivedThread([this, mix] { run(mix); }); // the device lives as long as the process
        return true;
    }

  private:
    void run(MixFn mix) {
        SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL); // a late buffer is a gap
        for (;;) {
            for (WAVEHDR &h : headers) {
                if (!(h.dwFlags & WHDR_DONE))
                    continue;
                mix(reinterpret_cast<int16_t *>(h.lpData), frames);
                h.dwFlags &= ~DWORD(WHDR_DONE);
                waveOutWrite(device, &h, sizeof h);
            }
            WaitForSingleObject(event, bufferMs);
        }
    }

    HWAVEOUT device = nullptr;
    HANDLE event = nullptr;
    size_t frames = 0;
    WAVEHDR headers[bufferCount];
    std::vector<int16_t> data[bufferCount];
};

} // namespace

std::unique_ptr<OutputDevice> createWaveOutOutput() {
    return std::make_unique<WaveOutOutput>();
}

} // namespace soundlib
