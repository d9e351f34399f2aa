#include "states/MainMenuState.hpp"

#include "objects/GameObject.hpp"
#include "objects/GameObjectManager.hpp"
#include "objects/ObjectFlag.hpp"

bool MainMenuState::init(Game*)
{
    deactivateAll();
    for (const auto& object : GameObjectManager::instance()->objects) {
        if (object->flags & ObjectFlag::MenuScene)
            object->setActive(true);
    }
    return true;
}

void MainMenuState::update(float)
{
}
