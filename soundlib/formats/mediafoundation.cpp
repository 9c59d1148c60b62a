// Windows Media (ASF) and MPEG-4 / ADTS audio through the platform's Media Foundation source reader,
// which hands us 16-bit PCM. Used where the platform has it; the open fails cleanly where it does not.
#include "formats/codecs.h"
#include "formats/mf_container.h"
#include "formats/pcm.h"
#include "fsound.h"

#include <windows.h>
#include <mfapi.h>
#include <mferror.h>
#include <mfidl.h>
#include <mfreadwrite.h>
#include <shlwapi.h>

#include <algorithm>
#include <cstring>
#include <condition_variable>
#include <mutex>
#include <thread>

// In mfplat's import library but missing from mingw's headers.
extern "C" HRESULT WINAPI MFCreateMFByteStreamOnStream(IStream *stream, IMFByteStream **byteStream);

namespace soundlib {

namespace {

// Media Foundation is started once for the process and never shut down: other streams may be open.
bool startMediaFoundation() {
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] { ok = SUCCEEDED(MFStartup(MF_VERSION, MFSTARTUP_FULL)); });
    return ok;
}

// Each thread that touches the reader needs COM; a thread already in an apartment keeps it.
void enterCom() {
    static thread_local bool entered = false;
    if (!entered) {
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        entered = true;
    }
}

template <class T> void release(T *&p) {
    if (p)
        p->Release();
    p = nullptr;
}

class MediaFoundationDecoder : public Decoder {
public:
    ~MediaFoundationDecoder() override {
        release(reader_);
        release(byteStream_);
        release(stream_);
    }

    // Takes `stream`, a copy of the image, then makes the reader and decodes the first packets.
    bool open(IStream *stream, Container c);
    int64_t lengthFrames() const override { return length_; }
    size_t read(float *out, size_t frames) override;
    bool seek(int64_t frame) override;

private:
    bool createReader();
    bool restart();
    bool choosePcmOutput();
    bool fill();
    void discard(int64_t frames);
    int64_t packetStart();

    IStream *stream_ = nullptr;
    IMFByteStream *byteStream_ = nullptr;
    IMFSourceReader *reader_ = nullptr;
    Container container_ = Container::None;
    int outChannels_ = 0; // what the reader delivers; folded to stereo above 2
    int64_t length_ = 0, pos_ = 0;
    std::vector<float> buf_; // decoded frames not yet read, at the decoder's channel count
    size_t bufPos_ = 0;      // in frames
    int64_t bufStart_ = 0;   // frame of the first frame in buf_, from its time stamp
    size_t packetFrames_ = 0; // frames in the first sample: the decoder's usual packet size
    bool msTimes_ = false;    // ASF stamps times in whole milliseconds
    int64_t firstFrame_ = 0;  // time stamp of the first frame, in frames
    bool ended_ = false;
};

bool MediaFoundationDecoder::createReader() {
    if (FAILED(MFCreateMFByteStreamOnStream(stream_, &byteStream_)))
        return false;
    const Container c = container_;
    // The content type lets the resolver pick the right source without a file name.
    IMFAttributes *attrs = nullptr;
    if (SUCCEEDED(byteStream_->QueryInterface(IID_IMFAttributes, reinterpret_cast<void **>(&attrs)))) {
        const wchar_t *mime = c == Container::Asf ? L"video/x-ms-asf" : c == Container::Mp4 ? L"audio/mp4" : L"audio/aac";
        attrs->SetString(MF_BYTESTREAM_CONTENT_TYPE, mime);
        attrs->Release();
    }
    return SUCCEEDED(MFCreateSourceReaderFromByteStream(byteStream_, nullptr, &reader_));
}

bool MediaFoundationDecoder::choosePcmOutput() {
    const DWORD audio = DWORD(MF_SOURCE_READER_FIRST_AUDIO_STREAM);
    reader_->SetStreamSelection(DWORD(MF_SOURCE_READER_ALL_STREAMS), FALSE);
    if (FAILED(reader_->SetStreamSelection(audio, TRUE)))
        return false;
    UINT32 nativeChannels = 2;
    IMFMediaType *native = nullptr;
    if (SUCCEEDED(reader_->GetNativeMediaType(audio, 0, &native))) {
        native->GetUINT32(MF_MT_AUDIO_NUM_CHANNELS, &nativeChannels);
        native->Release();
    }
    IMFMediaType *want = nullptr;
    if (FAILED(MFCreateMediaType(&want)))
        return false;
    want->SetGUID(MF_MT_MAJOR_TYPE, MFMediaType_Audio);
    want->SetGUID(MF_MT_SUBTYPE, MFAudioFormat_PCM);
    want->SetUINT32(MF_MT_AUDIO_BITS_PER_SAMPLE, 16);
    want->SetUINT32(MF_MT_AUDIO_NUM_CHANNELS, std::min<UINT32>(std::max<UINT32>(nativeChannels, 1), 2));
    HRESULT hr = reader_->SetCurrentMediaType(audio, nullptr, want);
    if (FAILED(hr)) { // the decoder may not downmix: take its own layout and fold it ourselves
        want->DeleteItem(MF_MT_AUDIO_NUM_CHANNELS);
        hr = reader_->SetCurrentMediaType(audio, nullptr, want);
    }
    want->Release();
    IMFMediaType *got = nullptr;
    if (FAILED(hr) || FAILED(reader_->GetCurrentMediaType(audio, &got)))
        return false;
    UINT32 ch = 0, rate = 0, bits = 0;
    got->GetUINT32(MF_MT_AUDIO_NUM_CHANNELS, &ch);
    got->GetUINT32(MF_MT_AUDIO_SAMPLES_PER_SECOND, &rate);
    got->GetUINT32(MF_MT_AUDIO_BITS_PER_SAMPLE, &bits);
    got->Release();
    if (ch < 1 || ch > 64 || rate < 1 || rate > 1000000 || bits != 16)
        return false;
    outChannels_ = int(ch);
    channels = ch > 2 ? 2 : int(ch);
    sampleRate = int(rate);
    return true;
}

bool MediaFoundationDecoder::open(IStream *stream, Container c) {
    enterCom();
    container_ = c;
    stream_ = stream;
    if (!stream_ || !createReader() || !choosePcmOutput())
        return false;
    PROPVARIANT v;
    PropVariantInit(&v);
    if (SUCCEEDED(reader_->GetPresentationAttribute(DWORD(MF_SOURCE_READER_MEDIASOURCE), MF_PD_DURATION, &v)) &&
        v.vt == VT_UI8)
        length_ = int64_t((v.uhVal.QuadPart * uint64_t(sampleRate) + 5000000) / 10000000);
    PropVariantClear(&v);
    // A stream that decodes nothing is no stream. The first packets give the decoder's packet size
    // (the first may be cut short) and the time stamp of frame 0 (AAC's counts its priming).
    std::vector<float> head;
    for (int i = 0; i < 4 && packetFrames_ < 64 && fill(); ++i) {
        if (head.empty())
            firstFrame_ = bufStart_;
        packetFrames_ = std::max(packetFrames_, buf_.size() / size_t(channels));
        head.insert(head.end(), buf_.begin(), buf_.end());
    }
    buf_ = head;
    bufPos_ = 0;
    msTimes_ = c == Container::Asf;
    return !buf_.empty();
}

// Reads the next sample from the reader into buf_. False at the end or on a decoding error.
bool MediaFoundationDecoder::fill() {
    buf_.clear();
    bufPos_ = 0;
    if (!reader_)
        ended_ = true;
    for (int empty = 0; !ended_ && buf_.empty() && empty < 256; ++empty) {
        DWORD flags = 0;
        LONGLONG time = 0;
        IMFSample *sample = nullptr;
        HRESULT hr = reader_->ReadSample(DWORD(MF_SOURCE_READER_FIRST_AUDIO_STREAM), 0, nullptr, &flags, &time, &sample);
        if (FAILED(hr) || (flags & (MF_SOURCE_READERF_ENDOFSTREAM | MF_SOURCE_READERF_ERROR)))
            ended_ = true;
        if (!sample)
            continue;
        IMFMediaBuffer *mb = nullptr;
        BYTE *p = nullptr;
        DWORD bytes = 0;
        if (SUCCEEDED(sample->ConvertToContiguousBuffer(&mb)) && SUCCEEDED(mb->Lock(&p, nullptr, &bytes))) {
            size_t frames = bytes / (2 * size_t(outChannels_));
            buf_.resize(frames * size_t(outChannels_));
            decodeSamples(SampleCoding::S16LE, p, buf_.size(), buf_.data());
            if (outChannels_ > 2)
                downmixToStereo(buf_.data(), frames, outChannels_);
            buf_.resize(frames * size_t(channels));
            mb->Unlock();
            bufStart_ = (time * int64_t(sampleRate) + 5000000) / 10000000;
        }
        release(mb);
        sample->Release();
    }
    if (buf_.empty())
        ended_ = true;
    return !buf_.empty();
}

size_t MediaFoundationDecoder::read(float *out, size_t frames) {
    enterCom();
    size_t done = 0;
    while (done < frames && (length_ == 0 || pos_ < length_)) {
        if (bufPos_ * size_t(channels) >= buf_.size() && !fill())
            break;
        size_t n = std::min(frames - done, buf_.size() / size_t(channels) - bufPos_);
        if (length_ > 0)
            n = size_t(std::min<int64_t>(int64_t(n), length_ - pos_));
        std::memcpy(out + done * size_t(channels), buf_.data() + bufPos_ * size_t(channels),
                    n * size_t(channels) * sizeof(float));
        bufPos_ += n;
        done += n;
        pos_ += int64_t(n);
    }
    return done;
}

void MediaFoundationDecoder::discard(int64_t frames) {
    std::vector<float> scratch(1024 * size_t(channels));
    while (frames > 0) {
        size_t got = read(scratch.data(), size_t(std::min<int64_t>(frames, 1024)));
        if (got == 0)
            break;
        frames -= int64_t(got);
    }
}

// ASF stamps packets in whole milliseconds, up to 1 ms early. A packet of the usual size starts on
// a multiple of that size; a first packet cut short (the reader trimmed it to the time asked for)
// ends where the next whole packet starts. Leaves buf_ holding what was read, from the frame returned.
int64_t MediaFoundationDecoder::packetStart() {
    const size_t n = packetFrames_;
    auto snap = [n](int64_t f) { return (f + int64_t(n / 2)) / int64_t(n) * int64_t(n); };
    size_t have = buf_.size() / size_t(channels);
    if (n < 256 || have > n)
        return bufStart_;
    if (have == n)
        return snap(bufStart_);
    std::vector<float> first = buf_;
    int64_t start = bufStart_;
    if (fill() && buf_.size() / size_t(channels) == n)
        start = snap(bufStart_) - int64_t(have);
    buf_.insert(buf_.begin(), first.begin(), first.end());
    bufPos_ = 0;
    return start;
}

// The frame at or before `frame` whose time is a whole number of 100 ns units, so that the time
// asked for and the time stamps that come back convert to frames without rounding.
static int64_t exactTimeFrame(int64_t frame, int rate) {
    int64_t a = 10000000, b = rate;
    while (b) {
        int64_t t = a % b;
        a = b;
        b = t;
    }
    const int64_t step = rate / a;
    return step <= 4096 ? frame / step * step : frame;
}

// A new reader over the same image, at frame 0: the Windows Media decoder restarted by a seek to
// the start does not give the first packet as a fresh one does.
bool MediaFoundationDecoder::restart() {
    release(reader_);
    release(byteStream_);
    LARGE_INTEGER zero = {};
    ended_ = false;
    pos_ = 0;
    if (FAILED(stream_->Seek(zero, STREAM_SEEK_SET, nullptr)) || !createReader() || !choosePcmOutput()) {
        release(reader_);
        return false;
    }
    return fill();
}

// Seeks the source a little before the frame, then decodes forward to it using the time stamps.
bool MediaFoundationDecoder::seek(int64_t frame) {
    enterCom();
    if (!reader_)
        return false;
    frame = std::max<int64_t>(0, length_ > 0 ? std::min(frame, length_) : frame);
    if (msTimes_ && frame < int64_t(packetFrames_)) {
        if (!restart())
            return false;
        discard(frame);
        return true;
    }
    // Millisecond time stamps may put the reader up to 1 ms late: ask a packet earlier.
    const int64_t ask = exactTimeFrame(std::max<int64_t>(0, frame - (msTimes_ ? int64_t(packetFrames_) : 0)), sampleRate);
    PROPVARIANT v;
    PropVariantInit(&v);
    v.vt = VT_I8;
    v.hVal.QuadPart = ask * 10000000 / sampleRate;
    HRESULT hr = reader_->SetCurrentPosition(GUID_NULL, v);
    PropVariantClear(&v);
    if (FAILED(hr))
        return false;
    ended_ = false;
    buf_.clear();
    bufPos_ = 0;
    if (!fill()) {
        pos_ = frame;
        return true;
    }
    // A first packet cut short was trimmed by the reader to the time asked for.
    int64_t start = bufStart_ - firstFrame_;
    if (msTimes_)
        start = packetStart() - firstFrame_;
    else if (buf_.size() / size_t(channels) < packetFrames_)
        start = ask;
    start = std::min(start, frame);
    pos_ = start;
    discard(frame - start);
    return true;
}

// Whether the platform has a Windows Media Audio decoder: then an ASF image that does not open is
// damaged (11), else the platform lacks Windows Media support (18).
bool platformDecodesWma() {
    MFT_REGISTER_TYPE_INFO in = {MFMediaType_Audio, MFAudioFormat_WMAudioV8};
    IMFActivate **found = nullptr;
    UINT32 count = 0;
    if (FAILED(MFTEnumEx(MFT_CATEGORY_AUDIO_DECODER, MFT_ENUM_FLAG_ALL, &in, nullptr, &found, &count)))
        return false;
    for (UINT32 i = 0; i < count; ++i)
        found[i]->Release();
    CoTaskMemFree(found);
    return count > 0;
}

// Under Wine the source resolver now and then never returns on a damaged image. The open runs on
// a thread of its own; past the deadline it is abandoned (the thread frees what it made if it ever
// ends) and the open fails, so that the caller is not held for good.
struct PendingOpen {
    std::mutex lock;
    std::condition_variable finished;
    bool done = false, abandoned = false, ok = false;
    std::unique_ptr<MediaFoundationDecoder> decoder = std::make_unique<MediaFoundationDecoder>();
};

std::unique_ptr<Decoder> openWithDeadline(IStream *stream, Container c, bool &timedOut) {
    auto p = std::make_shared<PendingOpen>();
    std::thread worker([p, stream, c] {
        bool ok = p->decoder->open(stream, c);
        std::lock_guard<std::mutex> g(p->lock);
        p->ok = ok;
        p->done = true;
        if (p->abandoned)
            p->decoder.reset();
        p->finished.notify_all();
    });
    std::unique_lock<std::mutex> g(p->lock);
    timedOut = !p->finished.wait_for(g, std::chrono::seconds(5), [&] { return p->done; });
    if (timedOut) {
        p->abandoned = true;
        worker.detach();
        return nullptr;
    }
    // Joined, not left to end on its own: a thread still ending as the process exits can crash Wine.
    g.unlock();
    worker.join();
    if (!p->ok)
        return nullptr;
    return std::move(p->decoder);
}

} // namespace

bool probeMediaFoundation(const uint8_t *data, size_t size) { return containerOf(data, size) != Container::None; }

std::unique_ptr<Decoder> openMediaFoundation(const uint8_t *data, size_t size, unsigned, int &error) {
    const Container c = containerOf(data, size);
    // Without a usable reader: Windows Media needs the platform's media support; MPEG-4 is just unknown.
    error = c == Container::Asf ? FMOD_ERR_MEDIAPLAYER : FMOD_ERR_FILE_FORMAT;
    if (c == Container::None || size > 0x7FFFFFFF)
        return nullptr;
    if (!containerPlayable(data, size, c)) {
        if (c == Container::Asf)
            error = FMOD_ERR_FILE_BAD;
        return nullptr;
    }
    enterCom();
    if (!startMediaFoundation())
        return nullptr;
    bool timedOut = false;
    auto d = openWithDeadline(SHCreateMemStream(data, UINT(size)), c, timedOut); // the stream copies the image
    if (d)
        return d;
    if (timedOut || (c == Container::Asf && platformDecodesWma()))
        error = FMOD_ERR_FILE_BAD;
    return nullptr;
}

} // namespace soundlib
