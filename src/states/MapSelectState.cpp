#include "states/MapSelectState.hpp"

#include "assets/AssetManager.hpp"
#include "assets/MapList.hpp"
#include "core/SceneSize.hpp"
#include "core/SettingsManager.hpp"
#include "display/GuiContext.hpp"
#include "gameplay/RecordBook.hpp"
#include "objects/ObjectFlag.hpp"
#include "states/ButtonStyle.hpp"
#include "states/GameStateManager.hpp"
#include "states/MatchSummary.hpp"
#include "ui/BitmapButton.hpp"
#include "ui/Gui.hpp"
#include "ui/Label.hpp"
#include "ui/Texture.hpp"

#include <algorithm>
#include <cmath>

namespace {

constexpr float screenWidth = sceneWidth;
constexpr std::size_t columns = 3;
constexpr float cardWidth = 560.f;
constexpr float rowHeight = 390.f;
constexpr float firstRowY = 300.f;
const sf::Color nameColour(255, 255, 255);
const sf::Color detailColour(190, 200, 215);
const sf::Color failColour(255, 150, 120);
const sf::Color recordColour(255, 196, 72);

std::shared_ptr<ui::Label> makeText(const std::string& text, unsigned size, sf::Color colour)
{
    auto label = ui::Label::create(text);
    label->getRenderer()->setBackgroundColor(sf::Color::Transparent);
    label->getRenderer()->setBorderColor(sf::Color::Transparent);
    label->setTextSize(size);
    label->setTextColor(colour);
    label->setHorizontalAlignment(ui::Label::HorizontalAlignment::Center);
    label->setVerticalAlignment(ui::Label::VerticalAlignment::Center);
    return label;
}

// The hover look: the same picture, brighter.
sf::Image brighter(const sf::Image& image)
{
    sf::Image result = image;
    const sf::Vector2u size = result.getSize();
    for (unsigned y = 0; y < size.y; ++y) {
        for (unsigned x = 0; x < size.x; ++x) {
            sf::Color pixel = result.getPixel(x, y);
            const auto lift = [](sf::Uint8 channel) {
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

std::string sizeText(const MapScene::Preview& preview)
{
    if (!preview.loaded)
        return "cannot be loaded: see logs/Release.log";
    return std::to_string(static_cast<long>(preview.size.x)) + " x " + std::to_string(static_cast<long>(preview.size.y))
        + " pixels";
}

// "Best 62.4 s \u00b7 silver medal", "Best 12.0 s", or "No record yet".
std::string recordText(const MapRecords& records)
{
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

void MapSelectState::refreshCards(const std::vector<std::string>& files)
{
    bool same = files.size() == cards.size();
    for (std::size_t i = 0; same && i < files.size(); ++i)
        same = cards[i].preview.file == files[i];
    if (same)
        return;
    cards.clear();
    for (MapScene::Preview& preview : MapScene::instance()->makePreviews(files, {previewWidth, previewHeight})) {
        Card card;
        const sf::Image image = preview.loaded ? preview.image : placeholder();
        card.image = std::make_shared<ui::Texture>();
        card.image->loadFromImage(image);
        card.hoverImage = std::make_shared<ui::Texture>();
        card.hoverImage->loadFromImage(brighter(image));
        card.preview = std::move(preview);
        card.preview.image = sf::Image();  // the textures hold it
        cards.push_back(std::move(card));
    }
}

void MapSelectState::choose(const Card& card)
{
    if (!MapScene::instance()->change(card.preview.file)) {
        // The map may have been spoiled since its preview: the previews are drawn again next time.
        cards.clear();
        message->setText("\"" + card.preview.title + "\" cannot be played: logs/Release.log says why");
        return;
    }
    SettingsManager::instance()->map = card.preview.file;
    GameStateManager::instance()->changeState("PlayState");
}

bool MapSelectState::init(Game*)
{
    refreshCards(MapList::files(AssetManager::instance()->mapPath));

    showOnly(ObjectFlag::MenuScene);
    const std::shared_ptr<ui::Gui> gui = GuiContext::instance()->gui;
    gui->removeAllWidgets();

    // The menu picture stays faintly behind the cards.
    auto veil = ui::Label::create();
    veil->setSize(screenWidth, sceneHeight);
    veil->getRenderer()->setBackgroundColor(sf::Color(4, 6, 12, 215));
    veil->getRenderer()->setBorderColor(sf::Color::Transparent);
    gui->add(veil, "");

    auto heading = makeText("Choose the arena", 64, nameColour);
    heading->setTextStyle(ui::Label::TextStyle::Bold);
    heading->setSize(screenWidth, 100.f);
    heading->setPosition(0.f, 150.f);
    gui->add(heading, "");

    const auto toMainMenu = [] { GameStateManager::instance()->changeState("MainMenuState"); };
    gui->add(makeButton("backTexture", "backTextureHover", 50.f, 50.f, toMainMenu), "");
    gui->setBackAction(toMainMenu);

    // Up to three cards a row, each row centred; rows shrink to fit the screen.
    const std::size_t rows = (cards.size() + columns - 1) / columns;
    const float scale = rows > 2 ? 2.f / static_cast<float>(rows) : 1.f;
    const std::string& playing = SettingsManager::instance()->map;
    // The focus starts on the map being played, else on the first card.
    ui::Widget::Ptr first;
    bool focusedPlaying = false;
    for (std::size_t i = 0; i < cards.size(); ++i) {
        const Card& card = cards[i];
        const std::size_t row = i / columns;
        const std::size_t inRow = std::min(columns, cards.size() - row * columns);
        const float rowLeft = (screenWidth - static_cast<float>(inRow) * cardWidth * scale) / 2.f;
        const float centreX = rowLeft + (static_cast<float>(i % columns) + 0.5f) * cardWidth * scale;
        const float top = firstRowY + static_cast<float>(row) * rowHeight * scale;
        const sf::Vector2u imageSize = card.image->getImageSize();
        const float width = static_cast<float>(imageSize.x) * scale;
        const float height = static_cast<float>(imageSize.y) * scale;
        // The image sits at the bottom of its slot, so the names line up.
        const float slotHeight = static_cast<float>(previewHeight) * scale;

        auto button = ui::BitmapButton::create("");
        button->setImage(card.image);
        button->setHoverImage(card.hoverImage);
        styleButton(button);
        button->setPosition(centreX - width / 2.f, top + slotHeight - height);
        button->setSize(width, height);
        button->onPress = [this, i] { choose(cards[i]); };
        gui->add(button, "");
        if (!first || (card.preview.file == playing && !focusedPlaying)) {
            first = button;
            focusedPlaying = card.preview.file == playing;
        }

        auto name = makeText(card.preview.title, static_cast<unsigned>(std::lround(34.f * scale)), nameColour);
        name->setTextStyle(ui::Label::TextStyle::Bold);
        name->setSize(cardWidth * scale, 50.f * scale);
        name->setPosition(centreX - cardWidth * scale / 2.f, top + slotHeight + 8.f * scale);
        gui->add(name, "");
        auto detail = makeText(sizeText(card.preview), static_cast<unsigned>(std::lround(22.f * scale)),
                               card.preview.loaded ? detailColour : failColour);
        detail->setSize(cardWidth * scale, 30.f * scale);
        detail->setPosition(centreX - cardWidth * scale / 2.f, top + slotHeight + 58.f * scale);
        gui->add(detail, "");
        auto best = makeText(recordText(RecordBook::instance()->of(card.preview.file)),
                             static_cast<unsigned>(std::lround(22.f * scale)), recordColour);
        best->setSize(cardWidth * scale, 30.f * scale);
        best->setPosition(centreX - cardWidth * scale / 2.f, top + slotHeight + 90.f * scale);
        gui->add(best, "");
    }

    message = makeText("", 28, failColour);
    message->setSize(screenWidth, 60.f);
    message->setPosition(0.f, 990.f);
    gui->add(message, "");
    if (first)
        gui->setFocus(first);
    return true;
}

void MapSelectState::update(float)
{
}
