#include "gameplay/effects/MuzzleFlashComponent.hpp"

#include "audio/SoundEffects.hpp"
#include "core/Debug.hpp"
#include "gameplay/BulletFamily.hpp"
#include "gameplay/SpawnerController.hpp"
#include "objects/GameObject.hpp"
#include "objects/GameObjectManager.hpp"
#include "render/SpriteBatch.hpp"
#include "render/SpriteComponent.hpp"

#include <SFML/Graphics/RenderTarget.hpp>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr float glowRadius = 20.f;  // pixels
constexpr float coneLength = 30.f;
constexpr float coneWidth = 9.f;
constexpr int glowSegments = 16;
const sf::Color hot(255, 226, 170);

}  // namespace

MuzzleFlashComponent::MuzzleFlashComponent(int layer, std::shared_ptr<GameObject> gameObject)
    : RenderComponent(layer, std::move(gameObject))
    , mesh(glowSegments * 2 + 2)
{
}

bool MuzzleFlashComponent::init()
{
    const auto spawner = gameObject->getComponent<SpawnerController>();
    if (!spawner) {
        Debug::log<MuzzleFlashComponent>(gameObject->name
                                             + " has no SpawnerController to flash for; the factory "
                                               "adds one to every spawner",
                                         LogLevel::Error);
        return false;
    }
    controller = spawner.get();
    sounds = SoundEffects::instance();
    seenBullets = controller->bulletsFired;
    // A bullet is placed with its top-left corner on the spawner.
    mouthOffset = {0.f, 0.f};
    const auto& bullets = GameObjectManager::instance()->bullets;
    if (!bullets.empty()) {
        if (const auto sprite = bullets.front()->getComponent<SpriteComponent>())
            mouthOffset = sprite->halfSize;
    }
    return true;
}

SoundEffect MuzzleFlashComponent::shotSound(int pattern)
{
    switch (bulletFamilyOf(pattern)) {
    case BulletFamily::Sweep:
        return SoundEffect::ShotSweep;
    case BulletFamily::Aimed:
        return SoundEffect::ShotAimed;
    case BulletFamily::Scatter:
        return SoundEffect::ShotScatter;
    case BulletFamily::Straight:
        break;
    }
    return SoundEffect::ShotStraight;
}

void MuzzleFlashComponent::update(float deltaTime)
{
    if (!controller)
        return;
    sinceFlash += deltaTime;
    if (controller->bulletsFired == seenBullets)
        return;
    seenBullets = controller->bulletsFired;
    sounds->play(shotSound(controller->firedPattern));
    if (sinceFlash >= flashSpacing)
        sinceFlash = 0.f;
}

void MuzzleFlashComponent::respawn()
{
    sinceFlash = 1000.f;
    if (controller)
        seenBullets = controller->bulletsFired;
}

float MuzzleFlashComponent::brightness() const
{
    if (sinceFlash >= flashLife)
        return 0.f;
    const float left = 1.f - sinceFlash / flashLife;
    return left * left;
}

void MuzzleFlashComponent::draw(sf::RenderTarget& window)
{
    const float light = brightness();
    if (light <= 0.f || !controller)
        return;
    mesh.clear();
    const sf::Vector2f mouth = gameObject->getPosition() + mouthOffset;
    const sf::Uint8 alpha = static_cast<sf::Uint8>(210.f * light);
    const sf::Color clear(hot.r, hot.g, hot.b, 0);
    mesh.addGlow(mouth, glowRadius * (0.7f + 0.3f * light), sf::Color(hot.r, hot.g, hot.b, alpha), clear, glowSegments);

    const sf::Vector2f facing = controller->direction;
    const float length = std::sqrt(facing.x * facing.x + facing.y * facing.y);
    if (length > 0.f) {
        const sf::Vector2f along = facing / length;
        const sf::Vector2f side(-along.y, along.x);
        mesh.addTriangle(sf::Vertex(mouth + side * coneWidth, sf::Color(hot.r, hot.g, hot.b, alpha)),
                         sf::Vertex(mouth - side * coneWidth, sf::Color(hot.r, hot.g, hot.b, alpha)),
                         sf::Vertex(mouth + along * coneLength, clear));
    }
    mesh.draw(window, sf::BlendAdd);
}

void MuzzleFlashComponent::addTo(SpriteBatch& batch, sf::RenderTarget& window)
{
    if (brightness() <= 0.f)
        return;
    batch.flush(window);
    draw(window);
}
