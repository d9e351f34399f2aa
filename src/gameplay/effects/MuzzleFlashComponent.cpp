/*
 * Turns the spawner controller's state into light and sound. On update, a change in the
 * controller's shot count plays the shot's sound and, when enough time has passed, restarts the
 * flash timer. Brightness comes from that timer and charge from the controller's countdown, and
 * draw rebuilds one mesh from both, so no charge or warning shape is kept between frames. A
 * successful init has to come first, since it supplies the controller, the sounds and the mouth
 * offset.
 */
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
// The charge ring grows from ringFrom to ringTo pixels around the mouth.
constexpr float ringFrom = 5.f;
constexpr float ringTo = 15.f;
constexpr float ringWidth = 2.5f;
constexpr int ringSegments = 24;
constexpr float chargeGlow = 18.f;   // pixels
constexpr float warningWidth = 1.f;  // half of the line's width, pixels
constexpr int aimingPattern = 3;

}  // namespace

MuzzleFlashComponent::MuzzleFlashComponent(int layer, std::shared_ptr<GameObject> gameObject)
    : RenderComponent(layer, std::move(gameObject))
    // The flash's glow and cone, the charge's glow and ring, the warning line.
    , mesh(glowSegments * 2 + 2 + ringSegments * 2 + 2)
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
    // A plain pointer that does not keep the controller alive, so the controller must last as long
    // as this component uses it.
    controller = spawner.get();
    sounds = SoundEffects::instance();
    // Starting from the current count keeps shots fired before init from sounding on the first
    // update.
    seenBullets = controller->bulletsFired;
    // A bullet is placed with its top-left corner on the spawner.
    mouthOffset = {0.f, 0.f};
    const auto& bullets = GameObjectManager::instance()->bullets;
    // With an empty pool, or a first bullet without a sprite, the mouth stays at the object's
    // position. The first bullet's size stands for all of them.
    if (!bullets.empty()) {
        if (const auto sprite = bullets.front()->getComponent<SpriteComponent>())
            mouthOffset = sprite->halfSize;
    }
    return true;
}

SoundEffect MuzzleFlashComponent::shotSound(int pattern)
{
    // Straight leaves the switch for the shared return, so a value outside the listed families
    // also gets that sound.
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
    // Only a change counts, not its size: a count that rises by several between two updates gives
    // one sound.
    if (controller->bulletsFired == seenBullets)
        return;
    seenBullets = controller->bulletsFired;
    sounds->play(shotSound(controller->firedPattern));
    // The timer keeps running when a volley comes too early. With volleys every 0.2 s, the one at
    // 0.2 s starts no flash and the one at 0.4 s does.
    if (sinceFlash >= flashSpacing)
        sinceFlash = 0.f;
}

void MuzzleFlashComponent::respawn()
{
    // Far beyond both flashLife and flashSpacing, so the mouth is dark and the next volley may
    // flash at once.
    sinceFlash = 1000.f;
    if (controller)
        seenBullets = controller->bulletsFired;
}

float MuzzleFlashComponent::brightness() const
{
    if (sinceFlash >= flashLife)
        return 0.f;
    const float left = 1.f - sinceFlash / flashLife;
    // Squaring makes the light drop quickly at first: halfway through, at 0.08 s, it is 0.25
    // rather than 0.5.
    return left * left;
}

float MuzzleFlashComponent::charge() const
{
    if (!controller)
        return 0.f;
    // Volleys closer together than a flash may come: a steady glow.
    if (controller->fireInterval < flashSpacing && controller->secondsToNextShot() < tellTime)
        return 1.f;
    const float left = controller->secondsToNextShot();
    if (left >= tellTime)
        return 0.f;
    // With 0.1 s left this gives 1 - 0.1 / 0.4 = 0.75.
    return 1.f - left / tellTime;
}

// The three outputs are written only when this returns true.
bool MuzzleFlashComponent::warning(sf::Vector2f& from, sf::Vector2f& direction, float& length) const
{
    if (!controller || controller->pattern != aimingPattern || charge() <= 0.f)
        return false;
    sf::Vector2f course;
    if (!controller->aimedCourse(course))
        return false;
    const float size = std::sqrt(course.x * course.x + course.y * course.y);
    // Refuses a zero course, which has no direction to divide out, and also NaN, which a plain
    // `size <= 0` test would let through.
    if (!(size > 0.f))
        return false;
    from = gameObject->getPosition() + mouthOffset;
    direction = course / size;
    // Read only after aimedCourse has succeeded. The line is as long as the distance between the
    // two positions, capped: 250 pixels away gives 250, 900 gives 600.
    const sf::Vector2f toTarget = controller->target->getPosition() - gameObject->getPosition();
    length = std::min(warningLength, std::sqrt(toTarget.x * toTarget.x + toTarget.y * toTarget.y));
    return true;
}

void MuzzleFlashComponent::draw(sf::RenderTarget& window)
{
    if (!controller)
        return;
    mesh.clear();
    const sf::Vector2f mouth = gameObject->getPosition() + mouthOffset;

    const float charged = charge();
    if (charged > 0.f) {
        const sf::Color colour = bulletFamilyColour(bulletFamilyOf(controller->pattern));
        mesh.addGlow(mouth, chargeGlow * (0.5f + 0.5f * charged), EffectMesh::withAlpha(colour, 120.f * charged),
                     EffectMesh::withAlpha(colour, 0.f), glowSegments);
        // At half charge the ring runs from 10 to 12.5 pixels with alpha 165.
        const float radius = ringFrom + (ringTo - ringFrom) * charged;
        mesh.addArc(mouth, radius, radius + ringWidth, 0.f, 1.f, EffectMesh::withAlpha(colour, 90.f + 150.f * charged),
                    ringSegments);
        sf::Vector2f from;
        sf::Vector2f along;
        float length = 0.f;
        if (warning(from, along, length)) {
            const sf::Vector2f side(-along.y * warningWidth, along.x * warningWidth);
            const sf::Vector2f to = from + along * length;
            const sf::Color near = EffectMesh::withAlpha(colour, 70.f + 130.f * charged);
            const sf::Color far = EffectMesh::withAlpha(colour, 0.f);
            // The two triangles share a diagonal and form one strip that fades to nothing at the
            // target end.
            mesh.addTriangle(sf::Vertex(from + side, near), sf::Vertex(from - side, near), sf::Vertex(to + side, far));
            mesh.addTriangle(sf::Vertex(from - side, near), sf::Vertex(to - side, far), sf::Vertex(to + side, far));
        }
    }

    const float light = brightness();
    if (light > 0.f) {
        const sf::Uint8 alpha = static_cast<sf::Uint8>(210.f * light);
        // Same colour at zero alpha, so the edges fade without shifting hue.
        const sf::Color clear(hot.r, hot.g, hot.b, 0);
        mesh.addGlow(mouth, glowRadius * (0.7f + 0.3f * light), sf::Color(hot.r, hot.g, hot.b, alpha), clear,
                     glowSegments);
        const sf::Vector2f facing = controller->direction;
        const float length = std::sqrt(facing.x * facing.x + facing.y * facing.y);
        // A controller without a direction still gets the glow, but no cone.
        if (length > 0.f) {
            const sf::Vector2f along = facing / length;
            const sf::Vector2f side(-along.y, along.x);
            mesh.addTriangle(sf::Vertex(mouth + side * coneWidth, sf::Color(hot.r, hot.g, hot.b, alpha)),
                             sf::Vertex(mouth - side * coneWidth, sf::Color(hot.r, hot.g, hot.b, alpha)),
                             sf::Vertex(mouth + along * coneLength, clear));
        }
    }
    if (!mesh.empty())
        mesh.draw(window, sf::BlendAdd);
}

void MuzzleFlashComponent::addTo(SpriteBatch& batch, sf::RenderTarget& window)
{
    // Leaving early while dark avoids breaking up the batch for nothing.
    if (brightness() <= 0.f && charge() <= 0.f)
        return;
    // Sprites batched so far must reach the window first, or they would be drawn over the flash.
    batch.flush(window);
    draw(window);
}
