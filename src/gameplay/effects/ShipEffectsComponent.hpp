#pragma once

#include "gameplay/effects/ShipColours.hpp"
#include "render/EffectMesh.hpp"
#include "render/RenderComponent.hpp"

#include <SFML/Graphics/Sprite.hpp>

#include <array>
#include <cstddef>

class PlayerController;
class SoundEffects;
class SpriteComponent;

// What a ship shows besides its sprite, drawn just under it: the dash
// cooldown ring that fills while the dash recharges and flashes once when the
// dash is ready again, fading after-images (brighter while the ship is
// untouchable) and a whoosh when it dashes, and a thruster flame that
// flickers gently while it moves. A shielded ship's sprite pulses. Needs the
// object's PlayerController and SpriteComponent.
class ShipEffectsComponent : public RenderComponent {
public:
    ShipEffectsComponent(int layer, std::shared_ptr<GameObject> gameObject);

    // Finds the controller and the sprite and takes the ship's colours;
    // false, with an error in the log, when either is missing.
    bool init() override;
    void update(float deltaTime) override;
    // No trail and no flame at the start of a match.
    void respawn() override;
    void draw(sf::RenderTarget& window) override;
    void addTo(SpriteBatch& batch, sf::RenderTarget& window) override;

    // The ring's fill: 0 right after a dash, 1 when the next one is ready.
    float ringFill() const;
    // After-images on show, and how many of them are the bright kind.
    std::size_t afterImages() const;
    std::size_t brightAfterImages() const;
    // Whether the ring shows its "ready" flash.
    bool readyFlashing() const;
    // The flame's strength, 0 (none) to 1; follows movement smoothly.
    float flameStrength() const { return flame; }
    // Length in pixels of the flame this frame: its gentle flicker.
    float flameLength() const;

    static constexpr std::size_t ghostCount = 8;

private:
    struct Ghost {
        sf::Sprite sprite;
        float age = 0.f;  // seconds
        bool shown = false;
        bool bright = false;  // taken while the ship was untouchable
    };

    void startDash();
    void captureGhost();
    void setShipAlpha(float alpha);
    void buildRing(sf::Vector2f centre);
    void buildFlame(sf::Vector2f centre, float degrees);

    PlayerController* controller = nullptr;
    SpriteComponent* ship = nullptr;
    SoundEffects* sounds = nullptr;
    ShipColours colours;
    float radius = 16.f;        // pixels, the larger half side of the sprite
    float clock = 0.f;          // seconds; drives the flicker
    float lastSeenDash = 0.f;   // the controller's timeSinceDash one update ago
    float sinceDash = 1000.f;   // seconds since the dash this component saw
    float sinceGhost = 0.f;     // seconds since the last after-image was taken
    float sinceReady = 1000.f;  // seconds since the cooldown last ended
    bool shieldShown = false;   // the sprite's alpha is the shield's pulse
    float flame = 0.f;          // 0..1
    std::array<Ghost, ghostCount> ghosts;
    std::size_t nextGhost = 0;
    EffectMesh ring;
    EffectMesh flameMesh;
};
