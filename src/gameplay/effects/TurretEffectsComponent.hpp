#pragma once

#include "render/EffectMesh.hpp"
#include "render/EffectRandom.hpp"
#include "render/RenderComponent.hpp"
#include "render/SparkPool.hpp"

#include <SFML/System/Vector2.hpp>

#include <cstddef>

class SoundEffects;
class TurretComponent;

// What the turrets show: each placed turret as a dark dome on its wall with
// a rim and a barrel in its owner's colour, and a reload arc that fills over
// the reload; each shot as a bright core in a ring of the owner's colour;
// a puff of sparks where a shot met a ship. A shot fired sounds. Everything
// from room taken at construction. Needs the object's TurretComponent.
class TurretEffectsComponent : public RenderComponent {
public:
    static constexpr std::size_t sparkCount = 64;
    static constexpr std::size_t sparksPerBurst = 12;

    TurretEffectsComponent(int layer, std::shared_ptr<GameObject> gameObject);

    // False, with an error in the log, without a TurretComponent.
    bool init() override;
    void update(float deltaTime) override;
    // No sparks at the start of a match.
    void respawn() override;
    void draw(sf::RenderTarget& window) override;
    void addTo(SpriteBatch& batch, sf::RenderTarget& window) override;

    std::size_t liveSparks() const;

private:
    TurretComponent* turrets = nullptr;
    SoundEffects* sounds = nullptr;
    unsigned long seenFired = 0;
    unsigned long seenBursts = 0;
    SparkPool sparks;
    EffectRandom random;
    EffectMesh mesh;
};
