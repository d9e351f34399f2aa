#include "states/PlayState.hpp"

#include "input/InputManager.hpp"
#include "objects/GameObject.hpp"
#include "objects/GameObjectManager.hpp"
#include "objects/ObjectFlag.hpp"
#include "states/GameStateManager.hpp"

bool PlayState::init(Game*)
{
    deactivateAll();
    InputManager::instance()->reset();
    for (const auto& object : GameObjectManager::instance()->objects) {
        if ((object->flags & (ObjectFlag::PlayScene | ObjectFlag::Bullet)) == ObjectFlag::PlayScene)
            object->respawn();
    }
    return true;
}

void PlayState::update(float)
{
    const auto players = GameObjectManager::instance()->getPlayers();
    if (!players.empty()) {
        allDown = true;
        for (const auto& player : players) {
            if (player->isActive())
                allDown = false;
        }
    }
    if (allDown)
        GameStateManager::instance()->changeState("MainMenuState");
}
