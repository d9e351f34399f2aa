#include "support/Registries.hpp"

#include "app/Debug.hpp"
#include "objects/GameObjectManager.hpp"
#include "objects/UpdateManager.hpp"
#include "physics/PhysicsManager.hpp"
#include "render/RenderManager.hpp"
#include "states/GameStateManager.hpp"

#include <algorithm>

void resetRegistries()
{
    // First use constructs the managers, whose "Constructed" lines are not
    // what a test wants to see.
    std::vector<std::string>* const observer = Debug::capture;
    Debug::capture = nullptr;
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
