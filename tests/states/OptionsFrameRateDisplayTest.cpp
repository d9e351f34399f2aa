#include "core/SettingsManager.hpp"
#include "support/ScreenFixture.hpp"
#include "ui/CheckBox.hpp"
#include "ui/Group.hpp"
#include "ui/Gui.hpp"

#include <SFML/System/Clock.hpp>

#include <gtest/gtest.h>

#include <memory>

namespace {

using OptionsFrameRate = ScreenTest;

}  // namespace

// Re-creating the window resets SFML's frame-rate limit; the game must keep
// pacing its frames by the fps setting after the fullscreen box is used.
TEST_F(OptionsFrameRate, WindowKeepsTheFrameRateLimitAfterTheFullscreenBox)
{
    settings.fps = 10;
    settings.fullscreen = true;
    enter("OptionsState");
    const auto row = std::dynamic_pointer_cast<ui::Group>(gui->getWidgets().at(1));
    ASSERT_TRUE(row);
    const auto box = std::dynamic_pointer_cast<ui::CheckBox>(row->getWidgets().at(1));
    ASSERT_TRUE(box);
    ASSERT_TRUE(box->isChecked());

    box->setChecked(false);
    ASSERT_TRUE(game.window.isOpen());

    // At 10 frames per second four frames take at least 0.3 s; unlimited ones
    // take a few milliseconds. Only the lower bound is checked.
    sf::Clock clock;
    for (int frame = 0; frame < 4; ++frame) {
        game.window.clear();
        game.window.display();
    }
    EXPECT_GE(clock.getElapsedTime().asSeconds(), 0.2f);
}
