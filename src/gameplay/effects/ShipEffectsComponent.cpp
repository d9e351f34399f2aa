#include "gameplay/effects/ShipEffectsComponent.hpp"

#include "audio/SoundEffects.hpp"
#include "core/Debug.hpp"
#include "core/MathConstants.hpp"
#include "gameplay/PlayerController.hpp"
#include "objects/GameObject.hpp"
#include "render/SpriteBatch.hpp"
#include "render/SpriteComponent.hpp"

#include <SFML/Graphics/RenderTarget.hpp>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr int ringSegments = 40;
constexpr float ringGap = 3.f;    // pixels between the ship's edge and the ring
constexpr float ringWidth = 3.f;  // pixels
// Alpha of the ring's unfilled track, of its filled part, and of the full
// ring once the dash is ready; the filled part eases to the ready one.
constexpr float trackAlpha = 40.f;
constexpr float fillAlpha = 220.f;
constexpr float readyAlpha = 90.f;
constexpr float readyEase = 0.5f;  // seconds
// The moment the cooldown ends the ring flashes once: wider and white,
// fading over readyFlashTime.
constexpr float readyFlashTime = 0.3f;  // seconds
constexpr float readyFlashWidth = 4.f;  // pixels beyond the ring's width

// After-images: taken every ghostSpacing during the first ghostWindow of a
// dash, each fading over ghostLife.
constexpr float ghostWindow = 0.24f;
constexpr float ghostSpacing = 0.03f;
constexpr float ghostLife = 0.3f;
constexpr float ghostAlpha = 120.f;
// After-images taken while the ship is untouchable (the first part of a
// tight dash) are brighter, so everyone sees bullets will pass through it.
constexpr float untouchableGhostAlpha = 235.f;

// A shielded ship pulses twice a second (below three flashes a second)
// between these alphas.
constexpr float shieldPulse = 2.f;  // per second
constexpr float shieldLowAlpha = 60.f;

// The flame eases in and out (about 0.1 s) so tapping a key never blinks it;
// its length wavers by a few pixels at 2.2 and 2.9 Hz, below three times a
// second, and grows for a moment after a dash.
constexpr float flameEase = 10.f;  // per second
constexpr float flameBase = 9.f;   // pixels beyond the ship's tail
constexpr float flameWidth = 4.5f;
constexpr float dashFlame = 1.8f;
constexpr float dashFlameTime = 0.25f;

}  // namespace

ShipEffectsComponent::ShipEffectsComponent(int layer, std::shared_ptr<GameObject> gameObject)
    : RenderComponent(layer, std::move(gameObject))
    , ring(ringSegments * 4)
    , flameMesh(16)
{
}

bool ShipEffectsComponent::init()
{
    const auto playerController = gameObject->getComponent<PlayerController>();
    const auto sprite = gameObject->getComponent<SpriteComponent>();
    if (!playerController || !sprite) {
        Debug::log<ShipEffectsComponent>(gameObject->name
                                             + " needs a PlayerController and a SpriteComponent for its "
                                               "effects; the factory adds both to every player",
                                         LogLevel::Error);
        return false;
    }
    controller = playerController.get();
    ship = sprite.get();
    sounds = SoundEffects::instance();
    if (ship->sprite)
        colours = ShipColours::of(*ship->sprite);
    radius = std::max(ship->halfSize.x, ship->halfSize.y);
    lastSeenDash = controller->timeSinceDash;
    return true;
}

void ShipEffectsComponent::respawn()
{
    for (Ghost& ghost : ghosts)
        ghost.shown = false;
    flame = 0.f;
    sinceDash = 1000.f;
    sinceReady = 1000.f;
    if (controller)
        lastSeenDash = controller->timeSinceDash;
    setShipAlpha(255.f);
}

void ShipEffectsComponent::setShipAlpha(float alpha)
{
    if (ship && ship->sprite)
        ship->sprite->setColor(EffectMesh::withAlpha(sf::Color::White, alpha));
}

void ShipEffectsComponent::update(float deltaTime)
{
    if (!controller)
        return;
    clock += deltaTime;
    sinceDash += deltaTime;
    sinceReady += deltaTime;
    // timeSinceDash only grows, except when a dash sets it back to zero.
    const float cooldown = controller->dashCooldown;
    if (controller->timeSinceDash < lastSeenDash)
        startDash();
    else if (lastSeenDash < cooldown && controller->timeSinceDash >= cooldown)
        sinceReady = 0.f;
    lastSeenDash = controller->timeSinceDash;

    const float shieldLeft = controller->shieldTime();
    if (shieldLeft > 0.f) {
        const float pulse = 0.5f + 0.5f * std::cos(twoPi * shieldPulse * shieldLeft);
        setShipAlpha(shieldLowAlpha + (255.f - shieldLowAlpha) * pulse);
        shieldShown = true;
    } else if (shieldShown) {
        setShipAlpha(255.f);
        shieldShown = false;
    }

    for (Ghost& ghost : ghosts) {
        ghost.age += deltaTime;
        if (ghost.age >= ghostLife)
            ghost.shown = false;
    }
    sinceGhost += deltaTime;
    if (sinceDash < ghostWindow && sinceGhost >= ghostSpacing)
        captureGhost();

    const sf::Vector2f d = controller->direction;
    const float target = (d.x != 0.f || d.y != 0.f) ? 1.f : 0.f;
    flame += (target - flame) * std::min(1.f, deltaTime * flameEase);
}

void ShipEffectsComponent::startDash()
{
    sinceDash = 0.f;
    sinceGhost = ghostSpacing;
    sounds->play(SoundEffect::Dash);
}

void ShipEffectsComponent::captureGhost()
{
    if (!ship->sprite)
        return;
    Ghost& ghost = ghosts[nextGhost];
    nextGhost = (nextGhost + 1) % ghostCount;
    ghost.sprite = *ship->sprite;
    ghost.age = 0.f;
    ghost.shown = true;
    ghost.bright = controller->untouchable();
    sinceGhost = 0.f;
}

float ShipEffectsComponent::ringFill() const
{
    if (!controller || controller->dashCooldown <= 0.f)
        return 1.f;
    return std::clamp(controller->timeSinceDash / controller->dashCooldown, 0.f, 1.f);
}

std::size_t ShipEffectsComponent::afterImages() const
{
    return static_cast<std::size_t>(
        std::count_if(ghosts.begin(), ghosts.end(), [](const Ghost& ghost) { return ghost.shown; }));
}

std::size_t ShipEffectsComponent::brightAfterImages() const
{
    return static_cast<std::size_t>(
        std::count_if(ghosts.begin(), ghosts.end(), [](const Ghost& ghost) { return ghost.shown && ghost.bright; }));
}

bool ShipEffectsComponent::readyFlashing() const
{
    return sinceReady < readyFlashTime;
}

float ShipEffectsComponent::flameLength() const
{
    const float flicker = 1.f + 0.12f * std::sin(twoPi * 2.2f * clock) + 0.06f * std::sin(twoPi * 2.9f * clock + 1.3f);
    const float boost = sinceDash < dashFlameTime ? dashFlame : 1.f;
    return flameBase * flicker * boost * flame;
}

void ShipEffectsComponent::buildRing(sf::Vector2f centre)
{
    ring.clear();
    const float inner = radius + ringGap;
    const float outer = inner + ringWidth;
    const float fill = ringFill();
    if (fill < 1.f) {
        ring.addArc(centre, inner, outer, fill, 1.f - fill, EffectMesh::withAlpha(colours.light, trackAlpha),
                    ringSegments);
        ring.addArc(centre, inner, outer, 0.f, fill, EffectMesh::withAlpha(colours.light, fillAlpha), ringSegments);
        return;
    }
    const float ready = controller->timeSinceDash - controller->dashCooldown;
    const float ease = std::clamp(1.f - ready / readyEase, 0.f, 1.f);
    ring.addArc(centre, inner, outer, 0.f, 1.f,
                EffectMesh::withAlpha(colours.light, readyAlpha + (fillAlpha - readyAlpha) * ease), ringSegments);
    if (sinceReady < readyFlashTime) {
        const float flash = 1.f - sinceReady / readyFlashTime;
        ring.addArc(centre, inner - 1.f, outer + readyFlashWidth * flash, 0.f, 1.f,
                    EffectMesh::withAlpha(sf::Color::White, 255.f * flash), ringSegments);
    }
}

void ShipEffectsComponent::buildFlame(sf::Vector2f centre, float degrees)
{
    flameMesh.clear();
    const float length = flameLength();
    if (length < 0.5f)
        return;
    const float angle = degrees * twoPi / 360.f;
    // The ship faces up at rotation 0, so its tail points along (0, 1) turned.
    const sf::Vector2f back(-std::sin(angle), std::cos(angle));
    const sf::Vector2f side(std::cos(angle), std::sin(angle));
    const sf::Vector2f base = centre + back * (radius * 0.7f);
    const sf::Vector2f tip = base + back * (radius * 0.3f + length);
    const sf::Color hot(200, 232, 255, static_cast<sf::Uint8>(220.f * flame));
    const sf::Color cool(60, 140, 255, 0);
    flameMesh.addTriangle(sf::Vertex(base + side * flameWidth, hot), sf::Vertex(base - side * flameWidth, hot),
                          sf::Vertex(tip, cool));
    flameMesh.addGlow(base, flameWidth * 1.6f, EffectMesh::withAlpha(sf::Color(150, 200, 255), 120.f * flame),
                      sf::Color(60, 140, 255, 0), 10);
}

void ShipEffectsComponent::draw(sf::RenderTarget& window)
{
    if (!controller || !ship)
        return;
    const sf::Vector2f centre = gameObject->getPosition() + ship->halfSize;
    buildRing(centre);
    ring.draw(window, sf::BlendAlpha);

    for (std::size_t i = 0; i < ghostCount; ++i) {
        // Oldest first, so newer after-images lie on top.
        Ghost& ghost = ghosts[(nextGhost + i) % ghostCount];
        if (!ghost.shown)
            continue;
        const float alpha = ghost.bright ? untouchableGhostAlpha : ghostAlpha;
        ghost.sprite.setColor(EffectMesh::withAlpha(colours.light, alpha * (1.f - ghost.age / ghostLife)));
        window.draw(ghost.sprite);
    }

    buildFlame(centre, gameObject->getRotation());
    flameMesh.draw(window, sf::BlendAdd);
}

void ShipEffectsComponent::addTo(SpriteBatch& batch, sf::RenderTarget& window)
{
    batch.flush(window);
    draw(window);
}
