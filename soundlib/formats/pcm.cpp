// Uncompressed and G.711 samples to float, and the decoder that reads them straight from the image.
#include "formats/pcm.h"

#include <cstring>

namespace soundlib {

// The return after the switch covers values outside the enum and keeps the frame size that
// makePcmDecoder divides by above zero.
size_t sampleBytes(SampleCoding c) {
    switch (c) {
    case SampleCoding::U8: case SampleCoding::S8: case SampleCoding::MuLaw: case SampleCoding::ALaw:
        return 1;
    case SampleCoding::S16LE: case SampleCoding::S16BE:
        return 2;
    case SampleCoding::S24LE: case SampleCoding::S24BE:
        return 3;
    case SampleCoding::S32LE: case SampleCoding::S32BE: case SampleCoding::F32LE: case SampleCoding::F32BE:
        return 4;
    case SampleCoding::F64LE: case SampleCoding::F64BE:
        return 8;
    }
    return 1;
}

float muLawToFloat(uint8_t v) {
    // G.711 mu-law: inverted bits, sign, 3-bit exponent, 4-bit mantissa, bias 0x84.
    v = ~v;
    // Code 0xFF inverts to 0, giving 0x84 and, with the bias taken off, exact silence. Code 0x00
    // inverts to 0xFF: 252 << 7 = 32256, so the sample is 132 - 32256 = -32124.
    int t = ((v & 0x0F) << 3) + 0x84;
    t <<= (v & 0x70) >> 4;
    int s = (v & 0x80) ? (0x84 - t) : (t - 0x84);
    return s / 32768.0f;
}

float aLawToFloat(uint8_t v) {
    // G.711 A-law: even bits inverted, sign, 3-bit segment, 4-bit mantissa.
    v ^= 0x55;
    int t = (v & 0x0F) << 4;
    int seg = (v & 0x70) >> 4;
    // Segment 0 is linear and has no implied leading bit. The others add 0x100 for that bit, and
    // all add 8 to land mid-step. No code decodes to zero: 0xD5 gives 8 and 0x55 gives -8.
    if (seg == 0)
        t += 8;
    else
        t = (t + 0x108) << (seg - 1);
    return ((v & 0x80) ? t : -t) / 32768.0f;
}

// The top byte is widened to unsigned first, since shifting it as an int could run into the sign
// bit.
static uint32_t be32(const uint8_t *p) { return uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]; }
static uint32_t le32(const uint8_t *p) { return uint32_t(p[3]) << 24 | p[2] << 16 | p[1] << 8 | p[0]; }
static uint64_t le64(const uint8_t *p) { return uint64_t(le32(p + 4)) << 32 | le32(p); }
static uint64_t be64(const uint8_t *p) { return uint64_t(be32(p)) << 32 | be32(p + 4); }

// Copying the bytes reinterprets the bits without breaking the aliasing rules.
static float bitsToF32(uint32_t u) { float f; std::memcpy(&f, &u, 4); return f; }
static float bitsToF64(uint64_t u) { double d; std::memcpy(&d, &u, 8); return float(d); }

// Float data may hold anything: NaN and huge values become silence or full scale.
static float tame(float f) {
    // Only NaN differs from itself.
    if (!(f == f)) return 0.0f;
    // The bound is 4, not 1, so samples moderately over full scale pass through unchanged.
    return f > 4.0f ? 4.0f : (f < -4.0f ? -4.0f : f);
}

static float decodeOne(SampleCoding c, const uint8_t *p) {
    // Dividing by the power of two maps the most negative integer to exactly -1.
    const float k16 = 1.0f / 32768.0f, k24 = 1.0f / 8388608.0f, k32 = 1.0f / 2147483648.0f;
    switch (c) {
    case SampleCoding::U8: return (int(p[0]) - 128) / 128.0f;
    case SampleCoding::S8: return int8_t(p[0]) / 128.0f;
    // The narrowing cast restores the sign: bytes FF FF make 65535, which becomes -1.
    case SampleCoding::S16LE: return int16_t(p[0] | p[1] << 8) * k16;
    case SampleCoding::S16BE: return int16_t(p[1] | p[0] << 8) * k16;
    // The three bytes fill the top of the word, so the shift back down by 8 extends the sign.
    case SampleCoding::S24LE: return (int32_t(uint32_t(p[0] << 8 | p[1] << 16 | p[2] << 24)) >> 8) * k24;
    case SampleCoding::S24BE: return (int32_t(uint32_t(p[2] << 8 | p[1] << 16 | p[0] << 24)) >> 8) * k24;
    case SampleCoding::S32LE: return float(int32_t(le32(p))) * k32;
    case SampleCoding::S32BE: return float(int32_t(be32(p))) * k32;
    case SampleCoding::F32LE: return tame(bitsToF32(le32(p)));
    case SampleCoding::F32BE: return tame(bitsToF32(be32(p)));
    case SampleCoding::F64LE: return tame(bitsToF64(le64(p)));
    case SampleCoding::F64BE: return tame(bitsToF64(be64(p)));
    case SampleCoding::MuLaw: return muLawToFloat(p[0]);
    case SampleCoding::ALaw: return aLawToFloat(p[0]);
    }
    return 0.0f;
}

// The count is in samples, not frames, so callers multiply by the channel count. Samples are
// assembled from bytes, so src needs no alignment.
void decodeSamples(SampleCoding c, const uint8_t *src, size_t count, float *out) {
    const size_t step = sampleBytes(c);
    for (size_t i = 0; i < count; ++i, src += step)
        out[i] = decodeOne(c, src);
}

void downmixToStereo(float *buf, size_t frames, int channels) {
    // Scales by the sum of the weights, so full-scale input stays within range: six channels give
    // 1 / (1 + 0.5 * 4) = 1/3.
    const float gain = 1.0f / (1.0f + 0.5f * float(channels - 2));
    for (size_t f = 0; f < frames; ++f) {
        const float *in = buf + f * size_t(channels);
        // Both are copied out before the writes below, which in frame 0 land on these same two
        // floats.
        float l = in[0], r = in[1];
        for (int c = 2; c < channels; ++c) {
            l += 0.5f * in[c];
            r += 0.5f * in[c];
        }
        buf[f * 2] = l * gain; // f*2 <= f*channels: writing never overtakes reading
        buf[f * 2 + 1] = r * gain;
    }
}

namespace {

// Keeps a pointer to the caller's bytes without copying them, so they must outlive the decoder.
// Positions and lengths are in frames; a frame holds srcChannels_ samples on input but at most two
// on output.
class PcmDecoder : public Decoder {
public:
    PcmDecoder(const uint8_t *data, size_t frames, SampleCoding c, int srcChannels)
        : data_(data), frames_(frames), coding_(c), srcChannels_(srcChannels),
          frameBytes_(sampleBytes(c) * size_t(srcChannels)) {}

    int64_t lengthFrames() const override { return int64_t(frames_); }

    // Returns the frames delivered: fewer than asked near the end, then 0. The buffer must hold
    // one float per frame for mono, otherwise two.
    size_t read(float *out, size_t frames) override {
        if (pos_ >= frames_)
            return 0;
        if (frames > frames_ - pos_)
            frames = frames_ - pos_;
        if (srcChannels_ <= 2) {
            decodeSamples(coding_, data_ + pos_ * frameBytes_, frames * size_t(srcChannels_), out);
        } else {
            // Wide frames are decoded in slices through a scratch buffer, then folded to stereo.
            const size_t slice = 256;
            // The size is the same on each call, so only the first wide read has to allocate.
            scratch_.resize(slice * size_t(srcChannels_));
            for (size_t done = 0; done < frames; done += slice) {
                size_t n = frames - done < slice ? frames - done : slice;
                decodeSamples(coding_, data_ + (pos_ + done) * frameBytes_, n * size_t(srcChannels_),
                              scratch_.data());
                downmixToStereo(scratch_.data(), n, srcChannels_);
                // After the fold the stereo result occupies the first n * 2 floats of the scratch
                // buffer.
                std::memcpy(out + done * 2, scratch_.data(), n * 2 * sizeof(float));
            }
        }
        pos_ += frames;
        return frames;
    }

    bool seek(int64_t frame) override {
        // Out-of-range targets are clamped rather than refused; the negative test must precede the
        // cast to unsigned. Seeking to frames_ or beyond makes the next read return 0.
        pos_ = frame < 0 ? 0 : (size_t(frame) > frames_ ? frames_ : size_t(frame));
        return true;
    }

private:
    const uint8_t *data_;
    size_t frames_;
    SampleCoding coding_;
    int srcChannels_;
    size_t frameBytes_;
    // Next frame to decode; read and seek keep it at or below frames_.
    size_t pos_ = 0;
    std::vector<float> scratch_;
};

} // namespace

std::unique_ptr<Decoder> makePcmDecoder(const uint8_t *data, size_t bytes, SampleCoding coding,
                                        int channels, int sampleRate) {
    // Ruling out zero channels also protects the division below.
    if (channels < 1 || channels > 64 || sampleRate < 1)
        return nullptr;
    // A trailing partial frame is dropped: 1003 bytes of 16-bit stereo make 250 frames, and 3
    // bytes go unused.
    auto d = std::make_unique<PcmDecoder>(data, bytes / (sampleBytes(coding) * size_t(channels)), coding,
                                          channels);
    d->sampleRate = sampleRate;
    // Reports the channels that read delivers, not those stored in the data.
    d->channels = channels > 2 ? 2 : channels;
    return d;
}

} // namespace soundlib
