// MPEG-1/2/2.5 audio, layers 1-3, decoded by libmpg123 from the memory image through replaced
// read/seek callbacks. Tags are cut off and junk before the first frame skipped here, so that
// libmpg123 sees nothing but frames. With FSOUND_MPEGACCURATE the whole image is scanned at open:
// the frame index then makes the length exact and seeks sample-accurate, and the LAME tag's
// encoder delay and padding are trimmed (gapless), so the length is the real audio's.
#include <mpg123.h>

#include "formats/codecs.h"
#include "formats/memreader.h"
#include "formats/mpeg_header.h"
#include "fsound.h"

namespace soundlib {

namespace {

mpg123_ssize_t readImage(void *handle, void *buf, size_t bytes) {
    return mpg123_ssize_t(static_cast<MemReader *>(handle)->read(buf, bytes));
}

off_t seekImage(void *handle, off_t offset, int whence) {
    return off_t(static_cast<MemReader *>(handle)->seek(offset, whence));
}

// libmpg123 before API 46 needs one global initialisation; later versions ignore the call.
bool initLibrary() {
    static const bool ok = mpg123_init() == MPG123_OK;
    return ok;
}

class MpegDecoder : public Decoder {
  public:
    ~MpegDecoder() override {
        if (mh) {
            mpg123_close(mh);
            mpg123_delete(mh);
        }
    }

    bool open(const uint8_t *data, size_t size, bool accurate, int &error);
    int64_t lengthFrames() const override { return length; }
    size_t read(float *out, size_t frames) override;
    bool seek(int64_t frame) override;

  private:
    bool configure(bool accurate);
    bool formatUnchanged();

    mpg123_handle *mh = nullptr;
    MemReader image;
    int64_t length = 0;
    bool ended = false;
};

bool MpegDecoder::configure(bool accurate) {
    int err = MPG123_OK;
    mh = mpg123_new(nullptr, &err);
    if (!mh)
        return false;
    mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS | MPG123_FORCE_FLOAT, 0);
    // Resynchronise over damaged data of any length instead of giving up after 1 KiB.
    mpg123_param(mh, MPG123_RESYNC_LIMIT, -1, 0);
    // After a seek, decode enough frames ahead to refill the bit reservoir (511 bytes can span
    // about 11 of the smallest MPEG-2 frames), so that seeks give the very samples of a decode
    // from the start.
    mpg123_param(mh, MPG123_PREFRAMES, 12, 0);
    // A growing index holds every frame, so a seek lands on its frame directly.
    if (accurate)
        mpg123_param(mh, MPG123_INDEX_SIZE, -1000, 0);
    // 32-bit float out at the stream's own rate and channel count.
    mpg123_format_none(mh);
    const long *rates = nullptr;
    size_t count = 0;
    mpg123_rates(&rates, &count);
    for (size_t i = 0; i < count; ++i)
        mpg123_format(mh, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
    return mpg123_replace_reader_handle(mh, readImage, seekImage, nullptr) == MPG123_OK;
}

bool MpegDecoder::open(const uint8_t *data, size_t size, bool accurate, int &error) {
    error = FMOD_ERR_FILE_FORMAT;
    image.data = data;
    image.size = size;
    if (!initLibrary() || !configure(accurate) || mpg123_open_handle(mh, &image) != MPG123_OK)
        return false;
    if (accurate && mpg123_scan(mh) != MPG123_OK) {
        error = FMOD_ERR_FILE_BAD;
        return false;
    }
    long rate = 0;
    int chans = 0, encoding = 0;
    if (mpg123_getformat(mh, &rate, &chans, &encoding) != MPG123_OK || rate <= 0 ||
        (chans != 1 && chans != 2) || encoding != MPG123_ENC_FLOAT_32)
        return false;
    sampleRate = int(rate);
    channels = chans;
    off_t total = mpg123_length(mh);
    length = total > 0 ? int64_t(total) : 0;
    return true;
}

// A change of rate or channel count in mid-stream only comes from damaged data: it ends the stream.
bool MpegDecoder::formatUnchanged() {
    long rate = 0;
    int chans = 0, encoding = 0;
    return mpg123_getformat(mh, &rate, &chans, &encoding) == MPG123_OK && rate == sampleRate &&
           chans == channels && encoding == MPG123_ENC_FLOAT_32;
}

size_t MpegDecoder::read(float *out, size_t frames) {
    const size_t frameBytes = size_t(channels) * sizeof(float);
    size_t got = 0;
    int idle = 0; // calls that gave nothing; bounded so that damaged data cannot spin here
    while (got < frames && !ended) {
        size_t done = 0;
        int r = mpg123_read(mh, reinterpret_cast<unsigned char *>(out + got * channels),
                            (frames - got) * frameBytes, &done);
        got += done / frameBytes;
        if (r == MPG123_NEW_FORMAT)
            ended = !formatUnchanged();
        else if (r != MPG123_OK)
            ended = true; // MPG123_DONE, or an error libmpg123 cannot resynchronise past
        if (done == 0 && ++idle > 16)
            ended = true;
    }
    return got;
}

bool MpegDecoder::seek(int64_t frame) {
    if (frame < 0)
        frame = 0;
    if (length > 0 && frame > length)
        frame = length;
    if (mpg123_seek(mh, off_t(frame), SEEK_SET) < 0)
        return false;
    ended = false;
    return true;
}

} // namespace

bool probeMpeg(const uint8_t *data, size_t size) {
    if (!data || size < 4)
        return false;
    if (size >= 10 && data[0] == 'I' && data[1] == 'D' && data[2] == '3')
        return true;
    return findMpegFrames(data, size, 0, mpegSyncSearchLimit) < size;
}

std::unique_ptr<Decoder> openMpeg(const uint8_t *data, size_t size, unsigned mode, int &error) {
    error = FMOD_ERR_FILE_FORMAT;
    if (!data || size < 4)
        return nullptr;
    size_t start = id3v2Size(data, size);
    size_t end = audioEnd(data, start, size);
    size_t first = findMpegFrames(data, end, start, mpegSyncSearchLimit);
    if (first >= end)
        return nullptr;
    auto decoder = std::make_unique<MpegDecoder>();
    if (!decoder->open(data + first, end - first, (mode & FSOUND_MPEGACCURATE) != 0, error))
        return nullptr;
    return decoder;
}

} // namespace soundlib
