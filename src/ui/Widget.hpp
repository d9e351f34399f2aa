#pragma once

#include "ui/Layout.hpp"

#include <SFML/Graphics/RenderStates.hpp>
#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/System/Vector2.hpp>

#include <memory>

namespace ui {

class Group;

// Base of every widget.
//
// Widgets are always held by std::shared_ptr (use each class's create()).
// Position and size are relative to the parent (a Group, or the Gui whose
// size is that of the target's view); "100%" means the parent's whole length.
//
// Signals are public std::function members, assigned directly:
//     button->onPress = [] { ... };
// They run inside Gui::handleEvent (user input) or inside the setter that
// changed the value. A signal may add or remove widgets, including its own.
class Widget : public std::enable_shared_from_this<Widget> {
public:
    using Ptr = std::shared_ptr<Widget>;

    virtual ~Widget();
    Widget(const Widget&) = delete;
    Widget& operator=(const Widget&) = delete;

    void setPosition(Layout x, Layout y);
    void setPosition(sf::Vector2f position) { setPosition(position.x, position.y); }
    // Resolved position in pixels, relative to the parent's top-left corner.
    sf::Vector2f getPosition() const { return position; }

    // Fixes the size; until this is called a widget sizes itself to its
    // content (texture, text) or to a default.
    void setSize(Layout width, Layout height);
    void setSize(sf::Vector2f size) { setSize(size.x, size.y); }
    sf::Vector2f getSize() const { return size; }

    // Top-left corner of the widget's box in GUI coordinates (the target's view).
    // Equal to the position summed over the parents, except for widgets that
    // anchor elsewhere (a right-aligned, self-sized Label anchors its right edge).
    sf::Vector2f getAbsolutePosition() const;

    // Hidden widgets (and everything in a hidden group) are neither drawn nor given events.
    void setVisible(bool visible);
    bool isVisible() const { return visible; }

    // Disabled widgets are drawn in their disabled colours and get no events.
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled; }

    // The Gui keeps at most one widget focused: the one the keyboard or a
    // gamepad acts on. A hover or a left press moves the focus there.
    void setFocused(bool focused);
    bool isFocused() const { return focused; }

    // Keyboard and gamepad control. A focusable widget is a stop of the Gui's
    // focus order; activate is Return, Space or gamepad A on it, and adjust is
    // Left (-1) or Right (+1). Both return whether the widget used the input.
    virtual bool isFocusable() const { return false; }
    virtual bool activate() { return false; }
    virtual bool adjust(int direction);

    bool isMouseHovering() const { return mouseHover; }
    bool isLeftMouseDown() const { return mouseDown; }

    Group* getParent() const { return parent; }

    // Draws the widget with its top-left corner at the origin of `states`.
    virtual void draw(sf::RenderTarget& target, sf::RenderStates states);

    // Input handlers; positions are relative to the widget's top-left corner.
    // The Gui and groups call them; tests may call them directly.
    virtual bool isMouseOnWidget(sf::Vector2f pos) const;
    virtual void mouseMoved(sf::Vector2f pos);
    virtual void mouseNoLongerOnWidget();
    virtual void leftMousePressed(sf::Vector2f pos);
    virtual void leftMouseReleased(sf::Vector2f pos);
    virtual void leftMouseButtonNoLongerDown();
    // Returns whether the widget used the turn; delta is in notches, positive away from the user.
    virtual bool mouseWheelScrolled(float delta, sf::Vector2f pos);

protected:
    Widget() = default;

    // Size used while setSize has not been called.
    void setAutoSize(sf::Vector2f size);
    bool hasFixedSize() const { return fixedSize; }

    // Decorations (labels, pictures) let the mouse through to what lies below.
    void setAcceptsMouse(bool accepts) { acceptsMouse = accepts; }

    // Offset from the position to the box's top-left corner.
    virtual sf::Vector2f getAnchorOffset() const { return {}; }

    // Hooks: the resolved size changed; hover, press, focus or enabled changed.
    virtual void sizeChanged() { }
    virtual void stateChanged() { }

    bool mouseHover = false;
    bool mouseDown = false;

private:
    friend class Group;
    friend class Gui;

    sf::Vector2f getBoxPosition() const { return position + getAnchorOffset(); }
    void updateLayout();
    void applySize(sf::Vector2f size);

    Group* parent = nullptr;
    Layout x;
    Layout y;
    Layout width;
    Layout height;
    sf::Vector2f position;
    sf::Vector2f size;
    bool fixedSize = false;
    bool visible = true;
    bool enabled = true;
    bool focused = false;
    bool acceptsMouse = true;
};

}  // namespace ui
