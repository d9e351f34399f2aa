#pragma once

#include "app/Game.hpp"
#include "support/TempDir.hpp"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/Rect.hpp>
#include <SFML/System/Vector2.hpp>
#include <SFML/Window/Keyboard.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class AssetManager;
class GameObject;
class GameStateManager;
class SettingsManager;
namespace ui {
class BitmapButton;
class Gui;
class Texture;
class Widget;
}  // namespace ui

// The game's screens as the running program has them: a runtime folder with
// the shipped assets and the default settings, the asset registry loaded
// (bullet pool, screens, jukebox, map) and every component initialised, a
// small real window as the GUI's target, and the state manager pointing at
// a Game that owns that window. No state is current until a test enters one.
//
// The window's default view maps pixels 1:1 to GUI coordinates, so clicks at
// GUI positions beyond its size still land where the screens place widgets;
// a window the screens re-create gets the game's letterboxed view.
class ScreenTest : public ::testing::Test {
protected:
    ScreenTest();
    ~ScreenTest() override;

    void SetUp() override;
    void TearDown() override;

    // Synthetic mouse input, at GUI pixels, sent from the window pixel
    // where the window's current view draws that point.
    sf::Vector2i windowPixel(int x, int y) const;
    void move(int x, int y);
    void press(int x, int y);
    void release(int x, int y);
    void click(int x, int y);
    // Clicks the middle of the widget's box.
    void clickCentre(const ui::Widget& widget);
    // What the window's event pump delivers for a key: a press and its
    // release (a tap), or the press or the release alone.
    enum class KeyAction { Tap, Press, Release };
    void key(sf::Keyboard::Key code, KeyAction action = KeyAction::Tap);
    static sf::Vector2i centreOf(const ui::Widget& widget);

    // Links a shipped file of assets/Maps into the folder's Maps/, which
    // starts with the arena alone.
    void addMapFile(const std::string& file) const;

    void enter(const std::string& stateName);
    // Enters the play state and skips the count before the match, as a
    // player's dash does: the match runs from the next frame.
    void startMatch();
    std::string current() const;
    // Points the fixture's Game at the process's managers and the GUI, as
    // the program's start does, so its frame loop runs on them.
    void connectGame();
    // The real frame loop, on the fixture's window and the managers.
    void runFrames(int count);

    // The texts of the GUI's labels, in the order they were added.
    std::vector<std::string> texts() const;
    // Whether one of the GUI's labels shows exactly `text`.
    bool shows(const std::string& text) const;
    // The GUI's buttons, in the order they were added.
    std::vector<std::shared_ptr<ui::BitmapButton>> buttons() const;

    std::shared_ptr<GameObject> object(const std::string& name) const;
    // Names of the active objects in registry order.
    std::vector<std::string> activeNames() const;
    void activateEverything() const;

    std::shared_ptr<ui::Texture> guiTexture(const std::string& name) const;

    // Draws the GUI over black into a 1920 x 1080 picture (the window is smaller).
    sf::Image renderGui();
    // Pixels of `shot` in the rectangle at `at` that differ from `expected`
    // drawn over black by more than a rounding step.
    static int mismatches(const sf::Image& shot, sf::Vector2i at, const sf::Image& expected);

    // Empty text, the given images, and every border and background colour
    // transparent in all eight states.
    static void expectImageOnly(const ui::BitmapButton& button, const std::shared_ptr<ui::Texture>& image,
                                const std::shared_ptr<ui::Texture>& hover);

    std::unique_ptr<TempRuntimeFolder> folder;
    Game game;
    std::shared_ptr<ui::Gui> gui;
    GameStateManager& states;
    SettingsManager& settings;
    AssetManager& assets;

private:
    void releaseScene();
};
