// Ogg Vorbis through vorbisfile on callbacks over the memory image. The length is exact
// (ov_pcm_total) and seeks are sample-accurate (ov_pcm_seek). Streams of more than two
// channels are mixed down to stereo.
#define OV_EXCLUDE_STATIC_CALLBACKS // the stdio callbacks are not used here
#include <vorbis/vorbisfile.h>

#include <cstring>

#include "formats/codecs.h"
#include "formats/memreader.h"
#include "fsound.h"

namespace soundlib {

namespace {

size_t readImage(void *buf, size_t size, size_t count, void *handle) {
    if (size == 0)
        return 0;
    return static_cast<MemReader *>(handle)->read(buf, size * count) / size;
}

int seekImage(void *handle, ogg_int64_t offset, int whence) {
    return static_cast<MemReader *>(handle)->seek(offset, whence) < 0 ? -1 : 0;
}

long tellImage(void *handle) { return long(static_cast<MemReader *>(handle)->pos); }

// Gains into the left and right output for each channel, in Vorbis channel order
// (3: L C R; 4: FL FR RL RR; 5: FL C FR RL RR; 6: + LFE; 7: FL C FR SL SR RC LFE;
// 8: FL C FR SL SR RL RR LFE). LFE is left out; the rows sum to 1 per side, so nothing clips.
struct Downmix {
    float left[8], right[8];
};

Downmix downmixFor(int channels) {
    static const char *const layouts[] = {"lcr", "lrLR", "lcrLR", "lcrLRx", "lcrLRcx", "lcrLRLRx"};
    Downmix m{};
    if (channels == 1) { // a mono link of a chained stream: into both sides
        m.left[0] = m.right[0] = 1.0f;
    } else if (channels < 3 || channels > 8) { // stereo, or unknown: even channels left, odd right
        for (int c = 0; c < channels && c < 8; ++c)
            (c % 2 ? m.right : m.left)[c] = 1.0f;
    } else {
        const char *layout = layouts[channels - 3];
        for (int c = 0; c < channels; ++c) {
            char k = layout[c];
            m.left[c] = k == 'l' || k == 'L' ? 1.0f : k == 'c' ? 0.7071f : 0.0f;
            m.right[c] = k == 'r' || k == 'R' ? 1.0f : k == 'c' ? 0.7071f : 0.0f;
        }
    }
    float sumL = 0, sumR = 0;
    for (int c = 0; c < 8; ++c)
        sumL += m.left[c], sumR += m.right[c];
    for (int c = 0; c < 8; ++c) {
        m.left[c] /= sumL > 0 ? sumL : 1;
        m.right[c] /= sumR > 0 ? sumR : 1;
    }
    return m;
}

class VorbisDecoder : public Decoder {
public:
    ~VorbisDecoder() override {
        if (opened)
            ov_clear(&vf);
    }

    bool open(const uint8_t *data, size_t size, int &error);
    int64_t lengthFrames() const override { return length; }
    size_t read(float *out, size_t frames) override;
    bool seek(int64_t frame) override;

private:
    void store(float **pcm, int streamChannels, long n, float *out);

    OggVorbis_File vf;
    bool opened = false;
    MemReader image;
    int64_t length = 0;
    int sourceChannels = 0; // channels of the stream before the downmix
    Downmix mix{};
};

bool VorbisDecoder::open(const uint8_t *data, size_t size, int &error) {
    image.data = data;
    image.size = size;
    ov_callbacks io = {readImage, seekImage, nullptr, tellImage};
    int r = ov_open_callbacks(&image, &vf, nullptr, 0, io);
    if (r != 0) {
        error = r == OV_ENOTVORBIS ? FMOD_ERR_FILE_FORMAT : FMOD_ERR_FILE_BAD;
        return false;
    }
    opened = true;
    vorbis_info *info = ov_info(&vf, -1);
    if (!info || info->rate <= 0 || info->channels < 1) {
        error = FMOD_ERR_FILE_BAD;
        return false;
    }
    sampleRate = int(info->rate);
    sourceChannels = info->channels;
    channels = sourceChannels == 1 ? 1 : 2;
    mix = downmixFor(sourceChannels);
    ogg_int64_t total = ov_pcm_total(&vf, -1);
    length = total > 0 ? int64_t(total) : 0;
    return true;
}

// Interleaves (and, for more than two channels, mixes down) n frames of planar samples.
void VorbisDecoder::store(float **pcm, int streamChannels, long n, float *out) {
    if (streamChannels == channels) {
        for (long i = 0; i < n; ++i)
            for (int c = 0; c < channels; ++c)
                *out++ = pcm[c][i];
        return;
    }
    if (streamChannels != sourceChannels) { // a chained stream with another layout
        sourceChannels = streamChannels;
        mix = downmixFor(streamChannels);
    }
    int used = streamChannels < 8 ? streamChannels : 8;
    for (long i = 0; i < n; ++i) {
        float l = 0, r = 0;
        for (int c = 0; c < used; ++c)
            l += mix.left[c] * pcm[c][i], r += mix.right[c] * pcm[c][i];
        if (channels == 1)
            *out++ = 0.5f * (l + r);
        else
            *out++ = l, *out++ = r;
    }
}

size_t VorbisDecoder::read(float *out, size_t frames) {
    size_t got = 0;
    int idle = 0; // holes and other calls that gave nothing; bounded against damaged data
    while (got < frames) {
        float **pcm = nullptr;
        int link = 0;
        size_t want = frames - got;
        long n = ov_read_float(&vf, &pcm, want > 65536 ? 65536 : int(want), &link);
        if (n == 0 || (n < 0 && n != OV_HOLE))
            break; // end of stream, or damage vorbisfile cannot get past
        if (n < 0) {
            if (++idle > 64)
                break;
            continue;
        }
        vorbis_info *info = ov_info(&vf, link);
        store(pcm, info ? info->channels : sourceChannels, n, out + got * channels);
        got += size_t(n);
        idle = 0;
    }
    return got;
}

bool VorbisDecoder::seek(int64_t frame) {
    if (frame < 0)
        frame = 0;
    if (frame > length)
        frame = length;
    return ov_pcm_seek(&vf, frame) == 0;
}

} // namespace

bool probeOgg(const uint8_t *data, size_t size) {
    // The first page ("OggS", 27 bytes and its segment table) starts with the Vorbis
    // identification packet: type 1 and "vorbis".
    if (!data || size < 28 || std::memcmp(data, "OggS", 4) != 0)
        return false;
    size_t packet = 27 + size_t(data[26]);
    return size >= packet + 7 && std::memcmp(data + packet, "\x01vorbis", 7) == 0;
}

std::unique_ptr<Decoder> openVorbis(const uint8_t *data, size_t size, unsigned, int &error) {
    error = FMOD_ERR_FILE_FORMAT;
    if (!data || size == 0)
        return nullptr;
    auto decoder = std::make_unique<VorbisDecoder>();
    if (!decoder->open(data, size, error))
        return nullptr;
    return decoder;
}

} // namespace soundlib
