#pragma once

#include "objects/Component.hpp"

#include <SFML/Audio/Music.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

// The jukebox: plays one track at a time and, when the current one's length
// has elapsed, goes on to the next of a shuffled round of all tracks. Every
// start of the game shuffles differently; no track plays twice in a row, also
// where one round ends and the next begins (unless there is only one track).
class AudioComponent : public Component {
public:
    explicit AudioComponent(std::shared_ptr<GameObject> gameObject);
    ~AudioComponent() override;

    void addTrack(std::shared_ptr<sf::Music> track);
    // Makes the shuffled order repeatable, for tests. The jukebox has its own
    // generator, seeded from the clock and the system's random source, so it
    // neither repeats from one start to the next nor changes what the game's
    // generator (GameRandom) hands the spawners.
    void seedShuffle(std::uint32_t seed);
    // Clamped to 0..100, set on every track.
    void setVolume(float volume);
    // Sets the settings' `volume` on every track: at start-up and whenever
    // the options screen's slider changes it.
    void applyVolumeSetting();
    void setLoop(bool loop);
    void update(float deltaTime) override;

    unsigned int current = 0;
    std::vector<std::shared_ptr<sf::Music>> tracks;
    float duration = 0.f;  // seconds
    float elapsed = 0.f;   // seconds

private:
    // The next track of the round; shuffles a new round when this one is used up.
    unsigned int nextTrack();
    void shuffleRound();

    std::mt19937 shuffler;
    std::vector<unsigned int> round;  // a permutation of the track indices, grown by addTrack
    std::size_t played = 0;           // tracks of `round` already chosen; a full count starts a new round
    bool chosen = false;              // a track has been chosen since the start
};
