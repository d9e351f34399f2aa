#pragma once
// The small subtractive synthesiser behind the music: oscillators, an ADSR
// envelope, a resonant low-pass filter and a stereo buffer to mix into.
// Everything runs in float at 44.1 kHz; times are in seconds, levels linear.
#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int sampleRate = 44100;
constexpr float twoPi = 6.28318530717958647f;

// Every random choice in the music comes from this generator (xorshift32), so
// each track is the same, byte for byte, on every run and every machine.
class SynthRandom {
public:
    explicit SynthRandom(std::uint32_t seed)
        : state(seed != 0 ? seed : 0x9E3779B9u)
    {
    }
    std::uint32_t next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    // Uniform whole number in [0, n); n must be positive.
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint32_t>(n)); }
    // Uniform in [0, 1).
    float unit() { return static_cast<float>(next() >> 8) * (1.0f / 16777216.0f); }
    // Uniform in [-1, 1).
    float bipolar() { return unit() * 2.0f - 1.0f; }
    bool chance(float probability) { return unit() < probability; }

private:
    std::uint32_t state;
};

struct StereoBuffer {
    std::vector<float> left;
    std::vector<float> right;

    explicit StereoBuffer(std::size_t frames = 0)
        : left(frames, 0.0f)
        , right(frames, 0.0f)
    {
    }
    std::size_t frames() const { return left.size(); }
    // Adds `mono` from frame `start` on, panned with equal power (pan -1 left .. +1 right)
    // and scaled by `gain`; whatever would fall past the end is dropped.
    void addPanned(const std::vector<float>& mono, std::size_t count, std::size_t start, float gain, float pan);
};

// Adds `count` samples of `source` times `gain` into `bus` from frame `start`, dropping what falls past its end.
void addScaled(std::vector<float>& bus, const std::vector<float>& source, std::size_t count, std::size_t start,
               float gain);

enum class Wave { Sine, Triangle, Saw, Square };

// One instrument sound. Two oscillators and a sub sine feed a resonant
// low-pass whose cutoff follows its own decaying envelope.
struct Patch {
    Wave wave = Wave::Saw;
    Wave wave2 = Wave::Saw;
    float mix2 = 0.0f;        // level of the second oscillator (first is 1)
    float detune2 = 0.0f;     // cents
    int octave2 = 0;          // octaves above the first oscillator
    float subLevel = 0.0f;    // sine one octave below
    float pulseWidth = 0.5f;  // square waves, 0..1
    float attack = 0.005f;
    float decay = 0.2f;
    float sustain = 0.7f;  // 0..1
    float release = 0.1f;
    float cutoff = 2000.0f;    // Hz when the filter envelope has decayed
    float cutoffEnv = 0.0f;    // Hz added at note start
    float filterDecay = 0.2f;  // seconds, exponential time constant
    float resonance = 0.2f;    // 0..0.95
    float vibratoCents = 0.0f;
    float vibratoRate = 5.0f;    // Hz
    float vibratoDelay = 0.25f;  // seconds before vibrato fades in
    float gain = 1.0f;
    float pan = 0.0f;
    float width = 0.0f;  // chords: their notes are spread this far either side of `pan`
    float delaySend = 0.0f;
    float reverbSend = 0.0f;
    bool ducked = false;  // dips under every kick (the song's `pump` says how far)
};

float midiToHz(float midi);

// Renders one note into `out` (resized as needed) and returns the number of
// frames written: the gate plus the release, which always ends at silence.
std::size_t renderNote(const Patch& patch, float hz, std::size_t gateFrames, float velocity, std::vector<float>& out);

// Topology-preserving state-variable filter (stable under fast cutoff changes).
class StateVariableFilter {
public:
    void setup(float hz, float resonance);
    // Returns low-pass; band- and high-pass outputs of the same step are kept.
    float process(float in)
    {
        const float v3 = in - ic2;
        const float v1 = a1 * ic1 + a2 * v3;
        const float v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2.0f * v1 - ic1;
        ic2 = 2.0f * v2 - ic2;
        bandOut = v1;
        highOut = in - k * v1 - v2;
        return v2;
    }
    float band() const { return bandOut; }
    float high() const { return highOut; }

private:
    float g = 0.0f;
    float k = 2.0f;
    float a1 = 0.0f;
    float a2 = 0.0f;
    float a3 = 0.0f;
    float ic1 = 0.0f;
    float ic2 = 0.0f;
    float bandOut = 0.0f;
    float highOut = 0.0f;
};
