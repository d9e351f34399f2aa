#include "states/PlayState.hpp"

#include "app/Game.hpp"
#include "app/GuiContext.hpp"
#include "gameplay/PlayerController.hpp"
#include "gameplay/ScoreComponent.hpp"
#include "input/InputManager.hpp"
#include "objects/GameObject.hpp"
#include "objects/GameObjectManager.hpp"
#include "objects/ObjectFlag.hpp"
#include "states/GameStateManager.hpp"
#include "ui/Gui.hpp"
#include "ui/Label.hpp"
#include "ui/Picture.hpp"
#include "ui/Texture.hpp"

#include <string>

namespace {

constexpr float screenWidth = 1920.f;
constexpr float screenHeight = 1080.f;
constexpr float portraitScale = 1.5f;

enum class Corner { TopLeft, TopRight, BottomLeft, BottomRight };

const char* portraitFile(Corner corner)
{
    switch (corner) {
    case Corner::TopLeft:
        return "../assets/Player/black-portrait.png";
    case Corner::TopRight:
        return "../assets/Player/white-portrait.png";
    case Corner::BottomLeft:
        return "../assets/Player/green-portrait.png";
    case Corner::BottomRight:
        return "../assets/Player/red-portrait.png";
    }
    return "";
}

std::shared_ptr<ui::Picture> makePortrait(Corner corner)
{
    auto texture = std::make_shared<ui::Texture>();
    texture->load(portraitFile(corner));
    auto picture = ui::Picture::create(texture);
    const sf::Vector2u natural = texture->getImageSize();
    const sf::Vector2f size(static_cast<float>(natural.x) * portraitScale,
                            static_cast<float>(natural.y) * portraitScale);
    picture->setSize(size.x, size.y);
    const bool right = corner == Corner::TopRight || corner == Corner::BottomRight;
    const bool bottom = corner == Corner::BottomLeft || corner == Corner::BottomRight;
    picture->setPosition(right ? screenWidth - size.x : 0.f, bottom ? screenHeight - size.y : 0.f);
    return picture;
}

std::shared_ptr<ui::Label> makeScoreLabel(Corner corner, const ui::Picture& portrait)
{
    auto label = ui::Label::create();
    const bool right = corner == Corner::TopRight || corner == Corner::BottomRight;
    const bool bottom = corner == Corner::BottomLeft || corner == Corner::BottomRight;
    const float emptyHeight = label->getSize().y;
    const float x = right ? screenWidth - 10.f : 10.f;
    const float y = bottom ? portrait.getPosition().y - emptyHeight - 30.f : portrait.getSize().y + 10.f;
    label->setPosition(x, y);
    label->getRenderer()->setBackgroundColor(sf::Color::Transparent);
    label->getRenderer()->setBorderColor(sf::Color::Transparent);
    label->setVerticalAlignment(ui::Label::VerticalAlignment::Center);
    label->setHorizontalAlignment(right ? ui::Label::HorizontalAlignment::Right : ui::Label::HorizontalAlignment::Left);
    label->setTextSize(30);
    label->setTextColor(sf::Color::White);
    label->setText("1324");
    return label;
}

void showScore(const std::shared_ptr<ui::Label>& label, const std::shared_ptr<ScoreComponent>& score)
{
    if (!label || !score)
        return;
    label->setText(std::to_string(score->score));
}

// A player's number is its controller's PlayerID; an object without a
// controller goes by its place in the player list.
int playerNumber(const GameObject& player, std::size_t listIndex)
{
    if (const auto controller = player.getComponent<PlayerController>())
        return controller->playerId;
    return static_cast<int>(listIndex);
}

}  // namespace

bool PlayState::init(Game*)
{
    deactivateAll();
    InputManager::instance()->reset();
    for (const auto& object : GameObjectManager::instance()->objects) {
        if ((object->flags & (ObjectFlag::PlayScene | ObjectFlag::Bullet)) == ObjectFlag::PlayScene)
            object->respawn();
    }
    scores.fill(nullptr);
    const auto& players = GameObjectManager::instance()->players;
    for (std::size_t i = 0; i < players.size(); ++i) {
        const int number = playerNumber(*players[i], i);
        if (number >= 0 && static_cast<std::size_t>(number) < scores.size())
            scores[static_cast<std::size_t>(number)] = players[i]->getComponent<ScoreComponent>();
    }
    // Escape closes the game through player 1's controls; without a player 1
    // nobody owns the key and this state reads it itself.
    escapeOwned = InputManager::instance()->keyOwners.count(sf::Keyboard::Escape) != 0;

    const std::shared_ptr<ui::Gui> gui = GuiContext::instance()->gui;
    gui->removeAllWidgets();

    const auto topLeft = makePortrait(Corner::TopLeft);
    topLeftLabel = makeScoreLabel(Corner::TopLeft, *topLeft);
    const auto topRight = makePortrait(Corner::TopRight);
    topRightLabel = makeScoreLabel(Corner::TopRight, *topRight);
    const auto bottomLeft = makePortrait(Corner::BottomLeft);
    bottomLeftLabel = makeScoreLabel(Corner::BottomLeft, *bottomLeft);
    const auto bottomRight = makePortrait(Corner::BottomRight);
    bottomRightLabel = makeScoreLabel(Corner::BottomRight, *bottomRight);

    gui->add(bottomLeft, "");
    gui->add(bottomRight, "");
    gui->add(topRight, "");
    gui->add(topLeft, "");
    gui->add(bottomLeftLabel, "");
    gui->add(bottomRightLabel, "");
    gui->add(topLeftLabel, "");
    gui->add(topRightLabel, "");
    return true;
}

void PlayState::update(float)
{
    // The registry's own list: a copy per frame would allocate.
    const auto& players = GameObjectManager::instance()->players;
    if (!players.empty()) {
        allDown = true;
        for (const auto& player : players) {
            if (player->isActive())
                allDown = false;
        }
    }
    if (allDown)
        GameStateManager::instance()->changeState("MainMenuState");

    // Corners by PlayerID: players 1 and 2 on top, 3 bottom right, 4 bottom left.
    showScore(topLeftLabel, scores[0]);
    showScore(topRightLabel, scores[1]);
    showScore(bottomRightLabel, scores[2]);
    showScore(bottomLeftLabel, scores[3]);

    GameStateManager& states = *GameStateManager::instance();
    if (!escapeOwned && states.game && InputManager::instance()->isKeyDown(sf::Keyboard::Escape))
        states.game->window.close();
}
