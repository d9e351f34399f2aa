#include "SoundEffects.hpp"

#include "MusicPatches.hpp"
#include "Synth.hpp"
#include "SynthDrums.hpp"
#include "SynthEffects.hpp"
#include "WavWriter.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

namespace {

constexpr float rate = static_cast<float>(sampleRate);
constexpr float pi = twoPi / 2.0f;

std::size_t frames(float seconds)
{
    return static_cast<std::size_t>(std::lround(seconds * rate));
}

float secondsAt(std::size_t frame)
{
    return static_cast<float>(frame) / rate;
}

// The edges and level every effect gets: a blocker below 20 Hz takes out any
// offset, raised-cosine fades keep the first and last samples at silence, and
// the loudest sample lands on `peakDb`.
void finish(std::vector<float>& samples, float peakDb, float fadeInSeconds, float fadeOutSeconds)
{
    const float pole = std::exp(-twoPi * 20.0f / rate);
    float previousIn = 0.0f;
    float previousOut = 0.0f;
    for (float& sample : samples) {
        const float out = sample - previousIn + pole * previousOut;
        previousIn = sample;
        previousOut = out;
        sample = out;
    }
    double sum = 0.0;
    for (float sample : samples)
        sum += static_cast<double>(sample);
    const auto mean = static_cast<float>(sum / static_cast<double>(samples.size()));
    for (float& sample : samples)
        sample -= mean;

    const std::size_t fadeIn = std::min(frames(fadeInSeconds), samples.size());
    for (std::size_t i = 0; i < fadeIn; ++i)
        samples[i] *= 0.5f - 0.5f * std::cos(pi * static_cast<float>(i) / static_cast<float>(fadeIn));
    const std::size_t fadeOut = std::min(frames(fadeOutSeconds), samples.size());
    for (std::size_t i = 0; i < fadeOut; ++i)
        samples[samples.size() - 1 - i] *= 0.5f
            - 0.5f * std::cos(pi * static_cast<float>(i) / static_cast<float>(fadeOut));

    float peak = 0.0f;
    for (float sample : samples)
        peak = std::max(peak, std::fabs(sample));
    if (peak <= 0.0f)
        return;
    const float gain = std::pow(10.0f, peakDb / 20.0f) / peak;
    for (float& sample : samples)
        sample *= gain;
}

// Rises over `attack` seconds, then dies away with time constant `decay`.
float strike(float t, float attack, float decay)
{
    if (t < attack)
        return t / attack;
    return std::exp(-(t - attack) / decay);
}

// One sine partial of a struck sound: its level, pitch in Hz and strike.
struct Partial {
    float level;
    float hz;
    float attack;  // seconds
    float decay;   // seconds
};

// The partials, each struck at 0 s, summed at `t` seconds.
float struck(const std::vector<Partial>& partials, float t)
{
    float value = 0.0f;
    for (const Partial& partial : partials)
        value += partial.level * std::sin(twoPi * partial.hz * t) * strike(t, partial.attack, partial.decay);
    return value;
}

// A sound of struck partials alone, `seconds` long.
std::vector<float> chime(float seconds, const std::vector<Partial>& partials)
{
    std::vector<float> out(frames(seconds));
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = struck(partials, secondsAt(i));
    return out;
}

// A rush of air: band-passed noise whose centre follows its own swell, so it
// brightens as it passes and darkens as it leaves, over a low breath.
std::vector<float> dash()
{
    std::vector<float> out(frames(0.34f));
    SynthRandom random(0xDA54u);
    StateVariableFilter band;
    StateVariableFilter breath;
    breath.setup(380.0f, 0.2f);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float x = secondsAt(i) / 0.34f;
        const float swell = std::pow(std::sin(pi * std::pow(x, 0.55f)), 2.0f);
        if ((i & 15u) == 0)
            band.setup(350.0f + 2200.0f * swell, 0.6f);
        const float noise = random.bipolar();
        band.process(noise);
        const float low = breath.process(noise);
        out[i] = (band.band() + 0.8f * low) * swell;
    }
    return out;
}

// An explosion at close range: a sub thump that drops in pitch, a gritty
// burst (noise held in steps, so it crunches) closing down fast, and debris
// that rattles on for a moment.
std::vector<float> hit()
{
    std::vector<float> out(frames(0.55f));
    SynthRandom random(0xB00Fu);
    StateVariableFilter burst;
    StateVariableFilter rattle;
    rattle.setup(2400.0f, 0.5f);
    float phase = 0.0f;
    float held = 0.0f;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = secondsAt(i);
        const float hz = 42.0f + 150.0f * std::exp(-t / 0.035f);
        phase += hz / rate;
        if (phase >= 1.0f)
            phase -= 1.0f;
        const float thump = std::sin(twoPi * phase) * strike(t, 0.002f, 0.16f);

        if (i % 6 == 0)
            held = random.bipolar();
        if ((i & 15u) == 0)
            burst.setup(300.0f + 4500.0f * std::exp(-t / 0.05f), 0.3f);
        const float crunch = burst.process(held) * strike(t, 0.003f, 0.11f);

        const float grain = random.chance(0.03f * std::exp(-t / 0.15f)) ? random.bipolar() * 6.0f : 0.0f;
        const float debris = rattle.process(grain) * std::exp(-t / 0.2f);

        out[i] = std::tanh(1.6f * (1.1f * thump + 1.3f * crunch + 0.5f * debris));
    }
    return out;
}

// The spawners fire all the time, so their shots are short and quiet, and
// each family of patterns has its own voice.

// Straight patterns (line, multi-line, wave): a falling square "pew".
std::vector<float> shotStraight()
{
    std::vector<float> out(frames(0.09f));
    StateVariableFilter tone;
    tone.setup(2800.0f, 0.2f);
    float phase = 0.0f;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = secondsAt(i);
        phase += (440.0f + 520.0f * std::exp(-t / 0.025f)) / rate;
        if (phase >= 1.0f)
            phase -= 1.0f;
        const float square = phase < 0.5f ? 1.0f : -1.0f;
        out[i] = tone.process(square) * strike(t, 0.002f, 0.028f);
    }
    return out;
}

// Turning patterns (sweep, multi-sweep, spiral): a rounder note that bends
// upward with a wobble, like something swinging past.
std::vector<float> shotSweep()
{
    std::vector<float> out(frames(0.13f));
    float phase = 0.0f;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = secondsAt(i);
        const float wobble = 1.0f + 0.03f * std::sin(twoPi * 38.0f * t);
        phase += (520.0f + 300.0f * (1.0f - std::exp(-t / 0.04f))) * wobble / rate;
        if (phase >= 1.0f)
            phase -= 1.0f;
        const float triangle = 4.0f * std::fabs(phase - 0.5f) - 1.0f;
        const float octave = std::sin(twoPi * 2.0f * phase);
        out[i] = (triangle + 0.3f * octave) * strike(t, 0.006f, 0.045f);
    }
    return out;
}

// Aimed shots: two bright clicks a fourth apart, the sound of a lock-on.
std::vector<float> shotAimed()
{
    std::vector<float> out(frames(0.1f));
    StateVariableFilter tone;
    tone.setup(4200.0f, 0.25f);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = secondsAt(i);
        const float second = t - 0.032f;
        float value = std::sin(twoPi * 1320.0f * t) * strike(t, 0.001f, 0.012f);
        if (second > 0.0f)
            value += 0.9f * std::sin(twoPi * 1760.0f * second) * strike(second, 0.001f, 0.02f);
        out[i] = tone.process(value);
    }
    return out;
}

// Random bursts: a dry spit of noise with three grains at scattered pitches.
std::vector<float> shotScatter()
{
    std::vector<float> out(frames(0.08f));
    SynthRandom random(0x5CA7u);
    StateVariableFilter band;
    static const float grainStarts[3] = {0.0f, 0.014f, 0.031f};
    static const float grainHz[3] = {2600.0f, 1700.0f, 3400.0f};
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = secondsAt(i);
        float envelope = 0.0f;
        int grain = 0;
        for (int g = 0; g < 3; ++g) {
            if (t >= grainStarts[g]) {
                envelope = strike(t - grainStarts[g], 0.001f, 0.01f + 0.004f * static_cast<float>(g));
                grain = g;
            }
        }
        if ((i & 15u) == 0)
            band.setup(grainHz[grain], 0.6f);
        band.process(random.bipolar());
        out[i] = band.band() * envelope;
    }
    return out;
}

// Menu focus moving: a soft, woody tick.
std::vector<float> menuMove()
{
    return chime(0.05f, {{1.0f, 1900.0f, 0.0015f, 0.006f}, {0.6f, 950.0f, 0.0015f, 0.012f}});
}

// A deflect: a bright metallic ping, two inharmonic partials struck at once,
// over a short swish of noise that rises as the bullet is sent back.
std::vector<float> deflect()
{
    std::vector<float> out(frames(0.22f));
    SynthRandom random(0xDEF1u);
    StateVariableFilter swish;
    const std::vector<Partial> metal = {
        {1.0f, 1560.0f, 0.001f, 0.06f}, {0.55f, 2710.0f, 0.001f, 0.035f}, {0.35f, 780.0f, 0.002f, 0.09f}};
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = secondsAt(i);
        const float ping = struck(metal, t);
        if ((i & 15u) == 0)
            swish.setup(900.0f + 5000.0f * std::min(1.0f, t / 0.08f), 0.5f);
        const float air = swish.process(random.bipolar()) * strike(t, 0.004f, 0.04f);
        out[i] = std::tanh(1.2f * (ping + 0.6f * air));
    }
    return out;
}

// A graze: a soft, short wooden tick, low enough to sit under the shots.
std::vector<float> graze()
{
    return chime(0.04f, {{1.0f, 2600.0f, 0.0008f, 0.004f}, {0.5f, 1300.0f, 0.0008f, 0.008f}});
}

// The count before a match, on 3, 2 and 1: a clear, round beep (A5 with a
// soft octave), short enough to leave a gap before the next number.
std::vector<float> countdownTick()
{
    return chime(0.2f, {{1.0f, 880.0f, 0.004f, 0.07f}, {0.25f, 1760.0f, 0.004f, 0.04f}});
}

// GO: the beep an octave up with a fifth over it, held longer and brighter.
std::vector<float> countdownGo()
{
    std::vector<float> out = chime(
        0.5f, {{1.0f, 1760.0f, 0.005f, 0.2f}, {0.6f, 2637.0f, 0.005f, 0.2f}, {0.3f, 880.0f, 0.005f, 0.3f}});
    for (float& sample : out)
        sample = std::tanh(1.3f * sample);
    return out;
}

// A button pressed: two quick rising notes, a fifth apart.
std::vector<float> menuConfirm()
{
    std::vector<float> out(frames(0.17f));
    Patch blip;
    blip.wave = Wave::Square;
    blip.wave2 = Wave::Triangle;
    blip.mix2 = 0.8f;
    blip.octave2 = 1;
    blip.attack = 0.002f;
    blip.decay = 0.05f;
    blip.sustain = 0.5f;
    blip.release = 0.05f;
    blip.cutoff = 2400.0f;
    blip.cutoffEnv = 2500.0f;
    blip.filterDecay = 0.04f;
    blip.resonance = 0.2f;
    std::vector<float> note;
    const std::size_t second = frames(0.065f);
    for (const auto& [start, midi] : {std::pair<std::size_t, int>{0, 83}, {second, 90}}) {
        const std::size_t count = renderNote(blip, midiToHz(static_cast<float>(midi)), frames(0.05f), 1.0f, note);
        for (std::size_t i = 0; i < count && start + i < out.size(); ++i)
            out[start + i] += note[i];
    }
    return out;
}

// The results: the music's lead, pad and bass play the victory cadence of a
// minor key, F and G into a bright A major, over a kick and a crash, then
// the room rings out.
std::vector<float> resultsFanfare()
{
    const float beat = 60.0f / 150.0f;
    const std::size_t total = frames(2.8f);
    StereoBuffer dry(total);
    std::vector<float> room(total, 0.0f);
    std::vector<float> note;
    auto play = [&](const Patch& patch, int midi, float at, float length, float velocity, float pan) {
        const std::size_t start = frames(at);
        const std::size_t count = renderNote(patch, midiToHz(static_cast<float>(midi)), frames(length), velocity, note);
        dry.addPanned(note, count, start, 1.0f, pan);
        addScaled(room, note, count, start, patch.reverbSend);
    };

    Patch lead = leadSynth();
    lead.gain = 0.3f;
    lead.vibratoDelay = 0.35f;
    lead.reverbSend = 0.4f;
    Patch pad = padSynth();
    pad.attack = 0.02f;
    pad.release = 0.5f;
    pad.gain = 0.11f;
    const Patch bass = bassSynth();

    // Two short stabs on F and on G, then the long A major chord.
    struct Chord {
        float at;
        float length;
        int root;  // bass note
        std::vector<int> tones;
        int top;  // the lead's note
    };
    const float held = 3.0f * beat;
    const std::vector<Chord> chords = {
        {0.0f, 0.4f * beat, 41, {57, 60, 65}, 72},        {0.5f * beat, 0.4f * beat, 41, {57, 60, 65}, 72},
        {1.0f * beat, 0.4f * beat, 43, {59, 62, 67}, 74}, {1.5f * beat, 0.4f * beat, 43, {59, 62, 67}, 74},
        {2.0f * beat, held, 45, {57, 61, 64, 69}, 76},
    };
    for (const Chord& chord : chords) {
        play(bass, chord.root, chord.at, chord.length, 1.0f, 0.0f);
        for (std::size_t i = 0; i < chord.tones.size(); ++i) {
            const float place = 2.0f * static_cast<float>(i) / static_cast<float>(chord.tones.size() - 1) - 1.0f;
            play(pad, chord.tones[i], chord.at, chord.length, 1.0f, 0.5f * place);
        }
        play(lead, chord.top, chord.at, chord.length, 1.0f, 0.05f);
        play(lead, chord.top - 12, chord.at, chord.length, 0.45f, -0.1f);
    }
    // A run up the A major chord over the held note lifts the end.
    const int run[4] = {69, 73, 76, 81};
    for (int i = 0; i < 4; ++i)
        play(lead, run[i] + 12, 2.0f * beat + 0.5f * beat * static_cast<float>(i + 1), 0.4f * beat,
             0.3f + 0.05f * static_cast<float>(i), i % 2 == 0 ? 0.35f : -0.35f);

    const DrumKit kit(0xFA4Fu, 0.6f);
    auto drum = [&](Drum which, float at, float gain) {
        const std::vector<float>& sound = kit.sound(which);
        dry.addPanned(sound, sound.size(), frames(at), gain, 0.0f);
        addScaled(room, sound, sound.size(), frames(at), 0.25f * gain);
    };
    for (const Chord& chord : chords)
        drum(Drum::Kick, chord.at, 0.6f);
    drum(Drum::Snare, 1.5f * beat, 0.4f);
    drum(Drum::Snare, 1.75f * beat, 0.5f);
    drum(Drum::Crash, 2.0f * beat, 0.5f);

    // The room treats its input as a loop; the tail has died away long before
    // it would wrap to the start.
    addLoopedReverb(room, dry, 0.7f, 0.5f);
    std::vector<float> out(total);
    for (std::size_t i = 0; i < total; ++i)
        out[i] = 0.5f * (dry.left[i] + dry.right[i]);
    return out;
}

}  // namespace

std::vector<SoundEffect> gameSoundEffects()
{
    struct Recipe {
        const char* file;
        std::vector<float> (*render)();
        float peakDb;
        float fadeIn;  // seconds
        float fadeOut;
    };
    // The hit is the loudest thing in the game, the shots sit far below
    // everything else because dozens of them fire every second.
    static const Recipe recipes[] = {
        {"Effects/dash.wav", dash, -6.0f, 0.004f, 0.03f},
        {"Effects/hit.wav", hit, -1.5f, 0.001f, 0.05f},
        {"Effects/shot-straight.wav", shotStraight, -15.0f, 0.002f, 0.015f},
        {"Effects/shot-sweep.wav", shotSweep, -15.0f, 0.002f, 0.02f},
        {"Effects/shot-aimed.wav", shotAimed, -15.0f, 0.001f, 0.015f},
        {"Effects/shot-scatter.wav", shotScatter, -16.0f, 0.001f, 0.015f},
        {"Effects/menu-move.wav", menuMove, -14.0f, 0.001f, 0.015f},
        {"Effects/menu-confirm.wav", menuConfirm, -8.0f, 0.001f, 0.02f},
        {"Effects/results-fanfare.wav", resultsFanfare, -1.5f, 0.002f, 0.6f},
        {"Effects/deflect.wav", deflect, -5.0f, 0.001f, 0.03f},
        {"Effects/graze.wav", graze, -17.0f, 0.0005f, 0.01f},
        {"Effects/countdown-tick.wav", countdownTick, -6.0f, 0.002f, 0.03f},
        {"Effects/countdown-go.wav", countdownGo, -4.0f, 0.002f, 0.08f},
    };
    std::vector<SoundEffect> effects;
    for (const Recipe& recipe : recipes) {
        SoundEffect effect{recipe.file, recipe.peakDb, recipe.render()};
        finish(effect.samples, recipe.peakDb, recipe.fadeIn, recipe.fadeOut);
        effects.push_back(std::move(effect));
    }
    return effects;
}

bool writeSoundEffects(const std::string& assets)
{
    const std::string folder = assets + "Audio/Effects/";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "assetgen: cannot create %s: %s\n", folder.c_str(), error.message().c_str());
        return false;
    }
    bool ok = true;
    for (const SoundEffect& effect : gameSoundEffects()) {
        std::string failure;
        if (!writeWav(assets + "Audio/" + effect.file, effect.samples, failure)) {
            std::fprintf(stderr, "assetgen: %s\n", failure.c_str());
            ok = false;
            continue;
        }
        std::printf("assetgen: Audio/%s %.2f s, peak %.1f dBFS\n", effect.file.c_str(),
                    static_cast<double>(effect.samples.size()) / sampleRate, static_cast<double>(effect.peakDb));
    }
    return ok;
}
