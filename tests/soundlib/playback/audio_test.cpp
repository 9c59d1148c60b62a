// What wave-out plays, checked in the ALSA sink: tones at their frequency and level after
// resampling, volume, pause, mixing with saturation, and seeks.
#include "playback.h"
#include <cmath>
#include <string>

using namespace fixtures;
using namespace playback;

namespace {

// Plays generated wave images through the library into a sink that keeps the samples it receives,
// then measures those samples. A test sets a mark on the sink, starts its streams, waits until
// enough frames have arrived and reads back the left channel. Measurements count from the first
// audible sample, since the delay between the play call and the first sound is not known. Frame
// counts are at the sink's 44100 Hz whatever the image's rate, so 441 frames are 10 ms.
class PlaybackAudio : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fatal assertion inside a helper returns only from that helper. The macro makes it end
        // SetUp as well, and GoogleTest then skips the test body.
        ASSERT_NO_FATAL_FAILURE(initOnce(FSOUND_OUTPUT_WINMM));
        ASSERT_FALSE(sink().path.empty()) << "HOME must hold the test's .asoundrc";
    }
    // Plays `image` to its end and returns the left channel of what the sink got meanwhile.
    std::vector<int16_t> capture(const std::vector<uint8_t> &image, int ms, int volume = 255) {
        sink().setMark();
        FSOUND_STREAM *s = openImage(image);
        // EXPECT, because ASSERT's bare return does not compile in a function that returns a
        // value.
        EXPECT_NE(s, nullptr) << FSOUND_GetError();
        EXPECT_TRUE(playToEnd(s, volume));
        EXPECT_TRUE(sink().waitFrames(framesFor(ms)));
        FSOUND_Stream_Close(s);
        return dropGaps(sink().left());
    }
};

struct ToneCase {
    int rate, channels;
    double hz;
};

// WithParamInterface adds only the parameter; TestWithParam would bring in a second
// ::testing::Test base beside the one in PlaybackAudio.
class PlaybackTone : public PlaybackAudio, public ::testing::WithParamInterface<ToneCase> {};

// The tone comes out at its frequency and level, for its whole length, with no other content
// (aliases or images of a poor resampler would show as residual power).
TEST_P(PlaybackTone, PlaysAtItsFrequencyLevelAndLength) {
    const ToneCase c = GetParam();
    const int ms = 600;
    std::vector<int16_t> in = tone(c.rate, c.channels, c.hz, 0.5, ms);
    std::vector<int16_t> out = capture(wave(c.rate, c.channels, in), ms);
    long start = firstSound(out);
    ASSERT_GE(start, 0) << "nothing was played";
    long block = 17640; // 0.4 s, starting 0.1 s in
    // tonePower gives the squared amplitude, so its root is the tone's peak level, as a share of
    // full scale.
    double level = std::sqrt(tonePower(out, start + 4410, block, c.hz));
    EXPECT_NEAR(level, 0.5, 0.02);
    double total = rms(out, start + 4410, block) / 32768.0;
    // A sine of amplitude A has a mean square of A * A / 2, and whatever the total holds beyond
    // that is not the tone. At level 0.5 the tone has 0.125, so the check below allows a residual
    // of 0.0000125.
    double residual = total * total - level * level / 2;
    EXPECT_LT(residual / (level * level / 2), 1e-4) << "more than -40 dB of other content";
    long last = long(out.size()) - 1;
    // Walks back over the quiet tail to the last sample louder than 200. For 600 ms that should
    // lie 26460 frames after the start, give or take 441.
    while (last > start && std::abs(out[size_t(last)]) <= 200)
        --last;
    EXPECT_NEAR(double(last - start), ms * 44.1, 441) << "played length off by over 10 ms";
}

INSTANTIATE_TEST_SUITE_P(Rates, PlaybackTone,
                         ::testing::Values(ToneCase{44100, 1, 1000}, ToneCase{44100, 2, 440},
                                           ToneCase{48000, 2, 1000}, ToneCase{22050, 1, 1000},
                                           ToneCase{32000, 2, 1000}, ToneCase{11025, 1, 1000},
                                           ToneCase{8000, 1, 1000}),
                         [](const ::testing::TestParamInfo<ToneCase> &i) {
                             // GoogleTest needs unique names of letters, digits and underscores,
                             // such as 48000Hz_2ch_1000Hz. The frequency is cut to an integer, so
                             // cases that differ only in its fraction would clash.
                             return std::to_string(i.param.rate) + "Hz_" + std::to_string(i.param.channels) +
                                    "ch_" + std::to_string(int(i.param.hz)) + "Hz";
                         });

TEST_F(PlaybackAudio, Volume128HalvesTheAmplitude) {
    std::vector<uint8_t> image = wave(44100, 1, tone(44100, 1, 1000, 0.8, 400));
    std::vector<int16_t> full = capture(image, 400, 255), half = capture(image, 400, 128);
    long a = firstSound(full), b = firstSound(half);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    // Each capture is measured from its own start, 10 ms in and for 300 ms, so differing delays
    // cancel out. 128 of 255 is 0.502, within the 0.01 allowed around one half.
    double ratio = rms(half, b + 441, 13230) / rms(full, a + 441, 13230);
    EXPECT_NEAR(ratio, 0.5, 0.01);
}

TEST_F(PlaybackAudio, PausedChannelIsSilentAndHoldsItsPosition) {
    std::vector<uint8_t> image = wave(44100, 1, tone(44100, 1, 1000, 0.5, 3000));
    FSOUND_STREAM *s = openImage(image);
    ASSERT_NE(s, nullptr);
    sink().setMark();
    int ch = FSOUND_Stream_PlayEx(FSOUND_FREE, s, nullptr, 1);
    ASSERT_GE(ch, 0);
    // Half a second of frames must still arrive while the channel is paused: silence is played,
    // the output does not stop.
    ASSERT_TRUE(sink().waitFrames(22050));
    EXPECT_EQ(firstSound(sink().left()), -1) << "a channel started paused was heard";
    EXPECT_EQ(FSOUND_Stream_GetTime(s), 0);

    FSOUND_SetPaused(ch, 0);
    ASSERT_TRUE(waitFor([&] { return FSOUND_Stream_GetTime(s) >= 300; }));
    FSOUND_SetPaused(ch, 1);
    int held = FSOUND_Stream_GetTime(s);
    // The new mark leaves out the sound from before the pause. Up to 4410 frames (100 ms) that
    // were already on their way may still be heard after it.
    sink().setMark();
    ASSERT_TRUE(sink().waitFrames(22050));
    EXPECT_EQ(firstSound(sink().left(), 200, 4410), -1) << "sound more than 100 ms after the pause";
    EXPECT_EQ(FSOUND_Stream_GetTime(s), held);
    FSOUND_Stream_Close(s);
}

// Two channels sum; a sum beyond full scale saturates instead of wrapping round.
TEST_F(PlaybackAudio, TwoChannelsMixAndSaturate) {
    // A mono and a stereo source, so both layouts meet in one mix. The 300 ms measured below hold
    // 300 and 450 whole cycles, which keeps either tone out of the other's power.
    std::vector<uint8_t> a = wave(44100, 1, tone(44100, 1, 1000, 0.3, 500));
    std::vector<uint8_t> b = wave(44100, 2, tone(44100, 2, 1500, 0.3, 500));
    std::vector<uint8_t> loud = wave(44100, 1, tone(44100, 1, 500, 0.9, 500));
    struct Case {
        const std::vector<uint8_t> *first, *second;
    } cases[] = {{&a, &b}, {&loud, &loud}};
    for (const Case &c : cases) {
        sink().setMark();
        FSOUND_STREAM *s1 = openImage(*c.first), *s2 = openImage(*c.second);
        // Only the second stream reports its end; both last 500 ms and start together, so that
        // stands for the pair.
        EndCount end;
        FSOUND_Stream_SetEndCallback(s2, countEnd, &end);
        ASSERT_GE(FSOUND_Stream_PlayEx(FSOUND_FREE, s1, nullptr, 1), 0);
        ASSERT_GE(FSOUND_Stream_PlayEx(FSOUND_FREE, s2, nullptr, 1), 0);
        // Both channels are still paused here, so no sample is played at another volume.
        FSOUND_SetVolume(FSOUND_ALL, 255);
        FSOUND_SetPaused(FSOUND_ALL, 0); // both start in the same mix block
        ASSERT_TRUE(waitFor([&] { return end.calls > 0; }));
        ASSERT_TRUE(sink().waitFrames(framesFor(500)));
        std::vector<int16_t> out = dropGaps(sink().left());
        long start = firstSound(out);
        ASSERT_GE(start, 0);
        if (c.first == &a) {
            EXPECT_NEAR(std::sqrt(tonePower(out, start + 2205, 13230, 1000)), 0.3, 0.015);
            EXPECT_NEAR(std::sqrt(tonePower(out, start + 2205, 13230, 1500)), 0.3, 0.015);
        } else {
            int clipped = 0, jump = 0;
            // Two sines of 0.9 at 500 Hz sum to 1.8 of full scale, whose steepest step between
            // samples is about 4200. Wrapping would jump by about 65000, so the limit of 20000
            // tells the two apart.
            for (long i = start + 1; i < start + 17640; ++i) {
                clipped += out[size_t(i)] == 32767 || out[size_t(i)] == -32768;
                jump = std::max(jump, std::abs(out[size_t(i)] - out[size_t(i - 1)]));
            }
            EXPECT_GT(clipped, 100) << "1.8 of full scale must reach the limits";
            EXPECT_LT(jump, 20000) << "a sample wrapped round";
        }
        FSOUND_Stream_Close(s1);
        FSOUND_Stream_Close(s2);
    }
}

// Steps of the frequency found in 20 ms blocks from the first sound on (-1 = silence).
static std::vector<int> stepBlocks(const std::vector<int16_t> &out, long start, int maxStep) {
    std::vector<int> blocks;
    // A remainder shorter than 882 frames is left out, so no block reaches past the end of the
    // capture.
    for (long at = start; at + 882 <= long(out.size()); at += 882)
        blocks.push_back(dominantStep(out, at, 882, maxStep));
    return blocks;
}

TEST_F(PlaybackAudio, SeekBeforeStartPlaysFromThere) {
    std::vector<uint8_t> image = wave(44100, 1, steps(44100, 5, 0.5));
    FSOUND_STREAM *s = openImage(image);
    ASSERT_NE(s, nullptr);
    sink().setMark();
    int ch = FSOUND_Stream_PlayEx(FSOUND_FREE, s, nullptr, 1);
    // The seek comes while the channel is paused, so nothing from the old position can be played
    // first.
    ASSERT_TRUE(FSOUND_Stream_SetTime(s, 2500));
    EXPECT_EQ(FSOUND_Stream_GetTime(s), 2500);
    FSOUND_SetPaused(ch, 0);
    // Playing from 2500 to 3300 ms gives 800 ms, or 40 blocks; the checks below need 36.
    ASSERT_TRUE(waitFor([&] { return FSOUND_Stream_GetTime(s) >= 3300; }));
    FSOUND_Stream_Stop(s);
    ASSERT_TRUE(sink().waitFrames(framesFor(800)));
    std::vector<int16_t> out = dropGaps(sink().left());
    long start = firstSound(out);
    ASSERT_GE(start, 0);
    std::vector<int> blocks = stepBlocks(out, start, 4);
    ASSERT_GE(blocks.size(), 36u);
    // Block n starts 20 * n ms after 2500, so the change at 3000 ms falls at block 25. The checks
    // stay two blocks away from it on either side.
    EXPECT_EQ(blocks[1], 2);  // 2.52 s
    EXPECT_EQ(blocks[23], 2); // 2.96 s
    EXPECT_EQ(blocks[27], 3); // 3.04 s
    EXPECT_EQ(blocks[35], 3);
    FSOUND_Stream_Close(s);
}

// A seek during playback: the old position is heard no more than 100 ms longer, then the new one.
TEST_F(PlaybackAudio, SeekWhilePlayingIsHeardWithin100Ms) {
    std::vector<uint8_t> image = wave(44100, 1, steps(44100, 5, 0.5));
    FSOUND_STREAM *s = openImage(image);
    ASSERT_NE(s, nullptr);
    sink().setMark();
    ASSERT_GE(FSOUND_Stream_PlayEx(FSOUND_FREE, s, nullptr, 0), 0);
    ASSERT_TRUE(waitFor([&] { return FSOUND_Stream_GetTime(s) >= 400; }));
    // Read just before the seek: this is how much of step 0 should be heard, as the stream is
    // still within its first second.
    int before = FSOUND_Stream_GetTime(s);
    ASSERT_TRUE(FSOUND_Stream_SetTime(s, 3000));
    ASSERT_TRUE(waitFor([&] { return FSOUND_Stream_GetTime(s) >= 3400; }));
    FSOUND_Stream_Stop(s);
    ASSERT_TRUE(sink().waitFrames(framesFor(before + 400)));
    std::vector<int16_t> out = dropGaps(sink().left());
    long start = firstSound(out);
    ASSERT_GE(start, 0);
    std::vector<int> blocks = stepBlocks(out, start, 4);
    size_t i = 0;
    // The leading blocks of step 0 measure how long the old position lasted. With `before` at 410,
    // 19 to 25 of them (380 to 500 ms) pass.
    while (i < blocks.size() && blocks[i] == 0)
        ++i;
    double oldMs = i * 20.0;
    EXPECT_GE(oldMs, before - 40);
    EXPECT_LE(oldMs, before + 100) << "the old position was heard too long after the seek";
    while (i < blocks.size() && blocks[i] != 3) { // the block that straddles the change, a brief underrun
        // Steps 1 and 2 lie between the two positions, so hearing either means that the stream ran
        // on instead of jumping.
        EXPECT_NE(blocks[i], 1);
        EXPECT_NE(blocks[i], 2);
        ++i;
    }
    EXPECT_LE(i * 20.0, oldMs + 60) << "the new position came late";
    // Keeps the loop below inside the vector; it checks 14 blocks, 280 of the 400 ms played after
    // the seek.
    ASSERT_LT(i + 15, blocks.size());
    for (size_t k = i + 1; k < i + 15; ++k)
        EXPECT_EQ(blocks[k], 3) << "block " << k;
    FSOUND_Stream_Close(s);
}

} // namespace
