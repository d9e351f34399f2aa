/*
 * Builds the how-to-play card and leaves it on the first fresh press. A caller enters through
 * startMatch or show, which stores the state to go on to before switching, because init already
 * reads it for the prompt. init lays out one column per player from playerLines, then the rules,
 * and last starts listening for input. Presses arrive by two paths, the polling in update and the
 * GUI's key capture, and both end in goOn.
 */
#include "states/ControlsState.hpp"

#include "core/BotLevel.hpp"
#include "core/InputNames.hpp"
#include "core/SceneSize.hpp"
#include "core/SettingsManager.hpp"
#include "display/GuiContext.hpp"
#include "gameplay/effects/OwnerColours.hpp"
#include "objects/ObjectFlag.hpp"
#include "states/ButtonStyle.hpp"
#include "states/GameStateManager.hpp"
#include "states/KeyCapText.hpp"
#include "ui/Gui.hpp"
#include "ui/Label.hpp"

#include <algorithm>
#include <memory>

namespace {

// The card over the menu's picture, a column per player in it.
const sf::Vector2f cardAt(160.f, 70.f);
// With cardAt this spans x 160 to 1760 and y 70 to 1010, which centres the card in a 1920 x 1080
// scene. The positions below are scene positions, not offsets within the card, so moving the card
// means moving them too.
const sf::Vector2f cardSize(1600.f, 940.f);
constexpr float columnTop = 200.f;
constexpr float columnWidth = 350.f;
constexpr float columnHeight = 330.f;
// Four columns take 4 * 350 + 3 * 30 = 1490 pixels, which still fits the card's 1600.
constexpr float columnGap = 30.f;
constexpr float columnPadding = 22.f;
// The columns end at 200 + 330 = 530, so the rules start 40 pixels below them.
constexpr float rulesTop = 570.f;
constexpr float rulesLeft = 260.f;
constexpr float ruleHeight = 78.f;
constexpr float promptTop = 920.f;

const sf::Color cardColour(6, 9, 16, 238);
const sf::Color cardEdge(96, 150, 210, 170);
const sf::Color columnColour(16, 22, 34, 255);
const sf::Color dimText(160, 174, 196);
const sf::Color keyText(255, 255, 255);
const sf::Color ruleColour(120, 226, 255);
const sf::Color promptColour(255, 228, 150);

// A move key: the arrow keys as arrows, every other key as its key cap on
// the options screen shows it, so four fit on a line.
std::string moveKeyName(sf::Keyboard::Key key)
{
    switch (key) {
    case sf::Keyboard::Up:
        return "\u2191";
    case sf::Keyboard::Left:
        return "\u2190";
    case sf::Keyboard::Down:
        return "\u2193";
    case sf::Keyboard::Right:
        return "\u2192";
    default:
        return KeyCapText::of(key);
    }
}

// Draws one player's column with its left edge at x. The panel goes in first so that the texts
// added after it lie on top.
void addColumn(ui::Gui& gui, std::size_t index, float x)
{
    const sf::Color colour = OwnerColours::of(static_cast<int>(index));
    sf::Color edge = colour;
    edge.a = 150;
    gui.add(makePanel({x, columnTop}, {columnWidth, columnHeight}, columnColour, edge), "");
    const std::vector<std::string> lines = ControlsState::playerLines(index);
    auto name = makeText("P" + std::to_string(index + 1), 44, colour, true);
    name->setPosition(x + columnPadding, columnTop + 12.f);
    gui.add(name, "");
    auto how = makeText(lines.front(), 24, dimText, true);
    // The name has no size of its own set, so its width is that of its text and the heading
    // follows right after it.
    how->setPosition(x + columnPadding + name->getSize().x + 16.f, columnTop + 28.f);
    gui.add(how, "");
    float y = columnTop + 84.f;
    for (std::size_t i = 1; i + 1 < lines.size(); i += 2) {
        auto action = makeText(lines[i], 20, dimText, false);
        action->setPosition(x + columnPadding, y);
        gui.add(action, "");
        auto keys = makeText(lines[i + 1], 30, keyText, true);
        keys->setPosition(x + columnPadding, y + 24.f);
        gui.add(keys, "");
        y += 78.f;
    }
}

void addRule(ui::Gui& gui, float y, const std::string& name, const std::string& text)
{
    auto title = makeText(name, 28, ruleColour, true);
    title->setPosition(rulesLeft, y);
    gui.add(title, "");
    auto body = makeText(text, 24, keyText, false);
    // The body starts at a fixed offset, so the three texts line up whatever the length of their
    // titles.
    body->setPosition(rulesLeft + 190.f, y + 3.f);
    gui.add(body, "");
}

}  // namespace

std::vector<std::string> ControlsState::playerLines(std::size_t index)
{
    SettingsManager& settings = *SettingsManager::instance();
    // The bot test comes first, so a bot's column never shows a gamepad or keys, even if a
    // controller is set for that slot.
    if (settings.isBot(index))
        return {botTitle(settings.bots[index]), "Flown by", "the computer"};
    if (settings.usesController(index))
        return {"Gamepad", "Move", "Left stick", "Dash", "X", "Deflect", "A"};
    // The settings count players from 1: index 0 reads the section "player1".
    const std::string section = "player" + std::to_string(index + 1);
    // Joins the four names with single spaces and none in front; a player on the arrow keys gets
    // the up, left, down and right arrows in that order.
    std::string move;
    for (const char* action : {"up", "left", "down", "right"})
        move += (move.empty() ? "" : " ") + moveKeyName(settings.keyBinding(section, action));
    return {"Keyboard",
            "Move",
            move,
            "Dash",
            keyNames.at(settings.keyBinding(section, "dash")),
            "Deflect",
            keyNames.at(settings.keyBinding(section, "deflect"))};
}

void ControlsState::startMatch()
{
    GameStateManager& states = *GameStateManager::instance();
    if (states.controlsState->shownThisRun)
        states.changeState(StateName::play);
    else
        states.controlsState->show(StateName::play);
}

void ControlsState::show(const std::string& then)
{
    // Must be set before the switch, since changeState runs init at once and init words the prompt
    // by it.
    next = then;
    GameStateManager::instance()->changeState(StateName::controls);
}

bool ControlsState::init(Game*)
{
    // Set on any entry, so opening the card from the main menu also counts and the next startMatch
    // goes straight to play.
    shownThisRun = true;
    showOnly(ObjectFlag::MenuScene);
    const std::shared_ptr<ui::Gui> gui = GuiContext::instance()->gui;
    gui->removeAllWidgets();
    gui->add(makePanel(cardAt, cardSize, cardColour, cardEdge), "");
    gui->add(acrossScene(makeText("How to play", 60, keyText, true), cardAt.y + 20.f, 90.f), "");

    // The lower bound also protects the width below: with 0 players, players - 1 would wrap round
    // to a huge unsigned number.
    const std::size_t players = std::clamp<std::size_t>(SettingsManager::instance()->players, 1, 4);
    // Two players take 2 * 350 + 30 = 730 pixels, so their columns start at (1920 - 730) / 2 = 595
    // and at 595 + 380 = 975.
    const float width = static_cast<float>(players) * columnWidth + static_cast<float>(players - 1) * columnGap;
    for (std::size_t i = 0; i < players; ++i)
        addColumn(*gui, i, (sceneWidth - width) / 2.f + static_cast<float>(i) * (columnWidth + columnGap));

    addRule(*gui, rulesTop, "DASH",
            "A burst the way you steer (or face): bullets pass through you at its start.\n"
            "The ring round your ship fills again in 3 s.");
    addRule(*gui, rulesTop + ruleHeight + 12.f, "DEFLECT",
            "For a moment, bullets right next to your ship are turned back and become yours.\n"
            "Ready again 1.7 s after.");
    addRule(*gui, rulesTop + 2.f * (ruleHeight + 12.f), "SURVIVE",
            "Every moment alive scores, faster the longer you last; one bullet puts you out.\n"
            "P, Escape or a pad's Start pauses.");
    gui->add(acrossScene(makeText(next == StateName::play ? "Press any key or button to start"
                                                          : "Press any key or button to go back",
                                  32, promptColour, true),
                         promptTop, 60.f),
             "");
    // Has to run on each entry, before the first update, or the key that opened the card would
    // close it again.
    anyPress.arm();
    // A key tapped between two frames shows only among the window's events:
    // the GUI hands over the next fresh one (Escape and a click included).
    gui->captureKey(
        [this](sf::Keyboard::Key) {
            goOn();
            return true;
        },
        [this] { goOn(); });
    return true;
}

// If the key capture and this poll both notice the same press, the second goOn asks for the state
// that is already current, which changeState ignores.
void ControlsState::update(float)
{
    if (anyPress.pressed())
        goOn();
}

void ControlsState::goOn()
{
    GameStateManager::instance()->changeState(next);
}
