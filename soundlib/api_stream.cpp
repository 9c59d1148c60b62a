// Exports of the stream half of the FSOUND interface. Handles are ids handed out once and never
// again, so a closed or made-up handle is recognised and fails with 14 without touching anything.
#include "engine.h"
#include <windows.h>

namespace soundlib {

// The handle is the stream's id cast to a pointer: it is a map key and is not dereferenced. The
// shared pointer returned keeps the stream alive after the lock is released, even if another
// thread closes it meanwhile.
std::shared_ptr<Stream> findStream(FSOUND_STREAM *handle) {
    Engine &e = engine();
    auto it = e.streams.find(reinterpret_cast<uintptr_t>(handle));
    if (it == e.streams.end()) {
        setError(FMOD_ERR_INVALID_PARAM);
        return nullptr;
    }
    return it->second;
}

// Takes the engine lock itself, so a caller must not hold it already: std::mutex is not recursive.
// The stream may be closed as soon as this returns, so later steps have to allow for that.
static std::shared_ptr<Stream> lookUp(FSOUND_STREAM *handle) {
    std::lock_guard<std::mutex> g(engine().lock);
    return findStream(handle);
}

// Returns 0 so that an export can pass it straight on; those returning a pointer or an index use
// the comma operator to give their own failure value.
static signed char fail(int code) {
    setError(code);
    return 0;
}

// Reads a whole file (or the part from `offset`, `length` bytes if above 0); error 9 or 11.
static bool readFile(const char *name, int offset, int length, std::vector<uint8_t> &out, int &error) {
    HANDLE f = CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE)
        return error = FMOD_ERR_FILE_NOTFOUND, false;
    LARGE_INTEGER size = {};
    // Sizes stay below 2 GB, so they fit the int offsets and lengths of the interface. An offset
    // equal to the file size passes and gives an empty image.
    bool ok = GetFileSizeEx(f, &size) && size.QuadPart < 0x7fffffff && offset <= size.QuadPart;
    if (ok) {
        DWORD want = DWORD(size.QuadPart - offset);
        // A length past the end is cut to what is left: in a 1000-byte file at offset 200, length
        // 0 or 5000 reads 800 bytes and length 300 reads 300.
        if (length > 0 && DWORD(length) < want)
            want = DWORD(length);
        out.resize(want);
        DWORD got = 0;
        // A short read counts as failure, so the caller does not get a partly filled buffer.
        ok = SetFilePointer(f, offset, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER &&
             (want == 0 || ReadFile(f, out.data(), want, &got, nullptr)) && got == want;
    }
    CloseHandle(f);
    if (!ok)
        error = FMOD_ERR_FILE_BAD;
    return ok;
}

} // namespace soundlib

using namespace soundlib;

FSOUND_STREAM *F_API FSOUND_Stream_Open(const char *name_or_data, unsigned int mode, int offset, int length) {
    {
        // The lock covers just this check; file reading runs without it and so does not hold up
        // the mixer.
        std::lock_guard<std::mutex> g(engine().lock);
        if (!engine().initialised)
            return fail(FMOD_ERR_UNINITIALIZED), nullptr;
    }
    if (!name_or_data || offset < 0 || length < 0)
        return fail(FMOD_ERR_INVALID_PARAM), nullptr;
    int error = FMOD_ERR_FILE_FORMAT;
    std::vector<uint8_t> file;
    const uint8_t *data = reinterpret_cast<const uint8_t *>(name_or_data) + offset;
    size_t size = size_t(length);
    if (!(mode & FSOUND_LOADMEMORY)) {
        if (!readFile(name_or_data, offset, length, file, error))
            return fail(error), nullptr;
        // Moving the vector below hands over its heap buffer without relocating it, so this
        // pointer stays valid.
        data = file.data();
        size = file.size();
    }
    std::shared_ptr<Stream> s = openStream(data, size, mode, std::move(file), error);
    if (!s)
        return fail(error), nullptr;
    // Wakes the decoding side so that read-ahead for the new stream can begin.
    engine().decodeWake.notify_all();
    return reinterpret_cast<FSOUND_STREAM *>(s->id);
}

signed char F_API FSOUND_Stream_SetBufferSize(int ms) {
    if (ms < 10 || ms > 60000)
        return fail(FMOD_ERR_INVALID_PARAM);
    std::lock_guard<std::mutex> g(engine().lock);
    engine().bufferMs = ms; // for streams opened from now on
    return 1;
}

// The callback and its user pointer are stored under one lock, so a reader holding that lock
// cannot see one without the other.
static signed char setCallback(FSOUND_STREAM *stream, FSOUND_STREAMCALLBACK cb, void *user, bool sync) {
    std::lock_guard<std::mutex> g(engine().lock);
    std::shared_ptr<Stream> s = findStream(stream);
    if (!s)
        return 0;
    (sync ? s->syncCallback : s->endCallback) = cb;
    (sync ? s->syncUser : s->endUser) = user;
    return 1;
}

signed char F_API FSOUND_Stream_SetEndCallback(FSOUND_STREAM *stream, FSOUND_STREAMCALLBACK cb, void *user) {
    return setCallback(stream, cb, user, false);
}

signed char F_API FSOUND_Stream_SetSyncCallback(FSOUND_STREAM *stream, FSOUND_STREAMCALLBACK cb, void *user) {
    return setCallback(stream, cb, user, true);
}

// The sample handle is just a number derived from the stream's id, with no object behind it: id
// 0x5e00 gives 0x5e01.
FSOUND_SAMPLE *F_API FSOUND_Stream_GetSample(FSOUND_STREAM *stream) {
    std::lock_guard<std::mutex> g(engine().lock);
    std::shared_ptr<Stream> s = findStream(stream);
    return s ? reinterpret_cast<FSOUND_SAMPLE *>(s->id + 1) : nullptr;
}

int F_API FSOUND_Stream_GetLengthMs(FSOUND_STREAM *stream) {
    std::lock_guard<std::mutex> g(engine().lock);
    std::shared_ptr<Stream> s = findStream(stream);
    // Multiplying first, in 64 bits, keeps the fraction of a second: 66150 frames at 44100 Hz give
    // 1500 ms.
    return s ? int(s->length * 1000 / s->rate) : 0;
}

int F_API FSOUND_Stream_GetLength(FSOUND_STREAM *stream) {
    std::lock_guard<std::mutex> g(engine().lock);
    std::shared_ptr<Stream> s = findStream(stream);
    return s ? s->imageBytes : 0;
}

// Picks the channel for PlayEx: a free one for FSOUND_FREE, else the one asked for. Under the lock.
static int pickChannel(int channel, const std::shared_ptr<Stream> &s) {
    Engine &e = engine();
    if (channel == FSOUND_FREE) {
        if (s->channel >= 0) // already playing: it keeps its channel
            return s->channel;
        for (size_t i = 0; i < e.channels.size(); ++i)
            if (!e.channels[i].stream)
                return int(i);
        return fail(FMOD_ERR_CHANNEL_ALLOC), -1;
    }
    if (channel < 0 || channel >= int(e.channels.size()))
        return fail(FMOD_ERR_INVALID_PARAM), -1;
    return channel;
}

int F_API FSOUND_Stream_PlayEx(int channel, FSOUND_STREAM *stream, FSOUND_DSPUNIT *, signed char paused) {
    std::shared_ptr<Stream> s = lookUp(stream);
    if (!s)
        return -1;
    bool rewind;
    {
        std::lock_guard<std::mutex> g(engine().lock);
        rewind = s->ended;
    }
    // Runs without the engine lock because seeking uses the decoder, and a stream's decodeMutex
    // must be taken before Engine::lock.
    if (rewind && !seekStream(s, 0)) // a stream played to its end plays again from the start
        return fail(FMOD_ERR_PLAY), -1;
    Engine &e = engine();
    std::lock_guard<std::mutex> g(e.lock);
    // Another thread may have closed the stream while the lock was free, so this is checked again
    // before a channel is given to it.
    if (s->closed)
        return fail(FMOD_ERR_INVALID_PARAM), -1;
    int c = pickChannel(channel, s);
    if (c < 0)
        return -1;
    Channel &ch = e.channels[size_t(c)];
    if (ch.stream && ch.stream != s)
        detachFromChannel(*ch.stream); // what played there stops
    // Must come before the assignments below; done afterwards, it would take the stream off the
    // channel it was just given.
    detachFromChannel(*s);             // a stream that plays elsewhere moves, keeping its position
    ch.stream = s;
    ch.paused = paused != 0;
    s->channel = c;
    return c;
}

int F_API FSOUND_Stream_GetTime(FSOUND_STREAM *stream) {
    std::lock_guard<std::mutex> g(engine().lock);
    std::shared_ptr<Stream> s = findStream(stream);
    if (!s)
        return 0;
    // The position is capped at the length, and a stream that has ended reports its full length.
    int64_t pos = s->ended ? s->length : std::min(s->position(), s->length);
    return int(pos * 1000 / s->rate);
}

signed char F_API FSOUND_Stream_SetTime(FSOUND_STREAM *stream, int ms) {
    std::shared_ptr<Stream> s = lookUp(stream);
    if (!s)
        return 0;
    if (ms < 0)
        return fail(FMOD_ERR_INVALID_PARAM);
    // The cast matters: at 44100 Hz a 32-bit product would overflow from about 48.7 seconds. 1500
    // ms becomes frame 66150.
    if (!seekStream(s, int64_t(ms) * s->rate / 1000))
        return fail(FMOD_ERR_FILE_BAD);
    return 1;
}

signed char F_API FSOUND_Stream_Stop(FSOUND_STREAM *stream) {
    std::shared_ptr<Stream> s = lookUp(stream);
    if (!s)
        return 0;
    {
        // The inner scope releases the lock before the seek, which follows the same lock order as
        // in PlayEx.
        std::lock_guard<std::mutex> g(engine().lock);
        detachFromChannel(*s);
    }
    seekStream(s, 0); // the next play starts from the beginning
    return 1;
}

signed char F_API FSOUND_Stream_Close(FSOUND_STREAM *stream) {
    std::shared_ptr<Stream> s = lookUp(stream);
    if (!s)
        return 0;
    // Two threads can both get past the look-up; closeStream tells the later one that the stream
    // is already closed, and it fails like an unknown handle.
    if (!closeStream(s))
        return fail(FMOD_ERR_INVALID_PARAM);
    return 1;
}
