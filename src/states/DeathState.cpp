/*
 * Builds the results table, the closing lines and the buttons that follow a match. init reads the
 * summary held by the play state, so that state must have filled it before this one is entered.
 * The rows are placed by fixed scene positions that match the panel in the background picture,
 * with names aligned left and numbers aligned right. The buttons' callbacks do the rest: they
 * start a new match, replay the last one or go to the main menu, so update stays empty.
 */
#include "states/DeathState.hpp"

#include "assets/AssetManager.hpp"
#include "audio/AudioComponent.hpp"
#include "audio/SoundEffects.hpp"
#include "display/GuiContext.hpp"
#include "gameplay/RecordBook.hpp"
#include "objects/GameObject.hpp"
#include "objects/GameObjectManager.hpp"
#include "scene/GuiTextureFile.hpp"
#include "scene/StartupScene.hpp"
#include "states/ButtonStyle.hpp"
#include "states/GameStateManager.hpp"
#include "states/MatchHud.hpp"
#include "states/MatchSummary.hpp"
#include "states/PlayState.hpp"
#include "states/StateName.hpp"
#include "ui/BitmapButton.hpp"
#include "ui/Gui.hpp"
#include "ui/Label.hpp"
#include "ui/Picture.hpp"
#include "ui/Texture.hpp"

#include <string>

namespace {

// The table sits in the panel the "Gameover" picture draws (x 460..1460, y 290..870).
constexpr float nameX = 620.f;
// The two Right values are right edges, used through rightAligned; nameX is a left edge.
constexpr float scoreRight = 1200.f;
constexpr float timeRight = 1400.f;
constexpr float headerY = 312.f;
constexpr float firstRowY = 362.f;
// Four rows fill y 362 to 362 + 4 * 88 = 714, which leaves 10 pixels before the best row at 724. A
// taller row or a fifth one would run into it.
constexpr float rowHeight = 88.f;
constexpr float bestRowY = 724.f;
constexpr float portraitSize = 72.f;
constexpr float buttonY = 920.f;
constexpr float buttonStep = 246.f;  // a button's width and the gap to the next
constexpr std::size_t maxRows = 4;
const sf::Color text(236, 242, 250);
const sf::Color dimText(150, 165, 185);
const sf::Color winnerColour(255, 196, 72);
const sf::Color recordColour(96, 226, 255);

// With right alignment the x given is the label's right edge, so numbers of different lengths end
// on the same line. The label must not be given a fixed width first.
std::shared_ptr<ui::Label> rightAligned(std::shared_ptr<ui::Label> label, float right, float y)
{
    label->setHorizontalAlignment(ui::Label::HorizontalAlignment::Right);
    label->setPosition(right, y);
    return label;
}

// Only exactly 1 takes the singular, so a count of 0 reads "0 grazes".
std::string counted(int count, const char* one, const char* many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// "12 grazes · 3 deflects · 1 knockout · 0 turret hits"
std::string actionsText(const PlayerResult& result)
{
    const std::string dot = "  \u00b7  ";
    return counted(result.grazes, "graze", "grazes") + dot + counted(result.deflects, "deflect", "deflects") + dot
        + counted(result.knockouts, "knockout", "knockouts") + dot
        + counted(result.turretHits, "turret hit", "turret hits");
}

// Draws one player's row with its top at y. The name is made before the tags because its measured
// width decides where they start.
void addRow(ui::Gui& gui, const PlayerResult& result, float y, bool solo)
{
    const sf::Color colour = result.winner ? winnerColour : text;
    auto texture = std::make_shared<ui::Texture>();
    std::string ignored;  // a missing portrait leaves its place empty
    // Player numbers count from 1 and portraits from 0, so number must be at least 1; a 0 would
    // turn into a huge index.
    loadGuiTexture(*texture, MatchHud::portraitFile(static_cast<std::size_t>(result.number - 1)), ignored);
    auto portrait = ui::Picture::create(texture);
    portrait->setSize(portraitSize, portraitSize);
    // Puts the portrait at x 620 - 72 - 24 = 524, and 4 pixels below the row's top: (88 - 72) / 2
    // - 4.
    portrait->setPosition(nameX - portraitSize - 24.f, y + (rowHeight - portraitSize) / 2.f - 4.f);
    gui.add(portrait, "");

    auto name = makeText("Player " + std::to_string(result.number), 38, colour, true);
    name->setPosition(nameX, y + 8.f);
    gui.add(name, "");
    // Beside the name, so the line under it has room for the tallies; a bot
    // who wins gets both tags stacked, which keeps them clear of a long score.
    const float tagX = nameX + name->getSize().x + 18.f;
    // A lone player gets no tag, as there is nobody to win against, but the row still takes the
    // winner's colour if the result says so.
    const bool winnerTag = result.winner && !solo;
    const bool botTag = result.bot != BotLevel::None;
    const bool stacked = winnerTag && botTag;
    const unsigned tagSize = stacked ? 18 : 20;
    if (winnerTag) {
        auto tag = makeText("WINNER", tagSize, winnerColour, true);
        // Stacked, the tags sit at y + 10 and y + 33 in the smaller size; a single tag of either
        // kind sits at y + 24.
        tag->setPosition(tagX, y + (stacked ? 10.f : 24.f));
        gui.add(tag, "");
    }
    if (botTag) {
        auto tag = makeText(botTitle(result.bot), tagSize, dimText, true);
        tag->setPosition(tagX, y + (stacked ? 33.f : 24.f));
        gui.add(tag, "");
    }
    auto actions = makeText(actionsText(result), 18, dimText, false);
    // Starts 62 pixels into the 88-pixel row, below the name and its tags.
    actions->setPosition(nameX + 2.f, y + 62.f);
    gui.add(actions, "");
    gui.add(rightAligned(makeText(std::to_string(result.score), 44, colour, true), scoreRight, y + 8.f), "");
    gui.add(rightAligned(makeText(formatSeconds(result.secondsAlive), 32, colour, false), timeRight, y + 20.f), "");
}

// The map's best under this match's rows, so the two read side by side;
// the records this match broke are lit, with "NEW RECORD" in the portraits'
// column before the title, where no medal name can run into it.
void addBestRow(ui::Gui& gui, const MatchSummary& summary)
{
    std::string title = "MAP BEST";
    if (summary.best.medal != Medal::None)
        title += std::string("  \u00b7  ") + RecordBook::medalName(summary.best.medal) + " medal";
    // Title, score and time are lit separately, each by its own flag: a match that breaks only the
    // score record lights only the score, while the tag below appears for any of them.
    auto label = makeText(title, 22, summary.broken.medal ? recordColour : dimText, true);
    label->setPosition(nameX, bestRowY + 10.f);
    gui.add(label, "");
    if (summary.broken.any()) {
        auto tag = makeText("NEW RECORD", 17, recordColour, true);
        tag->setHorizontalAlignment(ui::Label::HorizontalAlignment::Right);
        // Ends at x 608, just short of the title at 620, and grows to the left.
        tag->setPosition(nameX - 12.f, bestRowY + 14.f);
        gui.add(tag, "");
    }
    gui.add(rightAligned(makeText(std::to_string(summary.best.bestScore), 30,
                                  summary.broken.score ? recordColour : dimText, true),
                         scoreRight, bestRowY + 4.f),
            "");
    gui.add(rightAligned(makeText(formatSeconds(summary.best.longestSeconds), 26,
                                  summary.broken.time ? recordColour : dimText, false),
                         timeRight, bestRowY + 8.f),
            "");
}

}  // namespace

bool DeathState::init(Game*)
{
    // Has to come first: the picture and the jukebox's object are switched on after it, and would
    // be switched off again if it ran later.
    deactivateAll();
    if (auto picture = GameObjectManager::instance()->getObject("Gameover"))
        picture->setActive(true);
    // The music plays on, as on the menus.
    if (const auto jukebox = StartupScene::instance()->jukebox.lock())
        jukebox->gameObject->setActive(true);
    SoundEffects::instance()->play(SoundEffect::ResultsFanfare);

    const std::shared_ptr<ui::Gui> gui = GuiContext::instance()->gui;
    gui->removeAllWidgets();
    GameStateManager* states = GameStateManager::instance();
    // A reference, not a copy: the table shows what the play state holds at this moment.
    const MatchSummary& summary = states->playState->summary;

    auto pilotHeader = makeText("PILOT", 22, dimText, true);
    pilotHeader->setPosition(nameX, headerY);
    gui->add(pilotHeader, "");
    gui->add(rightAligned(makeText("SCORE", 22, dimText, true), scoreRight, headerY), "");
    gui->add(rightAligned(makeText("SURVIVED", 22, dimText, true), timeRight, headerY), "");

    // More than four results are cut to the first four, in the summary's own order. With two
    // players, top becomes 362 + 2 * 88 / 2 = 450, so the rows start at 450 and 538.
    const std::size_t rows = summary.players.size() < maxRows ? summary.players.size() : maxRows;
    // Fewer players sit in the middle of the table.
    const float top = firstRowY + static_cast<float>(maxRows - rows) * rowHeight / 2.f;
    // Counts the results, not who is human, so a match with one player and one bot is not solo.
    const bool solo = summary.players.size() == 1;
    for (std::size_t i = 0; i < rows; ++i)
        addRow(*gui, summary.players[i], top + static_cast<float>(i) * rowHeight, solo);
    if (summary.recorded)
        addBestRow(*gui, summary);

    // Stands at y 775 to 855, between the best row and the buttons at 920.
    gui->add(
        acrossScene(makeText(solo ? summary.soloText() : summary.winnerText(), 46, winnerColour, true), 775.f, 80.f),
        "");
    gui->add(
        acrossScene(makeText("Match length " + formatSeconds(summary.seconds) + "  \u00b7  " + summary.bulletText(), 22,
                             dimText, false),
                    1030.f, 40.f),
        "");

    addButtons(*gui);
    return true;
}

void DeathState::addButtons(ui::Gui& gui)
{
    // Retry, Replay (this match again, when it was recorded) and Main menu,
    // side by side in the middle.
    GameStateManager* states = GameStateManager::instance();
    const bool replayable = states->playState->lastReplay != nullptr;
    // Both values centre the group on x 960: three buttons span 617 to 617 + 2 * 246 + 194 = 1303,
    // two span 740 to 740 + 246 + 194 = 1180.
    const float firstX = replayable ? 617.f : 740.f;
    gui.add(makeButton("retryTexture", "retryTextureHover", firstX, buttonY,
                       [states] { states->changeState(StateName::play); }),
            "");
    if (replayable) {
        // Made anew with the Replay button and empty until a replay fails. Only that button leads
        // to watchLastMatch, so the label exists whenever it is written to.
        message = acrossScene(makeText("", 24, recordColour, false), 1000.f, 30.f);
        gui.add(makeButton("replayTexture", "replayTextureHover", firstX + buttonStep, buttonY,
                           [this] { watchLastMatch(); }),
                "");
        gui.add(message, "");
    }
    const auto toMainMenu = [states] { states->changeState(StateName::mainMenu); };
    // Takes the slot after the last button: 617 + 2 * 246 = 1109 beside Replay, else 740 + 246 =
    // 986.
    gui.add(makeButton("menuTexture", "menuTextureHover", firstX + (replayable ? 2.f : 1.f) * buttonStep, buttonY,
                       toMainMenu),
            "");
    // Escape, or B on a gamepad, leads to the main menu as the button does.
    gui.setBackAction(toMainMenu);
}

// watchReplay fills `why` when it returns false, and the text then goes into the label under the
// buttons. A replay without a file name is described in words instead.
void DeathState::watchLastMatch()
{
    PlayState& play = *GameStateManager::instance()->playState;
    std::string why;
    if (!play.watchReplay(play.lastReplay, play.lastReplayFile.empty() ? "of the last match" : play.lastReplayFile,
                          StateName::death, why))
        message->setText("The replay cannot be shown: " + why);
}

void DeathState::update(float)
{
}
