#pragma once

#include "core/SpawnerTiming.hpp"
#include "support/ScriptedMover.hpp"

#include <SFML/System/Vector2.hpp>

#include <memory>
#include <string>

class BoxCollisionComponent;
class CircleCollisionComponent;
class GameObject;
class RigidBodyComponent;

// Objects assembled by hand the way the game's factory assembles them, minus
// the sprites, so physics and gameplay run without a window or textures.
// Nothing here depends on GoogleTest: benchmarks can build the same scenes.

// Constants of the game's own objects.
namespace scene {
constexpr float playerMass = 0.25f;
constexpr float playerRadius = 16.f;
constexpr float bulletMass = 1.0f;
constexpr float bulletRadius = 11.f;
constexpr float bulletSpeed = 1000.f;
constexpr float blockerMass = 1e30f;
const sf::Vector2f bulletBounds(1920.f, 1080.f);
const sf::Vector2f bulletParking(-200.f, -200.f);
}  // namespace scene

// A body with one circle collider, registered with the physics manager only
// and active: the plain material of collision tests.
struct CircleBody {
    std::shared_ptr<GameObject> object;
    std::shared_ptr<RigidBodyComponent> body;
    std::shared_ptr<CircleCollisionComponent> circle;
};
CircleBody addCircleBody(const std::string& name, int flags, sf::Vector2f position, float radius, float mass);

// A body with one box collider whose top-left corner is on `topLeft` (the
// body has had its first update), registered with the physics manager, active.
struct BoxBody {
    std::shared_ptr<GameObject> object;
    std::shared_ptr<RigidBodyComponent> body;
    std::shared_ptr<BoxCollisionComponent> box;
};
BoxBody addBoxBody(const std::string& name, int flags, sf::Vector2f topLeft, sf::Vector2f size, float mass);

// The game's kinds, registered with the object registry, the update pass and
// (where they have a body) the physics manager; inactive, components not yet
// initialised, exactly as the factory leaves them.

// Components: a scripted mover in the player controller's place (only when a
// script is given), body, circle, score, deflect. The player number
// (PlayerID) is `playerId`, or with -1 the number of players registered before.
std::shared_ptr<GameObject> buildPlayer(sf::Vector2f position, ScriptedMover::Script script = {}, int playerId = -1);
// Components: versus (what players' bullets do to other ships), grazes, turrets.
std::shared_ptr<GameObject> buildVersus();
// Components: projectile controller, body, circle; parked at (-200, -200).
std::shared_ptr<GameObject> buildBullet();
// Components: body, box. The box starts centred on `position` until the body's first update.
std::shared_ptr<GameObject> buildBlocker(sf::Vector2f position, sf::Vector2f size, bool stopsBullets = false);
// Components: spawner controller.
std::shared_ptr<GameObject> buildSpawner(sf::Vector2f position, sf::Vector2f facing, float fullAngle,
                                         const SpawnerTiming& timing = SpawnerTiming());

// Runs init on every component of every registered object, as start-up does.
bool initAllComponents();
