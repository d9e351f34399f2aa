/*
 * Builds scene objects by hand and enters them in the process-wide managers. Where there is a
 * body, the object is made first, then the body on it, then a collider on both; body and collider
 * become components, and the collider also joins the body's own list. The two add helpers return
 * these parts and register the body for physics alone, already active. The build functions return
 * just the object, after putting it in the object registry and the update pass as well. Its
 * components then wait for initAllComponents, which walks that registry and so does not reach what
 * the add helpers made.
 */
#include "support/SceneBuilder.hpp"

#include "gameplay/BotGunner.hpp"
#include "gameplay/DeflectComponent.hpp"
#include "gameplay/GrazeComponent.hpp"
#include "gameplay/ProjectileController.hpp"
#include "gameplay/ScoreComponent.hpp"
#include "gameplay/SpawnerController.hpp"
#include "gameplay/TurretComponent.hpp"
#include "gameplay/VersusComponent.hpp"
#include "objects/GameObject.hpp"
#include "objects/GameObjectManager.hpp"
#include "objects/ObjectFlag.hpp"
#include "objects/UpdateManager.hpp"
#include "physics/BoxCollisionComponent.hpp"
#include "physics/CircleCollisionComponent.hpp"
#include "physics/PhysicsManager.hpp"
#include "physics/RigidBodyComponent.hpp"
#include "support/ScriptedMover.hpp"

#include <utility>

CircleBody addCircleBody(const std::string& name, int flags, sf::Vector2f position, float radius, float mass)
{
    CircleBody result;
    result.object = std::make_shared<GameObject>(name, flags, position);
    result.body = std::make_shared<RigidBodyComponent>(result.object, 0.f, mass);
    result.circle = std::make_shared<CircleCollisionComponent>(false, result.object, result.body, radius);
    result.object->addComponent(result.body);
    result.object->addComponent(result.circle);
    result.body->colliders.push_back(result.circle);
    result.object->setActive(true);
    PhysicsManager::instance()->add(result.body);
    return result;
}

BoxBody addBoxBody(const std::string& name, int flags, sf::Vector2f topLeft, sf::Vector2f size, float mass)
{
    BoxBody result;
    result.object = std::make_shared<GameObject>(name, flags, topLeft);
    result.body = std::make_shared<RigidBodyComponent>(result.object, 0.f, mass);
    result.box = std::make_shared<BoxCollisionComponent>(false, size.x, size.y, result.object, result.body);
    result.object->addComponent(result.body);
    result.object->addComponent(result.box);
    result.body->colliders.push_back(result.box);
    // A new box is centred on the object's position; this first update, of zero length, puts its
    // top-left corner there instead. Without it a test that sets out boxes by their corners would
    // start half a box off.
    result.body->update(0.f);
    result.object->setActive(true);
    PhysicsManager::instance()->add(result.body);
    return result;
}

std::shared_ptr<GameObject> buildPlayer(sf::Vector2f position, ScriptedMover::Script script, int playerId)
{
    // The count is read before this object joins the registry, so it does not include the new
    // player: the first one gets 0, the next 1. Any negative number asks for this, not just -1.
    if (playerId < 0)
        playerId = static_cast<int>(GameObjectManager::instance()->players.size());
    auto object = std::make_shared<GameObject>("Player", ObjectFlag::PlayScene | ObjectFlag::Player, position);
    auto body = std::make_shared<RigidBodyComponent>(object, 0.f, scene::playerMass);
    auto circle = std::make_shared<CircleCollisionComponent>(false, object, body, scene::playerRadius);
    auto score = std::make_shared<ScoreComponent>(object);
    // An empty script adds no mover at all, so such a player has one component fewer and the body
    // comes first. The script is moved out here and must not be used further down.
    if (script)
        object->addComponent(std::make_shared<ScriptedMover>(object, std::move(script)));
    object->addComponent(body);
    object->addComponent(circle);
    object->addComponent(score);
    object->addComponent(std::make_shared<DeflectComponent>(object, playerId));
    body->colliders.push_back(circle);
    GameObjectManager::instance()->add(object);
    UpdateManager::instance()->add(object);
    PhysicsManager::instance()->add(body);
    return object;
}

std::shared_ptr<GameObject> buildVersus()
{
    // There is no body here, so the object goes into the registry and the update pass but not to
    // the physics manager.
    auto object = std::make_shared<GameObject>("Versus", ObjectFlag::PlayScene, sf::Vector2f(0.f, 0.f));
    object->addComponent(std::make_shared<VersusComponent>(object));
    object->addComponent(std::make_shared<GrazeComponent>(object));
    object->addComponent(std::make_shared<TurretComponent>(object));
    object->addComponent(std::make_shared<BotGunner>(object));
    GameObjectManager::instance()->add(object);
    UpdateManager::instance()->add(object);
    return object;
}

std::shared_ptr<GameObject> buildBullet()
{
    // Parked at (-200, -200) with a radius of 11, the circle reaches from -211 to -189 on both
    // axes, well outside the 1920 x 1080 bounds given to the controller. The start direction (0,
    // -1) points up, as y grows downwards.
    auto object = std::make_shared<GameObject>("Bullet", ObjectFlag::PlayScene | ObjectFlag::Bullet,
                                               scene::bulletParking);
    auto controller = std::make_shared<ProjectileController>(object, scene::bulletSpeed, sf::Vector2f(0.f, -1.f),
                                                             scene::bulletBounds);
    auto body = std::make_shared<RigidBodyComponent>(object, 0.f, scene::bulletMass);
    auto circle = std::make_shared<CircleCollisionComponent>(false, object, body, scene::bulletRadius);
    object->addComponent(controller);
    object->addComponent(body);
    object->addComponent(circle);
    body->colliders.push_back(circle);
    GameObjectManager::instance()->add(object);
    UpdateManager::instance()->add(object);
    PhysicsManager::instance()->add(body);
    return object;
}

std::shared_ptr<GameObject> buildBlocker(sf::Vector2f position, sf::Vector2f size, bool stopsBullets)
{
    auto object = std::make_shared<GameObject>("Blocker", ObjectFlag::PlayScene | ObjectFlag::Blocker, position);
    auto body = std::make_shared<RigidBodyComponent>(object, 0.f, scene::blockerMass);
    auto box = std::make_shared<BoxCollisionComponent>(false, size.x, size.y, object, body);
    body->colliders.push_back(box);
    object->addComponent(body);
    object->addComponent(box);
    GameObjectManager::instance()->add(object);
    // The cover rectangle takes the position as its top-left corner, which is where the box lies
    // only after the body's first update. With position (100, 50) and size (40, 20) the cover
    // spans x 100 to 140 from the start, while the new box still spans 80 to 120. The cover is
    // registered with a plain pointer, which does not by itself keep the object alive.
    if (stopsBullets)
        GameObjectManager::instance()->addCover(object.get(), sf::FloatRect(position, size));
    UpdateManager::instance()->add(object);
    PhysicsManager::instance()->add(body);
    return object;
}

std::shared_ptr<GameObject> buildSpawner(sf::Vector2f position, sf::Vector2f facing, float fullAngle,
                                         const SpawnerTiming& timing)
{
    auto object = std::make_shared<GameObject>("Spawner", ObjectFlag::PlayScene | ObjectFlag::Spawner, position);
    object->addComponent(std::make_shared<SpawnerController>(object, facing, fullAngle, timing));
    object->setPosition(position);
    GameObjectManager::instance()->add(object);
    UpdateManager::instance()->add(object);
    return object;
}

bool initAllComponents()
{
    for (const auto& object : GameObjectManager::instance()->objects) {
        for (const auto& component : object->components) {
            // The first failure ends the whole walk, so later components and objects stay
            // uninitialised. An empty registry counts as success.
            if (!component->init())
                return false;
        }
    }
    return true;
}
