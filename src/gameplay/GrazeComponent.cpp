/*
 * Scores near misses: set-up gathers pointers to the ships, the shot table and the spawners, and
 * each frame then lists the ships in play and walks the table once, testing its bullets against
 * them. Two bit masks on each projectile carry the state between frames, one for the rings it is
 * in and one for the ships it has already scored on. Entering a ring therefore pays nothing by
 * itself; the points come in the later frame that finds the bullet outside again.
 */
#include "gameplay/GrazeComponent.hpp"

#include "core/SettingsManager.hpp"
#include "gameplay/DeflectComponent.hpp"
#include "gameplay/ProjectileController.hpp"
#include "gameplay/ScoreComponent.hpp"
#include "gameplay/SpawnerController.hpp"
#include "objects/GameObject.hpp"
#include "objects/ObjectFlag.hpp"
#include "physics/CircleCollisionComponent.hpp"
#include "physics/PhysicsManager.hpp"

#include <cmath>
#include <utility>

namespace {

// Bits of the bullets' graze masks: one per PlayerID.
constexpr int maxPlayerId = 7;
// Pixels along either axis beyond which a bullet that is not in a ring
// cannot be in it: a quick test before the exact one.
constexpr float farAway = 64.f;

}  // namespace

GrazeComponent::GrazeComponent(std::shared_ptr<GameObject> gameObject)
    : Component(std::move(gameObject))
    , objects(*GameObjectManager::instance())
    , physics(*PhysicsManager::instance())
{
}

bool GrazeComponent::init()
{
    ships.clear();
    for (const auto& player : objects.players) {
        const auto deflect = player->getComponent<DeflectComponent>();
        const auto circle = player->getComponent<CircleCollisionComponent>();
        const auto score = player->getComponent<ScoreComponent>();
        // The number becomes a bit of an 8-bit mask: player 7 gets 128, while 8 would be cut to 0
        // and never register as inside.
        if (!deflect || !circle || !score || deflect->playerId < 0 || deflect->playerId > maxPlayerId)
            continue;
        Ship ship;
        ship.playerId = deflect->playerId;
        ship.object = player.get();
        ship.circle = circle.get();
        ship.score = score.get();
        ships.push_back(ship);
    }
    inPlay.clear();
    inPlay.reserve(ships.size());
    shots = &objects.shotTable<ProjectileController>();
    flights.assign(shots->size(), Flight{});
    spawners.clear();
    for (const auto& object : objects.objects) {
        if (!(object->flags & ObjectFlag::Spawner))
            continue;
        if (const auto spawner = object->getComponent<SpawnerController>())
            spawners.push_back(spawner.get());
    }
    return true;
}

const GrazeComponent::Ship* GrazeComponent::ship(int playerId) const
{
    for (const Ship& candidate : ships) {
        if (candidate.playerId == playerId)
            return &candidate;
    }
    return nullptr;
}

// One ramping spawner still short of its floor keeps the value at 10. It becomes 20 only when at
// least one spawner ramps and all that do are done; without ramping spawners it stays 10.
int GrazeComponent::worth() const
{
    bool ramps = false;
    for (const SpawnerController* spawner : spawners) {
        if (spawner->timing.rampTime <= 0.f)
            continue;
        ramps = true;
        if (!spawner->rampDone())
            return points;
    }
    return ramps ? 2 * points : points;
}

void GrazeComponent::update(float)
{
    if (!shots)
        return;
    inPlay.clear();
    for (Ship& ship : ships) {
        if (!ship.object->isActive() || ship.circle->muted())
            continue;
        const float r = ship.circle->radius();
        // The circle's position is the corner of its bounding box, so the radius is added on both
        // axes: position (100, 50) with radius 16 has its centre at (116, 66). The entry points
        // into `ships`, which must not grow or shrink while the entries are in use.
        inPlay.push_back(
            {&ship, ship.circle->position() + sf::Vector2f(r, r), r, static_cast<std::uint8_t>(1u << ship.playerId)});
    }
    if (inPlay.empty())
        return;
    const bool versus = SettingsManager::instance()->versus;
    // The switches, the table, the circles and the flights are flat arrays;
    // a bullet's controller is a heap block of its own, read only for a
    // bullet that may be in a ring or is near a ship.
    const std::vector<GameObjectManager::PooledShot>& table = *shots;
    const std::size_t count = table.size();
    if (flights.size() != count)
        flights.assign(count, Flight{});  // the pool changed: nothing known
    for (std::size_t i = 0; i < count; ++i) {
        const GameObjectManager::PooledShot& shot = table[i];
        if (!GameObject::activeAt(shot.id) || !shot.projectile)
            continue;
        Flight& flight = flights[i];
        // The id is compared first because the remembered collider handle belongs to that bullet
        // alone. A bullet still inside a ring is never skipped here, or its exit would go
        // unnoticed.
        if (flight.id == shot.id && flight.inNoRing && farFromEveryShip(flight.circle))
            continue;  // what the test below does with such a bullet: nothing
        auto& projectile = *static_cast<ProjectileController*>(shot.projectile);
        if (!projectile.circle)
            continue;
        test(projectile, versus);
        flight = {shot.id, projectile.circleHandle, projectile.grazeInside == 0};
    }
}

bool GrazeComponent::farFromEveryShip(std::uint32_t circle) const
{
    const Circle bullet = physics.circleAt(circle);
    const sf::Vector2f centre = bullet.position + sf::Vector2f(bullet.radius, bullet.radius);
    for (const Near& near : inPlay) {
        const sf::Vector2f offset = centre - near.centre;
        // One axis is enough: offset (70, 0) is far, (60, 60) is not. Written as a negation so
        // that a NaN offset counts as near and goes on to the exact test.
        if (!(std::fabs(offset.x) > farAway || std::fabs(offset.y) > farAway))
            return false;
    }
    return true;
}

void GrazeComponent::test(ProjectileController& projectile, bool versus)
{
    const Circle bullet = physics.circleAt(projectile.circleHandle);
    const sf::Vector2f centre = bullet.position + sf::Vector2f(bullet.radius, bullet.radius);
    for (const Near& near : inPlay) {
        Ship& ship = *near.ship;
        // Bullets without an owner count for every ship; owned ones only with versus on, and then
        // not for their owner.
        if (projectile.owned() && (projectile.owner == ship.playerId || !versus))
            continue;
        const sf::Vector2f offset = centre - near.centre;
        const bool wasInside = (projectile.grazeInside & near.bit) != 0;
        // A bullet that was inside skips the quick test, so one that jumps more than 64 pixels
        // away in a single frame still gets its exit handled.
        if (!wasInside && (std::fabs(offset.x) > farAway || std::fabs(offset.y) > farAway))
            continue;
        // The hit distance of the physics' test, plus the margin.
        const float ring = std::sqrt(near.radius * near.radius + bullet.radius * bullet.radius) + margin;
        // With radii 16 and 8 the ring is sqrt(256 + 64) + 8, about 25.9 pixels: offset (20, 10)
        // is inside, since 500 < 670. A ring wider than farAway would miss entries, as the quick
        // test drops those bullets first.
        if (offset.x * offset.x + offset.y * offset.y < ring * ring) {
            projectile.grazeInside |= near.bit;
            continue;
        }
        if (!wasInside)
            continue;
        projectile.grazeInside = static_cast<std::uint8_t>(projectile.grazeInside & ~near.bit);
        if (projectile.grazeScored & near.bit)
            continue;
        projectile.grazeScored |= near.bit;
        ship.score->bonus += worth();
        ++ship.score->grazes;
        // The slot is taken before the count goes up: the first graze fills slot 0, and the ninth
        // overwrites it.
        ship.recent[ship.grazed % recentCount] = centre;
        ++ship.grazed;
    }
}
