#include "states/CreditsState.hpp"

#include "objects/GameObject.hpp"
#include "objects/GameObjectManager.hpp"

bool CreditsState::init(Game*)
{
    deactivateAll();
    if (auto credits = GameObjectManager::instance()->getObject("Credits"))
        credits->setActive(true);
    return true;
}

void CreditsState::update(float)
{
}
