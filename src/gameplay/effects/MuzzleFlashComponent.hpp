#pragma once

#include "render/EffectMesh.hpp"
#include "render/RenderComponent.hpp"

#include <SFML/System/Vector2.hpp>

#include <cstddef>

class SoundEffects;
class SpawnerController;
enum class SoundEffect : std::size_t;

// The flash at a spawner's mouth when it fires, and the shot's sound (one
// sound for each family of patterns). A flash starts at most three times a
// second whatever the rate of fire, so a fast spawner glows instead of
// strobing; every volley still sounds, as far as the sound voices allow.
// Needs the object's SpawnerController.
class MuzzleFlashComponent : public RenderComponent {
public:
    // Seconds a flash lasts, and the least time from one flash's start to the next.
    static constexpr float flashLife = 0.16f;
    static constexpr float flashSpacing = 0.34f;

    MuzzleFlashComponent(int layer, std::shared_ptr<GameObject> gameObject);

    // Finds the controller and where bullets leave the spawner (the middle of
    // a pooled bullet placed on it); false, logged, without the controller.
    bool init() override;
    void update(float deltaTime) override;
    void respawn() override;
    void draw(sf::RenderTarget& window) override;
    void addTo(SpriteBatch& batch, sf::RenderTarget& window) override;

    // 0 (dark) to 1 (a flash just began).
    float brightness() const;
    // The sound a pattern id fires with.
    static SoundEffect shotSound(int pattern);

private:
    SpawnerController* controller = nullptr;
    SoundEffects* sounds = nullptr;
    sf::Vector2f mouthOffset;       // from the object's position
    unsigned long seenBullets = 0;  // the controller's bulletsFired, last update
    float sinceFlash = 1000.f;      // seconds since the last flash began
    EffectMesh mesh;
};
