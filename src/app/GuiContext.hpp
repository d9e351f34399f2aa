#pragma once

#include <SFML/System/Vector2.hpp>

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
    // limit, and fits the view. Start-up and the options screen's fullscreen
    // box both come here. Fullscreen takes the desktop's own mode, which every
    // screen can show; the width and height settings are the windowed size.
    static void createWindow(sf::RenderWindow& window, const SettingsManager& settings);

    // Shows the whole scene in the window's current size, letterboxed. Called
    // whenever the window is created or resized; the GUI maps the mouse
    // through the same view.
    static void fitView(sf::RenderWindow& window);

    std::shared_ptr<ui::Gui> gui;        // empty until Game::init fills it
    sf::RenderWindow* window = nullptr;  // set by Game::init
    // Scene units the view shows; the screens and the arena are laid out in it.
    sf::Vector2f sceneSize{1920.f, 1080.f};
};
