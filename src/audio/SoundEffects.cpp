/*
 * Keeps one channel of voices per effect and plays short sounds on them, following a fixed table
 * of files, gains, voice counts and gaps. An effect's numeric value picks both its table row and
 * its channel, so the two arrays run in step. attach fills a channel, play chooses one of its
 * voices, and clear or another attach empties it again. A channel without voices makes play return
 * early, so callers need not know what was loaded. Nothing here takes a lock; the channels, volume
 * and clock are plain shared state.
 */
#include "audio/SoundEffects.hpp"

#include "core/SettingsManager.hpp"

#include <cmath>
#include <utility>

namespace {

constexpr float minVolume = 0.f;
constexpr float maxVolume = 100.f;
// The shots come by the hundred in a full barrage: quiet, two voices a family.
constexpr float shotGain = 0.55f;
constexpr std::size_t shotVoices = 2;
// Seconds between two starts of one family: 0.04 allows about 25 a second, however many bullets
// are fired.
constexpr float shotGap = 0.04f;

// Rows are looked up by the effect's value, so their order must match the enum. A new effect needs
// its enumerator, effectCount and a row together: with too few rows the array still compiles, and
// find would meet a null name.
const std::array<SoundEffects::Kind, SoundEffects::effectCount> effectKinds = {{
    {SoundEffect::Dash, "dash", "Audio/Effects/dash.wav", 0.8f, 4, true, 0.f},
    {SoundEffect::Hit, "hit", "Audio/Effects/hit.wav", 1.f, 4, true, 0.f},
    {SoundEffect::ShotStraight, "shot-straight", "Audio/Effects/shot-straight.wav", shotGain, shotVoices, false,
     shotGap},
    {SoundEffect::ShotSweep, "shot-sweep", "Audio/Effects/shot-sweep.wav", shotGain, shotVoices, false, shotGap},
    {SoundEffect::ShotAimed, "shot-aimed", "Audio/Effects/shot-aimed.wav", shotGain, shotVoices, false, shotGap},
    {SoundEffect::ShotScatter, "shot-scatter", "Audio/Effects/shot-scatter.wav", shotGain, shotVoices, false, shotGap},
    {SoundEffect::MenuMove, "menu-move", "Audio/Effects/menu-move.wav", 0.7f, 2, true, 0.f},
    {SoundEffect::MenuConfirm, "menu-confirm", "Audio/Effects/menu-confirm.wav", 0.8f, 2, true, 0.f},
    {SoundEffect::ResultsFanfare, "results-fanfare", "Audio/Effects/results-fanfare.wav", 0.9f, 1, true, 0.f},
    // A parry can turn several bullets at once: one ping for them.
    {SoundEffect::Deflect, "deflect", "Audio/Effects/deflect.wav", 0.9f, 3, true, 0.05f},
    {SoundEffect::Graze, "graze", "Audio/Effects/graze.wav", 0.5f, 3, false, 0.03f},
    {SoundEffect::CountdownTick, "countdown-tick", "Audio/Effects/countdown-tick.wav", 0.8f, 1, true, 0.f},
    {SoundEffect::CountdownGo, "countdown-go", "Audio/Effects/countdown-go.wav", 0.9f, 1, true, 0.f},
}};

// Casts without a range check; each caller compares the result with effectCount before indexing.
std::size_t indexOf(SoundEffect effect)
{
    return static_cast<std::size_t>(effect);
}

}  // namespace

SoundEffects* SoundEffects::instance()
{
    // Built on the first call and kept until the program exits; clear() is the way to let go of
    // the audio objects earlier.
    static SoundEffects effects;
    return &effects;
}

const std::array<SoundEffects::Kind, SoundEffects::effectCount>& SoundEffects::kinds()
{
    return effectKinds;
}

const SoundEffects::Kind* SoundEffects::find(const std::string& name)
{
    for (const Kind& kind : effectKinds) {
        if (name == kind.name)
            return &kind;
    }
    return nullptr;
}

void SoundEffects::attach(SoundEffect effect, std::shared_ptr<sf::SoundBuffer> buffer)
{
    const std::size_t index = indexOf(effect);
    if (index >= effectCount)
        return;
    Channel& channel = channels[index];
    // The old voices must be gone before the buffer they point to is replaced below.
    release(channel);
    if (!buffer)
        return;
    channel.buffer = std::move(buffer);
    // Made at their final number: the voices are never copied or moved later.
    channel.voices = std::vector<sf::Sound>(effectKinds[index].voices);
    // A voice stores only a pointer to the samples; the channel's shared pointer keeps them alive.
    for (sf::Sound& voice : channel.voices)
        voice.setBuffer(*channel.buffer);
    // A new sf::Sound starts at volume 100, so without this it would ignore the current setting
    // until the next setVolume.
    applyVolume(channel, effectKinds[index]);
}

void SoundEffects::play(SoundEffect effect)
{
    const std::size_t index = indexOf(effect);
    if (index >= effectCount)
        return;
    Channel& channel = channels[index];
    const Kind& kind = effectKinds[index];
    if (channel.voices.empty())
        return;

    const sf::Time now = clock.getElapsedTime();
    // With a gap of 0.05, a start at 1.00 s drops a call at 1.03 and lets one at 1.06 through.
    // Dropped calls leave lastStart alone, so a steady stream still sounds. The started flag lets
    // the first sound pass, as lastStart then holds no real start.
    if (channel.started && kind.minGap > 0.f && (now - channel.lastStart).asSeconds() < kind.minGap)
        return;

    const std::size_t count = channel.voices.size();
    // count is no valid index, so it stands for "no free voice found".
    std::size_t chosen = count;
    for (std::size_t step = 0; step < count; ++step) {
        // Begins after the voice started last and wraps: with next 3 of 4 voices the order is 3,
        // 0, 1, 2.
        const std::size_t candidate = (channel.next + step) % count;
        if (channel.voices[candidate].getStatus() != sf::SoundSource::Playing) {
            chosen = candidate;
            break;
        }
    }
    if (chosen == count) {
        if (!kind.interrupts)
            return;
        chosen = channel.next % count;
    }

    sf::Sound& voice = channel.voices[chosen];
    // A paused voice counts as free above; stopping rewinds it, so it plays from the beginning
    // instead of resuming.
    voice.stop();
    voice.play();
    channel.next = (chosen + 1) % count;
    channel.started = true;
    channel.lastStart = now;
}

bool SoundEffects::play(const std::string& name)
{
    const Kind* kind = find(name);
    if (!kind)
        return false;
    // True means only that the name is known: the sound may still be dropped, or have no samples.
    play(kind->effect);
    return true;
}

void SoundEffects::setVolume(float value)
{
    // NaN fails every comparison and would slip past both limits, so it is tested by itself and
    // becomes 0.
    if (std::isnan(value) || value < minVolume)
        value = minVolume;
    else if (value > maxVolume)
        value = maxVolume;
    // Kept as well as applied, because attach reads it for voices made later.
    volume = value;
    for (std::size_t index = 0; index < effectCount; ++index)
        applyVolume(channels[index], effectKinds[index]);
}

void SoundEffects::applyVolumeSetting()
{
    setVolume(static_cast<float>(SettingsManager::instance()->effects));
}

void SoundEffects::applyVolume(Channel& channel, const Kind& kind) const
{
    // A volume of 70 with a gain of 0.55 plays at 38.5.
    for (sf::Sound& voice : channel.voices)
        voice.setVolume(volume * kind.gain);
}

std::size_t SoundEffects::playing(SoundEffect effect) const
{
    const std::size_t index = indexOf(effect);
    if (index >= effectCount)
        return 0;
    std::size_t sounding = 0;
    for (const sf::Sound& voice : channels[index].voices) {
        if (voice.getStatus() == sf::SoundSource::Playing)
            ++sounding;
    }
    return sounding;
}

std::size_t SoundEffects::voiceCount(SoundEffect effect) const
{
    const std::size_t index = indexOf(effect);
    return index < effectCount ? channels[index].voices.size() : 0;
}

float SoundEffects::voiceVolume(SoundEffect effect) const
{
    const std::size_t index = indexOf(effect);
    if (index >= effectCount || channels[index].voices.empty())
        return 0.f;
    // applyVolume gives all voices of a channel the same value, so the first speaks for the rest.
    return channels[index].voices.front().getVolume();
}

void SoundEffects::clear()
{
    for (Channel& channel : channels)
        release(channel);
}

void SoundEffects::release(Channel& channel)
{
    for (sf::Sound& voice : channel.voices)
        voice.stop();
    // Voices first: each one detaches from the buffer it plays.
    channel.voices.clear();
    channel.buffer.reset();
    // The volume is not reset here, so effects attached again come back at the level last set.
    channel.next = 0;
    channel.started = false;
}
