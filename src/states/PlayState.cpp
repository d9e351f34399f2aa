#include "states/PlayState.hpp"

#include "app/GuiContext.hpp"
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

void showScore(const std::shared_ptr<ui::Label>& label, const std::vector<std::shared_ptr<ScoreComponent>>& scores,
               std::size_t playerCount, std::size_t index)
{
    if (!label || index >= playerCount || index >= scores.size() || !scores[index])
        return;
    label->setText(std::to_string(scores[index]->score));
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
    scores.clear();
    for (const auto& player : GameObjectManager::instance()->players)
        scores.push_back(player->getComponent<ScoreComponent>());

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

    showScore(topLeftLabel, scores, players.size(), 0);
    showScore(topRightLabel, scores, players.size(), 1);
    showScore(bottomRightLabel, scores, players.size(), 2);
    showScore(bottomLeftLabel, scores, players.size(), 3);
}
