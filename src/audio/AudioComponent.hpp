#pragma once

#include "objects/Component.hpp"

#include <SFML/Audio/Music.hpp>

#include <memory>
#include <vector>

// The jukebox: plays one track at a time and picks the next at random when
// the current one's length has elapsed.
class AudioComponent : public Component {
public:
    explicit AudioComponent(std::shared_ptr<GameObject> gameObject);
    ~AudioComponent() override;

    void addTrack(std::shared_ptr<sf::Music> track);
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
};
