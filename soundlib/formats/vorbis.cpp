// Ogg Vorbis through vorbisfile on callbacks over the memory image. The length is exact
// (ov_pcm_total) and seeks are sample-accurate. Streams of more than two channels are mixed down
// to stereo.
// Seeks do not use ov_pcm_seek: in libvorbisfile 1.3.7 its page bisection can hand libogg a page
// whose bytes it has since overwritten (damaged files; a heap overflow in ogg_stream_pagein).
// Instead a page index made at open picks the page to start from, ov_raw_seek goes there (it
// takes in each page as soon as it reads it) and decoding forward reaches the exact frame.
#define OV_EXCLUDE_STATIC_CALLBACKS // the stdio callbacks are not used here
#include <vorbis/vorbisfile.h>

#include <algorithm>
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

long tellImage(void *handle) {
    return long(static_cast<MemReader *>(handle)->pos);
}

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
    struct PageMark {
        int64_t offset;  // byte offset of the page in the image
        int64_t granule; // its granule position: the frame its last finished packet ends at
    };

    void indexPages();
    bool startBefore(int64_t frame, int64_t &position);
    bool decodeTo(int64_t frame, int64_t position);
    void store(float **pcm, int streamChannels, long n, float *out);

    OggVorbis_File vf;
    bool opened = false;
    MemReader image;
    int64_t length = 0;
    int sourceChannels = 0; // channels of the stream before the downmix
    Downmix mix{};
    std::vector<PageMark> pages; // pages of the first logical stream, granule positions rising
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
    indexPages();
    return true;
}

// Walks every page of the image with libogg (which checks each page's length and CRC) and notes
// where the pages of the first logical stream start and which granule position each one ends at.
void VorbisDecoder::indexPages() {
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    ogg_page page;
    size_t fed = 0;
    int64_t at = 0;
    long serial = 0;
    bool haveSerial = false;
    for (;;) {
        long r = ogg_sync_pageseek(&sync, &page);
        if (r == 0) { // needs more bytes: hand it the next block of the image
            size_t n = std::min<size_t>(65536, image.size - fed);
            char *buf = n ? ogg_sync_buffer(&sync, long(n)) : nullptr;
            if (!buf)
                break;
            std::memcpy(buf, image.data + fed, n);
            ogg_sync_wrote(&sync, long(n));
            fed += n;
            continue;
        }
        if (r < 0) { // skipped bytes that are no page
            at += -r;
            continue;
        }
        if (!haveSerial) // the first page names the stream; vorbisfile plays it first
            serial = ogg_page_serialno(&page), haveSerial = true;
        int64_t granule = ogg_page_granulepos(&page);
        if (ogg_page_serialno(&page) == serial && granule >= 0 &&
            (pages.empty() || granule >= pages.back().granule))
            pages.push_back({at, granule});
        at += r;
    }
    ogg_sync_clear(&sync);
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

// Goes to a page that starts at or before `frame`: the last indexed page ending at or before it,
// stepping back a page at a time if decoding would start after it, else the start of the image.
bool VorbisDecoder::startBefore(int64_t frame, int64_t &position) {
    auto after = std::upper_bound(pages.begin(), pages.end(), frame,
                                  [](int64_t f, const PageMark &p) { return f < p.granule; });
    ptrdiff_t page = (after - pages.begin()) - 1;
    for (int tries = 0; tries < 8 && page >= 0; ++tries, --page) {
        if (ov_raw_seek(&vf, long(pages[size_t(page)].offset)) != 0)
            break;
        position = ov_pcm_tell(&vf);
        if (position >= 0 && position <= frame)
            return true;
    }
    if (ov_raw_seek(&vf, 0) != 0)
        return false;
    position = ov_pcm_tell(&vf);
    return position >= 0 && position <= frame;
}

// Decodes and drops what lies between `position` and `frame`.
bool VorbisDecoder::decodeTo(int64_t frame, int64_t position) {
    int holes = 0;
    while (position < frame) {
        float **pcm = nullptr;
        int link = 0;
        long n = ov_read_float(&vf, &pcm, int(std::min<int64_t>(frame - position, 4096)), &link);
        if (n == OV_HOLE && ++holes <= 64)
            continue;
        if (n <= 0)
            return n == 0; // the end came first: the next read gives nothing, as at the end
        position += n;
    }
    return true;
}

bool VorbisDecoder::seek(int64_t frame) {
    frame = std::max<int64_t>(0, std::min(frame, length));
    int64_t position = 0;
    return startBefore(frame, position) && decodeTo(frame, position);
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
