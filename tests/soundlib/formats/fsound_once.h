// The sound library is initialised once per process (it is never shut down): every test file of
// this program that needs FSOUND calls fsoundInitOnce() first. Shared by the format test files.
#pragma once
#include "fsound.h"

inline bool fsoundInitOnce() {
    static const bool ok = [] {
        FSOUND_SetOutput(FSOUND_OUTPUT_NOSOUND);
        return FSOUND_Init(44100, 32, 0) != 0;
    }();
    return ok;
}
