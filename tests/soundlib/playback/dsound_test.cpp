// DirectSound output: a tone played on the primary driver reaches the sink at its frequency and level.
#include "playback.h"
#include <cmath>

using namespace fixtures;
using namespace playback;

TEST(PlaybackDirectSound, PlaysAToneOnThePrimaryDriver) {
    ASSERT_NO_FATAL_FAILURE(initOnce(FSOUND_OUTPUT_DSOUND));
    // Wine's DirectSound mixes in the endpoint's own format: the sink gets 32-bit float at 48 kHz.
    sink().floats = true;
    const int sinkRate = 48000;
    std::vector<uint8_t> image = wave(22050, 2, tone(22050, 2, 1000, 0.5, 600));
    sink().setMark();
    FSOUND_STREAM *s = openImage(image);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(playToEnd(s));
    ASSERT_TRUE(sink().waitFrames(framesFor(600) * sinkRate / 44100));
    std::vector<int16_t> out = dropGaps(sink().left());
    long start = firstSound(out);
    ASSERT_GE(start, 0) << "nothing reached the sink";
    EXPECT_NEAR(std::sqrt(tonePower(out, start + 4800, 19200, 1000, sinkRate)), 0.5, 0.02);
    long last = long(out.size()) - 1;
    while (last > start && std::abs(out[size_t(last)]) <= 200)
        --last;
    EXPECT_NEAR(double(last - start), 0.6 * sinkRate, sinkRate / 100.0) << "played length off by over 10 ms";
    FSOUND_Stream_Close(s);
}
