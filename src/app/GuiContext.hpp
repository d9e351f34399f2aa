#pragma once

#include <memory>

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

    std::shared_ptr<ui::Gui> gui;        // empty until Game::init fills it
    sf::RenderWindow* window = nullptr;  // set by Game::init
};
