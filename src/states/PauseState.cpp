#include "states/PauseState.hpp"

#include "core/QuitRequest.hpp"
#include "core/SceneSize.hpp"
#include "display/GuiContext.hpp"
#include "objects/GameObjectManager.hpp"
#include "states/ButtonStyle.hpp"
#include "states/GameStateManager.hpp"
#include "states/MatchHud.hpp"
#include "states/PlayState.hpp"
#include "ui/BitmapButton.hpp"
#include "ui/Gui.hpp"
#include "ui/Label.hpp"

namespace {

constexpr float screenWidth = sceneWidth;
constexpr float buttonY = 560.f;
constexpr float quitY = 690.f;  // centred under the other two
// The panel holds the title and the buttons and leaves the rest of the field
// in plain view, so every player sees where their ship stands; a ship under
// it shows through.
const sf::Vector2f panelAt(690.f, 360.f);
const sf::Vector2f panelSize(540.f, 450.f);
const sf::Color panelColour(8, 12, 22, 215);
const sf::Color seeThroughPanel(8, 12, 22, 110);
const sf::Color panelEdge(96, 150, 210, 170);

std::shared_ptr<ui::Label> makePanel(bool seeThrough)
{
    auto label = ui::Label::create();
    label->setSize(panelSize);
    label->setPosition(panelAt);
    label->getRenderer()->setBackgroundColor(seeThrough ? seeThroughPanel : panelColour);
    label->getRenderer()->setBorderColor(panelEdge);
    label->getRenderer()->setBorders(ui::Borders(2.f));
    return label;
}

std::shared_ptr<ui::Label> makeTitle()
{
    auto label = ui::Label::create("Paused");
    label->setSize(screenWidth, 140.f);
    label->setPosition(0.f, 370.f);
    label->getRenderer()->setBackgroundColor(sf::Color::Transparent);
    label->getRenderer()->setBorderColor(sf::Color::Transparent);
    label->setHorizontalAlignment(ui::Label::HorizontalAlignment::Center);
    label->setVerticalAlignment(ui::Label::VerticalAlignment::Center);
    label->setTextSize(96);
    label->setBold(true);
    label->setTextColor(sf::Color::White);
    return label;
}

}  // namespace

bool PauseState::init(Game*)
{
    // The HUD stays; the match's objects stay active and drawn.
    const std::shared_ptr<ui::Gui> gui = GuiContext::instance()->gui;
    GameStateManager* states = GameStateManager::instance();
    gui->add(makePanel(MatchHud::shipUnder(panelAt, panelSize, GameObjectManager::instance()->players)), "");
    gui->add(makeTitle(), "");
    gui->add(makeButton("resumeTexture", "resumeTextureHover", 740.f, buttonY, [] { carryOn(); }), "");
    gui->add(makeButton("menuTexture", "menuTextureHover", 986.f, buttonY,
                        [states] {
                            states->playState->leave();
                            states->changeState("MainMenuState");
                        }),
             "");
    gui->add(makeButton("quitGameTexture", "quitGameTextureHover", 863.f, quitY,
                        [states] {
                            states->playState->leave();
                            QuitRequest::raise();
                        }),
             "");
    // A key still held from the match (a ship's arrow key) does not move the focus.
    gui->holdOverKeys();
    resumeKey.arm();
    escapeKey.arm();
    return true;
}

void PauseState::update(float)
{
    const bool resumed = resumeKey.pressed();
    const bool escaped = escapeKey.pressed();
    if (resumed || escaped)
        carryOn();
}

void PauseState::carryOn()
{
    GameStateManager::instance()->resumeState("PlayState");
}

void PauseState::quitting()
{
    if (const auto& play = GameStateManager::instance()->playState)
        play->leave();
}
