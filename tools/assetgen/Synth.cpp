/*
 * Turns a patch and a pitch into a mono note, and mixes mono signals into longer buffers. A note
 * is rendered in blocks of 16 frames: cutoff and vibrato are set once per block, the oscillators
 * are summed into a scratch block, then each sample is filtered and shaped by the envelope. Phases
 * and filter state live inside the call, so they run on from block to block but never from note to
 * note. The mixing functions add to what the target already holds and need a source of at least
 * `count` samples.
 */
#include "Synth.hpp"

#include <algorithm>
#include <cmath>

void StereoBuffer::addPanned(const std::vector<float>& mono, std::size_t count, std::size_t start, float gain,
                             float pan)
{
    if (start >= frames())
        return;
    // Maps pan -1..1 to an angle from 0 to a quarter turn. The squares of its cosine and sine add
    // up to 1, which keeps the power constant: at pan 0 both sides get about 0.707.
    const float angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * (twoPi / 8.0f);
    const float gainLeft = std::cos(angle) * gain;
    const float gainRight = std::sin(angle) * gain;
    // `start` is below frames() here, so the subtraction cannot wrap. With 100 frames, start 90
    // and count 20, ten samples are added.
    const std::size_t n = std::min(count, frames() - start);
    float* l = left.data() + start;
    float* r = right.data() + start;
    for (std::size_t i = 0; i < n; ++i) {
        l[i] += mono[i] * gainLeft;
        r[i] += mono[i] * gainRight;
    }
}

void addScaled(std::vector<float>& bus, const std::vector<float>& source, std::size_t count, std::size_t start,
               float gain)
{
    if (start >= bus.size())
        return;
    const std::size_t n = std::min(count, bus.size() - start);
    float* out = bus.data() + start;
    for (std::size_t i = 0; i < n; ++i)
        out[i] += source[i] * gain;
}

float midiToHz(float midi)
{
    // Note 69 is 440 Hz and every 12 semitones double it: 81 gives 880 Hz, 57 gives 220 Hz.
    return 440.0f * std::pow(2.0f, (midi - 69.0f) / 12.0f);
}

// Replaces the coefficients but leaves the integrator states alone, so the cutoff can move in the
// middle of a note without restarting the filter.
void StateVariableFilter::setup(float hz, float resonance)
{
    // The tangent below grows without limit towards half the sample rate, so the cutoff stops at
    // 45 % of the rate, 19845 Hz.
    const float limited = std::clamp(hz, 20.0f, 0.45f * static_cast<float>(sampleRate));
    g = std::tan(0.5f * twoPi * limited / static_cast<float>(sampleRate));
    // `k` is the damping: 2 without resonance, 0.1 at the cap of 0.95. It has to stay above zero
    // or the filter would ring without dying away.
    k = 2.0f - 2.0f * std::clamp(resonance, 0.0f, 0.95f);
    a1 = 1.0f / (1.0f + g * (g + k));
    a2 = g * a1;
    a3 = g * a2;
}

namespace {

// Frames rendered between updates of the filter cutoff and the vibrato.
constexpr std::size_t blockFrames = 16;

// Band-limits the jumps of saw and square waves so high notes do not alias.
inline float polyBlep(float t, float dt)
{
    // The correction climbs from -1 to 0 just after the wrap and from 0 to 1 just before it. A saw
    // at phase 0 thus gives -1 + 1 = 0, the middle of its jump.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

// sin(2 pi phase) for phase in [0, 1), within 0.1 %: far cheaper than std::sin.
inline float fastSine(float phase)
{
    const float x = 2.0f * phase - 1.0f;  // sin(2 pi phase) = -sin(pi x)
    const float y = 4.0f * x * (1.0f - std::fabs(x));
    return -(y + 0.225f * y * (std::fabs(y) - 1.0f));
}

inline void advance(float& phase, float dt)
{
    phase += dt;
    if (phase >= 1.0f)
        phase -= 1.0f;
}

// Adds `level` times one oscillator to `out[0..count)`; the wave is chosen once per block.
void addOscillator(Wave wave, float& phase, float dt, float pulseWidth, float level, float* out, std::size_t count)
{
    switch (wave) {
    case Wave::Sine:
        for (std::size_t i = 0; i < count; ++i, advance(phase, dt))
            out[i] += level * fastSine(phase);
        break;
    case Wave::Triangle:
        for (std::size_t i = 0; i < count; ++i, advance(phase, dt))
            out[i] += level * (4.0f * std::fabs(phase - 0.5f) - 1.0f);
        break;
    case Wave::Saw:
        for (std::size_t i = 0; i < count; ++i, advance(phase, dt))
            out[i] += level * (2.0f * phase - 1.0f - polyBlep(phase, dt));
        break;
    case Wave::Square: {
        // A pulse narrower than half spends longer low than high; taking out
        // that offset keeps the wave centred without changing how it sounds.
        const float centre = 2.0f * pulseWidth - 1.0f;
        for (std::size_t i = 0; i < count; ++i, advance(phase, dt)) {
            // Phase measured from the falling edge: with a width of 0.25 it wraps to 0 when
            // `phase` reaches 0.25, so that edge gets its own correction.
            float shifted = phase + 1.0f - pulseWidth;
            if (shifted >= 1.0f)
                shifted -= 1.0f;
            const float value = (phase < pulseWidth ? 1.0f : -1.0f) + polyBlep(phase, dt) - polyBlep(shifted, dt);
            out[i] += level * (value - centre);
        }
        break;
    }
    }
}

}  // namespace

std::size_t renderNote(const Patch& patch, float hz, std::size_t gateFrames, float velocity, std::vector<float>& out)
{
    const float rate = static_cast<float>(sampleRate);
    // Envelope times have a floor of a few milliseconds: shorter edges click.
    const auto attackFrames = static_cast<std::size_t>(std::max(patch.attack, 0.003f) * rate);
    const auto releaseFrames = static_cast<std::size_t>(std::max(patch.release, 0.008f) * rate);
    const std::size_t total = gateFrames + releaseFrames;
    // The buffer grows but never shrinks. A reused one can still hold an older note past `total`,
    // so callers must go by the returned count.
    if (out.size() < total)
        out.resize(total);

    const float dt1 = hz / rate;
    const float dt2 = dt1 * std::pow(2.0f, static_cast<float>(patch.octave2) + patch.detune2 / 1200.0f);
    // Factor per frame that brings `decayState` to 1/e after `decay` seconds. With sustain 0.7 the
    // envelope is then 0.7 + 0.3 * 0.37, about 0.81.
    const float decayStep = std::exp(-1.0f / (std::max(patch.decay, 0.001f) * rate));
    const float centsToRatio = std::log(2.0f) / 1200.0f;
    const float level = velocity * patch.gain;

    StateVariableFilter filter;
    float phase1 = 0.0f;
    float phase2 = 0.25f;
    float phaseSub = 0.0f;
    float decayState = 1.0f;
    float heldLevel = 0.0f;
    float block[blockFrames];
    for (std::size_t begin = 0; begin < total; begin += blockFrames) {
        const std::size_t count = std::min(blockFrames, total - begin);
        const float t = static_cast<float>(begin) / rate;
        filter.setup(patch.cutoff + patch.cutoffEnv * std::exp(-t / std::max(patch.filterDecay, 0.001f)),
                     patch.resonance);
        float bend = 1.0f;
        if (patch.vibratoCents > 0.0f && t > patch.vibratoDelay) {
            const float fade = std::min(1.0f, (t - patch.vibratoDelay) / 0.3f);
            // Uses the straight-line approximation of 2^(cents / 1200), close enough for small
            // bends: 50 cents give 1.0289 instead of 1.0293. The fade starts at zero, so the pitch
            // does not jump when the delay ends.
            bend = 1.0f + fade * patch.vibratoCents * centsToRatio * std::sin(twoPi * patch.vibratoRate * t);
        }

        std::fill(block, block + count, 0.0f);
        addOscillator(patch.wave, phase1, dt1 * bend, patch.pulseWidth, 1.0f, block, count);
        if (patch.mix2 > 0.0f)
            addOscillator(patch.wave2, phase2, dt2 * bend, patch.pulseWidth, patch.mix2, block, count);
        if (patch.subLevel > 0.0f)
            addOscillator(Wave::Sine, phaseSub, 0.5f * dt1 * bend, 0.5f, patch.subLevel, block, count);

        for (std::size_t j = 0; j < count; ++j) {
            const std::size_t i = begin + j;
            float envelope;
            if (i < gateFrames) {
                if (i < attackFrames) {
                    envelope = static_cast<float>(i) / static_cast<float>(attackFrames);
                } else {
                    envelope = patch.sustain + (1.0f - patch.sustain) * decayState;
                    decayState *= decayStep;
                }
                // Remembered for the release: a gate that closes during the attack fades from the
                // level reached so far. With a gate of 0 frames this stays 0 and the note is
                // silent.
                heldLevel = envelope;
            } else {
                // Quadratic release from wherever the gate left the level: reaches exactly zero.
                const float r = 1.0f - static_cast<float>(i - gateFrames) / static_cast<float>(releaseFrames);
                envelope = heldLevel * r * r;
            }
            out[i] = filter.process(block[j]) * envelope * level;
        }
    }
    return total;
}
