// Test fixtures made in memory: RIFF PCM WAVE images of tones, and the analysis of what the
// ALSA file sink received (44100 Hz, 16-bit, stereo raw PCM).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace fixtures {

struct Cue {
    uint32_t frame;
    std::string name;
};

// 16-bit PCM WAVE image; `samples` interleaved.
std::vector<uint8_t> wave(int rate, int channels, const std::vector<int16_t> &samples,
                          const std::vector<Cue> &cues = {});
// A sine of `hz` at `level` (fraction of full scale) for `ms` milliseconds, on every channel.
std::vector<int16_t> tone(int rate, int channels, double hz, double level, int ms);
// One second each of stepHz(0), stepHz(1), ...: the second a stretch of audio comes from.
double stepHz(int second);
std::vector<int16_t> steps(int rate, int seconds, double level);

// What the sink got. Counting is by samples; waits are bounded by generous timeouts only.
struct Sink {
    std::string path;
    long long mark = 0;  // byte offset where the current check started
    bool floats = false; // 32-bit float frames instead of 16-bit ones
    void setMark();      // remembers the sink's end once earlier audio has drained
    // Waits until the sink holds `frames` more frames beyond the mark (false on timeout).
    bool waitFrames(long long frames, int timeoutMs = 30000) const;
    // Left channel samples since the mark (or both, interleaved), as 16-bit values.
    std::vector<int16_t> left() const;
    std::vector<int16_t> stereo() const;
};
Sink &sink();

// Removes runs of 16 or more all-zero samples. The sink runs faster than real time, and when the
// machine is too busy to hand Wine's mixer the next buffer in time, Wine writes silence there;
// such gaps were never played, and level, frequency and length checks skip them.
std::vector<int16_t> dropGaps(const std::vector<int16_t> &s);

// First index whose magnitude exceeds `threshold`, or -1.
long firstSound(const std::vector<int16_t> &s, int threshold = 200, long from = 0);
double rms(const std::vector<int16_t> &s, long from, long count);
// Relative power of `hz` in a block (Goertzel), normalised so a full-scale sine gives about 1.
double tonePower(const std::vector<int16_t> &s, long from, long count, double hz, int rate = 44100);
// Of stepHz(0..maxStep), the step whose tone dominates the block; -1 for silence.
int dominantStep(const std::vector<int16_t> &s, long from, long count, int maxStep);

// Polls `done` every millisecond up to `timeoutMs`.
template <class F> bool waitFor(F done, int timeoutMs = 30000);

} // namespace fixtures

#include <windows.h>
template <class F> bool fixtures::waitFor(F done, int timeoutMs) {
    for (int t = 0; t < timeoutMs; ++t) {
        if (done())
            return true;
        Sleep(1);
    }
    return done();
}
