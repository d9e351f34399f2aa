#include "states/MatchHud.hpp"

#include "core/SceneSize.hpp"
#include "display/GuiContext.hpp"
#include "gameplay/BotPilot.hpp"
#include "gameplay/PlayerController.hpp"
#include "gameplay/ScoreComponent.hpp"
#include "gameplay/effects/OwnerColours.hpp"
#include "objects/GameObject.hpp"
#include "render/EffectMesh.hpp"
#include "scene/GuiTextureFile.hpp"
#include "states/ButtonStyle.hpp"
#include "ui/Gui.hpp"
#include "ui/Label.hpp"
#include "ui/Picture.hpp"
#include "ui/Texture.hpp"

#include <cmath>
#include <string>

namespace {

constexpr float screenWidth = sceneWidth;
constexpr float screenHeight = sceneHeight;
// The card by the portrait: wide enough for a five-digit score and
// "P1  Bot (normal)", tall enough for the three lines.
constexpr float cardWidth = 210.f;
constexpr float cardHeight = 140.f;
constexpr float cardPadding = 14.f;  // from the card's outer edge to the figures
constexpr float nameTop = 4.f;       // within the card
constexpr float scoreTop = 36.f;
constexpr float aliveTop = 102.f;
constexpr float botTagGap = 10.f;  // between the name and "Bot (easy)"
constexpr unsigned botTagSize = 20;
constexpr float shipSize = 32.f;

const sf::Color cardColour(6, 9, 16, 170);
constexpr float cardEdgeAlpha = 120.f;  // the card's frame, in the player's colour
const sf::Color scoreColour = sf::Color::White;
const sf::Color aliveColour(198, 210, 228);
// A dead player's corner stays readable but clearly out of the match.
const sf::Color dimmedPortrait(95, 95, 95, 190);
// Grey but opaque: the figures of a player who is out stay readable on the card.
const sf::Color dimmedText(150, 158, 172);
// A ship flying under a portrait or a card shows through it: the corners are part of the field.
constexpr sf::Uint8 seeThroughAlpha = 70;
constexpr float seeThroughCardAlpha = 40.f;

// Player list order: the first player top left, the second top right, the
// third bottom right, the fourth bottom left.
enum class Place { TopLeft, TopRight, BottomRight, BottomLeft };

bool onRight(std::size_t slot)
{
    const auto place = static_cast<Place>(slot);
    return place == Place::TopRight || place == Place::BottomRight;
}

bool atBottom(std::size_t slot)
{
    const auto place = static_cast<Place>(slot);
    return place == Place::BottomLeft || place == Place::BottomRight;
}

std::shared_ptr<ui::Picture> makePortrait(std::size_t slot)
{
    auto texture = std::make_shared<ui::Texture>();
    std::string ignored;  // a missing portrait leaves its corner empty
    loadGuiTexture(*texture, MatchHud::portraitFile(slot), ignored);
    auto picture = ui::Picture::create(texture);
    const sf::Vector2u natural = texture->getImageSize();
    const sf::Vector2f size(static_cast<float>(natural.x) * MatchHud::portraitScale,
                            static_cast<float>(natural.y) * MatchHud::portraitScale);
    picture->setSize(size.x, size.y);
    picture->setPosition(onRight(slot) ? screenWidth - size.x : 0.f, atBottom(slot) ? screenHeight - size.y : 0.f);
    return picture;
}

// Under a top portrait, over a bottom one: the spawners on the walls beside
// the portraits stay in view.
std::shared_ptr<ui::Label> makeCard(std::size_t slot, const ui::Picture& portrait)
{
    const float portraitHeight = portrait.getSize().y;
    const sf::Vector2f at(onRight(slot) ? screenWidth - cardWidth : 0.f,
                          atBottom(slot) ? screenHeight - portraitHeight - cardHeight : portraitHeight);
    return makePanel(at, {cardWidth, cardHeight}, cardColour,
                     EffectMesh::withAlpha(OwnerColours::of(static_cast<int>(slot)), cardEdgeAlpha));
}

// A line of the card: left-aligned on a left corner, right-aligned on a right one.
std::shared_ptr<ui::Label> makeLine(std::size_t slot, const ui::Label& card, float top, unsigned size, bool bold,
                                    sf::Color colour)
{
    auto label = makeText("", size, colour, bold);
    const float left = card.getPosition().x;
    if (onRight(slot)) {
        label->setHorizontalAlignment(ui::Label::HorizontalAlignment::Right);
        label->setPosition(left + cardWidth - cardPadding, card.getPosition().y + top);
    } else {
        label->setHorizontalAlignment(ui::Label::HorizontalAlignment::Left);
        label->setPosition(left + cardPadding, card.getPosition().y + top);
    }
    return label;
}

// A smaller word on the name's line, on its inner side: who flies the ship.
std::shared_ptr<ui::Label> makeBotTag(std::size_t slot, const ui::Label& name, const std::string& text)
{
    auto tag = makeText(text, botTagSize, sf::Color::White);
    const sf::Vector2f size = tag->getSize();
    const float nameWidth = name.getSize().x;
    const float x = onRight(slot) ? name.getPosition().x - nameWidth - botTagGap - size.x
                                  : name.getPosition().x + nameWidth + botTagGap;
    tag->setPosition(x, name.getPosition().y + (name.getSize().y - size.y) / 2.f);
    return tag;
}

BotLevel botOf(const GameObject& player)
{
    const auto pilot = player.getComponent<BotPilot>();
    return pilot ? pilot->level : BotLevel::None;
}

// The corner of a player is its PlayerID (the controller's); an object
// without a controller goes by its place in the player list.
std::size_t slotOf(const GameObject& player, std::size_t listIndex)
{
    if (const auto controller = player.getComponent<PlayerController>())
        return controller->playerId < 0 ? MatchHud::cornerCount : static_cast<std::size_t>(controller->playerId);
    return listIndex;
}

std::string wholeSeconds(int seconds)
{
    return std::to_string(seconds) + " s";
}

}  // namespace

const char* MatchHud::portraitFile(std::size_t player)
{
    switch (static_cast<Place>(player)) {
    case Place::TopLeft:
        return "../assets/Player/black-portrait.png";
    case Place::TopRight:
        return "../assets/Player/white-portrait.png";
    case Place::BottomRight:
        return "../assets/Player/red-portrait.png";
    case Place::BottomLeft:
        return "../assets/Player/green-portrait.png";
    }
    return "";
}

// A ship's position is the top-left corner of its box.
bool MatchHud::shipUnder(sf::Vector2f topLeft, sf::Vector2f size,
                         const std::vector<std::shared_ptr<GameObject>>& players)
{
    const GuiContext& context = *GuiContext::instance();
    for (const auto& player : players) {
        if (!player->isActive())
            continue;
        // The ship flies in the map's view, the HUD sits in the scene's.
        const sf::Vector2f at = context.mapToScene(player->getPosition());
        const sf::Vector2f end = context.mapToScene(player->getPosition() + sf::Vector2f(shipSize, shipSize));
        if (end.x > topLeft.x && at.x < topLeft.x + size.x && end.y > topLeft.y && at.y < topLeft.y + size.y)
            return true;
    }
    return false;
}

void MatchHud::build(ui::Gui& gui, const std::vector<std::shared_ptr<GameObject>>& players)
{
    cornerList.clear();
    for (std::size_t i = 0; i < players.size(); ++i) {
        Corner corner;
        corner.slot = slotOf(*players[i], i);
        if (corner.slot >= cornerCount)
            continue;
        const std::size_t slot = corner.slot;
        corner.portrait = makePortrait(slot);
        corner.card = makeCard(slot, *corner.portrait);
        corner.name = makeLine(slot, *corner.card, nameTop, nameSize, true, OwnerColours::of(static_cast<int>(slot)));
        corner.name->setText("P" + std::to_string(slot + 1));
        corner.score = makeLine(slot, *corner.card, scoreTop, scoreSize, true, scoreColour);
        corner.alive = makeLine(slot, *corner.card, aliveTop, aliveSize, false, aliveColour);
        corner.player = players[i].get();
        corner.points = players[i]->getComponent<ScoreComponent>();
        corner.shownScore = corner.points ? corner.points->total() : 0;
        corner.score->setText(std::to_string(corner.shownScore));
        corner.shownSeconds = 0;
        corner.alive->setText(wholeSeconds(0));
        corner.bot = botOf(*players[i]);
        if (corner.bot != BotLevel::None)
            corner.botTag = makeBotTag(slot, *corner.name, botTitle(corner.bot));
        cornerList.push_back(corner);
    }
    const auto cornerAt = [this](std::size_t slot) -> const Corner* {
        for (const Corner& corner : cornerList)
            if (corner.slot == slot)
                return &corner;
        return nullptr;
    };
    // Portraits first, then the figures over them.
    const std::size_t pictureOrder[] = {3, 2, 1, 0};
    const std::size_t labelOrder[] = {3, 2, 0, 1};
    for (const std::size_t slot : pictureOrder) {
        if (const Corner* corner = cornerAt(slot))
            gui.add(corner->portrait, "");
    }
    for (const std::size_t slot : labelOrder) {
        if (const Corner* corner = cornerAt(slot)) {
            gui.add(corner->card, "");
            gui.add(corner->name, "");
            gui.add(corner->score, "");
            gui.add(corner->alive, "");
            if (corner->botTag)
                gui.add(corner->botTag, "");
        }
    }
    refresh(players);
}

std::shared_ptr<ui::Label> MatchHud::scoreLabel(std::size_t slot) const
{
    for (const Corner& corner : cornerList)
        if (corner.slot == slot)
            return corner.score;
    return nullptr;
}

void MatchHud::refresh(const std::vector<std::shared_ptr<GameObject>>& players)
{
    for (Corner& corner : cornerList) {
        if (corner.points && corner.points->total() != corner.shownScore) {
            corner.shownScore = corner.points->total();
            corner.score->setText(std::to_string(corner.shownScore));
        }
        const bool dimmed = !corner.player->isActive();
        // A ship that is out stops counting, so its time stays as it was at the hit.
        if (corner.points) {
            const int seconds = static_cast<int>(std::floor(corner.points->aliveTime));
            if (seconds != corner.shownSeconds) {
                corner.shownSeconds = seconds;
                corner.alive->setText(wholeSeconds(seconds));
            }
        }
        const bool portraitSeeThrough = shipUnder(corner.portrait->getPosition(), corner.portrait->getSize(), players);
        const bool cardSeeThrough = shipUnder(corner.card->getPosition(), corner.card->getSize(), players);
        if (dimmed != corner.dimmed || portraitSeeThrough != corner.portraitSeeThrough) {
            sf::Color colour = dimmed ? dimmedPortrait : sf::Color::White;
            if (portraitSeeThrough)
                colour.a = seeThroughAlpha;
            corner.portrait->setColor(colour);
        }
        if (cardSeeThrough != corner.cardSeeThrough)
            corner.card->getRenderer()->setBackgroundColor(
                cardSeeThrough ? EffectMesh::withAlpha(cardColour, seeThroughCardAlpha) : cardColour);
        if (dimmed != corner.dimmed) {
            corner.score->setTextColor(dimmed ? dimmedText : scoreColour);
            corner.alive->setTextColor(dimmed ? dimmedText : aliveColour);
            corner.name->setTextColor(dimmed ? dimmedText : OwnerColours::of(static_cast<int>(corner.slot)));
            if (corner.botTag)
                corner.botTag->setTextColor(dimmed ? dimmedText : sf::Color::White);
        }
        corner.dimmed = dimmed;
        corner.portraitSeeThrough = portraitSeeThrough;
        corner.cardSeeThrough = cardSeeThrough;
    }
}
