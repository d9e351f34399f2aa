#include "display/GuiContext.hpp"
#include "display/Letterbox.hpp"
#include "gameplay/ScoreComponent.hpp"
#include "objects/GameObject.hpp"
#include "objects/GameObjectManager.hpp"
#include "objects/ObjectFlag.hpp"
#include "states/DeathState.hpp"
#include "states/GameStateManager.hpp"
#include "states/MainMenuState.hpp"
#include "states/PauseState.hpp"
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

// Stands in for the results screen and the pause overlay, which need the asset registry.
class CountingDeath : public DeathState {
public:
    bool init(Game*) override
    {
        ++entries;
        return true;
    }
    int entries = 0;
};

class CountingPause : public PauseState {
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
        originalDeath = states->deathState;
        states->deathState = death;
        originalPause = states->pauseState;
        states->pauseState = pause;
        states->setCurrent(states->playState);
    }
    void TearDown() override
    {
        GameStateManager::instance()->mainMenuState = originalMenu;
        GameStateManager::instance()->deathState = originalDeath;
        GameStateManager::instance()->pauseState = originalPause;
        GuiContext::instance()->gui.reset();
        resetInput();
        resetRegistries();
        fs::current_path(previousDir);
    }

    std::shared_ptr<GameObject> addPlayer(int score)
    {
        // Starts mid-field, under no portrait.
        auto player = std::make_shared<GameObject>("Player", ObjectFlag::Player | ObjectFlag::PlayScene,
                                                   sf::Vector2f(960.f, 540.f));
        auto points = std::make_shared<ScoreComponent>(player);
        player->addComponent(points);
        GameObjectManager::instance()->add(player);
        scores.push_back(points);
        initialScores.push_back(score);
        return player;
    }

    // Match set-up zeroes the scores; give them their test values afterwards.
    // The count before the match is skipped, as a player's dash skips it.
    void enter()
    {
        ASSERT_TRUE(state.init(nullptr));
        state.skipCountdown();
        for (std::size_t i = 0; i < scores.size(); ++i)
            scores[i]->score = initialScores[i];
    }

    const std::vector<std::shared_ptr<GameObject>>& players() const { return GameObjectManager::instance()->players; }
    GameStateManager& states = *GameStateManager::instance();

    fs::path previousDir;
    ScriptedDevices devices;
    ScopedDevices scoped{devices};
    sf::RenderTexture target;
    std::shared_ptr<ui::Gui> gui;
    std::shared_ptr<MainMenuState> originalMenu;
    std::shared_ptr<CountingMenu> menu = std::make_shared<CountingMenu>();
    std::shared_ptr<DeathState> originalDeath;
    std::shared_ptr<CountingDeath> death = std::make_shared<CountingDeath>();
    std::shared_ptr<PauseState> originalPause;
    std::shared_ptr<CountingPause> pause = std::make_shared<CountingPause>();
    PlayState state;
    std::vector<std::shared_ptr<ScoreComponent>> scores;
    std::vector<int> initialScores;
};

}  // namespace

TEST_F(PlayStateTest, HudHasAPortraitAndALabelInEachCornerInAddOrder)
{
    for (int i = 0; i < 4; ++i)
        addPlayer(0);
    enter();
    const auto& widgets = gui->getWidgets();
    ASSERT_EQ(widgets.size(), 9u);  // the count over the field comes last

    // Portraits: 96 x 96 images shown at 1.5 times, added bottom left,
    // bottom right, top right, top left.
    const sf::Vector2f portraitPositions[] = {{0.f, 936.f}, {1776.f, 936.f}, {1776.f, 0.f}, {0.f, 0.f}};
    for (int i = 0; i < 4; ++i) {
        const auto picture = std::dynamic_pointer_cast<ui::Picture>(widgets[static_cast<std::size_t>(i)]);
        ASSERT_TRUE(picture) << i;
        EXPECT_EQ(picture->getSize(), sf::Vector2f(144.f, 144.f)) << i;
        EXPECT_EQ(picture->getPosition(), portraitPositions[i]) << i;
        EXPECT_EQ(picture->getColor(), sf::Color::White) << i;
    }

    // Labels, added bottom left, bottom right, top left, top right; a bottom
    // label sits its own empty height plus 30 above the portrait. They show
    // the score from the first frame on.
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
        EXPECT_EQ(label->getText(), "0") << i;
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

// Only the players of the match have a corner: the first two players get the
// top ones, the third the bottom right; nobody gets the bottom left.
TEST_F(PlayStateTest, OnlyThePlayersOfTheMatchHaveCorners)
{
    const struct {
        int players;
        std::size_t widgets;
    } cases[] = {{0, 1u}, {1, 3u}, {2, 5u}, {3, 7u}};  // and the count over the field
    for (const auto& c : cases) {
        SCOPED_TRACE(c.players);
        resetRegistries();
        scores.clear();
        initialScores.clear();
        for (int i = 0; i < c.players; ++i)
            addPlayer(5 + i);
        enter();
        state.update(0.f);
        EXPECT_EQ(gui->getWidgets().size(), c.widgets);
        const std::shared_ptr<ui::Label> byPlayer[] = {state.topLeftLabel, state.topRightLabel, state.bottomRightLabel,
                                                       state.bottomLeftLabel};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(byPlayer[i] != nullptr, i < c.players) << "player " << i + 1;
            if (byPlayer[i]) {
                EXPECT_EQ(byPlayer[i]->getText(), std::to_string(5 + i));
            }
        }
    }
}

// A dead player's corner stays, dimmed, with the score it had when it went out.
TEST_F(PlayStateTest, ADeadPlayersCornerIsDimmedAndKeepsItsScore)
{
    const auto first = addPlayer(3);
    addPlayer(9);
    enter();
    state.update(0.f);
    first->setActive(false);
    scores[0]->score = 4;  // its last point, counted in the frame of the hit
    state.update(0.f);
    scores[0]->score = 99;  // cannot happen to a dead player; the HUD would still show it
    scores[1]->score = 10;
    state.update(0.f);

    const auto& widgets = gui->getWidgets();
    ASSERT_EQ(widgets.size(), 5u);
    // Added top right, then top left.
    const auto firstPortrait = std::dynamic_pointer_cast<ui::Picture>(widgets[1]);
    const auto secondPortrait = std::dynamic_pointer_cast<ui::Picture>(widgets[0]);
    ASSERT_TRUE(firstPortrait && secondPortrait);
    EXPECT_LT(firstPortrait->getColor().r, 128);
    EXPECT_EQ(secondPortrait->getColor(), sf::Color::White);
    // Dimmed, yet readable: a darker grey, not a faded one.
    const sf::Color dimmed = state.topLeftLabel->getTextColor();
    EXPECT_EQ(dimmed.a, 255);
    EXPECT_LT(dimmed.r, 200);
    EXPECT_GT(dimmed.r, 120);
    EXPECT_EQ(state.topRightLabel->getTextColor(), sf::Color::White);
    EXPECT_EQ(state.topRightLabel->getText(), "10");
    EXPECT_FALSE(state.allDown);
}

// On a map of another shape the ship is seen where the map's view puts it: a
// 32 x 32 map fills the middle of the screen, far from every portrait.
TEST_F(PlayStateTest, TheSeeThroughTestUsesWhereTheShipIsSeen)
{
    const auto first = addPlayer(3);
    addPlayer(9);
    enter();
    GuiContext& context = *GuiContext::instance();
    const sf::View mapView = context.mapView;
    const sf::View sceneView = context.sceneView;
    context.sceneView = letterboxView({1920, 1080}, {1920.f, 1080.f});
    context.mapView = letterboxView({1920, 1080}, {32.f, 32.f});
    const auto topLeft = std::dynamic_pointer_cast<ui::Picture>(gui->getWidgets()[1]);
    ASSERT_TRUE(topLeft);
    const struct {
        sf::Vector2f at;  // on the map
        bool seeThrough;
    } cases[] = {{{16.f, 16.f}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.at.x << ", " << c.at.y);
        first->setPosition(c.at);
        state.update(0.f);
        EXPECT_EQ(topLeft->getColor().a < 128, c.seeThrough);
    }
    // The scene point of the map's top-left corner: the square's left edge.
    const sf::Vector2f corner = context.mapToScene({0.f, 0.f});
    EXPECT_NEAR(corner.x, 420.f, 0.01f);
    EXPECT_NEAR(corner.y, 0.f, 0.01f);
    context.mapView = mapView;
    context.sceneView = sceneView;
}

// A ship in a corner of the field shows through that corner's portrait, and only while it is there.
TEST_F(PlayStateTest, AShipUnderAPortraitShowsThroughIt)
{
    const auto first = addPlayer(3);
    const auto second = addPlayer(9);
    enter();
    const auto& widgets = gui->getWidgets();
    ASSERT_EQ(widgets.size(), 5u);
    // Added top right, then top left.
    const auto topLeft = std::dynamic_pointer_cast<ui::Picture>(widgets[1]);
    const auto topRight = std::dynamic_pointer_cast<ui::Picture>(widgets[0]);
    ASSERT_TRUE(topLeft && topRight);
    const float rightEdge = topRight->getPosition().x;

    const struct {
        sf::Vector2f second;
        bool topRightSeeThrough;
    } cases[] = {{{960.f, 540.f}, false},
                 {{1900.f, 10.f}, true},
                 {{rightEdge - 31.f, 10.f}, true},   // just overlapping the portrait's left edge
                 {{rightEdge - 33.f, 10.f}, false},  // just beside it
                 {{1900.f, topRight->getSize().y + 1.f}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.second.x << ", " << c.second.y);
        second->setPosition(c.second);
        state.update(0.f);
        EXPECT_EQ(topRight->getColor().a < 128, c.topRightSeeThrough);
        EXPECT_EQ(topLeft->getColor(), sf::Color::White);
    }

    // A ship over the corner of a player who is out: still dimmed, and see-through.
    second->setActive(false);
    first->setPosition(1900.f, 10.f);
    state.update(0.f);
    EXPECT_LT(topRight->getColor().r, 128);
    EXPECT_LT(topRight->getColor().a, 128);
    first->setPosition(960.f, 540.f);
    state.update(0.f);
    EXPECT_LT(topRight->getColor().r, 128);
    EXPECT_GE(topRight->getColor().a, 128);
    // A ship that is out is not drawn and hides nothing.
    second->setPosition(10.f, 10.f);
    state.update(0.f);
    EXPECT_EQ(topLeft->getColor(), sf::Color::White);
}

// The frame of the last hit and about a second after it still show the
// field; then the results screen comes, with the summary of the match.
TEST_F(PlayStateTest, LastPlayerDownShowsTheFieldASecondThenTheResults)
{
    const auto first = addPlayer(3);
    const auto second = addPlayer(9);
    enter();
    first->setActive(false);
    state.update(0.1f);
    EXPECT_FALSE(state.allDown);

    second->setActive(false);
    state.update(0.1f);
    EXPECT_TRUE(state.allDown);
    EXPECT_EQ(state.topLeftLabel->getText(), "3");
    EXPECT_EQ(state.topRightLabel->getText(), "9");
    ASSERT_EQ(state.summary.players.size(), 2u);
    EXPECT_EQ(state.summary.players[1].score, 9);
    EXPECT_TRUE(state.summary.players[1].winner);
    EXPECT_FALSE(state.summary.players[0].winner);
    EXPECT_FLOAT_EQ(state.summary.seconds, 0.1f);

    for (int frame = 0; frame < 9; ++frame) {
        state.update(0.1f);
        ASSERT_EQ(death->entries, 0) << frame;
    }
    state.update(0.11f);
    EXPECT_EQ(death->entries, 1);
    EXPECT_EQ(menu->entries, 0);
    EXPECT_EQ(states.current, death);
}

// A player going out stops the field for a moment, so the hit reads; the
// match time stands still with it.
TEST_F(PlayStateTest, AHitFreezesTheFieldForAMoment)
{
    const auto first = addPlayer(0);
    addPlayer(0);
    enter();
    EXPECT_TRUE(state.runsSimulation());
    state.update(0.5f);
    EXPECT_TRUE(state.runsSimulation());

    first->setActive(false);  // in this frame's steps
    state.update(1.f / 60.f);
    EXPECT_FALSE(state.runsSimulation());
    const float atHit = state.matchTime;
    float frozen = 0.f;
    while (!state.runsSimulation() && frozen < 1.f) {
        state.update(1.f / 60.f);
        frozen += 1.f / 60.f;
    }
    EXPECT_NEAR(frozen, PlayState::hitFreeze, 1.f / 60.f + 1e-4f);
    EXPECT_EQ(state.matchTime, atHit);
    // No new hit, no new freeze.
    for (int i = 0; i < 30; ++i) {
        state.update(1.f / 60.f);
        ASSERT_TRUE(state.runsSimulation()) << i;
    }
}

// P, or Start on any pad, pauses; a key held into the match does not.
TEST_F(PlayStateTest, POrAPadsStartPauses)
{
    addPlayer(0);
    devices.press(sf::Keyboard::P);
    enter();
    state.update(0.f);
    EXPECT_EQ(pause->entries, 0);
    devices.release(sf::Keyboard::P);
    state.update(0.f);
    devices.press(sf::Keyboard::P);
    state.update(0.f);
    EXPECT_EQ(pause->entries, 1);
    EXPECT_EQ(states.current, pause);

    devices.release(sf::Keyboard::P);
    states.setCurrent(states.playState);
    ASSERT_TRUE(state.resume(nullptr));
    devices.connect(2);
    devices.pressButton(2, Button::Start);
    state.update(0.f);
    EXPECT_EQ(pause->entries, 2);
}

// The update runs every frame; with unchanged scores it must not allocate.
TEST_F(PlayStateTest, UpdateAllocatesNothing)
{
    addPlayer(1);
    addPlayer(2);
    const auto third = addPlayer(3);
    enter();
    state.update(0.f);  // shows the test's scores once
    third->setActive(false);

    AllocationCount count;
    for (int frame = 0; frame < 10; ++frame)
        state.update(0.f);
    EXPECT_EQ(count.stop(), 0);
    EXPECT_EQ(state.bottomRightLabel->getText(), "3");
}
