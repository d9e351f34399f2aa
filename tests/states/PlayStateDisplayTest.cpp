#include "app/GuiContext.hpp"
#include "gameplay/ScoreComponent.hpp"
#include "objects/GameObject.hpp"
#include "objects/GameObjectManager.hpp"
#include "objects/ObjectFlag.hpp"
#include "states/GameStateManager.hpp"
#include "states/MainMenuState.hpp"
#include "states/PlayState.hpp"
#include "support/AllocationCounter.hpp"
#include "support/Registries.hpp"
#include "support/ScriptedDevices.hpp"
#include "ui/Fonts.hpp"
#include "ui/Gui.hpp"
#include "ui/Label.hpp"
#include "ui/Picture.hpp"

#include <SFML/Graphics/RenderTexture.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Stands in for the main menu, whose screen needs the asset registry.
class CountingMenu : public MainMenuState {
public:
    bool init(Game*) override
    {
        ++entries;
        return true;
    }
    int entries = 0;
};

// The built runtime folder supplies the portraits and the font; the GUI draws
// into a field-sized render texture.
class PlayStateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetRegistries();
        resetInput();
        previousDir = fs::current_path();
        fs::current_path(fs::path(KORVATH_GAME_DIR) / "bin");
        ui::Fonts::setFolder("../assets/Fonts");
        ASSERT_TRUE(target.create(1920, 1080));
        gui = std::make_shared<ui::Gui>(target);
        GuiContext::instance()->gui = gui;
        GameStateManager* states = GameStateManager::instance();
        originalMenu = states->mainMenuState;
        states->mainMenuState = menu;
        states->current = states->playState;
    }
    void TearDown() override
    {
        GameStateManager::instance()->mainMenuState = originalMenu;
        GuiContext::instance()->gui.reset();
        resetInput();
        resetRegistries();
        fs::current_path(previousDir);
    }

    std::shared_ptr<GameObject> addPlayer(int score)
    {
        auto player = std::make_shared<GameObject>("Player", ObjectFlag::Player | ObjectFlag::PlayScene);
        auto points = std::make_shared<ScoreComponent>(player);
        player->addComponent(points);
        GameObjectManager::instance()->add(player);
        scores.push_back(points);
        initialScores.push_back(score);
        return player;
    }

    // Match set-up zeroes the scores; give them their test values afterwards.
    void enter()
    {
        ASSERT_TRUE(state.init(nullptr));
        for (std::size_t i = 0; i < scores.size(); ++i)
            scores[i]->score = initialScores[i];
    }

    fs::path previousDir;
    ScriptedDevices devices;
    ScopedDevices scoped{devices};
    sf::RenderTexture target;
    std::shared_ptr<ui::Gui> gui;
    std::shared_ptr<MainMenuState> originalMenu;
    std::shared_ptr<CountingMenu> menu = std::make_shared<CountingMenu>();
    PlayState state;
    std::vector<std::shared_ptr<ScoreComponent>> scores;
    std::vector<int> initialScores;
};

}  // namespace

TEST_F(PlayStateTest, HudHasAPortraitAndALabelInEachCornerInAddOrder)
{
    enter();
    const auto& widgets = gui->getWidgets();
    ASSERT_EQ(widgets.size(), 8u);

    // Portraits: 96 x 96 images shown at 1.5 times, added bottom left,
    // bottom right, top right, top left.
    const sf::Vector2f portraitPositions[] = {{0.f, 936.f}, {1776.f, 936.f}, {1776.f, 0.f}, {0.f, 0.f}};
    for (int i = 0; i < 4; ++i) {
        const auto picture = std::dynamic_pointer_cast<ui::Picture>(widgets[static_cast<std::size_t>(i)]);
        ASSERT_TRUE(picture) << i;
        EXPECT_EQ(picture->getSize(), sf::Vector2f(144.f, 144.f)) << i;
        EXPECT_EQ(picture->getPosition(), portraitPositions[i]) << i;
    }

    // Labels, added bottom left, bottom right, top left, top right; a bottom
    // label sits its own empty height plus 30 above the portrait.
    const float emptyHeight = ui::Label::create()->getSize().y;
    ASSERT_GT(emptyHeight, 0.f);
    const float bottomY = 936.f - emptyHeight - 30.f;
    const std::shared_ptr<ui::Label> labels[] = {state.bottomLeftLabel, state.bottomRightLabel, state.topLeftLabel,
                                                 state.topRightLabel};
    const sf::Vector2f labelPositions[] = {{10.f, bottomY}, {1910.f, bottomY}, {10.f, 154.f}, {1910.f, 154.f}};
    const bool rightAligned[] = {false, true, false, true};
    for (int i = 0; i < 4; ++i) {
        const auto& label = labels[i];
        ASSERT_TRUE(label) << i;
        EXPECT_EQ(widgets[static_cast<std::size_t>(4 + i)], label) << i;
        EXPECT_EQ(label->getPosition(), labelPositions[i]) << i;
        EXPECT_EQ(label->getHorizontalAlignment(),
                  rightAligned[i] ? ui::Label::HorizontalAlignment::Right : ui::Label::HorizontalAlignment::Left)
            << i;
        EXPECT_EQ(label->getVerticalAlignment(), ui::Label::VerticalAlignment::Center) << i;
        EXPECT_EQ(label->getText(), "1324") << i;
        EXPECT_EQ(label->getTextSize(), 30u) << i;
        EXPECT_EQ(label->getTextColor(), sf::Color::White) << i;
        EXPECT_EQ(label->getRenderer()->getBackgroundColor(), sf::Color::Transparent) << i;
        EXPECT_EQ(label->getRenderer()->getBorderColor(), sf::Color::Transparent) << i;
    }
}

TEST_F(PlayStateTest, ScoresGoToTheCornersInPlayerOrder)
{
    for (const int score : {11, 22, 33, 44})
        addPlayer(score);
    enter();
    state.update(0.f);
    EXPECT_EQ(state.topLeftLabel->getText(), "11");
    EXPECT_EQ(state.topRightLabel->getText(), "22");
    EXPECT_EQ(state.bottomRightLabel->getText(), "33");
    EXPECT_EQ(state.bottomLeftLabel->getText(), "44");
    EXPECT_FALSE(state.allDown);
    EXPECT_EQ(menu->entries, 0);
}

TEST_F(PlayStateTest, TwoPlayersLeaveTheBottomLabelsAlone)
{
    addPlayer(5);
    addPlayer(7);
    enter();
    state.update(0.f);
    EXPECT_EQ(state.topLeftLabel->getText(), "5");
    EXPECT_EQ(state.topRightLabel->getText(), "7");
    EXPECT_EQ(state.bottomRightLabel->getText(), "1324");
    EXPECT_EQ(state.bottomLeftLabel->getText(), "1324");
}

TEST_F(PlayStateTest, LastPlayerDownReturnsToTheMenuAndStillShowsTheScores)
{
    const auto first = addPlayer(3);
    const auto second = addPlayer(9);
    enter();
    first->setActive(false);
    state.update(0.f);
    EXPECT_FALSE(state.allDown);
    EXPECT_EQ(menu->entries, 0);

    second->setActive(false);
    state.update(0.f);
    EXPECT_TRUE(state.allDown);
    EXPECT_EQ(menu->entries, 1);
    EXPECT_EQ(GameStateManager::instance()->current, menu);
    EXPECT_EQ(state.topLeftLabel->getText(), "3");
    EXPECT_EQ(state.topRightLabel->getText(), "9");
}

// The update runs every frame; with unchanged scores it must not allocate.
TEST_F(PlayStateTest, UpdateAllocatesNothing)
{
    addPlayer(1);
    addPlayer(2);
    addPlayer(3);
    enter();
    state.update(0.f);  // replaces the placeholder texts once

    AllocationCount count;
    for (int frame = 0; frame < 10; ++frame)
        state.update(0.f);
    EXPECT_EQ(count.stop(), 0);
    EXPECT_EQ(state.bottomRightLabel->getText(), "3");
}
