#pragma once

#include <SFML/Audio/Sound.hpp>
#include <SFML/Audio/SoundBuffer.hpp>
#include <SFML/System/Clock.hpp>

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

// Every sound effect the game plays.
enum class SoundEffect : std::size_t {
    Dash,
    Hit,
    ShotStraight,  // line, multi-line and wave patterns
    ShotSweep,     // sweep, multi-sweep and spiral patterns
    ShotAimed,
    ShotScatter,  // the random pattern
    MenuMove,     // the pointer (or the focus) moves onto a button
    MenuConfirm,  // a button is pressed
    ResultsFanfare,
    Deflect,        // a bullet turned back
    Graze,          // a bullet passed close by
    CountdownTick,  // 3, 2 and 1 before a match
    CountdownGo,
};

// The one place sound effects are played from. Each effect has a few voices
// of its own, made once at start-up, which caps how many of it sound at once;
// playing needs no allocation. An effect whose samples were never attached
// (missing file, or no sound device) plays nothing, so a machine without
// audio simply attaches nothing.
class SoundEffects {
public:
    static constexpr std::size_t effectCount = 13;

    struct Kind {
        SoundEffect effect;
        const char* name;  // what play(name) takes
        const char* file;  // under the assets folder
        float gain;        // share of the effects volume, 0..1
        std::size_t voices;
        // With every voice busy: true restarts the voice started longest ago,
        // false drops the new sound (the bullets' many shots).
        bool interrupts;
        // Seconds after a start in which a second start is dropped, so two
        // spawners firing in one frame do not double the shot.
        float minGap;
    };

    static SoundEffects* instance();
    // In SoundEffect order.
    static const std::array<Kind, effectCount>& kinds();
    // Empty for a name no effect carries.
    static const Kind* find(const std::string& name);

    // Gives the effect its samples and makes its voices at the current
    // volume; replaces what it had. A null buffer leaves the effect silent.
    void attach(SoundEffect effect, std::shared_ptr<sf::SoundBuffer> buffer);
    // Starts the effect on a free voice (see Kind::interrupts, Kind::minGap).
    void play(SoundEffect effect);
    // For screens that name their effect ("results-fanfare"); false when no
    // effect has that name. Looks the name up: not for every frame.
    bool play(const std::string& name);

    // 0..100, clamped; sets every voice at once.
    void setVolume(float value);
    // Sets the settings' `effects` volume: at start-up and whenever the
    // options screen's slider changes it.
    void applyVolumeSetting();
    float getVolume() const { return volume; }

    // Voices of the effect sounding now, voices it has, and the volume they
    // play at (0 without voices).
    std::size_t playing(SoundEffect effect) const;
    std::size_t voiceCount(SoundEffect effect) const;
    float voiceVolume(SoundEffect effect) const;
    // Stops every voice and lets go of every voice and buffer; the effects
    // are silent until attached again.
    void clear();

private:
    SoundEffects() = default;

    struct Channel {
        std::shared_ptr<sf::SoundBuffer> buffer;
        std::vector<sf::Sound> voices;
        std::size_t next = 0;  // the voice after the one started last
        bool started = false;
        sf::Time lastStart;
    };

    void applyVolume(Channel& channel, const Kind& kind) const;
    static void release(Channel& channel);

    std::array<Channel, effectCount> channels;
    float volume = 70.f;
    sf::Clock clock;  // only for Kind::minGap
};
