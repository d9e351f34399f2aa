#include "states/PauseState.hpp"

#include "core/QuitRequest.hpp"
#include "core/SceneSize.hpp"
#include "display/GuiContext.hpp"
#include "states/ButtonStyle.hpp"
#include "states/GameStateManager.hpp"
#include "states/PlayState.hpp"
#include "states/StateName.hpp"
#include "ui/BitmapButton.hpp"
#include "ui/Gui.hpp"
#include "ui/Label.hpp"

namespace {

constexpr float screenWidth = sceneWidth;
constexpr float screenHeight = sceneHeight;
constexpr float buttonY = 560.f;
constexpr float quitY = 690.f;  // centred under the other two
const sf::Color veil(4, 6, 12, 170);

std::shared_ptr<ui::Label> makeVeil()
{
    auto label = ui::Label::create();
    label->setSize(screenWidth, screenHeight);
    label->setPosition(0.f, 0.f);
    label->getRenderer()->setBackgroundColor(veil);
    label->getRenderer()->setBorderColor(sf::Color::Transparent);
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
    // The HUD stays under the veil; the match's objects stay active and drawn.
    const std::shared_ptr<ui::Gui> gui = GuiContext::instance()->gui;
    GameStateManager* states = GameStateManager::instance();
    gui->add(makeVeil(), "");
    gui->add(makeTitle(), "");
    gui->add(makeButton("resumeTexture", "resumeTextureHover", 740.f, buttonY, [] { carryOn(); }), "");
    gui->add(makeButton("menuTexture", "menuTextureHover", 986.f, buttonY,
                        [states] {
                            states->playState->leave();
                            states->changeState(StateName::mainMenu);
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
    GameStateManager::instance()->resumeState(StateName::play);
}

void PauseState::quitting()
{
    if (const auto& play = GameStateManager::instance()->playState)
        play->leave();
}
