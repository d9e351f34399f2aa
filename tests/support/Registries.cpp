#include "support/Registries.hpp"

#include "core/Debug.hpp"
#include "objects/GameObject.hpp"
#include "objects/GameObjectManager.hpp"
#include "objects/UpdateManager.hpp"
#include "physics/CollisionComponent.hpp"
#include "physics/PhysicsManager.hpp"
#include "physics/RigidBodyComponent.hpp"
#include "render/RenderComponent.hpp"
#include "render/RenderManager.hpp"
#include "states/GameStateManager.hpp"

#include <algorithm>

namespace {

// Objects and their components, and bodies and their colliders, hold each
// other; without breaking those cycles every case's objects would outlive it
// and show up as leaks under LeakSanitizer.
void breakCycles(GameObject& object)
{
    for (const auto& component : object.components) {
        if (auto* body = dynamic_cast<RigidBodyComponent*>(component.get()))
            body->colliders.clear();
        else if (auto* collider = dynamic_cast<CollisionComponent*>(component.get()))
            collider->body.reset();
    }
    object.components.clear();
}

void breakRegisteredCycles()
{
    GameObjectManager* objects = GameObjectManager::instance();
    for (const auto* list :
         {&objects->objects, &objects->players, &objects->bullets, &UpdateManager::instance()->objects}) {
        for (const auto& object : *list) {
            if (object)
                breakCycles(*object);
        }
    }
    for (const auto& component : RenderManager::instance()->renderComponents) {
        if (component && component->gameObject)
            breakCycles(*component->gameObject);
    }
    for (const auto& body : PhysicsManager::instance()->bodies) {
        if (!body)
            continue;
        for (const auto& collider : body->colliders) {
            if (collider)
                collider->body.reset();
        }
        body->colliders.clear();
        if (body->gameObject)
            breakCycles(*body->gameObject);
    }
}

}  // namespace

void resetRegistries()
{
    // First use constructs the managers, whose "Constructed" lines are not
    // what a test wants to see.
    std::vector<std::string>* const observer = Debug::capture;
    Debug::capture = nullptr;
    breakRegisteredCycles();
    GameObjectManager* objects = GameObjectManager::instance();
    objects->objects.clear();
    objects->players.clear();
    objects->bullets.clear();
    objects->nextBullet = 0;
    UpdateManager::instance()->objects.clear();
    RenderManager::instance()->renderComponents.clear();
    PhysicsManager* physics = PhysicsManager::instance();
    physics->bodies.clear();
    physics->contacts.clear();
    physics->accumulatedTime = 0.f;
    GameStateManager* states = GameStateManager::instance();
    states->current.reset();
    states->game = nullptr;
    Debug::capture = observer;
}

LogCapture::LogCapture()
    : previous(Debug::capture)
{
    Debug::capture = &captured;
}

LogCapture::~LogCapture()
{
    Debug::capture = previous;
}

std::vector<std::string> LogCapture::lines() const
{
    std::vector<std::string> result;
    for (const auto& line : captured)
        result.push_back(line.size() >= 10 ? line.substr(10) : line);
    return result;
}

bool LogCapture::contains(const std::string& withoutTime) const
{
    const auto all = lines();
    return std::find(all.begin(), all.end(), withoutTime) != all.end();
}

void LogCapture::clear()
{
    captured.clear();
}
