#pragma once

#include <memory>

class SettingsManager;
namespace sf {
class RenderWindow;
}
namespace ui {
class Gui;
}

// The GUI shared by every screen, and the window it draws into.
class GuiContext {
public:
    static GuiContext* instance();

    // (Re)creates window from the settings: size, fullscreen and frame-rate
    // limit. Start-up and the options screen's fullscreen box both come here.
    static void createWindow(sf::RenderWindow& window, const SettingsManager& settings);

    std::shared_ptr<ui::Gui> gui;        // empty until Game::init fills it
    sf::RenderWindow* window = nullptr;  // set by Game::init
};
