// Stream life: open on an image, read-ahead decoding into the stream's fifo, seeks, close.
// The decoder is only touched under the stream's decodeMutex, never under the engine lock,
// so a slow decoder holds up neither the mixer nor the API.
#include "engine.h"
#include <algorithm>

namespace soundlib {

static const size_t chunkFrames = 4096;

std::shared_ptr<Stream> openStream(const uint8_t *data, size_t size, unsigned mode,
                                   std::vector<uint8_t> &&owned, int &error) {
    std::unique_ptr<Decoder> decoder = openDecoder(data, size, mode, error);
    if (!decoder)
        return nullptr;
    if (decoder->sampleRate <= 0 || decoder->channels < 1 || decoder->channels > 2) {
        error = FMOD_ERR_FILE_BAD;
        return nullptr;
    }
    auto s = std::make_shared<Stream>();
    s->owned = std::move(owned); // moving keeps the bytes where the decoder sees them
    s->imageBytes = int(size);
    s->rate = decoder->sampleRate;
    s->channels = decoder->channels;
    s->length = std::max<int64_t>(0, decoder->lengthFrames());
    s->syncs = decoder->syncPoints;
    std::sort(s->syncs.begin(), s->syncs.end(),
              [](const SyncPoint &a, const SyncPoint &b) { return a.frame < b.frame; });
    s->decoder = std::move(decoder);
    Engine &e = engine();
    {
        std::lock_guard<std::mutex> g(e.lock);
        size_t frames = std::max<size_t>(size_t(int64_t(e.bufferMs) * s->rate / 1000), chunkFrames);
        s->fifo.allocate(frames, s->channels);
        s->resampler.setup(s->rate, e.mixRate, s->channels);
    }
    // The whole read-ahead is decoded before anyone can play the stream, so its start never waits
    // for the decode thread.
    while (decodeSome(*s)) {
    }
    std::lock_guard<std::mutex> g(e.lock);
    s->id = e.nextId;
    e.nextId += 2; // odd values are the streams' sample handles
    e.streams[s->id] = s;
    return s;
}

void detachFromChannel(Stream &s) {
    Engine &e = engine();
    if (s.channel >= 0 && s.channel < int(e.channels.size()))
        e.channels[size_t(s.channel)].stream.reset();
    s.channel = -1;
}

bool closeStream(const std::shared_ptr<Stream> &s) {
    Engine &e = engine();
    std::lock_guard<std::mutex> d(s->decodeMutex); // waits for a read in progress: the image goes next
    {
        std::lock_guard<std::mutex> g(e.lock);
        if (s->closed) // another thread's close came first
            return false;
        detachFromChannel(*s);
        e.streams.erase(s->id);
        s->closed = true;
        dropEvents(s->id);
    }
    s->decoder.reset();
    s->owned.clear();
    s->owned.shrink_to_fit();
    return true;
}

// Decodes one chunk under decodeMutex (held by the caller) and appends it under the engine lock.
static bool decodeLocked(Stream &s, std::vector<float> &tmp) {
    Engine &e = engine();
    size_t want;
    {
        std::lock_guard<std::mutex> g(e.lock);
        if (s.closed || s.decodeEnded || s.fifo.space() < 512)
            return false;
        want = std::min(s.fifo.space(), chunkFrames);
    }
    tmp.resize(want * size_t(s.channels));
    size_t got = s.decoder->read(tmp.data(), want);
    std::lock_guard<std::mutex> g(e.lock);
    if (got == 0)
        s.decodeEnded = true;
    else
        s.fifo.push(tmp.data(), std::min(got, want));
    return true;
}

bool decodeSome(Stream &s) {
    thread_local std::vector<float> tmp;
    std::lock_guard<std::mutex> d(s.decodeMutex);
    return !s.closed && decodeLocked(s, tmp);
}

bool seekStream(const std::shared_ptr<Stream> &s, int64_t frame) {
    Engine &e = engine();
    frame = std::max<int64_t>(0, std::min(frame, s->length));
    std::lock_guard<std::mutex> d(s->decodeMutex);
    if (s->closed || !s->decoder->seek(frame))
        return false;
    {
        std::lock_guard<std::mutex> g(e.lock);
        s->fifo.clear();
        s->decodeEnded = false;
        s->ended = false;
        s->resampler.reset();
        s->base = frame;
        s->nextSync = 0;
        while (s->nextSync < s->syncs.size() && s->syncs[s->nextSync].frame < frame)
            ++s->nextSync;
    }
    // Refill a little at once, so that the new position is heard without waiting for the decode thread.
    std::vector<float> tmp;
    decodeLocked(*s, tmp);
    e.decodeWake.notify_all();
    return true;
}

} // namespace soundlib
