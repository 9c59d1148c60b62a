// Closing streams in every state, and no growth of memory or handles over many streams.
#include "playback.h"
#include <psapi.h>

using namespace fixtures;
using namespace playback;

namespace {

class PlaybackClose : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(initOnce(FSOUND_OUTPUT_WINMM)); }
    std::vector<uint8_t> image = wave(44100, 2, tone(44100, 2, 1000, 0.3, 2000));
};

// After a close the handle is dead, the channel free again, and the image may go.
void expectClosed(FSOUND_STREAM *s, int channel) {
    EXPECT_EQ(FSOUND_Stream_GetLength(s), 0);
    EXPECT_EQ(FSOUND_GetError(), FMOD_ERR_INVALID_PARAM);
    std::vector<uint8_t> other = wave(44100, 1, tone(44100, 1, 500, 0.3, 100));
    FSOUND_STREAM *t = openImage(other);
    EXPECT_EQ(FSOUND_Stream_PlayEx(FSOUND_FREE, t, nullptr, 1), channel) << "the channel was not freed";
    FSOUND_Stream_Close(t);
}

TEST_F(PlaybackClose, WhilePlaying) {
    FSOUND_STREAM *s = openImage(image);
    int ch = FSOUND_Stream_PlayEx(FSOUND_FREE, s, nullptr, 0);
    ASSERT_GE(ch, 0);
    ASSERT_TRUE(waitFor([&] { return FSOUND_Stream_GetTime(s) >= 100; }));
    EXPECT_TRUE(FSOUND_Stream_Close(s));
    image.assign(image.size(), 0x55); // the caller's image is its own again
    expectClosed(s, ch);
}

TEST_F(PlaybackClose, WhilePaused) {
    FSOUND_STREAM *s = openImage(image);
    int ch = FSOUND_Stream_PlayEx(FSOUND_FREE, s, nullptr, 0);
    ASSERT_TRUE(waitFor([&] { return FSOUND_Stream_GetTime(s) >= 100; }));
    FSOUND_SetPaused(ch, 1);
    EXPECT_TRUE(FSOUND_Stream_Close(s));
    expectClosed(s, ch);
    FSOUND_SetPaused(ch, 0);
}

struct SelfClose {
    std::atomic<int> result{-1};
};

signed char F_API closeSelf(FSOUND_STREAM *stream, void *, int, void *user) {
    static_cast<SelfClose *>(user)->result = FSOUND_Stream_Close(stream);
    return 1;
}

TEST_F(PlaybackClose, InsideItsOwnEndCallback) {
    std::vector<uint8_t> shortImage = wave(44100, 1, tone(44100, 1, 1000, 0.3, 150));
    FSOUND_STREAM *s = openImage(shortImage);
    SelfClose self;
    FSOUND_Stream_SetEndCallback(s, closeSelf, &self);
    int ch = FSOUND_Stream_PlayEx(FSOUND_FREE, s, nullptr, 0);
    ASSERT_GE(ch, 0);
    ASSERT_TRUE(waitFor([&] { return self.result >= 0; }));
    EXPECT_EQ(self.result, 1);
    expectClosed(s, ch);
}

size_t privateBytes() {
    PROCESS_MEMORY_COUNTERS_EX m = {};
    GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS *>(&m), sizeof m);
    return m.PrivateUsage;
}

DWORD handleCount() {
    DWORD n = 0;
    GetProcessHandleCount(GetCurrentProcess(), &n);
    return n;
}

// Open, play a little, close: one round in each of the three states.
void cycle(const std::vector<uint8_t> &image, int round) {
    FSOUND_STREAM *s = openImage(image);
    ASSERT_NE(s, nullptr);
    int ch = FSOUND_Stream_PlayEx(FSOUND_FREE, s, nullptr, round % 3 == 1);
    ASSERT_GE(ch, 0);
    if (round % 3 == 0)
        ASSERT_TRUE(waitFor([&] { return FSOUND_Stream_GetTime(s) > 0; }));
    ASSERT_TRUE(FSOUND_Stream_Close(s));
}

TEST_F(PlaybackClose, TwoHundredCyclesLeakNeitherMemoryNorHandles) {
    std::vector<uint8_t> small = wave(22050, 2, tone(22050, 2, 1000, 0.3, 500));
    for (int i = 0; i < 20; ++i) // settles the heap and the threads' buffers
        ASSERT_NO_FATAL_FAILURE(cycle(small, i));
    size_t memory = privateBytes();
    DWORD handles = handleCount();
    for (int i = 0; i < 200; ++i)
        ASSERT_NO_FATAL_FAILURE(cycle(small, i));
    Sleep(200); // lets the decode thread drop its last references
    EXPECT_LT(double(privateBytes()) - double(memory), 1024.0 * 1024) << "memory grew by over 1 MB";
    EXPECT_LE(handleCount(), handles + 5);
}

} // namespace
