/*
 * Shows the kept replays as pages of buttons and rebuilds the whole screen when the page, the list
 * or the pending deletion changes. init() reads the list, build() turns `entries`, `page` and
 * `confirming` into widgets, and the buttons' callbacks change those fields and mostly end in
 * build() again. Row callbacks hold an index into `entries`, so removing an entry needs a rebuild.
 * build() also makes a new `message` label, so a text meant to stay is set after it.
 */
#include "states/ReplaysState.hpp"

#include "assets/AssetManager.hpp"
#include "core/SceneSize.hpp"
#include "display/GuiContext.hpp"
#include "objects/ObjectFlag.hpp"
#include "states/ButtonStyle.hpp"
#include "states/GameStateManager.hpp"
#include "states/MatchSummary.hpp"
#include "states/PlayState.hpp"
#include "states/StateName.hpp"
#include "ui/BitmapButton.hpp"
#include "ui/Gui.hpp"
#include "ui/Label.hpp"

#include <ctime>

namespace {

constexpr float rowLeft = 260.f;
constexpr float rowWidth = 1180.f;
constexpr float deleteGap = 16.f;  // between a row and its Delete
constexpr float deleteWidth = 170.f;
constexpr float rowHeight = 64.f;
constexpr float rowGap = 14.f;
constexpr float firstRowY = 250.f;
// Newer and Older under the rows, the page count between them.
constexpr float pageButtonWidth = 220.f;
constexpr float pageCountWidth = 400.f;
constexpr float pageBarHeight = 56.f;
const sf::Color rowColour(16, 24, 38, 235);
const sf::Color rowHover(34, 58, 86, 245);
const sf::Color textColour(236, 242, 250);
const sf::Color brokenText(255, 150, 120);
const sf::Color deleteColour(60, 24, 28, 235);
const sf::Color deleteHover(130, 40, 44, 245);
const sf::Color messageColour(255, 196, 72);

// A button drawn from colours alone, with its text.
std::shared_ptr<ui::BitmapButton> makeTextButton(const std::string& text, sf::Color normal, sf::Color hover,
                                                 sf::Color textColour)
{
    auto button = ui::BitmapButton::create(text);
    button->setTextSize(24);
    const auto renderer = button->getRenderer();
    // Both border colours are transparent, so hovering shows in the background alone.
    colourButton(*renderer, normal, sf::Color::Transparent, hover, sf::Color::Transparent);
    renderer->setTextColor(textColour);
    return button;
}

// Gives the time in the local time zone, or "?" when the C library cannot convert it, so that one
// odd value does not spoil the list.
std::string when(std::int64_t recordedAt)
{
    const std::time_t at = static_cast<std::time_t>(recordedAt);
    std::tm local{};
    if (!localtime_r(&at, &local))
        return "?";
    char text[48];
    std::strftime(text, sizeof text, "%a %d %b %Y %H:%M", &local);
    return text;
}

}  // namespace

std::string ReplaysState::rowText(const ReplayLibrary::Entry& entry)
{
    const ReplayHeader& header = entry.header;
    // Without a map file the other header fields are not used; the row falls back to the file name
    // and the reason.
    if (header.mapFile.empty())
        return entry.file + "  \u00b7  " + entry.reason;
    std::string text = when(header.recordedAt) + "  \u00b7  "
        + (header.mapTitle.empty() ? header.mapFile : header.mapTitle);
    std::string scores;
    // Players 1 and 2 with 14 and 9 points give "P1 14, P2 9". Without results the whole part is
    // left out, its separator included.
    for (const ReplayPlayer& player : header.results) {
        scores += scores.empty() ? "" : ", ";
        scores += "P" + std::to_string(player.number) + " " + std::to_string(player.score);
    }
    if (!scores.empty())
        text += "  \u00b7  " + scores;
    text += "  \u00b7  " + formatSeconds(header.seconds);
    // A replay with a known map that still cannot be played keeps its details, and the reason
    // follows them.
    if (!entry.playable())
        text += "  \u00b7  " + entry.reason;
    return text;
}

bool ReplaysState::init(Game*)
{
    const AssetManager& assets = *AssetManager::instance();
    // Read at each init, so coming back to this screen shows replays added since; the page and a
    // pending deletion start over with it.
    entries = library.list(assets.mapPath, assets.assetPath);
    page = 0;
    confirming = noRow;
    build();
    return true;
}

void ReplaysState::build()
{
    showOnly(ObjectFlag::MenuScene);
    const std::shared_ptr<ui::Gui> gui = GuiContext::instance()->gui;
    // This also removes the button whose callback may be running now. That callback goes on from
    // the copy made in BitmapButton::activate().
    gui->removeAllWidgets();

    gui->add(makeVeil(sf::Color(4, 6, 12, 215)), "");
    gui->add(acrossScene(makeText("Replays", 64, sf::Color::White, true), 120.f, 100.f), "");

    const auto toMainMenu = [] { GameStateManager::instance()->changeState(StateName::mainMenu); };
    auto back = makeButton("backTexture", "backTextureHover", 50.f, 50.f, toMainMenu);
    gui->add(back, "");
    gui->setBackAction(toMainMenu);

    const std::size_t pages = pageCount(entries.size(), rowsPerPage);
    // Deleting the only row of the last page leaves `page` past the end: 17 replays fill 3 pages,
    // and without the last one page index 2 becomes 1. The subtraction needs at least one page,
    // even for an empty list.
    if (page >= pages)
        page = pages - 1;
    std::shared_ptr<ui::BitmapButton> first;
    const std::size_t begin = page * rowsPerPage;
    // `i` counts through the whole list while the position counts from the page's start: entry 9
    // on the second page is in slot 1, at 250 + 78 = 328.
    for (std::size_t i = begin; i < entries.size() && i < begin + rowsPerPage; ++i) {
        auto row = addRow(*gui, i, firstRowY + static_cast<float>(i - begin) * (rowHeight + rowGap));
        if (!first)
            first = row;
    }
    if (entries.empty()) {
        gui->add(
            acrossScene(makeText("No replays yet: every match you play is kept here", 30, textColour), 450.f, 80.f),
            "");
    }
    if (pages > 1)
        addPageBar(*gui, pages);
    // noRow is the largest std::size_t, so it is never below the size and this one test tells
    // whether a deletion waits for its second press.
    message = acrossScene(makeText(confirming < entries.size()
                                       ? "Press Delete again to remove this replay for good; anything else keeps it"
                                       : "",
                                   26, messageColour),
                          990.f, 60.f);
    gui->add(message, "");
    // While a deletion is waiting, addRow() has given the focus to that row's Delete, and the
    // first row must not take it away.
    if (first && confirming >= entries.size())
        gui->setFocus(first);
}

std::shared_ptr<ui::BitmapButton> ReplaysState::addRow(ui::Gui& gui, std::size_t index, float y)
{
    const ReplayLibrary::Entry& entry = entries[index];
    auto row = makeTextButton(rowText(entry), rowColour, rowHover, entry.playable() ? textColour : brokenText);
    // A broken row carries the reason as well, so its text is smaller.
    row->setTextSize(entry.playable() ? 26 : 21);
    row->setPosition(rowLeft, y);
    row->setSize(rowWidth, rowHeight);
    // A broken row can be pressed too; watch() then shows why it does not play.
    row->onPress = [this, index] { watch(index); };
    gui.add(row, "");
    const bool asking = confirming == index;
    auto remove = makeTextButton(asking ? "Really delete?" : "Delete", asking ? deleteHover : deleteColour, deleteHover,
                                 sf::Color::White);
    remove->setTextSize(asking ? 20 : 24);
    remove->setPosition(rowLeft + rowWidth + deleteGap, y);
    remove->setSize(deleteWidth, rowHeight);
    remove->onPress = [this, index] { askToDelete(index); };
    gui.add(remove, "");
    // The rebuild replaced the button that was pressed. Focusing its successor lets a keyboard or
    // pad user confirm with a second press.
    if (asking)
        gui.setFocus(remove);
    return row;
}

void ReplaysState::addPageBar(ui::Gui& gui, std::size_t pages)
{
    // Uses the full number of rows, so the bar stays put on a short last page: 250 + 8 * 78 + 10 =
    // 884.
    const float y = firstRowY + static_cast<float>(rowsPerPage) * (rowHeight + rowGap) + 10.f;
    auto newer = makeTextButton("\u2190 Newer", rowColour, rowHover, textColour);
    newer->setPosition(rowLeft, y);
    newer->setSize(pageButtonWidth, pageBarHeight);
    // Both buttons are present on every page; at either end the test in the callback makes a press
    // do nothing.
    newer->onPress = [this] {
        if (page > 0)
            showPage(page - 1);
    };
    auto older = makeTextButton("Older \u2192", rowColour, rowHover, textColour);
    // Lines the right edge up with that of the Delete column: 260 + 1180 + 16 + 170 - 220 = 1406.
    older->setPosition(rowLeft + rowWidth + deleteGap + deleteWidth - pageButtonWidth, y);
    older->setSize(pageButtonWidth, pageBarHeight);
    older->onPress = [this, pages] {
        if (page + 1 < pages)
            showPage(page + 1);
    };
    gui.add(newer, "");
    gui.add(older, "");
    auto count = makeText(pageOf(page, pages), 24, textColour);
    count->setSize(pageCountWidth, pageBarHeight);
    count->setPosition((sceneWidth - pageCountWidth) / 2.f, y);
    gui.add(count, "");
}

void ReplaysState::showPage(std::size_t number)
{
    page = number;
    // Turning the page counts as keeping the replay, so the question is dropped.
    confirming = noRow;
    build();
}

void ReplaysState::watch(std::size_t index)
{
    // Choosing a row cancels a waiting deletion; the next Delete press asks again.
    confirming = noRow;
    if (index >= entries.size())
        return;
    const ReplayLibrary::Entry& entry = entries[index];
    if (!entry.playable()) {
        message->setText("This replay cannot be played: " + entry.reason);
        return;
    }
    const AssetManager& assets = *AssetManager::instance();
    auto replay = std::make_shared<Replay>();
    std::string why;
    // The file is read again here and may fail although the list called it playable. watchReplay()
    // runs only after a successful load, and whichever of the two fails leaves its reason in
    // `why`.
    if (library.load(entry.file, assets.mapPath, assets.assetPath, *replay, why) != ReplayFile::Status::Ok
        || !GameStateManager::instance()->playState->watchReplay(replay, library.folder + entry.file,
                                                                 StateName::replays, why)) {
        // Back here (the list is read again) with the reason.
        if (GameStateManager::instance()->currentStateName() != StateName::replays)
            GameStateManager::instance()->changeState(StateName::replays);
        // Comes after the state change, because entering this state again builds a new label.
        message->setText("This replay cannot be played: " + why);
    }
}

void ReplaysState::askToDelete(std::size_t index)
{
    if (index >= entries.size())
        return;
    // The first press only marks the row and redraws it as a question. Pressing Delete on another
    // row moves the question there.
    if (confirming != index) {
        confirming = index;
        build();
        return;
    }
    // Cleared before either outcome, so the rebuilt screen no longer asks. After a failure the
    // entry stays in the list.
    confirming = noRow;
    std::string why;
    if (!library.remove(entries[index].file, why)) {
        build();
        message->setText("The replay could not be deleted: " + why);
        return;
    }
    // Later entries move down by one, which makes the indexes held by the old buttons wrong until
    // build() replaces them.
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(index));
    build();
    message->setText("Replay deleted");
}

// Nothing happens over time here; the screen changes through its buttons.
void ReplaysState::update(float)
{
}
