// WAVE, AU, Windows Media and MPEG-4 fixtures: lengths and sizes through the FSOUND interface; the
// decoded tone, exact seeks and damaged copies through the decoders themselves.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "fsound_once.h"
#include "wave_au_mf_support.h"

namespace {

using namespace wamf;

double rms(const std::vector<float> &s, size_t from, size_t count) {
    double sum = 0;
    for (size_t i = from; i < from + count; ++i)
        sum += double(s[i]) * s[i];
    return std::sqrt(sum / double(count));
}

// Share of the block's power that is at `hz` (Goertzel); a pure tone gives about 1.
double toneShare(const std::vector<float> &s, size_t from, size_t count, double hz, int rate) {
    const double w = 2 * 3.14159265358979 * hz / rate, k = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (size_t i = from; i < from + count; ++i) {
        double s0 = s[i] + k * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    double power = (s1 * s1 + s2 * s2 - k * s1 * s2) * 2 / (double(count) * count);
    double r = rms(s, from, count);
    return power / (r * r);
}

struct FixtureCase {
    const char *file;
    int rate, channels;
    int lengthMs; // what the fixture was made with
    int toleranceMs; // 0 where the format states the length exactly; else one block or frame
    double levelTolerance; // relative error allowed on the tone's RMS (0.354 at half scale)
};
void PrintTo(const FixtureCase &c, std::ostream *os) { *os << c.file; }

// Compressed WAVE lengths are the fact chunk's, which counts the codec's padding of the last block.
const FixtureCase fixtureCases[] = {
    {"wave-u8-8k-mono.wav", 8000, 1, 1000, 0, 0.03},
    {"wave-s16-44k-stereo.wav", 44100, 2, 1500, 0, 0.01},
    {"wave-s24-48k-mono.wav", 48000, 1, 750, 0, 0.01},
    {"wave-s32-32k-stereo.wav", 32000, 2, 1250, 0, 0.01},
    {"wave-f32-16k-mono.wav", 16000, 1, 1000, 0, 0.01},
    {"wave-ext24-22k-stereo.wav", 22050, 2, 500, 0, 0.01},
    {"wave-s16-11k-6ch.wav", 11025, 2, 500, 0, 0.01},
    {"wave-mulaw-8k-mono.wav", 8000, 1, 2000, 0, 0.02},
    {"wave-alaw-22k-stereo.wav", 22050, 2, 1000, 0, 0.02},
    {"wave-ima-22k-stereo.wav", 22050, 2, 1000, 47, 0.05},   // 1017-frame blocks
    {"wave-msadpcm-11k-mono.wav", 11025, 1, 1000, 185, 0.08}, // 2036-frame blocks
    {"wave-gsm-8k-mono.wav", 8000, 1, 2000, 0, 0.05},
    {"wave-mp3-44k-stereo.wav", 44100, 2, 2000, 53, 0.05}, // encoder delay and padding
    {"au-mulaw-8k-mono.au", 8000, 1, 1000, 0, 0.02},
    {"au-s8-11k-mono.au", 11025, 1, 500, 0, 0.03},
    {"au-s16-22k-stereo.au", 22050, 2, 1000, 0, 0.01},
    {"au-s24-44k-mono.au", 44100, 1, 250, 0, 0.01},
    {"au-s32-48k-stereo.au", 48000, 2, 500, 0, 0.01},
    {"au-f32-16k-mono.au", 16000, 1, 1000, 0, 0.01},
    {"au-alaw-8k-stereo.au", 8000, 2, 1000, 0, 0.02},
    {"wma-44k-stereo.wma", 44100, 2, 2000, 47, 0.05},  // 2048-frame packets
    {"aac-44k-stereo.m4a", 44100, 2, 2000, 24, 0.05},  // 1024-frame packets
    {"aac-22k-stereo.aac", 22050, 2, 1000, 94, 0.08},  // ADTS: estimated, priming packet
};

class FixtureTest : public ::testing::TestWithParam<FixtureCase> {
protected:
    void SetUp() override {
        fsoundInitOnce();
        image = readFixture(GetParam().file);
        ASSERT_FALSE(image.empty()) << "missing fixture " << GetParam().file;
    }
    Bytes image;
};

TEST_P(FixtureTest, StreamReportsLengthAndBytes) {
    const FixtureCase &c = GetParam();
    FSOUND_STREAM *s = FSOUND_Stream_Open(reinterpret_cast<const char *>(image.data()), 0x28130, 0, int(image.size()));
    ASSERT_NE(s, nullptr) << "error " << FSOUND_GetError();
    EXPECT_NEAR(FSOUND_Stream_GetLengthMs(s), c.lengthMs, c.toleranceMs + 1);
    EXPECT_EQ(FSOUND_Stream_GetLength(s), int(image.size()));
    FSOUND_Stream_Close(s);
}

TEST_P(FixtureTest, DecodesTheToneAtItsLevel) {
    const FixtureCase &c = GetParam();
    int error = 0;
    auto d = open(image, error);
    ASSERT_TRUE(d) << "error " << error;
    EXPECT_EQ(d->sampleRate, c.rate);
    EXPECT_EQ(d->channels, c.channels);
    const int64_t length = d->lengthFrames();
    EXPECT_NEAR(double(length) * 1000 / c.rate, c.lengthMs, c.toleranceMs + 1);
    auto all = decodeAll(*d, size_t(length) * 2 + 100000);
    const size_t frames = all.size() / size_t(c.channels);
    // Straight decoding gives the stated length (lossy containers: within a packet).
    EXPECT_NEAR(double(frames), double(length), c.toleranceMs * c.rate / 1000.0 + 1);
    auto left = leftChannel(all, c.channels);
    ASSERT_GT(left.size(), size_t(c.rate / 5));
    size_t from = left.size() / 4, count = left.size() / 2; // away from codec start-up and end
    EXPECT_NEAR(rms(left, from, count), 0.5 / std::sqrt(2.0), 0.354 * c.levelTolerance);
    EXPECT_GT(toneShare(left, from, count, 1000, c.rate), 0.9);
}

// Damaged copies of every fixture: open, decode to the end and seek, without crash or hang.
TEST_P(FixtureTest, DamagedImagesPlayWhatTheyCanOrFail) {
    std::vector<Bytes> damaged;
    for (size_t cut : {size_t(1), size_t(4), size_t(12), size_t(30), size_t(45), size_t(100), image.size() / 3,
                       image.size() / 2, image.size() - 1})
        if (cut < image.size())
            damaged.emplace_back(image.begin(), image.begin() + long(cut));
    std::mt19937 random(1234);
    for (int variant = 0; variant < 6; ++variant) {
        Bytes b = image;
        // Half the variants hit the headers, half anywhere.
        size_t span = variant < 3 ? std::min<size_t>(b.size(), 128) : b.size();
        for (int i = 0; i < 12; ++i)
            b[random() % span] ^= uint8_t(1 + random() % 255);
        damaged.push_back(b);
    }
    for (size_t i = 0; i < damaged.size(); ++i) {
        SCOPED_TRACE("damaged image " + std::to_string(i));
        const Bytes &b = damaged[i];
        // Through the library: a stream, or the failure codes for bad data.
        FSOUND_STREAM *s = FSOUND_Stream_Open(reinterpret_cast<const char *>(b.data()), 0x28130, 0, int(b.size()));
        if (s) {
            EXPECT_GE(FSOUND_Stream_GetLengthMs(s), 0);
            FSOUND_Stream_Close(s);
        } else {
            EXPECT_TRUE(FSOUND_GetError() == FMOD_ERR_FILE_FORMAT || FSOUND_GetError() == FMOD_ERR_FILE_BAD)
                << FSOUND_GetError();
        }
        int error = 0;
        auto d = open(b, error);
        if (!d) {
            EXPECT_TRUE(error == FMOD_ERR_FILE_FORMAT || error == FMOD_ERR_FILE_BAD) << error;
            continue;
        }
        ASSERT_TRUE(d->channels == 1 || d->channels == 2);
        ASSERT_GT(d->sampleRate, 0);
        // An upper bound no real stream of this many bytes reaches: beyond it the decoder hangs.
        const size_t cap = b.size() * 64 + 200000;
        EXPECT_LE(decodeAll(*d, cap).size() / size_t(d->channels), cap);
        d->seek(d->lengthFrames() / 2);
        EXPECT_LE(decodeAll(*d, cap).size() / size_t(d->channels), cap);
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, FixtureTest, ::testing::ValuesIn(fixtureCases),
                         [](const ::testing::TestParamInfo<FixtureCase> &i) {
                             std::string n = i.param.file;
                             for (char &ch : n)
                                 if (!isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return n;
                         });

struct SeekCase {
    const char *file;
    bool exact;      // the same samples as a straight decode; else the same frame, through a codec restart
    int maxLag;      // frames the landing may be off (Media Foundation's trimming rounds)
};
void PrintTo(const SeekCase &c, std::ostream *os) { *os << c.file; }

const SeekCase seekCases[] = {
    {"seek-s16-22k-mono.wav", true, 0},     {"seek-mulaw-8k-mono.wav", true, 0},   {"seek-alaw-8k-mono.au", true, 0},
    {"seek-ima-22k-stereo.wav", true, 0},   {"seek-msadpcm-11k-mono.wav", true, 0}, {"seek-gsm-8k-mono.wav", false, 0},
    {"seek-mp3-44k-stereo.wav", false, 0},  {"seek-wma-44k-stereo.wma", false, 1},  {"seek-aac-44k-stereo.m4a", false, 1},
    {"seek-aac-22k-stereo.aac", false, 1},
};

// Mean absolute difference between `got` (left channel) and the straight decode from `at`.
double difference(const std::vector<float> &got, const std::vector<float> &all, int64_t at, size_t from,
                  size_t count) {
    double d = 0;
    for (size_t i = from; i < from + count; ++i)
        d += std::fabs(got[i] - all[size_t(at) + i]);
    return d / double(count);
}

class SeekTest : public ::testing::TestWithParam<SeekCase> {};

// The fixtures are sweeps: only the right frame matches the straight decode.
TEST_P(SeekTest, LandsOnTheFrameAndPlaysOn) {
    const SeekCase &c = GetParam();
    Bytes image = readFixture(c.file);
    ASSERT_FALSE(image.empty()) << "missing fixture " << c.file;
    int error = 0;
    auto d = open(image, error);
    ASSERT_TRUE(d) << "error " << error;
    const int ch = d->channels;
    auto all = leftChannel(decodeAll(*d, size_t(d->lengthFrames()) * 2 + 100000), ch);
    const int64_t frames = int64_t(all.size());
    // Lossy codecs are not checked right at the start: Wine's Windows Media decoder gives its first
    // packet differently from one run to the next.
    for (int64_t to : {frames * 3 / 5 + 7, frames / 4 + 1001, int64_t(c.exact ? 3 : frames / 2)}) {
        SCOPED_TRACE("seek to " + std::to_string(to));
        ASSERT_TRUE(d->seek(to));
        const size_t n = 2048;
        std::vector<float> buf(n * size_t(ch));
        ASSERT_EQ(d->read(buf.data(), n), n);
        auto got = leftChannel(buf, ch);
        if (c.exact) {
            for (size_t i = 0; i < n; ++i)
                ASSERT_EQ(got[i], all[size_t(to) + i]) << "frame " << i;
        } else {
            // Past the codec's restart, the straight decode matches best at the frame asked for.
            const size_t from = 512, count = n - from;
            int64_t best = 0;
            double bestDiff = 1e9;
            for (int64_t lag = -64; lag <= 64; ++lag) {
                if (to + lag < 0 || to + lag + int64_t(n) > frames)
                    continue;
                double diff = difference(got, all, to + lag, from, count);
                if (diff < bestDiff) {
                    bestDiff = diff;
                    best = lag;
                }
            }
            EXPECT_LE(std::abs(best), c.maxLag);
            EXPECT_LT(bestDiff, 0.03);
        }
        // Then it plays on from there to the end.
        size_t rest = decodeAll(*d, size_t(frames) * 2).size() / size_t(ch) + n;
        EXPECT_NEAR(double(rest), double(frames - to), c.exact ? 0 : 2048) << "frames after the seek";
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, SeekTest, ::testing::ValuesIn(seekCases),
                         [](const ::testing::TestParamInfo<SeekCase> &i) {
                             std::string n = i.param.file;
                             for (char &ch : n)
                                 if (!isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return n;
                         });

} // namespace
