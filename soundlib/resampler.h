// Band-limited rate conversion of one stream to the mix rate: a windowed-sinc polyphase filter
// whose cut-off follows the lower of the two rates, so that neither images nor aliases are heard.
#pragma once
#include "fifo.h"
#include <cstdint>
#include <vector>

namespace soundlib {

class Resampler {
  public:
    void setup(int sourceRate, int mixRate, int channels);
    // Starts again at source frame 0 of what the fifo delivers next (after a seek or a rewind).
    void reset();
    // Writes up to `frames` stereo frames to `out`, taking source frames from `in`. `sourceEnded`
    // says the fifo holds all that is left. Returns the frames written; fewer on underrun or at the end.
    size_t render(Fifo &in, bool sourceEnded, float *out, size_t frames);
    // Source frames passed since reset(): the frame at the filter's centre.
    int64_t position() const { return ipos; }
    // True once every source frame delivered before the end has been rendered.
    bool finished(const Fifo &in, bool sourceEnded) const {
        return sourceEnded && in.size() == 0 && ipos >= fed;
    }

  private:
    static constexpr int halfTaps = 16;
    static constexpr int phases = 256;
    bool ensure(Fifo &in, bool sourceEnded, int64_t lastNeeded);
    size_t renderCopy(Fifo &in, float *out, size_t frames);
    void frameAt(float *out) const;

    int ch = 1;
    bool sameRate = true;
    uint64_t step = 0;        // source frames per output frame, 32.32 fixed point
    std::vector<float> table; // (phases + 1) rows of 2 * halfTaps coefficients
    std::vector<float> hist;  // source frames from histBase on, interleaved
    int64_t histBase = 0;     // source index of hist's first frame
    int64_t fed = 0;          // real source frames taken from the fifo
    bool padded = false;      // zeros appended after the end, to flush the filter
    int64_t ipos = 0;         // integer part of the source position
    uint32_t frac = 0;        // fractional part
    std::vector<float> scratch;
};

} // namespace soundlib
