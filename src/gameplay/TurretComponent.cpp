/*
 * Watches for ships that go from active to inactive, gives each such player a turret on the
 * nearest face, and turns that player's direction and trigger count into aim and shots. init()
 * gathers plain pointers to ships, controllers and boxes, then ends in respawn(), so a first match
 * and a later one begin from the same state. An update serves the turrets first and moves the
 * shots after, so a ship put out by a shot gets its turret at the next update. Hits go through the
 * VersusComponent on the same object.
 */
#include "gameplay/TurretComponent.hpp"

#include "core/Debug.hpp"
#include "core/SettingsManager.hpp"
#include "gameplay/PlayerController.hpp"
#include "gameplay/ProjectileController.hpp"
#include "gameplay/VersusComponent.hpp"
#include "input/InputManager.hpp"
#include "objects/GameObject.hpp"
#include "objects/GameObjectManager.hpp"
#include "objects/ObjectFlag.hpp"
#include "physics/BoxCollisionComponent.hpp"
#include "physics/Circle.hpp"
#include "physics/CircleCollisionComponent.hpp"
#include "physics/PhysicsManager.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace {

// Stick or keys pushed less than this leave the aim where it was.
constexpr float aimDeadZone = 0.2f;

float length(sf::Vector2f v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

}  // namespace

TurretComponent::TurretComponent(std::shared_ptr<GameObject> gameObject)
    : Component(std::move(gameObject))
    , input(*InputManager::instance())
{
}

bool TurretComponent::init()
{
    const auto referee = gameObject->getComponent<VersusComponent>();
    // place() and moveShots() use versus without a null check, so init has to fail here.
    if (!referee) {
        Debug::log<TurretComponent>(
            gameObject->name + " needs a VersusComponent for its turrets' hits; the factory adds one", LogLevel::Error);
        return false;
    }
    versus = referee.get();
    GameObjectManager& objects = *GameObjectManager::instance();
    turrets.clear();
    for (const auto& player : objects.players) {
        const auto controller = player->getComponent<PlayerController>();
        if (!controller)
            continue;
        Turret turret;
        turret.playerId = controller->playerId;
        turret.controller = controller.get();
        turret.ship = player.get();
        turrets.push_back(turret);
    }
    walls.clear();
    for (const auto& object : objects.objects) {
        if (!(object->flags & ObjectFlag::Blocker))
            continue;
        for (const auto& component : object->components) {
            if (const auto* box = dynamic_cast<const BoxCollisionComponent*>(component.get()))
                walls.push_back(box);
        }
    }
    // The map's field, as the bullets have it.
    for (const auto& bullet : objects.bullets) {
        // The first bullet with a controller supplies the size; with none, field keeps the scene
        // size it was declared with.
        if (const auto projectile = bullet->getComponent<ProjectileController>()) {
            field = projectile->bounds;
            break;
        }
    }
    respawn();
    return true;
}

void TurretComponent::respawn()
{
    for (Turret& turret : turrets) {
        turret.placed = false;
        turret.wasIn = false;
        turret.sinceShot = reload;
        // Catching up with the counter keeps presses from before the match from counting as a new
        // one.
        turret.seenTriggers = turret.controller->turretTriggers;
    }
    for (Shot& shot : shots)
        shot.live = false;
}

void TurretComponent::placeFor(sf::Vector2f centre, sf::Vector2f& position, sf::Vector2f& wall) const
{
    // The field's edges first, then every blocker's box; the nearest face wins.
    float best = centre.x;
    sf::Vector2f onWall(0.f, centre.y);
    wall = {1.f, 0.f};
    // The comparison is strict, so on equal distances the face considered earlier stays, starting
    // with the left edge.
    const auto consider = [&](float distance, sf::Vector2f point, sf::Vector2f out) {
        if (distance < best) {
            best = distance;
            onWall = point;
            wall = out;
        }
    };
    consider(field.x - centre.x, {field.x, centre.y}, {-1.f, 0.f});
    consider(centre.y, {centre.x, 0.f}, {0.f, 1.f});
    consider(field.y - centre.y, {centre.x, field.y}, {0.f, -1.f});
    for (const BoxCollisionComponent* box : walls) {
        const sf::Vector2f low = box->position();
        const sf::Vector2f high = box->position() + box->size();
        // Clamping gives the box's point nearest to the centre. For a box from (100, 100) to (200,
        // 200) and a centre at (80, 150) that is (100, 150): distance 20, wall (-1, 0), and a
        // turret centre of (88, 150).
        const sf::Vector2f nearest(std::clamp(centre.x, low.x, high.x), std::clamp(centre.y, low.y, high.y));
        const sf::Vector2f out = centre - nearest;
        const float distance = length(out);
        // Zero means the centre is in the box or on its edge, where there is no direction to
        // divide out.
        if (distance > 0.f) {
            consider(distance, nearest, out / distance);
            continue;
        }
        // A centre inside the box: the face nearest to it.
        consider(centre.x - low.x, {low.x, centre.y}, {-1.f, 0.f});
        consider(high.x - centre.x, {high.x, centre.y}, {1.f, 0.f});
        consider(centre.y - low.y, {centre.x, low.y}, {0.f, -1.f});
        consider(high.y - centre.y, {centre.x, high.y}, {0.f, 1.f});
    }
    position = onWall + wall * size;
}

void TurretComponent::place(Turret& turret)
{
    const VersusComponent::Ship* ship = versus->ship(turret.playerId);
    // The object's own position is the fallback; with an entry in the VersusComponent, the
    // circle's corner plus its radius gives the centre.
    sf::Vector2f centre = turret.ship->getPosition();
    if (ship && ship->circle)
        centre = ship->circle->position() + sf::Vector2f(ship->circle->radius(), ship->circle->radius());
    placeFor(centre, turret.position, turret.wall);
    turret.aim = turret.wall;
    turret.placed = true;
    // A new turret may fire at once, but only on a fresh press: the presses made while still
    // flying are marked as seen below.
    turret.sinceShot = reload;
    turret.seenTriggers = turret.controller->turretTriggers;
    // The player's controls come through this object from now on.
    input.registerPlayer(turret.playerId, gameObject.get());
}

void TurretComponent::fire(Turret& turret)
{
    // The slots are used in turn, 15 being followed by 0, and a shot still live in the slot is
    // overwritten.
    Shot& shot = shots[nextShot];
    nextShot = (nextShot + 1) % maxShots;
    shot.position = turret.position + turret.aim * size;
    shot.velocity = turret.aim * shotSpeed;
    shot.owner = turret.playerId;
    shot.live = true;
    turret.sinceShot = 0.f;
    ++fired;
    Debug::log<TurretComponent>("Player " + std::to_string(turret.playerId + 1) + "'s turret fired", LogLevel::Info);
}

void TurretComponent::update(float deltaTime)
{
    for (Turret& turret : turrets) {
        const bool in = turret.ship->isActive();
        // Only a ship seen active at an earlier update of this match gets a turret, so one that
        // never entered play has none. Once placed, a turret stays until respawn().
        if (!in && turret.wasIn && !turret.placed)
            place(turret);
        turret.wasIn = in;
        if (!turret.placed)
            continue;
        turret.sinceShot += deltaTime;
        const sf::Vector2f steer = turret.controller->direction;
        const float push = length(steer);
        // Dividing by the push keeps aim at unit length, so shot speed does not depend on how far
        // the stick is tilted; the dead zone also rules out a division by zero.
        if (push > aimDeadZone)
            turret.aim = steer / push;
        // One shot per press, and only a press once it has reloaded.
        if (turret.controller->turretTriggers != turret.seenTriggers) {
            // The press is used up even while reloading, so it is dropped rather than fired later.
            // Several presses between two updates count as one.
            turret.seenTriggers = turret.controller->turretTriggers;
            if (turret.sinceShot >= reload)
                fire(turret);
        }
    }
    // Runs after the turrets, so a shot already moves in the update that fired it.
    moveShots(deltaTime);
}

void TurretComponent::moveShots(float deltaTime)
{
    const bool harmful = SettingsManager::instance()->versus;
    for (Shot& shot : shots) {
        if (!shot.live)
            continue;
        shot.position += shot.velocity * deltaTime;
        const sf::Vector2f p = shot.position;
        if (p.x < 0.f || p.x > field.x || p.y < 0.f || p.y > field.y) {
            shot.live = false;
            continue;
        }
        const Circle circle{p - sf::Vector2f(shotRadius, shotRadius), shotRadius};
        for (const VersusComponent::Ship& target : versus->ships) {
            // Shots pass through their owner's ship, ships already out and ships whose circle is
            // muted.
            if (target.playerId == shot.owner || !target.object->isActive() || target.circle->muted())
                continue;
            if (!PhysicsManager::circlesTouch(circle, Circle{target.circle->position(), target.circle->radius()}))
                continue;
            if (harmful)
                versus->knockOut(target, shot.owner, true);
            // The total count picks the slot, so the newest burst is at (bursts - 1) % recentCount
            // and the ninth replaces the first. Bursts are recorded for harmless shots too.
            recentBursts[bursts % recentCount] = {p, shot.owner};
            ++bursts;
            // The shot ends on the first ship touched in the order of versus->ships, so it puts
            // out one at most.
            shot.live = false;
            break;
        }
    }
}
