/*
 * Renders each drum of the kit once, sample by sample, into its own mono buffer. Kick and toms are
 * swept sines, the cymbals are filtered noise mixed with square waves, the snare joins a tone to
 * noise, and the clap is noise under a stepped envelope. Each recipe multiplies its source by an
 * exponential decay and ends with smoothEdges. One random generator is handed through the noisy
 * recipes in turn, so their order is part of the sound.
 */
#include "SynthDrums.hpp"

#include <algorithm>
#include <cmath>

namespace {

constexpr float rate = static_cast<float>(sampleRate);

std::size_t frames(float seconds)
{
    return static_cast<std::size_t>(seconds * rate);
}

// Shapes the first and last milliseconds so no one-shot starts or stops with a jump.
void smoothEdges(std::vector<float>& hit)
{
    // About 35 frames. The clamp to the buffer length keeps both fades in range for very short
    // hits.
    const std::size_t fadeIn = std::min<std::size_t>(frames(0.0008f), hit.size());
    for (std::size_t i = 0; i < fadeIn; ++i)
        hit[i] *= static_cast<float>(i) / static_cast<float>(fadeIn);
    // The last tenth tapers off what is left of the decay.
    const std::size_t fadeOut = std::min<std::size_t>(std::max(frames(0.01f), hit.size() / 10), hit.size());
    // Counts backwards from the end, so the last sample is multiplied by 0. A kick of 33075 frames
    // fades over its last 3307.
    for (std::size_t i = 0; i < fadeOut; ++i)
        hit[hit.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fadeOut);
}

std::vector<float> kick()
{
    std::vector<float> hit(frames(0.75f));
    float phase = 0.0f;
    for (std::size_t i = 0; i < hit.size(); ++i) {
        const float t = static_cast<float>(i) / rate;
        // Starts at 44 + 120 + 40 = 204 Hz and settles at 44 Hz; the 6 ms term gives the click,
        // the 30 ms term the drop.
        const float hz = 44.0f + 120.0f * std::exp(-t / 0.03f) + 40.0f * std::exp(-t / 0.006f);
        // Adding up the phase step by step keeps the sine continuous while its frequency changes.
        phase += hz / rate;
        if (phase >= 1.0f)
            phase -= 1.0f;
        const float body = std::sin(twoPi * phase) * std::exp(-t / 0.16f);
        // A little saturation gives the thump some weight on small speakers.
        hit[i] = std::tanh(1.8f * body) / std::tanh(1.8f);
    }
    smoothEdges(hit);
    return hit;
}

// Six detuned square waves, as analogue machines make their metallic cymbals.
float metal(float t)
{
    static const float partials[6] = {205.3f, 304.4f, 369.6f, 522.7f, 540.0f, 800.0f};
    float sum = 0.0f;
    for (float hz : partials) {
        const float phase = std::fmod(t * hz * 1.7f, 1.0f);
        sum += phase < 0.5f ? 1.0f : -1.0f;
    }
    // Dividing by the number of partials keeps the result within -1..1.
    return sum / 6.0f;
}

// `decay` is a time constant and `seconds` the length. The kit's cymbals last a little over four
// time constants, so about 1 % of the level is left at the end, for example exp(-0.12 / 0.028) for
// the closed hat.
std::vector<float> cymbal(SynthRandom& random, float seconds, float decay, float highPassHz, float tone)
{
    std::vector<float> hit(frames(seconds));
    StateVariableFilter highPass;
    highPass.setup(highPassHz, 0.1f);
    StateVariableFilter soften;
    soften.setup(9000.0f + 5000.0f * tone, 0.0f);
    for (std::size_t i = 0; i < hit.size(); ++i) {
        const float t = static_cast<float>(i) / rate;
        const float source = 0.65f * random.bipolar() + 0.35f * metal(t);
        // The low-pass result is dropped on purpose: this call steps the filter, and high() then
        // returns the high-pass output of the same step.
        highPass.process(source);
        hit[i] = soften.process(highPass.high()) * std::exp(-t / decay);
    }
    smoothEdges(hit);
    return hit;
}

std::vector<float> snare(SynthRandom& random, float tone)
{
    std::vector<float> hit(frames(0.5f));
    StateVariableFilter band;
    band.setup(1500.0f + 2500.0f * tone, 0.3f);
    for (std::size_t i = 0; i < hit.size(); ++i) {
        const float t = static_cast<float>(i) / rate;
        const float hz = 175.0f + 60.0f * std::exp(-t / 0.01f);
        const float body = (std::sin(twoPi * hz * t) + 0.5f * std::sin(twoPi * 1.62f * hz * t)) * std::exp(-t / 0.05f);
        band.process(random.bipolar());
        // The noise fades with 0.11 s against 0.05 s for the body, so the hit starts as a tone and
        // ends as a rattle.
        const float noise = (band.band() * 1.6f + band.high() * 0.5f) * std::exp(-t / 0.11f);
        hit[i] = 0.55f * body + 0.7f * noise;
    }
    smoothEdges(hit);
    return hit;
}

std::vector<float> clap(SynthRandom& random, float tone)
{
    std::vector<float> hit(frames(0.6f));
    StateVariableFilter band;
    band.setup(1100.0f + 600.0f * tone, 0.45f);
    for (std::size_t i = 0; i < hit.size(); ++i) {
        const float t = static_cast<float>(i) / rate;
        // Three quick bursts, then the room: hands never hit together exactly.
        float envelope = std::exp(-(t - 0.030f) / 0.12f);
        if (t < 0.030f) {
            // Restarts the decay at 0, 10 and 20 ms. Each burst falls to about 0.04 before the
            // next; at 30 ms the envelope is back at 1 for the long tail.
            const float burst = std::fmod(t, 0.010f);
            envelope = std::exp(-burst / 0.003f);
        }
        band.process(random.bipolar());
        hit[i] = band.band() * envelope * 2.2f;
    }
    smoothEdges(hit);
    return hit;
}

std::vector<float> tom(float highHz)
{
    std::vector<float> hit(frames(0.7f));
    float phase = 0.0f;
    for (std::size_t i = 0; i < hit.size(); ++i) {
        const float t = static_cast<float>(i) / rate;
        // Falls from `highHz` to 65 % of it: the high tom goes from 190 Hz to 123.5 Hz.
        const float hz = highHz * (0.65f + 0.35f * std::exp(-t / 0.08f));
        phase += hz / rate;
        if (phase >= 1.0f)
            phase -= 1.0f;
        hit[i] = std::sin(twoPi * phase) * std::exp(-t / 0.16f);
    }
    smoothEdges(hit);
    return hit;
}

}  // namespace

DrumKit::DrumKit(std::uint32_t seed, float tone)
{
    // Every noisy hit takes its numbers from where the previous one stopped. Reordering these
    // calls, or changing the length of one hit, alters the noise of all noisy hits after it.
    SynthRandom random(seed);
    hits[static_cast<int>(Drum::Kick)] = kick();
    hits[static_cast<int>(Drum::Snare)] = snare(random, tone);
    hits[static_cast<int>(Drum::Clap)] = clap(random, tone);
    hits[static_cast<int>(Drum::ClosedHat)] = cymbal(random, 0.12f, 0.028f, 7000.0f, tone);
    hits[static_cast<int>(Drum::OpenHat)] = cymbal(random, 0.9f, 0.2f, 6500.0f, tone);
    hits[static_cast<int>(Drum::Crash)] = cymbal(random, 3.5f, 0.8f, 4000.0f, tone);
    hits[static_cast<int>(Drum::HighTom)] = tom(190.0f);
    hits[static_cast<int>(Drum::LowTom)] = tom(125.0f);
}
