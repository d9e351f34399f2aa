/*
 * Gives every hook of a component a default that does nothing, so a derived class overrides just
 * the steps it needs.
 */
#include "objects/Component.hpp"

#include "objects/GameObject.hpp"

#include <utility>

Component::Component(std::shared_ptr<GameObject> gameObject)
    : gameObject(std::move(gameObject))
{
}

Component::~Component() = default;

bool Component::init()
{
    return true;
}

void Component::update(float)
{
}

bool Component::updatesEachFrame() const
{
    return true;
}

void Component::respawn()
{
}

void Component::release()
{
}

void Component::activeChanged(bool)
{
}
