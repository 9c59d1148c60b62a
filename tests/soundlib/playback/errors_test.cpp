// Errors: bad handles and channels fail with 14 and change nothing; opening and set-up failures
// give their codes; lengths and handles of good streams.
#include "playback.h"
#include <cstdio>
#include <functional>

using namespace fixtures;
using namespace playback;

namespace {

// googletest builds a new fixture object for each test, so each test has its own image, and that
// image must outlive the streams opened over it.
class PlaybackErrors : public ::testing::Test {
  protected:
    // A failed ASSERT inside initOnce only returns from that helper; the wrapper makes it end the
    // set-up as well, so no test body runs on a library that did not start.
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(initOnce(FSOUND_OUTPUT_WINMM)); }
    // 22050 * 1240 / 1000 is exactly 27342 frames, so the length converts back to 1240 ms without
    // rounding.
    std::vector<uint8_t> image = wave(22050, 1, tone(22050, 1, 1000, 0.3, 1240));
};

signed char F_API noCallback(FSOUND_STREAM *, void *, int, void *) {
    return 1;
}

// Every stream function, called on `s`, as "did it succeed".
const std::vector<std::pair<const char *, std::function<bool(FSOUND_STREAM *)>>> &streamCalls() {
    // Each lambda folds its result into a bool. PlayEx is compared with >= 0 because channel 0 is
    // a success, while a time or length of 0 counts as failure here. The same list runs against
    // each bad handle, so a new stream function needs just one more entry.
    static const std::vector<std::pair<const char *, std::function<bool(FSOUND_STREAM *)>>> calls = {
        {"SetEndCallback",
         [](FSOUND_STREAM *s) { return FSOUND_Stream_SetEndCallback(s, noCallback, 0) != 0; }},
        {"SetSyncCallback",
         [](FSOUND_STREAM *s) { return FSOUND_Stream_SetSyncCallback(s, noCallback, 0) != 0; }},
        {"GetSample", [](FSOUND_STREAM *s) { return FSOUND_Stream_GetSample(s) != nullptr; }},
        {"GetLengthMs", [](FSOUND_STREAM *s) { return FSOUND_Stream_GetLengthMs(s) != 0; }},
        {"GetLength", [](FSOUND_STREAM *s) { return FSOUND_Stream_GetLength(s) != 0; }},
        {"PlayEx", [](FSOUND_STREAM *s) { return FSOUND_Stream_PlayEx(FSOUND_FREE, s, 0, 1) >= 0; }},
        {"GetTime", [](FSOUND_STREAM *s) { return FSOUND_Stream_GetTime(s) != 0; }},
        {"SetTime", [](FSOUND_STREAM *s) { return FSOUND_Stream_SetTime(s, 100) != 0; }},
        {"Stop", [](FSOUND_STREAM *s) { return FSOUND_Stream_Stop(s) != 0; }},
        {"Close", [](FSOUND_STREAM *s) { return FSOUND_Stream_Close(s) != 0; }},
    };
    return calls;
}

TEST_F(PlaybackErrors, BadStreamHandlesFailWith14AndChangeNothing) {
    // This handle is closed before the live stream is opened. The test needs the library not to
    // give the same value out again at once, or the calls on the closed handle would reach the
    // live stream.
    FSOUND_STREAM *closed = openImage(image);
    ASSERT_NE(closed, nullptr);
    ASSERT_TRUE(FSOUND_Stream_Close(closed));
    FSOUND_STREAM *live = openImage(image);
    // Started paused, so the position set next stays at exactly 500 until it is checked at the
    // end.
    int ch = FSOUND_Stream_PlayEx(FSOUND_FREE, live, nullptr, 1);
    ASSERT_TRUE(FSOUND_Stream_SetTime(live, 500));
    // Null, a closed handle, an arbitrary address, an address two bytes into a live handle, and a
    // valid pointer of the wrong kind. The last two sit close to real objects, so a mere test for
    // null or for readable memory would not reject them.
    FSOUND_STREAM *bad[] = {nullptr, closed, reinterpret_cast<FSOUND_STREAM *>(0x12345),
                            reinterpret_cast<FSOUND_STREAM *>(reinterpret_cast<uintptr_t>(live) + 2),
                            reinterpret_cast<FSOUND_STREAM *>(FSOUND_Stream_GetSample(live))};
    for (FSOUND_STREAM *h : bad)
        for (const auto &call : streamCalls()) {
            // Without this, a call that failed but set no error would pass on the 14 left by the
            // call before it.
            FSOUND_Stream_Open("no such file.wav", 0, 0, 0); // leaves error 9 behind
            EXPECT_FALSE(call.second(h)) << call.first << " on " << h;
            EXPECT_EQ(FSOUND_GetError(), FMOD_ERR_INVALID_PARAM) << call.first << " on " << h;
        }
    // The live stream is as it was: still on its channel, at its position.
    EXPECT_EQ(FSOUND_Stream_GetTime(live), 500);
    // A stream that already holds a channel is expected to get that same channel back for
    // FSOUND_FREE, not a second one.
    EXPECT_EQ(FSOUND_Stream_PlayEx(FSOUND_FREE, live, nullptr, 1), ch);
    FSOUND_Stream_Close(live);
}

// The values sit just outside the accepted ranges: with 32 channels the last index is 31, so 32 is
// the first bad one, and 256 is one past the full volume of 255.
TEST_F(PlaybackErrors, BadChannelsAndValuesFailWith14) {
    FSOUND_STREAM *s = openImage(image);
    std::vector<std::pair<const char *, std::function<bool()>>> calls = {
        {"SetVolume(32)", [] { return FSOUND_SetVolume(32, 100) != 0; }},
        {"SetVolume(-2)", [] { return FSOUND_SetVolume(-2, 100) != 0; }},
        {"SetVolume(0, 256)", [] { return FSOUND_SetVolume(0, 256) != 0; }},
        {"SetVolume(0, -1)", [] { return FSOUND_SetVolume(0, -1) != 0; }},
        {"SetPaused(32)", [] { return FSOUND_SetPaused(32, 1) != 0; }},
        {"SetSurround(-4)", [] { return FSOUND_SetSurround(-4, 1) != 0; }},
        {"PlayEx(32)", [s] { return FSOUND_Stream_PlayEx(32, s, 0, 1) >= 0; }},
        {"PlayEx(-2)", [s] { return FSOUND_Stream_PlayEx(-2, s, 0, 1) >= 0; }},
        {"SetTime(-1)", [s] { return FSOUND_Stream_SetTime(s, -1) != 0; }},
        {"GetDriverName(-1)", [] { return FSOUND_GetDriverName(-1) != nullptr; }},
        {"GetDriverCaps(0, null)", [] { return FSOUND_GetDriverCaps(0, nullptr) != 0; }},
        {"Open(null)", [] { return FSOUND_Stream_Open(nullptr, FSOUND_LOADMEMORY, 0, 10) != nullptr; }},
    };
    for (const auto &call : calls) {
        FSOUND_Stream_Open("no such file.wav", 0, 0, 0); // leaves error 9 behind
        EXPECT_FALSE(call.second()) << call.first;
        EXPECT_EQ(FSOUND_GetError(), FMOD_ERR_INVALID_PARAM) << call.first;
    }
    // The stream was never started, so a time other than 0 would mean that one of the rejected
    // PlayEx or SetTime calls had taken effect.
    EXPECT_EQ(FSOUND_Stream_GetTime(s), 0);
    FSOUND_Stream_Close(s);
}

// Each case returns the error code it expects when the call fails, and 0 when the call succeeds. A
// missing file that opened would thus give 0 and be caught by the check against 0, before the
// codes are compared.
TEST_F(PlaybackErrors, OpeningAndSetUpFailuresGiveTheirCodes) {
    std::vector<uint8_t> junk(4000, 0x11);
    std::vector<std::pair<const char *, std::function<int()>>> cases = {
        {"missing file", [] { return FSOUND_Stream_Open("Z:\\no\\such\\file.wav", 0, 0, 0) ? 0 : 9; }},
        {"unknown bytes", [&] { return openImage(junk) ? 0 : 10; }},
        {"SetOutput after Init", [] { return FSOUND_SetOutput(FSOUND_OUTPUT_NOSOUND) ? 0 : 1; }},
        {"SetDriver after Init", [] { return FSOUND_SetDriver(0) ? 0 : 1; }},
        {"Init again", [] { return FSOUND_Init(44100, 32, 0) ? 0 : 1; }},
    };
    for (const auto &c : cases) {
        // The call has to run before FSOUND_GetError is read, which is why its result is stored
        // first and not written inside the comparison.
        int expected = c.second();
        EXPECT_NE(expected, 0) << c.first << " succeeded";
        EXPECT_EQ(FSOUND_GetError(), expected) << c.first;
    }
    // 16 when every channel is taken.
    std::vector<FSOUND_STREAM *> streams;
    // Paused streams keep their channels without ever reaching their end. The check against i
    // expects the lowest free channel to be handed out first, so it also needs earlier tests in
    // the process to have closed their streams.
    for (int i = 0; i < 32; ++i) {
        streams.push_back(openImage(image));
        ASSERT_EQ(FSOUND_Stream_PlayEx(FSOUND_FREE, streams.back(), nullptr, 1), i);
    }
    FSOUND_STREAM *extra = openImage(image);
    EXPECT_EQ(FSOUND_Stream_PlayEx(FSOUND_FREE, extra, nullptr, 1), -1);
    EXPECT_EQ(FSOUND_GetError(), FMOD_ERR_CHANNEL_ALLOC);
    // A named channel is taken over: what played there stops.
    EXPECT_EQ(FSOUND_Stream_PlayEx(5, extra, nullptr, 1), 5);
    // Stream 5 lost its channel to the extra one. If it still held a channel it would get that one
    // back; -1 shows that it holds none and that the other 31 are still taken.
    EXPECT_EQ(FSOUND_Stream_PlayEx(FSOUND_FREE, streams[5], nullptr, 1), -1);
    // Adding the extra stream lets the loop close all 33, which frees the channels for the tests
    // that follow.
    streams.push_back(extra);
    for (FSOUND_STREAM *s : streams)
        FSOUND_Stream_Close(s);
}

TEST_F(PlaybackErrors, LengthsSamplesAndFilesOfGoodStreams) {
    FSOUND_STREAM *a = openImage(image), *b = openImage(image);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(FSOUND_Stream_GetLengthMs(a), 1240);
    // The length is that of the whole image in bytes, header included: 44 + 27342 * 2 = 54728.
    EXPECT_EQ(FSOUND_Stream_GetLength(a), int(image.size()));
    EXPECT_NE(FSOUND_Stream_GetSample(a), nullptr);
    // Two streams over the same image must still be separate objects, each with its own sample.
    EXPECT_NE(FSOUND_Stream_GetSample(a), FSOUND_Stream_GetSample(b));
    EXPECT_NE(a, b);
    FSOUND_Stream_Close(a);
    FSOUND_Stream_Close(b);

    char path[MAX_PATH];
    GetTempPathA(MAX_PATH, path);
    std::string name = std::string(path) + "velmo-playback.wav";
    FILE *f = std::fopen(name.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(image.data(), 1, image.size(), f);
    // The file is closed before the library opens it, so that everything buffered by fwrite is on
    // disk.
    std::fclose(f);
    // Without FSOUND_LOADMEMORY the first argument is a path and not an image, and the length is
    // passed as 0.
    FSOUND_STREAM *file = FSOUND_Stream_Open(name.c_str(), FSOUND_NORMAL, 0, 0);
    ASSERT_NE(file, nullptr) << FSOUND_GetError();
    EXPECT_EQ(FSOUND_Stream_GetLength(file), int(image.size()));
    EXPECT_EQ(FSOUND_Stream_GetLengthMs(file), 1240);
    EXPECT_TRUE(playToEnd(file));
    // The stream is closed before the file is deleted, since Windows refuses to delete a file that
    // is open without delete sharing.
    FSOUND_Stream_Close(file);
    DeleteFileA(name.c_str());
}

// Moving a playing stream to another channel keeps its position.
TEST_F(PlaybackErrors, PlayingOnAnotherChannelMovesTheStream) {
    FSOUND_STREAM *s = openImage(image);
    int first = FSOUND_Stream_PlayEx(FSOUND_FREE, s, nullptr, 1);
    // Set while paused, so the 700 read after the move can only be the position carried over.
    ASSERT_TRUE(FSOUND_Stream_SetTime(s, 700));
    int second = FSOUND_Stream_PlayEx(first + 3, s, nullptr, 1);
    EXPECT_EQ(second, first + 3);
    EXPECT_EQ(FSOUND_Stream_GetTime(s), 700);
    FSOUND_STREAM *t = openImage(image);
    // The first channel was the lowest free one when it was handed out, so once the move releases
    // it, the next request should get it again.
    EXPECT_EQ(FSOUND_Stream_PlayEx(FSOUND_FREE, t, nullptr, 1), first) << "the old channel was kept";
    FSOUND_Stream_Close(s);
    FSOUND_Stream_Close(t);
}

} // namespace
