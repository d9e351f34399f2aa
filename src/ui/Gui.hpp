#pragma once

#include "ui/Group.hpp"
#include "ui/Widget.hpp"

#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Window/Event.hpp>

#include <memory>
#include <string>
#include <vector>

namespace ui {

// The root of a widget tree bound to one render target (the window, or a
// render texture in tests). Widgets are drawn in the target's current view
// with (0, 0) at the view's top-left corner, and mouse pixels are mapped
// through the same view, so after the view is reset to a resized window's
// pixels (or a fullscreen one) the widgets are hit where they are drawn.
// Top-level relative layouts ("100%") resolve against the view's size.
class Gui {
public:
    Gui();
    explicit Gui(sf::RenderTarget& target);
    Gui(const Gui&) = delete;
    Gui& operator=(const Gui&) = delete;

    // The target must outlive the Gui or be replaced first.
    void setTarget(sf::RenderTarget& target);
    sf::RenderTarget* getTarget() const { return target; }

    // Handles MouseMoved, MouseButtonPressed/Released (left button),
    // MouseWheelScrolled (vertical wheel) and MouseLeft; other events are
    // ignored. Returns whether a widget used the event. Widget callbacks run
    // inside this call and may add or remove widgets.
    bool handleEvent(const sf::Event& event);

    // Draws the visible widgets in the order they were added, over whatever the target shows.
    void draw();

    void add(const Widget::Ptr& widget, const std::string& name = "");
    bool remove(const Widget::Ptr& widget);
    void removeAllWidgets();
    const std::vector<Widget::Ptr>& getWidgets() const { return root->getWidgets(); }

    // First widget with that name anywhere in the tree; null if none.
    Widget::Ptr get(const std::string& name) const { return root->get(name); }
    template <typename T> std::shared_ptr<T> get(const std::string& name) const { return root->get<T>(name); }

private:
    void updateSize();
    sf::Vector2f mapPixel(int x, int y) const;

    sf::RenderTarget* target = nullptr;
    Group::Ptr root;
};

}  // namespace ui
