// End and sync callbacks: once per play-through, on the library's own thread, with the output
// going on while a callback blocks.
#include "playback.h"
#include <cstring>
#include <string>
#include <vector>

using namespace fixtures;
using namespace playback;

namespace {

// Plays short streams whose callbacks note what they were given in a struct passed as the user
// pointer, while the test thread polls that struct until the expected call has come. The struct is
// shared between the library's callback thread and the test, so its fields are atomic or guarded
// by a mutex, or are written before an atomic counter that the test reads first. It must also
// outlive the stream's last callback, so the tests close their streams before these locals go out
// of scope.
class PlaybackCallbacks : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(initOnce(FSOUND_OUTPUT_WINMM)); }
};

struct Blocking {
    FSOUND_STREAM *other = nullptr; // must keep playing while the callback blocks
    std::atomic<int> calls{0};
    std::atomic<bool> nullBuffer{true}, otherAdvanced{false};
    std::atomic<DWORD> thread{0};
    // Not atomic: it is written before `calls` is raised, and the test reads `calls` first, which
    // makes the value visible.
    void *user = nullptr;
};

signed char F_API blockingEnd(FSOUND_STREAM *, void *buffer, int, void *user) {
    auto *b = static_cast<Blocking *>(user);
    b->user = user;
    b->thread = GetCurrentThreadId();
    b->nullBuffer = buffer == nullptr;
    // Holds the callback thread until the other stream has played on by 300 ms: only possible if
    // neither the mixer nor the output runs on this thread.
    int from = FSOUND_Stream_GetTime(b->other);
    // The result is stored for the test to check on its own thread. The time limit lets the
    // callback return even if the other stream stands still.
    b->otherAdvanced = waitFor([&] { return FSOUND_Stream_GetTime(b->other) >= from + 300; }, 15000);
    // Raised last, so that a count of 1 means the other fields are filled in.
    ++b->calls;
    return 1;
}

TEST_F(PlaybackCallbacks, EndCallbackOnceOnItsOwnThreadWhileAnotherStreamPlays) {
    std::vector<uint8_t> shortImage = wave(22050, 1, tone(22050, 1, 800, 0.3, 300));
    // At 2500 ms this outlasts the short stream's 300 ms plus the 300 ms its callback waits for,
    // so `b` is still playing throughout.
    std::vector<uint8_t> longImage = wave(44100, 2, tone(44100, 2, 600, 0.3, 2500));
    FSOUND_STREAM *a = openImage(shortImage), *b = openImage(longImage);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    Blocking blocking;
    blocking.other = b;
    EndCount bEnd;
    FSOUND_Stream_SetEndCallback(a, blockingEnd, &blocking);
    FSOUND_Stream_SetEndCallback(b, countEnd, &bEnd);
    // `b` starts first, so it is already under way when the callback of `a` reads its time.
    ASSERT_GE(FSOUND_Stream_PlayEx(FSOUND_FREE, b, nullptr, 0), 0);
    ASSERT_GE(FSOUND_Stream_PlayEx(FSOUND_FREE, a, nullptr, 0), 0);
    ASSERT_TRUE(waitFor([&] { return bEnd.calls > 0; }));
    EXPECT_EQ(blocking.calls, 1);
    EXPECT_EQ(bEnd.calls, 1);
    EXPECT_TRUE(blocking.nullBuffer);
    EXPECT_TRUE(bEnd.nullBuffer);
    EXPECT_EQ(blocking.user, &blocking);
    EXPECT_TRUE(blocking.otherAdvanced) << "output stalled while a callback blocked";
    EXPECT_NE(blocking.thread, 0u);
    EXPECT_NE(blocking.thread, GetCurrentThreadId());
    FSOUND_Stream_Close(a);
    FSOUND_Stream_Close(b);
}

TEST_F(PlaybackCallbacks, EveryPlayThroughEndsOnce) {
    std::vector<uint8_t> image = wave(44100, 1, tone(44100, 1, 1000, 0.3, 200));
    FSOUND_STREAM *s = openImage(image);
    ASSERT_NE(s, nullptr);
    EndCount end;
    FSOUND_Stream_SetEndCallback(s, countEnd, &end);
    for (int round = 1; round <= 3; ++round) {
        ASSERT_GE(FSOUND_Stream_PlayEx(FSOUND_FREE, s, nullptr, 0), 0);
        // Waits for at least `round` calls, not exactly that many, so a surplus call fails the
        // final count instead of stalling the wait.
        ASSERT_TRUE(waitFor([&] { return end.calls >= round; }));
        EXPECT_EQ(FSOUND_Stream_GetTime(s), 200);
    }
    FSOUND_Stream_Close(s);
    EXPECT_EQ(end.calls, 3);
}

// The three vectors grow together, so one index describes one callback.
struct Syncs {
    std::mutex lock;
    std::vector<std::string> names;
    std::vector<int> times;
    std::vector<int> lengths;
};

signed char F_API recordSync(FSOUND_STREAM *stream, void *buffer, int len, void *user) {
    auto *s = static_cast<Syncs *>(user);
    std::lock_guard<std::mutex> g(s->lock);
    // The string copies the name, so the record does not depend on the buffer after the callback
    // returns.
    s->names.push_back(buffer ? static_cast<const char *>(buffer) : "(null)");
    s->times.push_back(FSOUND_Stream_GetTime(stream));
    s->lengths.push_back(len);
    return 1;
}

TEST_F(PlaybackCallbacks, WaveCuePointsCallTheSyncCallbackWithTheirNames) {
    // At 44100 Hz the cues at frames 11025 and 33075 fall at 250 and 750 ms.
    std::vector<uint8_t> image =
        wave(44100, 1, tone(44100, 1, 1000, 0.3, 1000), {{11025, "quarter"}, {33075, "three quarters"}});
    FSOUND_STREAM *s = openImage(image);
    ASSERT_NE(s, nullptr) << FSOUND_GetError();
    Syncs syncs;
    FSOUND_Stream_SetSyncCallback(s, recordSync, &syncs);
    ASSERT_TRUE(playToEnd(s));
    ASSERT_TRUE(waitFor([&] {
        // Locked only for each poll; holding the mutex across the wait would keep recordSync from
        // adding the names waited for.
        std::lock_guard<std::mutex> g(syncs.lock);
        return syncs.names.size() >= 2;
    }));
    std::lock_guard<std::mutex> g(syncs.lock);
    ASSERT_EQ(syncs.names.size(), 2u);
    EXPECT_EQ(syncs.names[0], "quarter");
    EXPECT_EQ(syncs.names[1], "three quarters");
    // Only a lower bound, as the stream may play on between reaching the cue and the callback
    // reading the time.
    EXPECT_GE(syncs.times[0], 250);
    EXPECT_GE(syncs.times[1], 750);
    EXPECT_EQ(syncs.lengths[0], int(std::strlen("quarter")));
    FSOUND_Stream_Close(s);
}

// A closed stream's queued callbacks never run: its end is queued behind a callback that blocks.
struct Gate {
    // A manual-reset event, created unset: once set it stays so, even if the callback starts to
    // wait only later.
    HANDLE open = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::atomic<bool> entered{false};
    ~Gate() { CloseHandle(open); }
};

signed char F_API gatedEnd(FSOUND_STREAM *, void *, int, void *user) {
    auto *g = static_cast<Gate *>(user);
    g->entered = true;
    WaitForSingleObject(g->open, 30000);
    return 1;
}

TEST_F(PlaybackCallbacks, CloseDropsQueuedCallbacks) {
    std::vector<uint8_t> image = wave(44100, 1, tone(44100, 1, 1000, 0.3, 100));
    FSOUND_STREAM *first = openImage(image), *dropped = openImage(image), *last = openImage(image);
    Gate gate;
    EndCount droppedEnd, lastEnd;
    FSOUND_Stream_SetEndCallback(first, gatedEnd, &gate);
    FSOUND_Stream_SetEndCallback(dropped, countEnd, &droppedEnd);
    FSOUND_Stream_SetEndCallback(last, countEnd, &lastEnd);
    ASSERT_GE(FSOUND_Stream_PlayEx(FSOUND_FREE, first, nullptr, 0), 0);
    // Once `entered` is set the callback thread is held, so ends reached from here on have to
    // queue.
    ASSERT_TRUE(waitFor([&] { return gate.entered.load(); }));
    ASSERT_GE(FSOUND_Stream_PlayEx(FSOUND_FREE, dropped, nullptr, 0), 0);
    ASSERT_TRUE(waitFor([&] { return FSOUND_Stream_GetTime(dropped) == 100; })); // its end is queued
    // The end of `last` queues behind that of `dropped`. When its callback has run, the queue is
    // past the place of the dropped one, and a count of zero is final.
    ASSERT_GE(FSOUND_Stream_PlayEx(FSOUND_FREE, last, nullptr, 0), 0);
    ASSERT_TRUE(waitFor([&] { return FSOUND_Stream_GetTime(last) == 100; }));
    // Closed while the gate still holds the callback thread, so the queued end cannot have run
    // yet.
    EXPECT_TRUE(FSOUND_Stream_Close(dropped));
    SetEvent(gate.open);
    ASSERT_TRUE(waitFor([&] { return lastEnd.calls > 0; }));
    EXPECT_EQ(droppedEnd.calls, 0);
    FSOUND_Stream_Close(first);
    FSOUND_Stream_Close(last);
}

} // namespace
