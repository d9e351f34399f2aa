#include "support/HeadlessMatch.hpp"

#include "gameplay/ScoreComponent.hpp"
#include "gameplay/SpawnerController.hpp"
#include "objects/GameObject.hpp"
#include "objects/GameObjectManager.hpp"
#include "objects/ObjectFlag.hpp"
#include "objects/UpdateManager.hpp"
#include "physics/PhysicsManager.hpp"
#include "physics/RigidBodyComponent.hpp"
#include "support/SceneBuilder.hpp"

#include <cmath>
#include <utility>

namespace {

class Fnv1a {
public:
    void add(const void* data, std::size_t size)
    {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            value ^= bytes[i];
            value *= 0x100000001B3ull;
        }
    }
    void add(float v) { add(&v, sizeof v); }
    void add(int v) { add(&v, sizeof v); }
    void add(sf::Vector2f v)
    {
        add(v.x);
        add(v.y);
    }

    std::uint64_t value = 0xCBF29CE484222325ull;
};

} // namespace

HeadlessMatch::HeadlessMatch(int bulletCount)
{
    resetRegistries();
    bullets.reserve(static_cast<std::size_t>(bulletCount));
    for (int i = 0; i < bulletCount; ++i)
        bullets.push_back(buildBullet());
}

HeadlessMatch::~HeadlessMatch()
{
    // Break the object/component and body/collider cycles so the scene is freed.
    for (const auto& object : GameObjectManager::instance()->objects) {
        for (const auto& component : object->components) {
            if (auto body = std::dynamic_pointer_cast<RigidBodyComponent>(component))
                body->colliders.clear();
        }
        object->components.clear();
    }
    resetRegistries();
}

void HeadlessMatch::resetRegistries()
{
    GameObjectManager* objects = GameObjectManager::instance();
    objects->objects.clear();
    objects->players.clear();
    objects->bullets.clear();
    objects->nextBullet = 0;
    UpdateManager::instance()->objects.clear();
    PhysicsManager* physics = PhysicsManager::instance();
    physics->bodies.clear();
    physics->contacts.clear();
    physics->accumulatedTime = 0.f;
}

std::shared_ptr<GameObject> HeadlessMatch::addPlayer(sf::Vector2f position, ScriptedMover::Script script)
{
    players.push_back(buildPlayer(position, std::move(script)));
    return players.back();
}

std::shared_ptr<GameObject> HeadlessMatch::addBlocker(sf::Vector2f position, sf::Vector2f size)
{
    blockers.push_back(buildBlocker(position, size));
    return blockers.back();
}

std::shared_ptr<GameObject> HeadlessMatch::addSpawner(sf::Vector2f position, sf::Vector2f facing, float fullAngle)
{
    spawners.push_back(buildSpawner(position, facing, fullAngle));
    return spawners.back();
}

SpawnerController& HeadlessMatch::spawner(std::size_t index) const
{
    return *spawners.at(index)->getComponent<SpawnerController>();
}

bool HeadlessMatch::start()
{
    if (!initialised) {
        if (!initAllComponents())
            return false;
        initialised = true;
    }
    const auto& objects = GameObjectManager::instance()->objects;
    for (const auto& object : objects)
        object->setActive(false);
    for (const auto& object : objects) {
        if ((object->flags & (ObjectFlag::PlayScene | ObjectFlag::Bullet)) == ObjectFlag::PlayScene)
            object->respawn();
    }
    frames = 0;
    steps = 0;
    return true;
}

void HeadlessMatch::frame()
{
    PhysicsManager& physics = *PhysicsManager::instance();
    physics.accumulatedTime += frameTime;
    while (physics.accumulatedTime > frameTime) {
        physics.step(frameTime);
        physics.accumulatedTime -= frameTime;
        ++steps;
    }
    UpdateManager::instance()->update(frameTime);
    ++frames;
}

void HeadlessMatch::run(float seconds)
{
    const long count = std::lround(seconds / frameTime);
    for (long i = 0; i < count; ++i)
        frame();
}

int HeadlessMatch::alivePlayers() const
{
    int alive = 0;
    for (const auto& player : players)
        alive += player->isActive() ? 1 : 0;
    return alive;
}

int HeadlessMatch::score(std::size_t player) const
{
    return players.at(player)->getComponent<ScoreComponent>()->score;
}

std::uint64_t HeadlessMatch::hash() const
{
    Fnv1a fnv;
    for (const auto& object : GameObjectManager::instance()->objects) {
        fnv.add(object->isActive() ? 1 : 0);
        fnv.add(object->getPosition());
        for (const auto& component : object->components) {
            if (auto body = std::dynamic_pointer_cast<RigidBodyComponent>(component)) {
                fnv.add(body->velocity);
            } else if (auto score = std::dynamic_pointer_cast<ScoreComponent>(component)) {
                fnv.add(score->score);
                fnv.add(score->aliveTime);
                fnv.add(score->pointInterval);
            }
        }
    }
    fnv.add(static_cast<int>(GameObjectManager::instance()->nextBullet));
    return fnv.value;
}
