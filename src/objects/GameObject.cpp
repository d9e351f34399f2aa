#include "objects/GameObject.hpp"

#include "gameplay/PlayerController.hpp"
#include "gameplay/ScoreComponent.hpp"
#include "gameplay/SpawnerController.hpp"
#include "physics/CollisionComponent.hpp"
#include "physics/RigidBodyComponent.hpp"
#include "render/SpriteComponent.hpp"

#include <utility>

int GameObject::nextId = 0;

namespace {
constexpr std::size_t reservedComponents = 5;
}

GameObject::GameObject(std::string name, int flags)
    : id(nextId++)
    , flags(flags)
    , name(std::move(name))
{
    components.reserve(reservedComponents);
}

GameObject::GameObject(std::string name, int flags, sf::Vector2f position)
    : GameObject(std::move(name), flags)
{
    spawnPosition = position;
    setPosition(position);
}

void GameObject::addComponent(std::shared_ptr<Component> component)
{
    components.push_back(std::move(component));
}

void GameObject::respawn()
{
    setActive(true);
    setPosition(spawnPosition);
    setRotation(0.f);
    if (auto body = getComponent<RigidBodyComponent>()) {
        for (const auto& collider : body->colliders)
            collider->setPosition(spawnPosition);
        body->forces.clear();
        body->stepForces.clear();
        body->acceleration = {0.f, 0.f};
        body->velocity = {0.f, 0.f};
    }
    if (auto sprite = getComponent<SpriteComponent>()) {
        if (sprite->sprite)
            sprite->sprite->setPosition(spawnPosition);
    }
    if (auto score = getComponent<ScoreComponent>())
        score->score = 0;
    if (auto spawner = getComponent<SpawnerController>())
        spawner->respawn();
    if (auto controller = getComponent<PlayerController>()) {
        controller->direction = {0.f, 0.f};
        controller->init();
    }
}
