#include "states/CreditsState.hpp"

#include "assets/AssetManager.hpp"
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
    if (auto credits = GameObjectManager::instance()->getObject("Credits"))
        credits->setActive(true);

    AssetManager* assets = AssetManager::instance();
    auto back = ui::BitmapButton::create("");
    back->setImage(assets->getGuiTexture("backTexture"));
    back->setHoverImage(assets->getGuiTexture("backTextureHover"));
    styleButton(back);
    back->setPosition(50.f, 50.f);
    back->setSize(194.f, 96.f);
    const auto toMainMenu = [] { GameStateManager::instance()->changeState(StateName::mainMenu); };
    back->onPress = toMainMenu;
    gui->add(back, "");
    gui->setBackAction(toMainMenu);
    return true;
}

void CreditsState::update(float)
{
}
