// WAVE, AU, Windows Media and MPEG-4 streams: lengths and sizes through the FSOUND interface, the
// decoded tone, seeks, cue points and damaged images through the decoders themselves.
#include <gtest/gtest.h>

#include <windows.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "formats/decoder.h"
#include "formats/riff.h"
#include "fsound.h"
#include "fsound_once.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The fixtures are made at build time into <build>/fixtures (VELMO_FIXTURES), beside <build>/bin.
std::string fixturePath(const std::string &name) {
#ifdef VELMO_FIXTURES
    return std::string(VELMO_FIXTURES) + "/" + name;
#endif
    char exe[MAX_PATH];
    GetModuleFileNameA(nullptr, exe, MAX_PATH);
    std::string dir(exe);
    dir = dir.substr(0, dir.find_last_of("\\/"));
    return dir + "\\..\\fixtures\\" + name;
}

Bytes readFixture(const std::string &name) {
    Bytes b;
    FILE *f = std::fopen(fixturePath(name).c_str(), "rb");
    if (!f)
        return b;
    int c;
    while ((c = std::fgetc(f)) != EOF)
        b.push_back(uint8_t(c));
    std::fclose(f);
    return b;
}

std::unique_ptr<soundlib::Decoder> open(const Bytes &b, int &error) {
    return soundlib::openDecoder(b.data(), b.size(), FSOUND_LOADMEMORY | FSOUND_MPEGACCURATE, error);
}

// Every frame to the end, interleaved; bounded so that a decoder that never ends fails, not hangs.
std::vector<float> decodeAll(soundlib::Decoder &d, size_t capFrames) {
    std::vector<float> all, buf(4096 * size_t(d.channels));
    size_t n;
    while ((n = d.read(buf.data(), 4096)) > 0 && all.size() / size_t(d.channels) <= capFrames)
        all.insert(all.end(), buf.begin(), buf.begin() + long(n * size_t(d.channels)));
    return all;
}

std::vector<float> leftChannel(const std::vector<float> &s, int channels) {
    std::vector<float> l;
    for (size_t i = 0; i < s.size(); i += size_t(channels))
        l.push_back(s[i]);
    return l;
}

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
    for (int64_t to : {frames * 3 / 5 + 7, frames / 4 + 1001, int64_t(3)}) {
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

// A RIFF WAVE image written here: 16-bit PCM, with any chunks before and after the data.
void put32(Bytes &v, uint32_t x) {
    for (int i = 0; i < 4; ++i)
        v.push_back(uint8_t(x >> (8 * i)));
}
void put16(Bytes &v, uint16_t x) {
    v.push_back(uint8_t(x));
    v.push_back(uint8_t(x >> 8));
}
void putChunk(Bytes &v, const char *id, const Bytes &body, uint32_t declaredSize, bool pad = true) {
    v.insert(v.end(), id, id + 4);
    put32(v, declaredSize);
    v.insert(v.end(), body.begin(), body.end());
    if (pad && (body.size() & 1))
        v.push_back(0);
}
Bytes fmtPcm16(int channels, int rate) {
    Bytes f;
    put16(f, 1);
    put16(f, uint16_t(channels));
    put32(f, uint32_t(rate));
    put32(f, uint32_t(rate * channels * 2));
    put16(f, uint16_t(channels * 2));
    put16(f, 16);
    return f;
}
Bytes riff(const Bytes &chunks) {
    Bytes v{'R', 'I', 'F', 'F'};
    put32(v, uint32_t(chunks.size() + 4));
    v.insert(v.end(), {'W', 'A', 'V', 'E'});
    v.insert(v.end(), chunks.begin(), chunks.end());
    return v;
}
Bytes silence(size_t frames, int channels) { return Bytes(frames * size_t(channels) * 2, 0); }

int64_t framesOf(const Bytes &image) {
    int error = 0;
    auto d = open(image, error);
    return d ? d->lengthFrames() : -1 - error;
}

TEST(WaveChunks, CuePointsBecomeSyncPointsNamedByTheirLabels) {
    Bytes cue;
    put32(cue, 3);
    const uint32_t cues[3][2] = {{7, 4000}, {2, 1000}, {9, 2500}}; // id, sample offset; not in order
    for (auto &c : cues) {
        put32(cue, c[0]);
        put32(cue, c[1]);
        cue.insert(cue.end(), {'d', 'a', 't', 'a'});
        put32(cue, 0);
        put32(cue, 0);
        put32(cue, c[1]);
    }
    Bytes adtl{'a', 'd', 't', 'l'}, label;
    put32(label, 2);
    label.insert(label.end(), {'c', 'h', 'o', 'r', 'u', 's', 0}); // odd size: padded
    putChunk(adtl, "labl", label, uint32_t(label.size()));
    Bytes note;
    put32(note, 9);
    note.insert(note.end(), {'x', 0});
    putChunk(adtl, "note", note, uint32_t(note.size())); // a note is no name
    Bytes chunks;
    putChunk(chunks, "fmt ", fmtPcm16(1, 8000), 16);
    putChunk(chunks, "data", silence(5000, 1), 10000);
    putChunk(chunks, "cue ", cue, uint32_t(cue.size()));
    putChunk(chunks, "LIST", adtl, uint32_t(adtl.size()));
    int error = 0;
    auto d = open(riff(chunks), error);
    ASSERT_TRUE(d);
    ASSERT_EQ(d->syncPoints.size(), 3u);
    EXPECT_EQ(d->syncPoints[0].frame, 1000);
    EXPECT_EQ(d->syncPoints[0].name, "chorus");
    EXPECT_EQ(d->syncPoints[1].frame, 2500);
    EXPECT_EQ(d->syncPoints[1].name, "cue9");
    EXPECT_EQ(d->syncPoints[2].frame, 4000);
    EXPECT_EQ(d->syncPoints[2].name, "cue7");
}

TEST(WaveChunks, OddChunksArePaddedOrNot) {
    Bytes junk(5, 'j');
    for (bool pad : {true, false}) {
        Bytes chunks;
        putChunk(chunks, "junk", junk, 5, pad);
        putChunk(chunks, "fmt ", fmtPcm16(2, 11025), 16);
        putChunk(chunks, "data", silence(300, 2), 1200);
        EXPECT_EQ(framesOf(riff(chunks)), 300) << "padded " << pad;
    }
}

// Data sizes that are wrong or unknown: the samples are what the image holds.
TEST(WaveChunks, DataSizeIsClampedToTheImage) {
    struct Case {
        uint32_t declared;
        bool trailingChunk;
        int64_t frames;
    } cases[] = {
        {1000000, false, 500},   // overruns: a truncated file plays what it has
        {0xFFFFFFFF, false, 500}, // streamed, size never written
        {0, false, 500},          // streamed, size left at zero
        {0, true, 0},             // really empty, another chunk follows
        {401, true, 100},         // an odd byte count: whole frames only
    };
    for (const Case &c : cases) {
        Bytes chunks;
        putChunk(chunks, "fmt ", fmtPcm16(2, 22050), 16);
        Bytes data = c.trailingChunk ? silence(size_t(c.declared) / 4, 2) : silence(500, 2);
        if (c.trailingChunk && (c.declared & 1))
            data.push_back(0);
        putChunk(chunks, "data", data, c.declared);
        if (c.trailingChunk)
            putChunk(chunks, "LIST", {'I', 'N', 'F', 'O'}, 4);
        EXPECT_EQ(framesOf(riff(chunks)), c.frames) << "declared " << c.declared;
    }
}

TEST(WaveChunks, BrokenOrUnsupportedWavesFail) {
    Bytes onlyFmt, noFmt, tooWide, zeroRate;
    putChunk(onlyFmt, "fmt ", fmtPcm16(1, 8000), 16);
    putChunk(noFmt, "data", silence(10, 1), 20);
    Bytes wide = fmtPcm16(1, 8000);
    wide[14] = 40; // 40-bit samples
    putChunk(tooWide, "fmt ", wide, 16);
    putChunk(tooWide, "data", silence(10, 1), 20);
    putChunk(zeroRate, "fmt ", fmtPcm16(1, 0), 16);
    putChunk(zeroRate, "data", silence(10, 1), 20);
    EXPECT_EQ(framesOf(riff(onlyFmt)), -1 - FMOD_ERR_FILE_BAD);
    EXPECT_EQ(framesOf(riff(noFmt)), -1 - FMOD_ERR_FILE_BAD);
    EXPECT_EQ(framesOf(riff(tooWide)), -1 - FMOD_ERR_FILE_FORMAT);
    EXPECT_EQ(framesOf(riff(zeroRate)), -1 - FMOD_ERR_FILE_FORMAT);
}

Bytes au(uint32_t offset, uint32_t size, uint32_t encoding, uint32_t rate, uint32_t channels, size_t dataBytes) {
    Bytes v{'.', 's', 'n', 'd'};
    for (uint32_t x : {offset, size, encoding, rate, channels})
        for (int i = 3; i >= 0; --i)
            v.push_back(uint8_t(x >> (8 * i)));
    v.resize(std::max<size_t>(offset, 24) + dataBytes, 0);
    return v;
}

TEST(AuHeader, SizeAndOffsetBoundTheSamples) {
    EXPECT_EQ(framesOf(au(32, 0xFFFFFFFF, 3, 8000, 2, 400)), 100); // size unknown: to the end
    EXPECT_EQ(framesOf(au(24, 200, 3, 8000, 1, 400)), 100);        // shorter than the file
    EXPECT_EQ(framesOf(au(24, 5000, 3, 8000, 1, 400)), 200);       // longer: what is there
    EXPECT_EQ(framesOf(au(4000, 100, 1, 8000, 1, 0)), 0);          // offset past the end
    EXPECT_EQ(framesOf(au(24, 0xFFFFFFFF, 23, 8000, 1, 400)), -1 - FMOD_ERR_FILE_FORMAT); // G.721
    EXPECT_EQ(framesOf(au(24, 0xFFFFFFFF, 3, 0, 1, 400)), -1 - FMOD_ERR_FILE_FORMAT);
    Bytes shortHeader = au(24, 0, 3, 8000, 1, 0);
    shortHeader.resize(20);
    EXPECT_EQ(framesOf(shortHeader), -1 - FMOD_ERR_FILE_BAD);
}

TEST(G711, DecodesTheTableEnds) {
    // mu-law 0xFF and A-law 0xD5 are silence; 0x80 / 0xAA are the largest positive codes.
    Bytes mu = au(24, 4, 1, 8000, 1, 4), al = au(24, 4, 27, 8000, 1, 4);
    const uint8_t muCodes[4] = {0xFF, 0x80, 0x00, 0x7F}, aCodes[4] = {0xD5, 0xAA, 0x2A, 0x55};
    std::memcpy(&mu[24], muCodes, 4);
    std::memcpy(&al[24], aCodes, 4);
    const float muWant[4] = {0, 32124 / 32768.0f, -32124 / 32768.0f, 0};
    const float aWant[4] = {8 / 32768.0f, 32256 / 32768.0f, -32256 / 32768.0f, -8 / 32768.0f};
    for (auto [image, want] : {std::make_pair(&mu, muWant), std::make_pair(&al, aWant)}) {
        int error = 0;
        auto d = open(*image, error);
        ASSERT_TRUE(d);
        float got[4];
        ASSERT_EQ(d->read(got, 4), 4u);
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(got[i], want[i]) << i;
    }
}

TEST(MediaContainers, HeadersWithoutAPlayableStreamFailWithTheirCodes) {
    const uint8_t asfGuid[16] = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                 0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
    Bytes asf(asfGuid, asfGuid + 16);
    asf.resize(200, 0);
    Bytes mp4{0, 0, 0, 24, 'f', 't', 'y', 'p', 'M', '4', 'A', ' '};
    mp4.resize(200, 0);
    // A platform that plays Windows Media calls a broken ASF file bad; one that cannot, unsupported.
    int error = 0;
    const bool platformPlaysWma = open(readFixture("wma-44k-stereo.wma"), error) != nullptr;
    EXPECT_FALSE(open(asf, error));
    EXPECT_EQ(error, platformPlaysWma ? FMOD_ERR_FILE_BAD : FMOD_ERR_MEDIAPLAYER);
    EXPECT_FALSE(open(mp4, error));
    EXPECT_EQ(error, FMOD_ERR_FILE_FORMAT);
}

TEST(UnknownData, FailsWithFileFormat) {
    fsoundInitOnce();
    std::mt19937 random(99);
    Bytes noise(5000);
    for (auto &b : noise)
        b = uint8_t(random() & 0x7F); // no 0xFF: nothing that looks like an MPEG or ADTS sync
    Bytes text(300, 'a');
    for (const Bytes &b : {noise, text, Bytes{0x42}}) {
        FSOUND_STREAM *s = FSOUND_Stream_Open(reinterpret_cast<const char *>(b.data()), 0x28130, 0, int(b.size()));
        EXPECT_EQ(s, nullptr);
        EXPECT_EQ(FSOUND_GetError(), FMOD_ERR_FILE_FORMAT);
    }
}

} // namespace
