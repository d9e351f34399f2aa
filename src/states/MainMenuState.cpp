#include "states/MainMenuState.hpp"

#include "core/QuitRequest.hpp"
#include "core/SceneSize.hpp"
#include "display/GuiContext.hpp"
#include "objects/ObjectFlag.hpp"
#include "states/ButtonStyle.hpp"
#include "states/GameStateManager.hpp"
#include "states/MapSelectState.hpp"
#include "states/StateName.hpp"
#include "ui/BitmapButton.hpp"
#include "ui/Gui.hpp"

namespace {
constexpr float buttonX = 863.f;
constexpr float replaysX = sceneWidth - 50.f - 194.f;
}  // namespace

bool MainMenuState::init(Game*)
{
    showOnly(ObjectFlag::MenuScene);

    const std::shared_ptr<ui::Gui> gui = GuiContext::instance()->gui;
    gui->removeAllWidgets();

    GameStateManager* states = GameStateManager::instance();
    auto play = makeButton("playTexture", "playTextureHover", buttonX, 450.f, [states] {
        states->changeState(MapSelectState::offersChoice() ? StateName::mapSelect : StateName::play);
    });
    auto options = makeButton("optionsTexture", "optionsTextureHover", buttonX, 600.f,
                              [states] { states->changeState(StateName::options); });
    auto credits = makeButton("creditsTexture", "creditsTextureHover", buttonX, 750.f,
                              [states] { states->changeState(StateName::credits); });
    auto quit = makeButton("quitTexture", "quitTextureHover", buttonX, 900.f, [] { QuitRequest::raise(); });

    // The column holds four; the kept matches are a corner's business.
    auto replays = makeButton("replaysTexture", "replaysTextureHover", replaysX, 50.f,
                              [states] { states->changeState(StateName::replays); });

    gui->add(play, "");
    gui->add(quit, "");
    gui->add(options, "");
    gui->add(credits, "");
    gui->add(replays, "");
    gui->setFocus(play);
    // Escape that led back here (from a screen's Back) does not also quit.
    escapeKey.arm();
    return true;
}

void MainMenuState::update(float)
{
    if (escapeKey.pressed())
        QuitRequest::raise();
}
