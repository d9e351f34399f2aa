#pragma once

#include "gameplay/effects/ShipColours.hpp"
#include "render/EffectMesh.hpp"
#include "render/EffectRandom.hpp"
#include "render/RenderComponent.hpp"
#include "render/SparkPool.hpp"

#include <SFML/System/Vector2.hpp>

#include <cstddef>

class DeflectComponent;
class GrazeComponent;
class SoundEffects;
class SpriteComponent;

// What a ship's deflect and grazes show: a bright ring at the deflect radius
// while the parry is open; the deflect cooldown as four arcs outside the
// dash ring that fill clockwise (the dash ring is one unbroken band); a spark
// and the deflect sound for every bullet turned; a small white spark and a
// soft tick for every graze of this ship (from the "Versus" object's
// GrazeComponent; without one, no graze is shown). All from room taken at
// construction. Needs the object's DeflectComponent and SpriteComponent.
class DeflectEffectsComponent : public RenderComponent {
public:
    static constexpr std::size_t sparkCount = 96;
    static constexpr std::size_t sparksPerDeflect = 10;
    static constexpr std::size_t sparksPerGraze = 4;

    DeflectEffectsComponent(int layer, std::shared_ptr<GameObject> gameObject);

    // Finds the deflect, the sprite and the grazes and takes the ship's
    // colours; false, with an error in the log, without deflect or sprite.
    bool init() override;
    // Sparks for what happened since the last update, then moves them.
    void update(float deltaTime) override;
    // No sparks at the start of a match.
    void respawn() override;
    void draw(sf::RenderTarget& window) override;
    void addTo(SpriteBatch& batch, sf::RenderTarget& window) override;

    std::size_t liveSparks() const;
    // The parry ring's strength, 0 (closed) to 1 (just opened).
    float parryGlow() const;

private:
    void spray(sf::Vector2f at, sf::Vector2f away, std::size_t count, sf::Color color, float speed);
    void buildRings(sf::Vector2f centre);
    // This ship's grazes counted so far; 0 without the grazes.
    unsigned long grazesSoFar() const;

    DeflectComponent* deflect = nullptr;
    GrazeComponent* graze = nullptr;
    SpriteComponent* ship = nullptr;
    SoundEffects* sounds = nullptr;
    ShipColours colours;
    float radius = 16.f;  // pixels, the larger half side of the sprite
    unsigned long seenDeflects = 0;
    unsigned long seenGrazes = 0;
    SparkPool sparks;
    EffectRandom random;
    EffectMesh rings;
    EffectMesh mesh;
};
