// DirectSound: a looping 80 ms secondary buffer; the thread writes mixed audio into the part the
// play cursor has left behind. dsound.dll is loaded at run time, so a system without it just
// lists no DirectSound driver.
#include "output/output.h"
#include "output/wave_format.h"
#include "thread_start.h"
#include <windows.h>
#include <mmsystem.h>
#include <dsound.h>
#include <thread>

namespace soundlib {

namespace {

typedef HRESULT(WINAPI *CreateFn)(LPCGUID, LPDIRECTSOUND *, LPUNKNOWN);
typedef HRESULT(WINAPI *EnumerateFn)(LPDSENUMCALLBACKA, LPVOID);

struct DriverEntry {
    bool hasGuid;
    GUID guid;
    std::string name;
};

HMODULE dsoundModule() {
    static HMODULE module = LoadLibraryA("dsound.dll");
    return module;
}

template <class Fn> Fn dsoundFunction(const char *name) {
    HMODULE m = dsoundModule();
    return m ? reinterpret_cast<Fn>(reinterpret_cast<void *>(GetProcAddress(m, name))) : nullptr;
}

BOOL CALLBACK collectDriver(LPGUID guid, LPCSTR description, LPCSTR, LPVOID context) {
    auto *list = static_cast<std::vector<DriverEntry> *>(context);
    DriverEntry e{guid != nullptr, guid ? *guid : GUID{}, description ? description : ""};
    list->push_back(e);
    return TRUE;
}

std::vector<DriverEntry> enumerateDrivers() {
    std::vector<DriverEntry> list;
    auto enumerate = dsoundFunction<EnumerateFn>("DirectSoundEnumerateA");
    if (enumerate)
        enumerate(collectDriver, &list);
    return list;
}

const int bufferMs = 80;

class DirectSoundOutput : public OutputDevice {
  public:
    bool start(int driver, int rate, MixFn mix) override {
        std::vector<DriverEntry> drivers = enumerateDrivers();
        auto create = dsoundFunction<CreateFn>("DirectSoundCreate");
        if (!create || driver < 0 || driver >= int(drivers.size()))
            return false;
        const DriverEntry &d = drivers[size_t(driver)];
        if (FAILED(create(d.hasGuid ? &d.guid : nullptr, &ds, nullptr)))
            return false;
        // Priority level needs a window; the desktop's serves a library that has none of its own.
        if (FAILED(ds->SetCooperativeLevel(GetDesktopWindow(), DSSCL_PRIORITY)) || !createBuffer(rate)) {
            ds->Release();
            ds = nullptr;
            return false;
        }
        startLongLivedThread([this, mix] { run(mix); }); // lives as long as the process
        return true;
    }

  private:
    // The primary buffer set to our own format, so that the device runs at the mix rate in 16-bit
    // stereo instead of whatever the platform chose; failure only costs a conversion.
    void setPrimaryFormat(const WAVEFORMATEX &fmt) {
        DSBUFFERDESC desc = {};
        desc.dwSize = sizeof desc;
        desc.dwFlags = DSBCAPS_PRIMARYBUFFER;
        LPDIRECTSOUNDBUFFER primary = nullptr;
        if (SUCCEEDED(ds->CreateSoundBuffer(&desc, &primary, nullptr))) {
            primary->SetFormat(&fmt);
            primary->Release();
        }
    }

    bool createBuffer(int rate) {
        WAVEFORMATEX fmt = stereo16Format(rate);
        setPrimaryFormat(fmt);
        DSBUFFERDESC desc = {};
        desc.dwSize = sizeof desc;
        desc.dwFlags = DSBCAPS_GETCURRENTPOSITION2 | DSBCAPS_GLOBALFOCUS;
        size = DWORD(rate) * bufferMs / 1000 * 4;
        desc.dwBufferBytes = size;
        desc.lpwfxFormat = &fmt;
        if (FAILED(ds->CreateSoundBuffer(&desc, &buffer, nullptr)))
            return false;
        void *p1, *p2;
        DWORD n1, n2;
        if (SUCCEEDED(buffer->Lock(0, size, &p1, &n1, &p2, &n2, 0))) {
            ZeroMemory(p1, n1);
            buffer->Unlock(p1, n1, p2, n2);
        }
        return SUCCEEDED(buffer->Play(0, 0, DSBPLAY_LOOPING));
    }

    // Fills the bytes from our write position up to the play cursor.
    void run(MixFn mix) {
        SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL); // a late write is a gap
        DWORD writePos = 0;
        for (;;) {
            DWORD play = 0, write = 0;
            if (SUCCEEDED(buffer->GetCurrentPosition(&play, &write))) {
                DWORD ahead = (play + size - writePos) % size & ~DWORD(3);
                if (ahead >= size / 8)
                    writePos = fill(mix, writePos, ahead);
            }
            Sleep(5);
        }
    }

    DWORD fill(MixFn mix, DWORD at, DWORD bytes) {
        void *p1, *p2;
        DWORD n1, n2;
        HRESULT hr = buffer->Lock(at, bytes, &p1, &n1, &p2, &n2, 0);
        if (hr == DSERR_BUFFERLOST) {
            buffer->Restore();
            return at;
        }
        if (FAILED(hr))
            return at;
        mix(static_cast<int16_t *>(p1), n1 / 4);
        if (p2)
            mix(static_cast<int16_t *>(p2), n2 / 4);
        buffer->Unlock(p1, n1, p2, n2);
        return (at + n1 + n2) % size;
    }

    LPDIRECTSOUND ds = nullptr;
    LPDIRECTSOUNDBUFFER buffer = nullptr;
    DWORD size = 0;
};

} // namespace

void listDirectSoundDrivers(std::vector<std::string> &names) {
    names.clear();
    for (const DriverEntry &d : enumerateDrivers())
        names.push_back(d.name);
}

std::unique_ptr<OutputDevice> createDirectSoundOutput() {
    return std::make_unique<DirectSoundOutput>();
}

} // namespace soundlib
