// The engine's shared state: streams, channels and the threads that serve them.
// Lock order: a stream's decodeMutex, then Engine::lock, then the callback queue's lock.
#pragma once
#include "formats/decoder.h"
#include "fsound.h"
#include "output/output.h"
#include "resampler.h"
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

namespace soundlib {

struct Stream {
    uintptr_t id = 0;
    std::vector<uint8_t> owned; // the file's bytes when opened by name; else the caller owns the image
    int imageBytes = 0;
    int rate = 0, channels = 0;
    int64_t length = 0; // frames
    std::vector<SyncPoint> syncs;

    std::mutex decodeMutex;           // serialises every use of the decoder
    std::unique_ptr<Decoder> decoder; // under decodeMutex
    bool closed = false;              // set under decodeMutex and Engine::lock

    // Under Engine::lock:
    Fifo fifo;
    bool decodeEnded = false;
    Resampler resampler;
    int64_t base = 0;    // source frame where the resampler was last reset
    size_t nextSync = 0; // first sync point not yet passed
    int channel = -1;    // channel it plays on, -1 when stopped
    bool ended = false;  // played through; the next play starts from the beginning
    FSOUND_STREAMCALLBACK endCallback = nullptr, syncCallback = nullptr;
    void *endUser = nullptr, *syncUser = nullptr;

    int64_t position() const { return base + resampler.position(); }
};

struct Channel {
    std::shared_ptr<Stream> stream;
    int volume = 255;
    bool paused = false;
};

struct Engine {
    std::mutex lock;
    int outputType = FSOUND_OUTPUT_WINMM;
    int driver = 0;
    bool initialised = false;
    int mixRate = 44100;
    int bufferMs = 1000;
    uintptr_t nextId = 0x5e00;
    std::vector<Channel> channels;
    std::map<uintptr_t, std::shared_ptr<Stream>> streams;
    std::unique_ptr<OutputDevice> output;
    std::condition_variable decodeWake;
};

// One per process, never destroyed: threads may still run while the process ends.
Engine &engine();
void setError(int code);
int lastError();

// Looks a handle up; null (and error 14) if it names no open stream. Caller holds Engine::lock.
std::shared_ptr<Stream> findStream(FSOUND_STREAM *handle);

// stream.cpp
// Opens a decoder on the image (whose bytes `owned` holds when the stream read them from a file).
std::shared_ptr<Stream> openStream(const uint8_t *data, size_t size, unsigned mode,
                                   std::vector<uint8_t> &&owned, int &error);
bool closeStream(const std::shared_ptr<Stream> &s); // false if it was closed already
bool seekStream(const std::shared_ptr<Stream> &s, int64_t frame);
bool decodeSome(Stream &s);        // one chunk of read-ahead; false when nothing was needed
void detachFromChannel(Stream &s); // caller holds Engine::lock

// mixer.cpp: fills stereo 16-bit frames; the output thread calls it.
void mixOutput(int16_t *out, size_t frames);

// threads.cpp
void startWorkerThreads();
struct StreamEvent {
    uintptr_t stream;
    FSOUND_STREAMCALLBACK callback;
    void *user;
    bool sync;
    std::string name;
};
void postEvent(StreamEvent e);
void dropEvents(uintptr_t stream);

} // namespace soundlib
