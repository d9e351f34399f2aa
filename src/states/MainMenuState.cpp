/*
 * Builds the main menu's buttons and wires them to screen changes, a match start or a quit
 * request. init() empties the shared Gui before filling it, then arms the Escape watch that
 * update() polls. The Quit button and Escape both end in QuitRequest::raise(), so the two ways out
 * behave alike.
 */
#include "states/MainMenuState.hpp"

#include "core/QuitRequest.hpp"
#include "core/SceneSize.hpp"
#include "display/GuiContext.hpp"
#include "objects/ObjectFlag.hpp"
#include "states/ButtonStyle.hpp"
#include "states/ControlsState.hpp"
#include "states/GameStateManager.hpp"
#include "states/MapSelectState.hpp"
#include "states/StateName.hpp"
#include "ui/BitmapButton.hpp"
#include "ui/Gui.hpp"

namespace {
constexpr float buttonX = 863.f;
// Mirrors howToPlayX: leaves 50 pixels to the right of a button that is screenButtonWidth wide.
constexpr float replaysX = sceneWidth - 50.f - screenButtonWidth;
constexpr float howToPlayX = 50.f;
}  // namespace

bool MainMenuState::init(Game*)
{
    showOnly(ObjectFlag::MenuScene);

    const std::shared_ptr<ui::Gui> gui = GuiContext::instance()->gui;
    // The Gui is shared between states, so whatever another screen left there must go first.
    gui->removeAllWidgets();

    GameStateManager* states = GameStateManager::instance();
    // offersChoice() is asked at the press, not while the menu is built; with one map or none the
    // match starts directly.
    auto play = makeButton("playTexture", "playTextureHover", buttonX, 450.f, [states] {
        if (MapSelectState::offersChoice())
            states->changeState(StateName::mapSelect);
        else
            ControlsState::startMatch();
    });
    // The column steps down by 150 pixels a button, from 450 to 900.
    auto options = makeButton("optionsTexture", "optionsTextureHover", buttonX, 600.f,
                              [states] { states->changeState(StateName::options); });
    auto credits = makeButton("creditsTexture", "creditsTextureHover", buttonX, 750.f,
                              [states] { states->changeState(StateName::credits); });
    auto quit = makeButton("quitTexture", "quitTextureHover", buttonX, 900.f, [] { QuitRequest::raise(); });

    // The column holds four; the kept matches and the controls card are the
    // top corners' business.
    auto replays = makeButton("replaysTexture", "replaysTextureHover", replaysX, 50.f,
                              [states] { states->changeState(StateName::replays); });
    auto howToPlay = makeButton("howToPlayTexture", "howToPlayTextureHover", howToPlayX, 50.f,
                                [states] { states->controlsState->show(StateName::mainMenu); });

    gui->add(play, "");
    gui->add(quit, "");
    gui->add(options, "");
    gui->add(credits, "");
    gui->add(replays, "");
    gui->add(howToPlay, "");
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
