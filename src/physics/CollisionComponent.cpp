#include "physics/CollisionComponent.hpp"

#include "objects/GameObject.hpp"
#include "physics/RigidBodyComponent.hpp"

#include <utility>

CollisionComponent::CollisionComponent(bool muted, std::shared_ptr<GameObject> gameObject,
                                       std::shared_ptr<RigidBodyComponent> body)
    : Component(std::move(gameObject))
    , body(std::move(body))
    , offset(0.f, 0.f)
    , muted(muted)
{
}

void CollisionComponent::release()
{
    body.reset();
}
