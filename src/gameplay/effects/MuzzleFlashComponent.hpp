#pragma once

#include "render/EffectMesh.hpp"
#include "render/RenderComponent.hpp"

#include <SFML/System/Vector2.hpp>

#include <cstddef>

class SoundEffects;
class SpawnerController;
enum class SoundEffect : std::size_t;

// What a spawner shows and sounds around its volleys. Before each one it
// charges: over the last tellTime seconds a ring in the colour of the
// pattern's family grows and brightens around its mouth, and before an
// aimed volley a thin warning line points from the mouth along the course
// the shot will take. A spawner firing faster than three times a second
// holds a steady charge instead of pulsing. At the volley, a flash at the
// mouth and the shot's sound (one for each family); a flash starts at most
// three times a second whatever the rate of fire, so a fast spawner glows
// instead of strobing; every volley still sounds, as far as the sound
// voices allow. Needs the object's SpawnerController.
class MuzzleFlashComponent : public RenderComponent {
public:
    // Seconds a flash lasts, and the least time from one flash's start to the next.
    static constexpr float flashLife = 0.16f;
    static constexpr float flashSpacing = 0.34f;
    // Seconds of warning before a volley.
    static constexpr float tellTime = 0.4f;
    static constexpr float warningLength = 600.f;  // pixels, at most; never past the target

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
    // 0 while no volley is due within tellTime, rising evenly to 1 as it
    // comes; a steady 1 for a spawner firing faster than a flash may.
    float charge() const;
    // Whether an aimed volley is due within tellTime, and then where the
    // warning line starts (the mouth), its unit direction and its length.
    bool warning(sf::Vector2f& from, sf::Vector2f& direction, float& length) const;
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
