// Helpers shared by the playback suites: the one Init of the process, streams over images the
// test keeps alive, and waits on callbacks (bounded, never timed assertions).
#pragma once
#include "fixtures.h"
#include "fsound.h"
#include <atomic>
#include <gtest/gtest.h>

namespace playback {

// Initialises the library once per process on `output`, driver 0, 44100 Hz, 32 channels.
inline void initOnce(int output) {
    static bool done = [output] {
        FSOUND_SetOutput(output);
        FSOUND_SetDriver(0);
        FSOUND_SetMixer(0);
        // Error 1: an earlier test of this process did the one Init itself.
        return FSOUND_Init(44100, 32, 0) != 0 || FSOUND_GetError() == FMOD_ERR_BUSY;
    }();
    ASSERT_TRUE(done) << "FSOUND_Init failed with " << FSOUND_GetError();
}

inline FSOUND_STREAM *openImage(const std::vector<uint8_t> &image) {
    return FSOUND_Stream_Open(reinterpret_cast<const char *>(image.data()), FSOUND_NORMAL | FSOUND_LOADMEMORY,
                              0, int(image.size()));
}

// Counts end callbacks; `user` of the callback points at one of these.
struct EndCount {
    std::atomic<int> calls{0};
    std::atomic<bool> nullBuffer{true};
};

inline signed char F_API countEnd(FSOUND_STREAM *, void *buffer, int, void *user) {
    auto *c = static_cast<EndCount *>(user);
    if (buffer)
        c->nullBuffer = false;
    ++c->calls;
    return 1;
}

// Plays `stream` on a free channel at `volume` and waits for its end callback.
inline bool playToEnd(FSOUND_STREAM *stream, int volume = 255) {
    EndCount end;
    FSOUND_Stream_SetEndCallback(stream, countEnd, &end);
    int ch = FSOUND_Stream_PlayEx(FSOUND_FREE, stream, nullptr, 1);
    if (ch < 0)
        return false;
    FSOUND_SetVolume(ch, volume);
    FSOUND_SetPaused(ch, 0);
    bool ended = fixtures::waitFor([&] { return end.calls > 0; });
    FSOUND_Stream_SetEndCallback(stream, nullptr, nullptr);
    return ended;
}

// Sink frames that cover `ms` of playing plus the output's latency.
inline long long framesFor(int ms) {
    return (ms + 300) * 441LL / 10;
}

} // namespace playback
