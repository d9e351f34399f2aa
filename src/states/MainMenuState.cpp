#include "states/MainMenuState.hpp"

#include "app/Game.hpp"
#include "app/GuiContext.hpp"
#include "assets/AssetManager.hpp"
#include "objects/GameObject.hpp"
#include "objects/GameObjectManager.hpp"
#include "objects/ObjectFlag.hpp"
#include "states/ButtonStyle.hpp"
#include "states/GameStateManager.hpp"
#include "ui/BitmapButton.hpp"
#include "ui/Gui.hpp"

#include <functional>
#include <string>

namespace {

constexpr float buttonX = 863.f;
constexpr float buttonWidth = 194.f;
constexpr float buttonHeight = 96.f;

std::shared_ptr<ui::BitmapButton> makeButton(const std::string& image, const std::string& hoverImage, float y,
                                             std::function<void()> action)
{
    AssetManager* assets = AssetManager::instance();
    auto button = ui::BitmapButton::create("");
    button->setImage(assets->getGuiTexture(image));
    button->setHoverImage(assets->getGuiTexture(hoverImage));
    styleButton(button);
    button->setPosition(buttonX, y);
    button->setSize(buttonWidth, buttonHeight);
    button->onPress = std::move(action);
    return button;
}

}  // namespace

bool MainMenuState::init(Game*)
{
    deactivateAll();
    for (const auto& object : GameObjectManager::instance()->objects) {
        if (object->flags & ObjectFlag::MenuScene)
            object->setActive(true);
    }

    const std::shared_ptr<ui::Gui> gui = GuiContext::instance()->gui;
    gui->removeAllWidgets();

    GameStateManager* states = GameStateManager::instance();
    auto play = makeButton("playTexture", "playTextureHover", 450.f, [states] { states->changeState("PlayState"); });
    auto options = makeButton("optionsTexture", "optionsTextureHover", 600.f,
                              [states] { states->changeState("OptionsState"); });
    auto credits = makeButton("creditsTexture", "creditsTextureHover", 750.f,
                              [states] { states->changeState("CreditsState"); });
    auto quit = makeButton("quitTexture", "quitTextureHover", 900.f, [states] {
        if (states->game)
            states->game->window.close();
    });

    gui->add(play, "");
    gui->add(quit, "");
    gui->add(options, "");
    gui->add(credits, "");
    return true;
}

void MainMenuState::update(float)
{
}
