#include "states/PauseState.hpp"

#include "core/QuitRequest.hpp"
#include "display/GuiContext.hpp"
#include "objects/GameObjectManager.hpp"
#include "states/ButtonStyle.hpp"
#include "states/GameStateManager.hpp"
#include "states/MatchHud.hpp"
#include "states/PlayState.hpp"
#include "states/StateName.hpp"
#include "ui/BitmapButton.hpp"
#include "ui/Gui.hpp"
#include "ui/Label.hpp"

namespace {

// The panel holds the title and the buttons and leaves the rest of the field
// in plain view. It takes the first of these places where no ship is under
// it (with a margin), so every player sees where their ship stands; with
// ships everywhere, the place over the fewest.
const sf::Vector2f panelSize(540.f, 450.f);
const sf::Vector2f panelPlaces[] = {
    {690.f, 360.f},   // the middle of the field
    {690.f, 100.f},   // above it
    {690.f, 560.f},   // below it
    {170.f, 315.f},   // left
    {1210.f, 315.f},  // right
};
constexpr float shipMargin = 24.f;  // pixels kept clear round a ship
const sf::Color panelColour(8, 12, 22, 215);
const sf::Color panelEdge(96, 150, 210, 170);
// Within the panel: the title's box, Resume and Main menu side by side,
// Quit game centred under them.
constexpr float titleTop = 10.f;
constexpr float titleHeight = 140.f;
const sf::Vector2f resumeAt(50.f, 200.f);
const sf::Vector2f menuAt(296.f, 200.f);
const sf::Vector2f quitAt(173.f, 330.f);

std::size_t shipsUnder(sf::Vector2f at)
{
    std::size_t count = 0;
    const sf::Vector2f margin(shipMargin, shipMargin);
    for (const auto& player : GameObjectManager::instance()->players) {
        if (MatchHud::shipUnder(at - margin, panelSize + 2.f * margin, {player}))
            ++count;
    }
    return count;
}

std::shared_ptr<ui::Label> makeTitle(sf::Vector2f at)
{
    auto label = makeText("Paused", 96, sf::Color::White, true);
    label->setSize(panelSize.x, titleHeight);
    label->setPosition(at.x, at.y + titleTop);
    return label;
}

}  // namespace

bool PauseState::init(Game*)
{
    // The HUD stays; the match's objects stay active and drawn.
    const std::shared_ptr<ui::Gui> gui = GuiContext::instance()->gui;
    GameStateManager* states = GameStateManager::instance();
    const sf::Vector2f at = panelPlace();
    gui->add(makePanel(at, panelSize, panelColour, panelEdge), "");
    gui->add(makeTitle(at), "");
    const sf::Vector2f resume = at + resumeAt;
    const sf::Vector2f menu = at + menuAt;
    const sf::Vector2f quit = at + quitAt;
    gui->add(makeButton("resumeTexture", "resumeTextureHover", resume.x, resume.y, [] { carryOn(); }), "");
    gui->add(makeButton("menuTexture", "menuTextureHover", menu.x, menu.y,
                        [states] {
                            states->playState->leave();
                            states->changeState(StateName::mainMenu);
                        }),
             "");
    gui->add(makeButton("quitGameTexture", "quitGameTextureHover", quit.x, quit.y,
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

sf::Vector2f PauseState::panelPlace()
{
    sf::Vector2f best = panelPlaces[0];
    std::size_t fewest = shipsUnder(best);
    for (const sf::Vector2f& place : panelPlaces) {
        if (fewest == 0)
            break;
        const std::size_t under = shipsUnder(place);
        if (under < fewest) {
            fewest = under;
            best = place;
        }
    }
    return best;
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
