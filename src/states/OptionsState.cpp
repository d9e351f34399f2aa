#include "states/OptionsState.hpp"

#include "objects/GameObject.hpp"
#include "objects/GameObjectManager.hpp"

bool OptionsState::init(Game*)
{
    deactivateAll();
    GameObjectManager* objects = GameObjectManager::instance();
    if (auto jukebox = objects->getObject("Jukebox"))
        jukebox->setActive(true);
    if (auto options = objects->getObject("Options"))
        options->setActive(true);
    return true;
}

void OptionsState::update(float)
{
}
