// MPEG audio and Ogg Vorbis: lengths through the FSOUND interface of fmod.dll, and the decoders
// themselves (compiled into this program) for decoded lengths, seek accuracy and damaged data.
// The fixtures and their expected lengths come from tests/fixtures/make-mpeg-vorbis.sh.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "formats/codecs.h"
#include "fsound.h"
#include "fsound_once.h"

namespace {

const unsigned openMode = FSOUND_NORMAL | FSOUND_LOADMEMORY | FSOUND_MPEGACCURATE;

struct Fixture {
    std::string file;
    int rate = 0, channels = 0;
    int64_t sourceFrames = 0;    // frames of the encoded WAVE
    int64_t referenceFrames = 0; // frames the native reference decoder gives
    bool exact = false;          // the length is stated exactly (gapless, Vorbis, layer 1)
};

std::string fixturePath(const std::string &name) {
    std::string dir = VELMO_FIXTURES;
    return (dir[0] == '/' ? "Z:" + dir : dir) + "/" + name; // Wine's Z: is the Unix root
}

std::vector<uint8_t> readPath(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::vector<uint8_t> readFile(const std::string &name) {
    return readPath(fixturePath(name));
}

std::vector<Fixture> manifest() {
    std::vector<Fixture> list;
    std::ifstream in(fixturePath("mpeg-vorbis.txt"));
    Fixture f;
    int exact = 0;
    while (in >> f.file >> f.rate >> f.channels >> f.sourceFrames >> f.referenceFrames >> exact) {
        f.exact = exact != 0;
        list.push_back(f);
    }
    return list;
}

bool isVorbis(const std::string &file) {
    return file.size() > 4 && file.substr(file.size() - 4) == ".ogg";
}

std::unique_ptr<soundlib::Decoder> openDirect(const std::string &file, const std::vector<uint8_t> &image,
                                              unsigned mode, int &error) {
    const uint8_t *data = image.empty() ? nullptr : image.data();
    return isVorbis(file) ? soundlib::openVorbis(data, image.size(), mode, error)
                          : soundlib::openMpeg(data, image.size(), mode, error);
}

// Decodes to the end in blocks; stops (and says so through `bounded`) if the decoder goes on
// returning audio well past anything the image could hold.
std::vector<float> decodeAll(soundlib::Decoder &d, size_t block, int64_t maxFrames, bool *bounded = nullptr) {
    std::vector<float> all, buf(block * size_t(d.channels));
    int64_t total = 0;
    for (;;) {
        size_t n = d.read(buf.data(), block);
        EXPECT_LE(n, block);
        if (n == 0)
            break;
        all.insert(all.end(), buf.begin(), buf.begin() + n * d.channels);
        total += int64_t(n);
        if (total > maxFrames) {
            if (bounded)
                *bounded = false;
            break;
        }
    }
    return all;
}

void PrintTo(const Fixture &f, std::ostream *os) {
    *os << f.file;
}

class MpegVorbisFixture : public testing::TestWithParam<Fixture> {};

// Through fmod.dll: the length in ms (exact to 1 ms where the format states it, else within one
// frame of what the reference decoder gives) and the length in bytes.
TEST_P(MpegVorbisFixture, LengthThroughTheLibrary) {
    const Fixture &f = GetParam();
    std::vector<uint8_t> image = readFile(f.file);
    ASSERT_FALSE(image.empty());
    ASSERT_TRUE(fsoundInitOnce());
    FSOUND_STREAM *s =
        FSOUND_Stream_Open(reinterpret_cast<const char *>(image.data()), openMode, 0, int(image.size()));
    ASSERT_NE(s, nullptr) << "error " << FSOUND_GetError();
    double ms = FSOUND_Stream_GetLengthMs(s);
    if (f.exact) {
        EXPECT_NEAR(ms, 1000.0 * f.sourceFrames / f.rate, 1.0);
    } else {
        EXPECT_NEAR(ms, 1000.0 * f.referenceFrames / f.rate, 1000.0 * 1152 / f.rate + 1);
        EXPECT_GE(ms, 1000.0 * f.sourceFrames / f.rate - 1);
    }
    EXPECT_EQ(FSOUND_Stream_GetLength(s), int(image.size()));
    EXPECT_TRUE(FSOUND_Stream_Close(s));
}

// The decoder: format, stated length, and exactly that many frames decoded, with audio in them.
// Without FSOUND_MPEGACCURATE the same audio comes out.
TEST_P(MpegVorbisFixture, DecodesTheStatedLength) {
    const Fixture &f = GetParam();
    std::vector<uint8_t> image = readFile(f.file);
    int error = 0;
    auto d = openDirect(f.file, image, FSOUND_MPEGACCURATE, error);
    ASSERT_TRUE(d) << "error " << error;
    EXPECT_TRUE(isVorbis(f.file) ? soundlib::probeOgg(image.data(), image.size())
                                 : soundlib::probeMpeg(image.data(), image.size()));
    EXPECT_EQ(d->sampleRate, f.rate);
    EXPECT_EQ(d->channels, f.channels);
    if (f.exact)
        EXPECT_EQ(d->lengthFrames(), f.sourceFrames);
    else
        EXPECT_NEAR(double(d->lengthFrames()), double(f.referenceFrames), 1152);
    std::vector<float> all = decodeAll(*d, 4096, 10 * f.referenceFrames);
    EXPECT_EQ(int64_t(all.size()) / f.channels, d->lengthFrames());
    float peak = 0;
    for (float v : all)
        peak = std::max(peak, std::fabs(v));
    EXPECT_GT(peak, 0.05f);
    EXPECT_LE(peak, 1.5f);

    // The decode does not depend on the scan (up to float rounding: libmpg123 starts an MPEG-2
    // stream through another path after its scan).
    auto plain = openDirect(f.file, image, 0, error);
    ASSERT_TRUE(plain);
    std::vector<float> again = decodeAll(*plain, 1000, 10 * f.referenceFrames);
    ASSERT_EQ(again.size(), all.size());
    float worst = 0;
    for (size_t i = 0; i < all.size(); ++i)
        worst = std::max(worst, std::fabs(again[i] - all[i]));
    EXPECT_LE(worst, 1e-5f);
}

// After seek(t) the decoder gives what decoding from the start gives from frame t on.
TEST_P(MpegVorbisFixture, SeeksAreSampleAccurate) {
    const Fixture &f = GetParam();
    std::vector<uint8_t> image = readFile(f.file);
    int error = 0;
    auto d = openDirect(f.file, image, FSOUND_MPEGACCURATE, error);
    ASSERT_TRUE(d);
    const std::vector<float> all = decodeAll(*d, 4096, 10 * f.referenceFrames);
    const int64_t length = int64_t(all.size()) / d->channels;
    ASSERT_GT(length, 3000);
    for (int64_t t : {length / 2 + 7, int64_t(1), length / 3, length - 1500, int64_t(0), length - 1}) {
        ASSERT_TRUE(d->seek(t)) << "seek to " << t;
        std::vector<float> got(1500 * size_t(d->channels));
        size_t n = d->read(got.data(), 1500);
        ASSERT_EQ(int64_t(n), std::min<int64_t>(1500, length - t)) << "at " << t;
        float worst = 0;
        for (size_t i = 0; i < n * d->channels; ++i)
            worst = std::max(worst, std::fabs(got[i] - all[size_t(t) * d->channels + i]));
        EXPECT_LE(worst, 1e-6f) << "after a seek to " << t;
    }
    EXPECT_TRUE(d->seek(length + 100000)); // clamped to the end
    float one[2];
    EXPECT_EQ(d->read(one, 1), 0u);
}

// Damaged copies: cut at several points and with bytes flipped (seeded). Each opens or fails with
// 10 or 11, decodes to its end within a bound, and the library opens and closes it safely.
TEST_P(MpegVorbisFixture, DamagedCopiesEndCleanly) {
    const Fixture &f = GetParam();
    const std::vector<uint8_t> image = readFile(f.file);
    std::vector<std::vector<uint8_t>> copies;
    for (size_t cut : {size_t(1), size_t(4), size_t(100), image.size() / 7, image.size() / 3,
                       image.size() / 2, image.size() - 1})
        copies.emplace_back(image.begin(), image.begin() + std::min(cut, image.size()));
    for (uint32_t seed : {1u, 2u, 3u}) {
        std::vector<uint8_t> flipped = image;
        uint32_t x = seed * 2654435761u;
        for (int i = 0; i < 24; ++i) {
            x = x * 1664525u + 1013904223u;
            flipped[(x >> 8) % flipped.size()] ^= uint8_t(1u << (x & 7));
        }
        copies.push_back(flipped);
    }
    ASSERT_TRUE(fsoundInitOnce());
    for (size_t i = 0; i < copies.size(); ++i) {
        const std::vector<uint8_t> &c = copies[i];
        for (unsigned mode : {0u, unsigned(FSOUND_MPEGACCURATE)}) {
            int error = 0;
            auto d = openDirect(f.file, c, mode, error);
            if (!d) {
                EXPECT_TRUE(error == FMOD_ERR_FILE_FORMAT || error == FMOD_ERR_FILE_BAD) << error;
                continue;
            }
            EXPECT_TRUE(d->channels == 1 || d->channels == 2);
            bool bounded = true;
            decodeAll(*d, 4096, 4 * f.referenceFrames + 100000, &bounded);
            EXPECT_TRUE(bounded) << "copy " << i << " decodes without end";
            if (d->seek(d->lengthFrames() / 2))
                decodeAll(*d, 999, 4 * f.referenceFrames + 100000, &bounded);
            EXPECT_TRUE(bounded) << "copy " << i << " after a seek";
        }
        FSOUND_STREAM *s =
            FSOUND_Stream_Open(reinterpret_cast<const char *>(c.data()), openMode, 0, int(c.size()));
        if (s) {
            EXPECT_GE(FSOUND_Stream_GetLengthMs(s), 0);
            EXPECT_TRUE(FSOUND_Stream_Close(s));
        } else {
            int e = FSOUND_GetError();
            EXPECT_TRUE(e == FMOD_ERR_FILE_FORMAT || e == FMOD_ERR_FILE_BAD) << "copy " << i << ": " << e;
        }
    }
}

std::string caseName(const testing::TestParamInfo<Fixture> &info) {
    std::string name = info.param.file;
    std::replace_if(
        name.begin(), name.end(), [](char c) { return !isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, MpegVorbisFixture, testing::ValuesIn(manifest()), caseName);

// The fixture list covers what the table must: every kind made, the MPEG rates, mono and stereo.
TEST(MpegVorbisFixtures, ListCoversEveryKind) {
    std::vector<Fixture> list = manifest();
    auto has = [&](const std::string &prefix) {
        return std::any_of(list.begin(), list.end(),
                           [&](const Fixture &f) { return f.file.rfind(prefix, 0) == 0; });
    };
    for (const char *kind : {"cbr-", "vbr-", "cbr-notag", "vbr-notag", "id3v2-", "ape-", "junk-", "layer1-",
                             "layer2-48000", "vorbis-", "cbr-16000"})
        EXPECT_TRUE(has(kind)) << kind;
    for (int rate : {8000, 11025, 16000, 22050, 32000, 44100, 48000})
        for (int ch : {1, 2})
            EXPECT_TRUE(has("cbr-" + std::to_string(rate) + "-" + std::to_string(ch) + "."))
                << rate << " " << ch;
}

// Data that is no MPEG audio or Ogg Vorbis: refused by the probes and opens, and by the library
// with "Unknown file format" (10).
TEST(MpegVorbisRejects, UnknownDataIsFormatError) {
    std::vector<uint8_t> noise(65536);
    uint32_t x = 12345;
    for (uint8_t &b : noise)
        x = x * 1664525u + 1013904223u, b = uint8_t(x >> 24);
    const std::string text = "[playlist]\r\nFile1=C:\\music\\a.mp3\r\n";
    std::vector<uint8_t> oggNotVorbis = {'O', 'g', 'g', 'S', 0, 2, 0, 0, 0, 0, 0, 0,  0,   0,   1,   0,
                                         0,   0,   0,   0,   0, 0, 0, 0, 0, 0, 1, 19, 'O', 'p', 'u', 's'};
    oggNotVorbis.resize(64, 0);
    std::vector<uint8_t> id3Only = {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 20};
    id3Only.resize(30, 0);
    ASSERT_TRUE(fsoundInitOnce());
    for (const std::vector<uint8_t> &data :
         {noise, std::vector<uint8_t>(text.begin(), text.end()), oggNotVorbis, id3Only}) {
        EXPECT_FALSE(soundlib::probeOgg(data.data(), data.size()));
        int error = 0;
        EXPECT_FALSE(soundlib::openMpeg(data.data(), data.size(), FSOUND_MPEGACCURATE, error));
        EXPECT_EQ(error, FMOD_ERR_FILE_FORMAT);
        EXPECT_FALSE(soundlib::openVorbis(data.data(), data.size(), 0, error));
        EXPECT_NE(error, FMOD_ERR_NONE);
        EXPECT_EQ(
            FSOUND_Stream_Open(reinterpret_cast<const char *>(data.data()), openMode, 0, int(data.size())),
            nullptr);
        EXPECT_EQ(FSOUND_GetError(), FMOD_ERR_FILE_FORMAT);
    }
    EXPECT_FALSE(soundlib::probeMpeg(noise.data(), noise.size()));
}

// Inputs that once made a decoder fault under the fuzzer (fuzz/regressions/<harness>/): each opens
// or fails with 10 or 11, survives seeks all over and decodes to its end, here and in the library.
TEST(MpegVorbisRegressions, EarlierFuzzFindingsEndCleanly) {
    std::string root = VELMO_REGRESSIONS;
    root = root[0] == '/' ? "Z:" + root : root;
    int seen = 0;
    ASSERT_TRUE(fsoundInitOnce());
    for (const char *harness : {"fuzz_mpeg", "fuzz_vorbis"}) {
        std::error_code ec;
        for (const auto &entry : std::filesystem::directory_iterator(root + "/" + harness, ec)) {
            std::vector<uint8_t> image = readPath(entry.path().string());
            std::string kind = std::string(harness) == "fuzz_vorbis" ? "x.ogg" : "x.mp3";
            ++seen;
            int error = 0;
            auto d = openDirect(kind, image, FSOUND_MPEGACCURATE, error);
            if (!d) {
                EXPECT_TRUE(error == FMOD_ERR_FILE_FORMAT || error == FMOD_ERR_FILE_BAD) << entry.path();
                continue;
            }
            const int64_t bound = int64_t(image.size()) * 4096 + 100000;
            for (int64_t to :
                 {d->lengthFrames() / 2, int64_t(0), d->lengthFrames() - 1, int64_t(1), d->lengthFrames()}) {
                bool bounded = true;
                if (d->seek(to))
                    decodeAll(*d, 1777, bound, &bounded);
                EXPECT_TRUE(bounded) << entry.path() << " after a seek to " << to;
            }
            FSOUND_STREAM *s = FSOUND_Stream_Open(reinterpret_cast<const char *>(image.data()), openMode, 0,
                                                  int(image.size()));
            if (s)
                EXPECT_TRUE(FSOUND_Stream_Close(s));
        }
    }
    EXPECT_GT(seen, 0) << "no cases in " << root;
}

// An empty image and a one-byte image: no decoder, no crash.
TEST(MpegVorbisRejects, EmptyAndOneByteImages) {
    const uint8_t one[1] = {0xFF};
    int error = 0;
    EXPECT_FALSE(soundlib::probeMpeg(one, 0));
    EXPECT_FALSE(soundlib::probeMpeg(one, 1));
    EXPECT_FALSE(soundlib::probeOgg(one, 1));
    EXPECT_FALSE(soundlib::openMpeg(one, 0, FSOUND_MPEGACCURATE, error));
    EXPECT_EQ(error, FMOD_ERR_FILE_FORMAT);
    EXPECT_FALSE(soundlib::openMpeg(one, 1, FSOUND_MPEGACCURATE, error));
    EXPECT_EQ(error, FMOD_ERR_FILE_FORMAT);
    EXPECT_FALSE(soundlib::openVorbis(one, 1, 0, error));
    ASSERT_TRUE(fsoundInitOnce());
    EXPECT_EQ(FSOUND_Stream_Open(reinterpret_cast<const char *>(one), openMode, 0, 1), nullptr);
    EXPECT_EQ(FSOUND_GetError(), FMOD_ERR_FILE_FORMAT);
    EXPECT_EQ(FSOUND_Stream_Open(reinterpret_cast<const char *>(one), openMode, 0, 0), nullptr);
}

} // namespace
