/*
 * Drives the credits screen through the shared screen fixture and checks which objects are active,
 * what the gui draws and which pictures stay in memory. Each test enters a state by name or by a
 * click and then reads the widgets, names or textures that this left behind. Widgets are fetched
 * after a state is entered, as a fresh entry to the menu replaces them.
 */
#include "states/CreditsState.hpp"

#include "objects/GameObject.hpp"
#include "render/SpriteComponent.hpp"
#include "support/ScreenFixture.hpp"
#include "ui/BitmapButton.hpp"
#include "ui/Gui.hpp"
#include "ui/Texture.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Credits = ScreenTest;

// Null means either a widget count other than one or a single widget that is no bitmap button, so
// callers check the result before they use it.
std::shared_ptr<ui::BitmapButton> onlyButton(const ui::Gui& gui)
{
    // Also keeps front() below from being called on an empty list.
    if (gui.getWidgets().size() != 1)
        return nullptr;
    return std::dynamic_pointer_cast<ui::BitmapButton>(gui.getWidgets().front());
}

}  // namespace

TEST_F(Credits, ShowsOnlyTheCreditsPictureAndABackButton)
{
    // With everything switched on first, the list of active names shows that entering the state
    // turned the rest off, not that they were off already.
    activateEverything();
    enter("CreditsState");
    ASSERT_EQ(current(), "CreditsState");

    // Players, bullets, tile layers, the menu picture and the music are all off.
    EXPECT_EQ(activeNames(), std::vector<std::string>{"Credits"});

    const auto back = onlyButton(*gui);
    ASSERT_TRUE(back) << gui->getWidgets().size() << " widgets";
    EXPECT_EQ(back->getPosition(), sf::Vector2f(50.f, 50.f));
    EXPECT_EQ(back->getSize(), sf::Vector2f(194.f, 96.f));
    expectImageOnly(*back, guiTexture("backTexture"), guiTexture("backTextureHover"));

    const sf::Image normal = guiTexture("backTexture")->getTexture().copyToImage();
    const sf::Image hover = guiTexture("backTextureHover")->getTexture().copyToImage();
    // If the two looks were the same picture, the render checks below would pass whichever one was
    // drawn.
    ASSERT_GT(mismatches(hover, {0, 0}, normal), 0);
    // The only button has the focus from the start, and with it the hover look.
    EXPECT_EQ(mismatches(renderGui(), {50, 50}, hover), 0);
    gui->setFocus(nullptr);
    EXPECT_EQ(mismatches(renderGui(), {50, 50}, normal), 0);
    // Focus is gone by now, so the hover look can come back only through the pointer.
    const sf::Vector2i middle = centreOf(*back);
    move(middle.x, middle.y);
    EXPECT_EQ(mismatches(renderGui(), {50, 50}, hover), 0);
}

TEST_F(Credits, BackReturnsToAFreshMainMenu)
{
    enter("MainMenuState");
    ASSERT_EQ(gui->getWidgets().size(), 6u);
    // Holding the old widgets keeps them alive, so no new widget can take over an old one's
    // address and be mistaken for it.
    const std::vector<ui::Widget::Ptr> menuBefore = gui->getWidgets();
    // The credits button, added fourth (Replays and How to play come last).
    clickCentre(*menuBefore[3]);
    ASSERT_EQ(current(), "CreditsState");
    const auto back = onlyButton(*gui);
    ASSERT_TRUE(back);

    clickCentre(*back);

    EXPECT_EQ(current(), "MainMenuState");
    EXPECT_EQ(activeNames(), (std::vector<std::string>{"Mainmenu", "Jukebox", "Starfield"}));
    const std::vector<ui::Widget::Ptr> menuAfter = gui->getWidgets();
    ASSERT_EQ(menuAfter.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_NE(menuAfter[i], menuBefore[i]) << i;
        EXPECT_TRUE(std::dynamic_pointer_cast<ui::BitmapButton>(menuAfter[i])) << i;
    }
}

TEST_F(Credits, OnlyTheScreenShownHoldsItsPicture)
{
    // Every screen change lets go of the full-screen pictures it hid; the
    // menu's stays through the menus that show it too.
    const sf::Texture& menu = *object("Mainmenu")->getComponent<SpriteComponent>()->sprite->getTexture();
    // Both references outlive several screen changes, so the sprites have to keep the same texture
    // objects while the pixels are dropped and loaded again.
    const sf::Texture& credits = *object("Credits")->getComponent<SpriteComponent>()->sprite->getTexture();
    enter("MainMenuState");
    ASSERT_GT(menu.getSize().x, 0u);
    const unsigned menuHandle = menu.getNativeHandle();
    enter("MapSelectState");
    // An unchanged handle speaks for a picture that was kept; the size alone would look the same
    // after a reload.
    EXPECT_EQ(menu.getNativeHandle(), menuHandle);
    enter("CreditsState");
    EXPECT_EQ(menu.getSize(), sf::Vector2u(0, 0));
    EXPECT_GT(credits.getSize().x, 0u);
    enter("MainMenuState");
    EXPECT_GT(menu.getSize().x, 0u);
    EXPECT_EQ(credits.getSize(), sf::Vector2u(0, 0));
}

TEST_F(Credits, WithoutACreditsPictureOnlyTheButtonRemains)
{
    const auto credits = object("Credits");
    ASSERT_TRUE(credits);
    // The object stays in the game, but a lookup for "Credits" no longer finds it. The empty list
    // below shows that it is switched off like the others.
    credits->name = "Renamed";
    activateEverything();
    enter("CreditsState");

    EXPECT_EQ(current(), "CreditsState");
    EXPECT_EQ(activeNames(), std::vector<std::string>{});
    EXPECT_TRUE(onlyButton(*gui));
}
