/*
 * Switches registered objects on and off for the screens, which call these helpers as they are
 * entered.
 */
#include "states/GameState.hpp"

#include "objects/GameObject.hpp"
#include "objects/GameObjectManager.hpp"

bool GameState::deactivateAll()
{
    for (const auto& object : GameObjectManager::instance()->objects)
        object->setActive(false);
    return true;
}

void GameState::showOnly(int flags)
{
    deactivateAll();
    for (const auto& object : GameObjectManager::instance()->objects) {
        // One shared bit is enough; with flags 0 everything stays off.
        if (object->flags & flags)
            object->setActive(true);
    }
}
