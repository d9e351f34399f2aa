#include "objects/GameObject.hpp"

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
    switches.push_back(0);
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
    for (const auto& component : components)
        component->respawn();
}

void GameObject::release()
{
    for (const auto& component : components)
        component->release();
    components.clear();
}
