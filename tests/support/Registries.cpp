#include "support/Registries.hpp"

#include "assets/AssetManager.hpp"
#include "audio/SoundEffects.hpp"
#include "core/Debug.hpp"
#include "core/QuitRequest.hpp"
#include "objects/GameObject.hpp"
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
    // The clears also break the object-component and body-collider cycles;
    // without that every case's objects would outlive it and show up as leaks
    // under LeakSanitizer.
    GameObjectManager::instance()->clear();
    UpdateManager::instance()->clear();
    RenderManager::instance()->clear();
    PhysicsManager::instance()->clear();
    SoundEffects::instance()->clear();
    GameStateManager* states = GameStateManager::instance();
    states->setCurrent(nullptr);
    states->game = nullptr;
    QuitRequest::clear();
    Debug::capture = observer;
}

void resetCaches()
{
    AssetManager& assets = *AssetManager::instance();
    assets.textures.clear();
    assets.guiTextures.clear();
    assets.sprites.clear();
    assets.music.clear();
    assets.replacedTextures.clear();
}

void releaseObjects(const std::vector<std::shared_ptr<GameObject>>& objects)
{
    for (const auto& object : objects)
        object->release();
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
