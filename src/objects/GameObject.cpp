#include "objects/GameObject.hpp"

#include <SFML/Graphics/Transformable.hpp>

#include <cmath>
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
    positions.emplace_back();
    components.reserve(reservedComponents);
}

GameObject::GameObject(std::string name, int flags, sf::Vector2f position)
    : GameObject(std::move(name), flags)
{
    spawnPosition = position;
    setPosition(position);
}

void GameObject::setRotation(float angle)
{
    // sf::Transformable's own wrap, so a turned object reports the same angle.
    rotation = static_cast<float>(std::fmod(static_cast<double>(angle), 360.0));
    if (rotation < 0.f)
        rotation += 360.f;
}

sf::Transform GameObject::getTransform() const
{
    // The library's own arithmetic on the same members, so draws through this
    // transform match those of an sf::Transformable to the bit. Not for
    // per-object passes: it works out the sine and cosine on every call.
    sf::Transformable transformable;
    transformable.setOrigin(origin);
    transformable.setScale(scale);
    transformable.setRotation(rotation);
    transformable.setPosition(getPosition());
    return transformable.getTransform();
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
