/*
 * Builds the start-up scene in the constructor, which stops at the first failure with started
 * still false, and clears the global state in the destructor.
 */
#include "support/ShippedMatch.hpp"

#include "objects/Component.hpp"
#include "objects/GameObject.hpp"
#include "objects/GameObjectManager.hpp"
#include "support/Registries.hpp"
#include "support/ScriptedDevices.hpp"
#include "support/StartUp.hpp"

ShippedMatch::ShippedMatch(std::uint32_t players)
    : previousFolder(std::filesystem::current_path())
{
    resetRegistries();
    std::filesystem::current_path(std::filesystem::path(KORVATH_GAME_DIR) / "bin");
    // From here a failure returns instead of throwing, so the object still exists and its
    // destructor restores the folder.
    if (!settings->load())
        return;
    settings->players = players;
    if (!startUp())
        return;
    for (const auto& object : GameObjectManager::instance()->objects) {
        for (const auto& component : object->components) {
            if (!component->init())
                return;
        }
    }
    started = true;
}

ShippedMatch::~ShippedMatch()
{
    resetRegistries();
    resetCaches();
    resetInput();
    std::filesystem::current_path(previousFolder);
}
