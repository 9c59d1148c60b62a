// A ring of decoded interleaved float frames: the decode thread appends, the mixer takes.
// Not locked: the engine lock guards every use.
#pragma once
#include <algorithm>
#include <cstddef>
#include <vector>

namespace soundlib {

class Fifo {
  public:
    void allocate(size_t frames, int channels) {
        ch = channels;
        buf.assign(frames * channels, 0.0f);
        cap = frames;
        clear();
    }
    void clear() { head = count = 0; }
    size_t size() const { return count; }
    size_t space() const { return cap - count; }

    // Appends up to `frames` frames; returns how many fitted.
    size_t push(const float *in, size_t frames) {
        frames = std::min(frames, space());
        for (size_t i = 0; i < frames; ++i) {
            size_t at = ((head + count + i) % cap) * ch;
            std::copy(in + i * ch, in + (i + 1) * ch, buf.begin() + at);
        }
        count += frames;
        return frames;
    }
    // Removes up to `frames` frames into `out`; returns how many.
    size_t pop(float *out, size_t frames) {
        frames = std::min(frames, count);
        for (size_t i = 0; i < frames; ++i) {
            size_t at = ((head + i) % cap) * ch;
            std::copy(buf.begin() + at, buf.begin() + at + ch, out + i * ch);
        }
        head = (head + frames) % cap;
        count -= frames;
        return frames;
    }

  private:
    std::vector<float> buf;
    size_t cap = 0, head = 0, count = 0;
    int ch = 1;
};

} // namespace soundlib
