// WAVE and AU images written here: cue points, chunk padding, data sizes that lie, headers that do
// not add up, the G.711 tables, containers without a playable stream, and data that is no audio.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "fsound_once.h"
#include "wave_au_mf_support.h"

namespace {

using namespace wamf;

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

// 24 valid bits in 4-byte containers: the block size says how wide a sample is.
TEST(WaveChunks, ContainersWiderThanTheBitsAreReadWhole) {
    Bytes fmt = fmtPcm16(1, 8000);
    fmt[12] = 4;  // block align
    fmt[14] = 24; // bits
    Bytes data{0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0xC0}; // +0.5, -0.5
    Bytes chunks;
    putChunk(chunks, "fmt ", fmt, 16);
    putChunk(chunks, "data", data, uint32_t(data.size()));
    int error = 0;
    auto d = open(riff(chunks), error);
    ASSERT_TRUE(d);
    float got[2];
    ASSERT_EQ(d->read(got, 2), 2u);
    EXPECT_FLOAT_EQ(got[0], 0.5f);
    EXPECT_FLOAT_EQ(got[1], -0.5f);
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
