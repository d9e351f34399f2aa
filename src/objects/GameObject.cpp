#include "objects/GameObject.hpp"

#include "objects/UpdateManager.hpp"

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

void GameObject::setActive(bool value)
{
    if (value == active)
        return;
    active = value;
    if (updateList)
        updateList->activeChanged(*this);
    if (activityWatcher)
        activityWatcher->activeChanged(value);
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
