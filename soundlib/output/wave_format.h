// The one device format of every back end: 16-bit stereo PCM at the mix rate.
#pragma once
#include <windows.h>
#include <mmreg.h>

namespace soundlib {

inline WAVEFORMATEX stereo16Format(int rate) {
    WAVEFORMATEX fmt = {};
    fmt.wFormatTag = WAVE_FORMAT_PCM;
    fmt.nChannels = 2;
    fmt.nSamplesPerSec = DWORD(rate);
    fmt.wBitsPerSample = 16;
    fmt.nBlockAlign = 4;
    fmt.nAvgBytesPerSec = DWORD(rate) * 4;
    return fmt;
}

} // namespace soundlib
