// Set-up before and at Init: output types, driver lists, failures before Init, and the null
// output ("no sound"), which plays paced by the clock.
#include "playback.h"
#include <chrono>
#include <string>

using namespace fixtures;
using namespace playback;

namespace {

// Lists the drivers of the output type selected at the time, so it has to be called again after
// each SetOutput.
std::vector<std::string> driverNames() {
    std::vector<std::string> names;
    for (int i = 0; i < FSOUND_GetNumDrivers(); ++i) {
        unsigned caps = 0xdead;
        EXPECT_TRUE(FSOUND_GetDriverCaps(i, &caps));
        const char *name = FSOUND_GetDriverName(i);
        EXPECT_NE(name, nullptr);
        // A null name becomes an empty string, which keeps the list index equal to the driver
        // number.
        names.push_back(name ? name : "");
    }
    return names;
}

// Everything before a successful Init, in one order; then Init on the null output.
TEST(PlaybackSetup, BeforeAndAtInit) {
    // These checks hold only while nothing in the process has initialised the library, so this
    // test must come before any that does.
    std::vector<uint8_t> image = wave(44100, 1, tone(44100, 1, 1000, 0.3, 100));
    EXPECT_EQ(openImage(image), nullptr);
    EXPECT_EQ(FSOUND_GetError(), FMOD_ERR_UNINITIALIZED);
    EXPECT_FALSE(FSOUND_SetVolume(FSOUND_ALL, 255));
    EXPECT_EQ(FSOUND_GetError(), FMOD_ERR_UNINITIALIZED);

    for (int type : {3, 5, -1, 8}) {
        EXPECT_FALSE(FSOUND_SetOutput(type)) << type;
        EXPECT_EQ(FSOUND_GetError(), FMOD_ERR_INVALID_PARAM);
    }
    ASSERT_TRUE(FSOUND_SetOutput(FSOUND_OUTPUT_ASIO));
    // This output type can be selected but offers no drivers here, so even driver 0 is out of
    // range and Init fails.
    EXPECT_EQ(FSOUND_GetNumDrivers(), 0);
    EXPECT_FALSE(FSOUND_SetDriver(0));
    EXPECT_EQ(FSOUND_GetError(), FMOD_ERR_INVALID_PARAM);
    EXPECT_FALSE(FSOUND_Init(44100, 32, 0));
    EXPECT_EQ(FSOUND_GetError(), FMOD_ERR_INIT);

    ASSERT_TRUE(FSOUND_SetOutput(FSOUND_OUTPUT_WINMM));
    // From here on this local hides the function wave, so images have to be built above it.
    std::vector<std::string> wave = driverNames();
    ASSERT_FALSE(wave.empty()) << "the ALSA sink gives wave-out one device";
    // Driver numbers run from 0 to size - 1, which makes the size itself the first invalid one.
    EXPECT_FALSE(FSOUND_SetDriver(int(wave.size())));
    EXPECT_EQ(FSOUND_GetDriverName(int(wave.size())), nullptr);

    ASSERT_TRUE(FSOUND_SetOutput(FSOUND_OUTPUT_DSOUND));
    std::vector<std::string> ds = driverNames();
    ASSERT_FALSE(ds.empty());
    EXPECT_EQ(ds[0], "Primary Sound Driver");
    EXPECT_TRUE(FSOUND_SetDriver(int(ds.size()) - 1));

    ASSERT_TRUE(FSOUND_SetOutput(FSOUND_OUTPUT_NOSOUND));
    EXPECT_EQ(driverNames().size(), 1u);
    EXPECT_TRUE(FSOUND_SetDriver(0));
    EXPECT_TRUE(FSOUND_SetMixer(0));
    // The rejected Init must leave the library uninitialised, or the valid one after it would fail
    // as busy.
    EXPECT_FALSE(FSOUND_Init(44100, 0, 0));
    EXPECT_EQ(FSOUND_GetError(), FMOD_ERR_INVALID_PARAM);
    ASSERT_TRUE(FSOUND_Init(44100, 32, 0));
    EXPECT_TRUE(FSOUND_SetSurround(FSOUND_ALL, 1));
    EXPECT_TRUE(FSOUND_SetVolume(FSOUND_ALL, 255));

    // A successful Init fixes the output for the process; both a change and a second Init report
    // busy.
    EXPECT_FALSE(FSOUND_SetOutput(FSOUND_OUTPUT_WINMM));
    EXPECT_EQ(FSOUND_GetError(), FMOD_ERR_BUSY);
    EXPECT_FALSE(FSOUND_Init(44100, 32, 0));
    EXPECT_EQ(FSOUND_GetError(), FMOD_ERR_BUSY);
}

// The null output consumes audio no faster than the clock, and streams end as with a device.
TEST(PlaybackSetup, NullOutputPlaysPacedByTheClock) {
    // When the test above has already run, Init reports busy and initOnce accepts that; run alone,
    // this call does the set-up itself.
    initOnce(FSOUND_OUTPUT_NOSOUND);
    std::vector<uint8_t> image = wave(48000, 2, tone(48000, 2, 1000, 0.3, 500));
    FSOUND_STREAM *s = openImage(image);
    ASSERT_NE(s, nullptr) << FSOUND_GetError();
    auto begin = std::chrono::steady_clock::now();
    ASSERT_TRUE(playToEnd(s));
    auto took = std::chrono::steady_clock::now() - begin;
    // The 500 ms tone may end up to 50 ms early. There is no upper limit, since a loaded machine
    // can only make it slower.
    EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(took).count(), 450);
    // After its end the stream reports its full length: 24000 frames at 48000 Hz are 500 ms.
    EXPECT_EQ(FSOUND_Stream_GetTime(s), 500);
    EXPECT_TRUE(FSOUND_Stream_Close(s));
}

} // namespace
