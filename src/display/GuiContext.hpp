#pragma once

#include "core/SceneSize.hpp"

#include <SFML/Graphics/View.hpp>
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

    // Shows the whole scene in the window's current size, letterboxed, and
    // fits mapView to the same window. Called whenever the window is created
    // or resized; the GUI maps the mouse through the window's view.
    static void fitView(sf::RenderWindow& window);
    // The loaded map's size in pixels; refits mapView to the window.
    void setMapSize(sf::Vector2f size);
    // Where a point of the map (mapView) is seen in the scene (sceneView):
    // both views are fitted into the same window, each in its own way.
    sf::Vector2f mapToScene(sf::Vector2f point) const;

    std::shared_ptr<ui::Gui> gui;        // empty until Game::init fills it
    sf::RenderWindow* window = nullptr;  // set by Game::init
    // Scene units the view shows; the screens and the arena are laid out in it.
    // The menus and the HUD always are; the map's own objects are drawn in
    // mapView instead, so a map of any size is seen whole.
    sf::Vector2f sceneSize{sceneWidth, sceneHeight};
    sf::Vector2f mapSize{sceneWidth, sceneHeight};
    // The views of both, letterboxed into the window as fitView last found it.
    sf::View sceneView{sf::FloatRect(0.f, 0.f, sceneWidth, sceneHeight)};
    sf::View mapView{sf::FloatRect(0.f, 0.f, sceneWidth, sceneHeight)};
};
