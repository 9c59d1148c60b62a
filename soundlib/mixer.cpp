// The mixer: every playing, unpaused channel is rendered at the mix rate, scaled by its volume,
// summed in float and saturated to 16-bit stereo. It also notices sync points and stream ends and
// queues their callbacks; it never calls a device or a callback itself.
#include "engine.h"
#include <cmath>

namespace soundlib {

static void queueSyncs(Stream &s) {
    int64_t pos = s.position();
    while (s.nextSync < s.syncs.size() && s.syncs[s.nextSync].frame <= pos) {
        if (s.syncCallback)
            postEvent({s.id, s.syncCallback, s.syncUser, true, s.syncs[s.nextSync].name});
        ++s.nextSync;
    }
}

// Adds one channel's audio to `acc`; returns true if the channel's stream has just ended.
static bool mixChannel(Channel &c, float *acc, size_t frames, std::vector<float> &tmp) {
    Stream &s = *c.stream;
    tmp.resize(frames * 2);
    size_t got = s.resampler.render(s.fifo, s.decodeEnded, tmp.data(), frames);
    float gain = float(c.volume) / 255.0f;
    for (size_t i = 0; i < got * 2; ++i)
        acc[i] += tmp[i] * gain;
    queueSyncs(s);
    return s.resampler.finished(s.fifo, s.decodeEnded);
}

static void endStream(Stream &s) {
    detachFromChannel(s);
    s.ended = true;
    if (s.endCallback)
        postEvent({s.id, s.endCallback, s.endUser, false, std::string()});
}

static int16_t toSample(float v) {
    float x = std::nearbyint(v * 32768.0f);
    if (x > 32767.0f)
        return 32767;
    if (x < -32768.0f)
        return -32768;
    return int16_t(x);
}

void mixOutput(int16_t *out, size_t frames) {
    thread_local std::vector<float> acc, tmp;
    acc.assign(frames * 2, 0.0f);
    Engine &e = engine();
    bool consumed = false;
    {
        std::lock_guard<std::mutex> g(e.lock);
        for (Channel &c : e.channels) {
            if (!c.stream || c.paused)
                continue;
            consumed = true;
            if (mixChannel(c, acc.data(), frames, tmp))
                endStream(*c.stream);
        }
    }
    for (size_t i = 0; i < frames * 2; ++i)
        out[i] = toSample(acc[i]);
    if (consumed)
        e.decodeWake.notify_all();
}

} // namespace soundlib
