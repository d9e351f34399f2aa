#include "states/GameState.hpp"

#include "objects/GameObject.hpp"
#include "objects/GameObjectManager.hpp"

bool GameState::deactivateAll()
{
    for (const auto& object : GameObjectManager::instance()->objects)
        object->setActive(false);
    return true;
}
