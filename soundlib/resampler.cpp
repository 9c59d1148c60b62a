/*
 * Turns the source frames in a stream's fifo into stereo frames at the mix rate. After setup has
 * built the coefficient table, render pulls frames into hist through ensure, filters one output
 * frame with frameAt and steps the 32.32 position. Equal rates bypass table and hist through
 * renderCopy. There is no locking here: the mixer, open and seek call in with the engine lock
 * held.
 */
#include "resampler.h"
#include <cmath>

namespace soundlib {

static const double pi = 3.14159265358979323846;

// Falls to 0.42 - 0.5 + 0.08 = 0 at either edge, so the truncated sinc ends without a jump.
static double blackman(double x) { // x in -1..1
    return 0.42 + 0.5 * std::cos(pi * x) + 0.08 * std::cos(2 * pi * x);
}

void Resampler::setup(int sourceRate, int mixRate, int channels) {
    ch = channels;
    sameRate = sourceRate == mixRate;
    // 22050 Hz into 44100 Hz gives 0x80000000, half a source frame per output frame. mixRate must
    // not be 0.
    step = (uint64_t(sourceRate) << 32) / uint64_t(mixRate);
    table.clear();
    if (!sameRate) {
        // Cut-off below the lower Nyquist frequency, leaving room for the window's transition band.
        double fc = 0.9 * std::min(1.0, double(mixRate) / sourceRate);
        const int taps = 2 * halfTaps;
        // The extra row lets frameAt read row p + 1 even when p is 255.
        table.resize(size_t(phases + 1) * taps);
        for (int p = 0; p <= phases; ++p) {
            double sum = 0;
            float *row = &table[size_t(p) * taps];
            for (int i = 0; i < taps; ++i) {
                double d = (i - halfTaps + 1) - double(p) / phases;
                double s = d == 0 ? 1.0 : std::sin(pi * fc * d) / (pi * fc * d);
                double w = std::fabs(d) >= halfTaps ? 0.0 : blackman(d / halfTaps);
                row[i] = float(fc * s * w);
                sum += row[i];
            }
            for (int i = 0; i < taps; ++i) // unity gain at DC for every phase
                row[i] = float(row[i] / sum);
        }
    }
    reset();
}

void Resampler::reset() {
    // Frames before the start count as silence, so output frame 0 sits on source frame 0.
    hist.assign(size_t(halfTaps) * ch, 0.0f);
    histBase = -halfTaps;
    fed = 0;
    padded = false;
    ipos = 0;
    frac = 0;
}

// Makes source frame `lastNeeded` available in hist; false if the fifo runs dry first.
bool Resampler::ensure(Fifo &in, bool sourceEnded, int64_t lastNeeded) {
    // A pop may come back short, so this repeats until the frame is there or a pop yields nothing.
    while (histBase + int64_t(hist.size() / ch) <= lastNeeded) {
        size_t want = size_t(lastNeeded - (histBase + int64_t(hist.size() / ch)) + 1);
        want = std::max<size_t>(want, 512);
        size_t old = hist.size();
        hist.resize(old + want * ch);
        size_t got = in.pop(&hist[old], want);
        hist.resize(old + got * ch);
        fed += int64_t(got);
        if (got == 0) {
            if (!sourceEnded || padded)
                return false;
            // 32 silent frames suffice, since render stops at fed and the last real centre, fed -
            // 1, reaches only to fed + 15.
            hist.resize(old + size_t(2 * halfTaps) * ch, 0.0f);
            padded = true;
        }
    }
    // Drop frames the filter can no longer reach, in large steps to keep the copying rare.
    int64_t firstNeeded = ipos - halfTaps + 1;
    if (firstNeeded - histBase > 8192) {
        size_t drop = size_t(firstNeeded - histBase);
        hist.erase(hist.begin(), hist.begin() + drop * ch);
        histBase += int64_t(drop);
    }
    return true;
}

void Resampler::frameAt(float *out) const {
    const int taps = 2 * halfTaps;
    // A frac of 0x40000000 gives pf = 64, so row 64 with no blend; values in between mix two
    // neighbouring rows.
    double pf = double(frac) * phases / 4294967296.0;
    int p = int(pf);
    float a = float(pf - p);
    const float *r0 = &table[size_t(p) * taps];
    const float *r1 = r0 + taps;
    const float *x = &hist[size_t(ipos - halfTaps + 1 - histBase) * ch];
    float acc[2] = {0, 0};
    for (int i = 0; i < taps; ++i) {
        float c = r0[i] + (r1[i] - r0[i]) * a;
        for (int k = 0; k < ch; ++k)
            acc[k] += c * x[i * ch + k];
    }
    out[0] = acc[0];
    out[1] = ch == 2 ? acc[1] : acc[0];
}

size_t Resampler::renderCopy(Fifo &in, float *out, size_t frames) {
    scratch.resize(frames * ch);
    size_t got = in.pop(scratch.data(), frames);
    for (size_t i = 0; i < got; ++i) {
        out[2 * i] = scratch[i * ch];
        out[2 * i + 1] = scratch[i * ch + ch - 1];
    }
    fed += int64_t(got);
    ipos += int64_t(got);
    return got;
}

size_t Resampler::render(Fifo &in, bool sourceEnded, float *out, size_t frames) {
    if (sameRate)
        return renderCopy(in, out, frames);
    size_t n = 0;
    while (n < frames) {
        // An underrun leaves ipos and frac untouched, so the next call resumes at the same spot.
        if (finished(in, sourceEnded) || !ensure(in, sourceEnded, ipos + halfTaps))
            break;
        if (padded && ipos >= fed)
            break;
        frameAt(out + 2 * n);
        ++n;
        // The sum is 64-bit to keep the carry: two half steps make f = 2^32, which moves ipos by
        // one and leaves frac 0.
        uint64_t f = uint64_t(frac) + (step & 0xffffffffu);
        frac = uint32_t(f);
        ipos += int64_t(step >> 32) + int64_t(f >> 32);
    }
    return n;
}

} // namespace soundlib
