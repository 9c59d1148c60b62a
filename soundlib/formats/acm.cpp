// ACM stream conversion from the WAVE's own WAVEFORMATEX to 16-bit PCM of the same rate and channels.
#include "formats/acm.h"
#include "fsound.h"

#include <windows.h>
#include <mmreg.h>
#include <msacm.h>

#include <algorithm>
#include <cstring>

namespace soundlib {

namespace {

// Samples per block when the format's extra bytes do not say it.
size_t defaultSamplesPerBlock(const WaveFormat &f) {
    const size_t ch = f.channels, align = f.blockAlign;
    switch (f.tag) {
    // Each channel has a 4-byte header that carries one sample, then 4 bits a sample: 1024 bytes
    // mono give 1020 * 8 / 4 + 1 = 2041. The size test keeps the unsigned subtraction from
    // wrapping.
    case WaveTagImaAdpcm: return align > 4 * ch ? (align - 4 * ch) * 8 / (4 * ch) + 1 : 0;
    // Here the header is 7 bytes a channel and carries two samples: 256 bytes mono give 249 * 8 /
    // 4 + 2 = 500.
    case WaveTagMsAdpcm: return align > 7 * ch ? (align - 7 * ch) * 8 / (4 * ch) + 2 : 0;
    case WaveTagGsm610: return 320;
    default: return 0;
    }
}

// Decodes on demand: read() drains pcm_, decodeMore() refills it from the next compressed blocks,
// and convert() runs the codec. The image is not copied, so it must outlive the decoder.
class AcmDecoder : public Decoder {
public:
    ~AcmDecoder() override {
        if (stream_)
            acmStreamClose(stream_, 0);
    }

    bool open(const uint8_t *image, const WaveInfo &info) {
        const WaveFormat &f = info.format;
        data_ = image + info.dataOffset;
        blockAlign_ = f.blockAlign;
        samplesPerBlock_ = f.samplesPerBlock ? f.samplesPerBlock : defaultSamplesPerBlock(f);
        if (f.channels < 1 || f.channels > 2 || f.sampleRate == 0 || blockAlign_ == 0 || samplesPerBlock_ == 0)
            return false;
        blocks_ = info.dataSize / blockAlign_; // a partial last block cannot be decoded
        // For example, 10000 data bytes in 1024-byte blocks of 2041 samples make 9 blocks and
        // 18369 frames; a fact value of 18000 shortens that, while a larger one is ignored.
        total_ = int64_t(blocks_) * int64_t(samplesPerBlock_);
        if (info.hasFact && info.factSamples > 0 && int64_t(info.factSamples) < total_)
            total_ = info.factSamples; // the codec pads the last block; fact holds the real length
        channels = f.channels;
        sampleRate = int(f.sampleRate);

        WAVEFORMATEX pcm = {};
        pcm.wFormatTag = WAVE_FORMAT_PCM;
        pcm.nChannels = f.channels;
        pcm.nSamplesPerSec = f.sampleRate;
        pcm.wBitsPerSample = 16;
        pcm.nBlockAlign = WORD(2 * f.channels);
        pcm.nAvgBytesPerSec = pcm.nSamplesPerSec * pcm.nBlockAlign;
        // The whole vector is copied, not just the struct, because codec-specific bytes follow the
        // WAVEFORMATEX.
        source_ = f.waveFormatEx;
        auto *src = reinterpret_cast<WAVEFORMATEX *>(source_.data());
        // The non-realtime flag also admits codecs that cannot promise to keep up with playback.
        return acmStreamOpen(&stream_, nullptr, src, &pcm, nullptr, 0, 0, ACM_STREAMOPENF_NONREALTIME) == 0;
    }

    int64_t lengthFrames() const override { return total_; }

    size_t read(float *out, size_t frames) override {
        size_t done = 0;
        while (done < frames && pos_ < total_) {
            if (pcmPos_ >= pcmFrames() && !decodeMore())
                break;
            size_t n = std::min(frames - done, pcmFrames() - pcmPos_);
            // Stops at total_, so the codec's padding after the real end is not played.
            n = size_t(std::min<int64_t>(int64_t(n), total_ - pos_));
            const int16_t *s = pcm_.data() + pcmPos_ * size_t(channels);
            for (size_t i = 0; i < n * size_t(channels); ++i)
                out[done * size_t(channels) + i] = s[i] / 32768.0f;
            pcmPos_ += n;
            done += n;
            pos_ += int64_t(n);
        }
        return done;
    }

    // Restarts the codec a block before the one holding `frame` (GSM carries filter state from
    // block to block and needs one to settle), then decodes forward to the exact frame.
    bool seek(int64_t frame) override {
        frame = std::max<int64_t>(0, std::min(frame, total_));
        // With 320 samples a block, frame 1000 lies in block 3; decoding restarts at block 2,
        // frame 640, and 360 frames are thrown away.
        nextBlock_ = size_t(frame / int64_t(samplesPerBlock_));
        if (nextBlock_ > 0)
            --nextBlock_;
        pos_ = int64_t(nextBlock_) * int64_t(samplesPerBlock_);
        pcm_.clear();
        pcmPos_ = 0;
        restart_ = true;
        std::vector<float> scratch(1024 * size_t(channels));
        while (pos_ < frame) {
            size_t want = size_t(std::min<int64_t>(1024, frame - pos_));
            // A read of 0 means the codec gave nothing more; without the break this loop would not
            // end.
            if (read(scratch.data(), want) == 0)
                break;
        }
        return true;
    }

private:
    size_t pcmFrames() const { return pcm_.size() / size_t(channels); }

    // Converts the next few blocks into pcm_. False at the end of the data or when the codec stops.
    bool decodeMore() {
        const size_t chunkBlocks = 16;
        pcm_.clear();
        pcmPos_ = 0;
        // Goes round again when a conversion succeeds but yields no samples, as a codec may do
        // while it fills its own buffers.
        while (pcm_.empty() && nextBlock_ < blocks_) {
            size_t n = std::min(chunkBlocks, blocks_ - nextBlock_);
            src_.assign(data_ + nextBlock_ * blockAlign_, data_ + (nextBlock_ + n) * blockAlign_);
            nextBlock_ += n;
            if (!convert())
                return false;
        }
        return !pcm_.empty();
    }

    bool convert() {
        DWORD dstBytes = 0;
        if (acmStreamSize(stream_, DWORD(src_.size()), &dstBytes, ACM_STREAMSIZEF_SOURCE) != 0)
            dstBytes = 0;
        // Takes the larger of the codec's estimate and the computed size: 16 mono blocks of 320
        // samples need at least 10240 bytes.
        dstBytes = std::max<DWORD>(dstBytes, DWORD(src_.size() / blockAlign_ * samplesPerBlock_ * channels * 2));
        dst_.resize(dstBytes + 64);
        ACMSTREAMHEADER h = {};
        h.cbStruct = sizeof h;
        h.pbSrc = src_.data();
        h.cbSrcLength = DWORD(src_.size());
        h.pbDst = dst_.data();
        h.cbDstLength = DWORD(dst_.size());
        if (acmStreamPrepareHeader(stream_, &h, 0) != 0)
            return false;
        // src_ holds whole blocks, as BLOCKALIGN expects. START resets the codec's state for the
        // first conversion and after a seek.
        DWORD flags = ACM_STREAMCONVERTF_BLOCKALIGN | (restart_ ? ACM_STREAMCONVERTF_START : 0);
        MMRESULT r = acmStreamConvert(stream_, &h, flags);
        restart_ = false;
        // Done before the result is checked, so the header is released on failure too, and before
        // the buffers are resized for the next chunk.
        acmStreamUnprepareHeader(stream_, &h, 0);
        if (r != 0)
            return false;
        size_t samples = std::min<size_t>(h.cbDstLengthUsed, dst_.size()) / 2;
        // Drops a trailing part of a frame, so pcm_ holds whole frames and the channels stay in
        // step.
        samples -= samples % size_t(channels);
        pcm_.resize(samples);
        std::memcpy(pcm_.data(), dst_.data(), samples * 2);
        return true;
    }

    HACMSTREAM stream_ = nullptr;
    std::vector<uint8_t> source_; // the WAVEFORMATEX handed to the codec, kept for its lifetime
    const uint8_t *data_ = nullptr;
    // nextBlock_ counts compressed blocks already taken from the image; it runs ahead of pos_, the
    // next frame to be returned, by whatever is still waiting in pcm_.
    size_t blockAlign_ = 0, samplesPerBlock_ = 0, blocks_ = 0, nextBlock_ = 0;
    int64_t total_ = 0, pos_ = 0;
    bool restart_ = true;
    std::vector<uint8_t> src_, dst_;
    std::vector<int16_t> pcm_;
    size_t pcmPos_ = 0;
};

} // namespace

std::unique_ptr<Decoder> openAcmWave(const uint8_t *image, const WaveInfo &info, int &error) {
    auto d = std::make_unique<AcmDecoder>();
    // Each reason for refusal, from a bad header to no matching codec, becomes the same format
    // error.
    if (!d->open(image, info)) {
        error = FMOD_ERR_FILE_FORMAT;
        return nullptr;
    }
    return d;
}

} // namespace soundlib
