/*
 * Turns a function of elapsed time into a step force on the rigid body that init() looks up.
 */
#include "support/ScriptedMover.hpp"

#include "objects/GameObject.hpp"
#include "physics/RigidBodyComponent.hpp"

#include <utility>

ScriptedMover::ScriptedMover(std::shared_ptr<GameObject> gameObject, Script script)
    : Component(std::move(gameObject))
    , script(std::move(script))
{
}

bool ScriptedMover::init()
{
    rigidBody = gameObject->getComponent<RigidBodyComponent>();
    return true;
}

void ScriptedMover::update(float deltaTime)
{
    // The script sees the time before this step, so the first update passes 0.
    const sf::Vector2f direction = script ? script(elapsed) : sf::Vector2f();
    elapsed += deltaTime;
    if (!rigidBody || (direction.x == 0.f && direction.y == 0.f))
        return;
    rigidBody->addStepForce(direction * moveForce);
}
