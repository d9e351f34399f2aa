#include "core/Debug.hpp"
#include "core/SettingsManager.hpp"
#include "display/GuiContext.hpp"
#include "gameplay/ProjectileController.hpp"
#include "gameplay/RecordBook.hpp"
#include "objects/GameObject.hpp"
#include "objects/GameObjectManager.hpp"
#include "objects/ObjectFlag.hpp"
#include "scene/MapScene.hpp"
#include "states/GameStateManager.hpp"
#include "states/MapSelectState.hpp"
#include "support/ScreenFixture.hpp"
#include "ui/BitmapButton.hpp"
#include "ui/Gui.hpp"
#include "ui/Label.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <new>
#include <string>

namespace {

// The shipped maps' previews, drawn into at most 480 x 270.
const sf::Vector2f arenaCard(480.f, 270.f);      // 1920 x 1080
const sf::Vector2f crossfireCard(396.f, 270.f);  // 1408 x 960

class MapSelect : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        addMapFile("crossfire.tmx");
        addMapFile("arena_tiles.tsx");
    }

    sf::Vector2f focusedSize()
    {
        const auto focused = gui->getFocused();
        return focused ? focused->getSize() : sf::Vector2f();
    }

    int count(int flag) const
    {
        int n = 0;
        for (const auto& object : GameObjectManager::instance()->objects)
            n += (object->flags & flag) ? 1 : 0;
        return n;
    }

    // The main menu's Play (focused when the menu opens), by keyboard, and
    // the frames that draw the page's previews.
    void play()
    {
        enter("MainMenuState");
        key(sf::Keyboard::Return);
        drawPreviews();
    }

    // Returns the number of frames it took.
    int drawPreviews()
    {
        int frames = 0;
        while (const auto choice = std::dynamic_pointer_cast<MapSelectState>(states.current)) {
            if (!choice->drawingPreviews() || frames > 20)
                break;
            choice->update(1.f / 60.f);
            ++frames;
        }
        return frames;
    }

    int countText(const std::string& text) const
    {
        int n = 0;
        for (const auto& widget : gui->getWidgets()) {
            if (const auto label = std::dynamic_pointer_cast<ui::Label>(widget); label && label->getText() == text)
                ++n;
        }
        return n;
    }
};

}  // namespace

TEST_F(MapSelect, PlayOffersEveryMapWithItsNameAndPreviewTheSettingsMapFocused)
{
    play();
    ASSERT_EQ(current(), "MapSelectState");
    EXPECT_EQ(activeNames(), (std::vector<std::string>{"Mainmenu", "Jukebox", "Starfield"}));
    // Each card shows its map's "name" property, not the file name.
    EXPECT_TRUE(shows("Crossfire"));
    EXPECT_TRUE(shows("Arena"));
    EXPECT_FALSE(shows("topdowntest01"));
    // How many spawners and how hard, not the size in pixels: Crossfire's
    // eight spawners end on about 16 shots a second, the arena's ten on 24.
    EXPECT_TRUE(shows("8 spawners \u00b7 busy"));
    EXPECT_TRUE(shows("10 spawners \u00b7 fierce"));
    EXPECT_FALSE(shows("1408 x 960 pixels"));
    EXPECT_EQ(focusedSize(), arenaCard);

    key(sf::Keyboard::Left);
    EXPECT_EQ(focusedSize(), crossfireCard);
    key(sf::Keyboard::Right);
    EXPECT_EQ(focusedSize(), arenaCard);

    // Drawing the previews left the arena loaded and nothing else of Crossfire.
    EXPECT_EQ(count(ObjectFlag::Spawner), 10);
    key(sf::Keyboard::Escape);
    EXPECT_EQ(current(), "MainMenuState");
}

TEST_F(MapSelect, EachCardShowsItsMapsBestTimeAndMedal)
{
    RecordBook& records = *RecordBook::instance();
    records = RecordBook();
    records.enter("crossfire.tmx", 80, 64.21f, true);
    play();
    ASSERT_EQ(current(), "MapSelectState");
    EXPECT_TRUE(shows("Best 64.2 s \u00b7 silver medal"));
    EXPECT_TRUE(shows("No record yet"));  // the arena
    records = RecordBook();
}

TEST_F(MapSelect, ChoosingAMapPlaysItWholeAndRemembersIt)
{
    play();
    key(sf::Keyboard::Left);
    key(sf::Keyboard::Return);
    ASSERT_EQ(current(), "PlayState");
    EXPECT_EQ(settings.map, "crossfire.tmx");
    EXPECT_EQ(count(ObjectFlag::Spawner), 8);
    EXPECT_EQ(count(ObjectFlag::Player), 2);
    EXPECT_EQ(GameObjectManager::instance()->players.size(), 2u);

    // The field is the map: bullets leave it at its edges, and the map's view
    // shows it whole in the 320 x 240 window, full width, bars above and below.
    const GuiContext& context = *GuiContext::instance();
    EXPECT_EQ(context.mapSize, sf::Vector2f(1408.f, 960.f));
    EXPECT_EQ(context.mapView.getSize(), sf::Vector2f(1408.f, 960.f));
    const sf::FloatRect viewport = context.mapView.getViewport();
    EXPECT_FLOAT_EQ(viewport.left, 0.f);
    EXPECT_FLOAT_EQ(viewport.width, 1.f);
    EXPECT_NEAR(viewport.height, 218.f / 240.f, 1e-6);
    EXPECT_NEAR(viewport.top, 11.f / 240.f, 1e-6);
    for (const auto& bullet : GameObjectManager::instance()->bullets)
        ASSERT_EQ(bullet->getComponent<ProjectileController>()->bounds, sf::Vector2f(1408.f, 960.f));

    // Back through the menu, by mouse this time: the arena again, on its
    // 1920 x 1080 field.
    play();
    ASSERT_EQ(current(), "MapSelectState");
    EXPECT_EQ(focusedSize(), crossfireCard);
    key(sf::Keyboard::Right);
    const auto arena = gui->getFocused();
    ASSERT_TRUE(arena);
    clickCentre(*arena);
    ASSERT_EQ(current(), "PlayState");
    EXPECT_EQ(settings.map, "topdowntest01.tmx");
    EXPECT_EQ(count(ObjectFlag::Spawner), 10);
    EXPECT_EQ(context.mapSize, sf::Vector2f(1920.f, 1080.f));
    EXPECT_EQ(GameObjectManager::instance()->bullets.front()->getComponent<ProjectileController>()->bounds,
              sf::Vector2f(1920.f, 1080.f));
}

TEST_F(MapSelect, AMapThatCannotBeLoadedIsShownSoAndKeepsThePlayedMap)
{
    folder->writeFile("assets/Maps/broken.tmx", "<map width=\"3\"");
    play();
    ASSERT_EQ(current(), "MapSelectState");
    EXPECT_TRUE(shows("cannot be loaded: see logs/Release.log"));
    // broken, crossfire, topdowntest01: the broken card is first.
    key(sf::Keyboard::Left);
    key(sf::Keyboard::Left);
    key(sf::Keyboard::Return);
    EXPECT_EQ(current(), "MapSelectState");
    EXPECT_TRUE(shows("\"broken\" cannot be played: logs/Release.log says why"));
    EXPECT_EQ(settings.map, "topdowntest01.tmx");
    EXPECT_EQ(count(ObjectFlag::Spawner), 10);
}

TEST_F(MapSelect, APreviewThatRunsOutOfMemoryRefusesItsCardAndTheGameGoesOn)
{
    std::vector<std::string> lines;
    Debug::capture = &lines;
    MapScene::instance()->previewFault = [](const std::string& file) {
        if (file == "crossfire.tmx")
            throw std::bad_alloc();
    };
    play();
    MapScene::instance()->previewFault = nullptr;
    Debug::capture = nullptr;
    ASSERT_EQ(current(), "MapSelectState");
    EXPECT_TRUE(shows("cannot be loaded: see logs/Release.log"));
    EXPECT_TRUE(shows("Arena"));
    EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                           [](const std::string& line) {
                               return line.find("[ERROR][MapScene]Out of memory while drawing the preview of the map "
                                                "\"crossfire.tmx\"")
                                   != std::string::npos;
                           }),
              lines.end());
    // The played map is whole again and can be chosen.
    EXPECT_EQ(count(ObjectFlag::Spawner), 10);
    EXPECT_EQ(focusedSize(), arenaCard);
    key(sf::Keyboard::Return);
    EXPECT_EQ(current(), "PlayState");
    EXPECT_EQ(settings.map, "topdowntest01.tmx");
}

// Nine maps: a page of six cards at a time, each page's previews drawn one a
// frame after it opens, the page of the map being played first.
TEST_F(MapSelect, ManyMapsArePagedAndTheirPreviewsDrawnOneAFrame)
{
    for (int i = 1; i <= 7; ++i)
        folder->copyIn(KORVATH_GAME_DIR "/assets/Maps/crossfire.tmx", "assets/Maps/c" + std::to_string(i) + ".tmx");
    enter("MainMenuState");
    key(sf::Keyboard::Return);
    ASSERT_EQ(current(), "MapSelectState");
    // c1 .. c7, crossfire, topdowntest01: the arena is on the second page.
    EXPECT_TRUE(shows("Page 2 of 2"));
    EXPECT_EQ(countText("drawing the preview..."), 3);
    EXPECT_EQ(drawPreviews(), 3);
    EXPECT_EQ(countText("drawing the preview..."), 0);
    EXPECT_EQ(focusedSize(), arenaCard);
    EXPECT_TRUE(shows("Arena"));

    // Left from the first card of the page is the page button.
    key(sf::Keyboard::Left);
    key(sf::Keyboard::Left);
    key(sf::Keyboard::Left);
    key(sf::Keyboard::Return);
    EXPECT_TRUE(shows("Page 1 of 2"));
    EXPECT_FALSE(shows("Arena"));
    EXPECT_EQ(countText("drawing the preview..."), 6);
    const auto choice = std::dynamic_pointer_cast<MapSelectState>(states.current);
    ASSERT_TRUE(choice);
    choice->update(1.f / 60.f);
    EXPECT_EQ(countText("drawing the preview..."), 5);
    EXPECT_EQ(drawPreviews(), 5);
    EXPECT_EQ(countText("Crossfire"), 6);
    // Drawing them left the arena loaded and the menu showing.
    EXPECT_EQ(count(ObjectFlag::Spawner), 10);
    EXPECT_EQ(activeNames(), (std::vector<std::string>{"Mainmenu", "Jukebox", "Starfield"}));
}

// A name too long for its card is cut at a character, not inside one.
TEST_F(MapSelect, ALongNameIsCutToItsCard)
{
    std::ifstream in(KORVATH_GAME_DIR "/assets/Maps/crossfire.tmx");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string name = "value=\"Crossfire\"";
    ASSERT_NE(text.find(name), std::string::npos);
    text.replace(text.find(name), name.size(), "value=\"Caf\xc3\xa9s and corridors of the far northern rim\"");
    folder->writeFile("assets/Maps/long.tmx", text);
    play();
    EXPECT_TRUE(shows("Caf\xc3\xa9s and corridors of..."));
}
