/*
 * Shows the credits picture with a back button, and returns to the main menu from the button or
 * the GUI's back action. Everything is set up in init, so update has nothing to do.
 */
#include "states/CreditsState.hpp"

#include "display/GuiContext.hpp"
#include "objects/GameObject.hpp"
#include "objects/GameObjectManager.hpp"
#include "states/ButtonStyle.hpp"
#include "states/GameStateManager.hpp"
#include "states/StateName.hpp"
#include "ui/BitmapButton.hpp"
#include "ui/Gui.hpp"

bool CreditsState::init(Game*)
{
    deactivateAll();
    const std::shared_ptr<ui::Gui> gui = GuiContext::instance()->gui;
    gui->removeAllWidgets();
    // Looked up after deactivateAll, which would switch it off again; without such an object the
    // screen still opens, with its button.
    if (auto credits = GameObjectManager::instance()->getObject("Credits"))
        credits->setActive(true);

    const auto toMainMenu = [] { GameStateManager::instance()->changeState(StateName::mainMenu); };
    gui->add(makeButton("backTexture", "backTextureHover", 50.f, 50.f, toMainMenu), "");
    gui->setBackAction(toMainMenu);
    return true;
}

void CreditsState::update(float)
{
}
