/*
 * Shows the maps as pages of cards, fills in their previews bit by bit and starts the match on the
 * one chosen. init() reads the map list and opens the page with the current map; showPage()
 * remakes the cards if they don't match that page and rebuilds the widgets either way. Cards start
 * with a blank picture, and each update() draws at most one that is still waiting. Indices into
 * `cards` count from the start of the page, those into `files` from the first map.
 */
#include "states/MapSelectState.hpp"

#include "assets/AssetManager.hpp"
#include "assets/MapList.hpp"
#include "core/SceneSize.hpp"
#include "core/SettingsManager.hpp"
#include "display/GuiContext.hpp"
#include "gameplay/RecordBook.hpp"
#include "objects/ObjectFlag.hpp"
#include "states/ButtonStyle.hpp"
#include "states/ControlsState.hpp"
#include "states/GameStateManager.hpp"
#include "states/MatchSummary.hpp"
#include "states/StateName.hpp"
#include "ui/BitmapButton.hpp"
#include "ui/Gui.hpp"
#include "ui/Label.hpp"
#include "ui/Texture.hpp"

#include <SFML/Graphics/Image.hpp>

#include <algorithm>
#include <functional>
#include <utility>

namespace {

constexpr float screenWidth = sceneWidth;
constexpr std::size_t columns = 3;
constexpr float cardWidth = 560.f;
// Rows start at 250 and 645. A card's last line ends 270 + 90 + 30 = 390 pixels below its top, so
// 395 leaves 5 before the next row.
constexpr float rowHeight = 395.f;
constexpr float firstRowY = 250.f;
// The page buttons sit at the screen's sides, level with the cards.
constexpr float pageButtonWidth = 90.f;
constexpr float pageButtonHeight = 140.f;
constexpr float pageButtonY = 540.f;
const sf::Color nameColour(255, 255, 255);
const sf::Color detailColour(190, 200, 215);
const sf::Color failColour(255, 150, 120);
const sf::Color recordColour(255, 196, 72);

// The hover look: the same picture, brighter.
sf::Image brighter(const sf::Image& image)
{
    sf::Image result = image;
    const sf::Vector2u size = result.getSize();
    for (unsigned y = 0; y < size.y; ++y) {
        for (unsigned x = 0; x < size.x; ++x) {
            sf::Color pixel = result.getPixel(x, y);
            const auto lift = [](sf::Uint8 channel) {
                // Adds an eighth of the gap to white plus 10, in int so the sum can't wrap before
                // the cap: 0 becomes 41, 200 becomes 216, 255 stays 255. Alpha is left alone.
                return static_cast<sf::Uint8>(std::min(255, channel + (255 - channel) / 8 + 10));
            };
            pixel.r = lift(pixel.r);
            pixel.g = lift(pixel.g);
            pixel.b = lift(pixel.b);
            result.setPixel(x, y, pixel);
        }
    }
    return result;
}

sf::Image placeholder()
{
    sf::Image image;
    image.create(MapSelectState::previewWidth, MapSelectState::previewHeight, sf::Color(40, 24, 24));
    return image;
}

// How hard a map's barrage gets, from its spawners' shots a second once
// every ramp has run out: calm below 8, busy below 20, fierce from there.
const char* difficulty(float shotsPerSecond)
{
    if (shotsPerSecond < 8.f)
        return "calm";
    if (shotsPerSecond < 20.f)
        return "busy";
    return "fierce";
}

// "8 spawners \u00b7 busy", or why the map cannot be played.
std::string detailText(const MapScene::Preview& preview, bool drawn)
{
    // Tested first: until drawPreview() has run, preview.loaded says nothing about the map.
    if (!drawn)
        return "drawing the preview...";
    if (!preview.loaded)
        return "cannot be loaded: see logs/Release.log";
    const std::string count = std::to_string(preview.spawners) + (preview.spawners == 1 ? " spawner" : " spawners");
    return count + " \u00b7 " + difficulty(preview.shotsPerSecond);
}

std::shared_ptr<ui::BitmapButton> makePageButton(const std::string& text, float x, std::function<void()> action)
{
    auto button = ui::BitmapButton::create(text);
    button->setTextSize(64);
    button->setTextBold(true);
    // The dark glass and cyan rim of the screen's image buttons.
    const auto& renderer = button->getRenderer();
    renderer->setTextColor(sf::Color(220, 235, 245));
    colourButton(*renderer, sf::Color(14, 24, 38, 220), sf::Color(60, 150, 190), sf::Color(28, 52, 76, 235),
                 sf::Color(255, 214, 64));
    button->setSize(pageButtonWidth, pageButtonHeight);
    button->setPosition(x, pageButtonY - pageButtonHeight / 2.f);
    button->onPress = std::move(action);
    return button;
}

// A name longer than a card is wide (a map may name itself with up to 200
// bytes) is cut at a character boundary and ends in "...".
std::string cardTitle(const std::string& title)
{
    constexpr std::size_t fits = 26;  // characters of the 34-pixel bold name in a card
    // A UTF-8 character starts at every byte that is not 10xxxxxx.
    const auto starts = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; };
    if (static_cast<std::size_t>(std::count_if(title.begin(), title.end(), starts)) <= fits)
        return title;
    std::size_t characters = 0;
    std::size_t cut = 0;
    // `characters` grows only on a starting byte, and the loop stops at the 24th one, with 23
    // already passed. That leaves 23 whole characters, and "..." brings the title back to 26.
    while (cut < title.size() && !(starts(title[cut]) && characters++ == fits - 3))
        ++cut;
    // A cut just after a word would otherwise read "Name ...".
    while (cut > 0 && title[cut - 1] == ' ')
        --cut;
    return title.substr(0, cut) + "...";
}

// "Best 62.4 s \u00b7 silver medal", "Best 12.0 s", or "No record yet".
std::string recordText(const MapRecords& records)
{
    // Both must be absent: a map with a score but no time still gets a "Best" line.
    if (records.longestSeconds <= 0.f && records.bestScore == 0)
        return "No record yet";
    std::string text = "Best " + formatSeconds(records.longestSeconds);
    if (records.medal != Medal::None)
        text += std::string(" \u00b7 ") + RecordBook::medalName(records.medal) + " medal";
    return text;
}

}  // namespace

bool MapSelectState::offersChoice()
{
    return MapList::files(AssetManager::instance()->mapPath).size() > 1;
}

// False once every card has been tried: a map that failed to load counts as drawn, so a broken one
// can't keep this true.
bool MapSelectState::drawingPreviews() const
{
    for (const Card& card : cards)
        if (!card.drawn)
            return true;
    return false;
}

// Works from the card's present texture size and preview, so it must run again after drawPreview()
// changes them. The card's widgets must exist, and `index` must be below cards.size(), or the
// subtraction for inRow could wrap.
void MapSelectState::placeCard(Card& card, std::size_t index) const
{
    const std::size_t row = index / columns;
    // A short last row is centred: with 5 cards, index 4 is in row 1, where inRow is 2, so its
    // centre lies 1.5 card widths right of rowLeft.
    const std::size_t inRow = std::min(columns, cards.size() - row * columns);
    const float rowLeft = (screenWidth - static_cast<float>(inRow) * cardWidth) / 2.f;
    const float centreX = rowLeft + (static_cast<float>(index % columns) + 0.5f) * cardWidth;
    const float top = firstRowY + static_cast<float>(row) * rowHeight;
    const sf::Vector2u imageSize = card.image->getImageSize();
    const auto width = static_cast<float>(imageSize.x);
    const auto height = static_cast<float>(imageSize.y);
    // The image sits at the bottom of its slot, so the names line up.
    const auto slotHeight = static_cast<float>(previewHeight);
    card.button->setPosition(centreX - width / 2.f, top + slotHeight - height);
    card.button->setSize(width, height);
    card.name->setText(cardTitle(card.preview.title));
    card.name->setPosition(centreX - cardWidth / 2.f, top + slotHeight + 8.f);
    card.detail->setText(detailText(card.preview, card.drawn));
    card.detail->setTextColor(card.drawn && !card.preview.loaded ? failColour : detailColour);
    card.detail->setPosition(centreX - cardWidth / 2.f, top + slotHeight + 58.f);
    card.best->setPosition(centreX - cardWidth / 2.f, top + slotHeight + 90.f);
}

void MapSelectState::addCard(std::size_t index)
{
    Card& card = cards[index];
    const std::shared_ptr<ui::Gui> gui = GuiContext::instance()->gui;
    card.button = ui::BitmapButton::create("");
    // drawPreview() later loads into these same two texture objects and doesn't set the button's
    // images again.
    card.button->setImage(card.image);
    card.button->setHoverImage(card.hoverImage);
    styleButton(card.button);
    // Captures the index rather than a Card pointer, which would dangle once makeCards() empties
    // the vector.
    card.button->onPress = [this, index] { choose(index); };
    gui->add(card.button, "");
    card.name = makeText("", 34, nameColour);
    card.name->setTextStyle(ui::Label::TextStyle::Bold);
    card.name->setSize(cardWidth, 50.f);
    gui->add(card.name, "");
    card.detail = makeText("", 22, detailColour);
    card.detail->setSize(cardWidth, 30.f);
    gui->add(card.detail, "");
    // Set once per page build, since placeCard() only moves this label; a new record shows when
    // showPage() next runs.
    card.best = makeText(recordText(RecordBook::instance()->of(card.preview.file)), 22, recordColour);
    card.best->setSize(cardWidth, 30.f);
    gui->add(card.best, "");
    placeCard(card, index);
}

void MapSelectState::drawPreview(Card& card)
{
    std::vector<MapScene::Preview> drawn = MapScene::instance()->makePreviews({card.preview.file},
                                                                              {previewWidth, previewHeight});
    // One file went in, so the first result is its own. The whole preview is replaced, file and
    // title included, and choose() and showPage() read those afterwards.
    card.preview = std::move(drawn.front());
    card.drawn = true;
    // A map that fails keeps the picture it had, and detailText() says what is wrong.
    if (card.preview.loaded) {
        card.image->loadFromImage(card.preview.image);
        card.hoverImage->loadFromImage(brighter(card.preview.image));
    }
    card.preview.image = sf::Image();  // the textures hold it
}

void MapSelectState::showPage(std::size_t number, const std::string& focusFile, bool focusLast)
{
    const std::size_t first = number * cardsPerPage;
    // The last page may be short: with 8 maps, page 1 covers files 6 and 7. `number` must be an
    // existing page, or 0 when there are no maps; beyond that, end - first would wrap.
    const std::size_t end = std::min(files.size(), first + cardsPerPage);
    // Another page: the previews of the one before go, so a page is all that is held.
    if (number != page || cards.size() != end - first) {
        // The size test catches the first opening and a list changed in init(), which clears the
        // cards. Otherwise the cards and their drawn previews are used again.
        page = number;
        makeCards(first, end);
    }

    const std::shared_ptr<ui::Gui> gui = GuiContext::instance()->gui;
    gui->removeAllWidgets();
    // The cards' own background over the menu's picture, opaque: the main
    // menu's logo and words must not show between the cards.
    gui->add(makeVeil(sf::Color(6, 9, 16)), "");

    gui->add(acrossScene(makeText("Choose the arena", 64, nameColour, true), 140.f, 100.f), "");

    const auto toMainMenu = [] { GameStateManager::instance()->changeState(StateName::mainMenu); };
    gui->add(makeButton("backTexture", "backTextureHover", 50.f, 50.f, toMainMenu), "");
    gui->setBackAction(toMainMenu);

    const std::size_t pages = pageCount(files.size(), cardsPerPage);
    if (pages > 1) {
        auto counter = makeText(pageOf(page, pages), 28, detailColour);
        counter->setSize(300.f, 40.f);
        counter->setPosition(screenWidth - 350.f, 70.f);
        gui->add(counter, "");
        if (page > 0)
            gui->add(makePageButton("<", 20.f, [this] { showPage(page - 1, "", true); }), "");
        if (page + 1 < pages)
            gui->add(
                makePageButton(">", screenWidth - 20.f - pageButtonWidth, [this] { showPage(page + 1, "", false); }),
                "");
    }

    for (std::size_t i = 0; i < cards.size(); ++i)
        addCard(i);

    // Made afresh with the page, so a failure message doesn't outlive a page turn.
    message = acrossScene(makeText("", 28, failColour), 1040.f, 40.f);
    gui->add(message, "");

    // Paging back lands on the last card, paging on lands on the first; a card holding focusFile
    // overrides either. No maps means no focus.
    ui::Widget::Ptr focus = cards.empty() ? nullptr : (focusLast ? cards.back().button : cards.front().button);
    for (const Card& card : cards)
        if (card.preview.file == focusFile)
            focus = card.button;
    if (focus)
        gui->setFocus(focus);
}

void MapSelectState::makeCards(std::size_t first, std::size_t end)
{
    cards.clear();
    const sf::Image blank = placeholder();
    const sf::Image blankHover = brighter(blank);
    for (std::size_t i = first; i < end; ++i) {
        Card card;
        card.preview.file = files[i];
        card.preview.title = MapList::title(files[i], "");
        // Each card needs its own textures, though the blank pixels are shared, because
        // drawPreview() overwrites them one card at a time.
        card.image = std::make_shared<ui::Texture>();
        card.image->loadFromImage(blank);
        card.hoverImage = std::make_shared<ui::Texture>();
        card.hoverImage->loadFromImage(blankHover);
        cards.push_back(std::move(card));
    }
}

void MapSelectState::choose(std::size_t index)
{
    const Card& card = cards[index];
    if (!MapScene::instance()->change(card.preview.file)) {
        message->setText("\"" + cardTitle(card.preview.title) + "\" cannot be played: logs/Release.log says why");
        // The map may have been spoiled since its preview: draw it again.
        cards[index].drawn = false;
        return;
    }
    // Reached only after change() succeeded, so a map that fails never becomes the stored choice.
    SettingsManager::instance()->map = card.preview.file;
    ControlsState::startMatch();
}

bool MapSelectState::init(Game*)
{
    std::vector<std::string> found = MapList::files(AssetManager::instance()->mapPath);
    if (found != files) {
        files = std::move(found);
        cards.clear();
    }
    showOnly(ObjectFlag::MenuScene);
    // The page that holds the map being played.
    const std::string& playing = SettingsManager::instance()->map;
    const auto at = std::find(files.begin(), files.end(), playing);
    // Integer division turns the position into a page: position 7 is on page 1. A map that isn't
    // in the list opens page 0.
    const std::size_t number = at == files.end() ? 0 : static_cast<std::size_t>(at - files.begin()) / cardsPerPage;
    showPage(number, playing, false);
    return true;
}

void MapSelectState::update(float)
{
    for (std::size_t i = 0; i < cards.size(); ++i) {
        // The return below ends the search at the first waiting card, so one call draws one map.
        // choose() can put a card back in line by clearing `drawn`.
        if (!cards[i].drawn) {
            drawPreview(cards[i]);
            placeCard(cards[i], i);
            // Drawing switched the map's objects on and off.
            showOnly(ObjectFlag::MenuScene);
            return;
        }
    }
}
