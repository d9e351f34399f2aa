#pragma once

#include "ui/Group.hpp"
#include "ui/Widget.hpp"

#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Window/Event.hpp>
#include <SFML/Window/Joystick.hpp>
#include <SFML/Window/Keyboard.hpp>

#include <array>
#include <bitset>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

// The root of a widget tree bound to one render target (the window, or a
// render texture in tests). Widgets are drawn in the target's current view
// with (0, 0) at the view's top-left corner, and mouse pixels are mapped
// through the same view (its viewport included), so in a scaled or
// letterboxed view the widgets are hit where they are drawn.
// Top-level relative layouts ("100%") resolve against the view's size.
//
// Every screen also works without a mouse. The focusable widgets (buttons,
// check boxes, sliders) form a focus order in reading order: lines from top
// to bottom, left to right within a line, where a group counts as one block
// placed by its focusable contents. Up/Down (arrow keys, a gamepad's d-pad or
// left stick, repeating while held) move the focus along it and wrap round;
// Left/Right adjust the focused slider, or else move to the nearest control
// beside it on the same line; Return, Space or gamepad button 0 activate the
// focused control; Escape or gamepad button 1 run the screen's back action.
// The focused widget shows its hover look and an outline. After
// removeAllWidgets the first widget of the order the next screen adds gets
// the focus.
class Gui {
public:
    enum class Direction { None, Up, Down, Left, Right };

    Gui();
    explicit Gui(sf::RenderTarget& target);
    Gui(const Gui&) = delete;
    Gui& operator=(const Gui&) = delete;

    // The target must outlive the Gui or be replaced first.
    void setTarget(sf::RenderTarget& target);
    sf::RenderTarget* getTarget() const { return target; }

    // Handles the mouse (MouseMoved, left MouseButtonPressed/Released,
    // vertical MouseWheelScrolled, MouseLeft), KeyPressed/KeyReleased and the
    // joystick events; others are ignored. Returns whether the Gui used the
    // event. Widget callbacks run inside this call and may add or remove widgets.
    bool handleEvent(const sf::Event& event);

    // Once a frame: repeats the gamepad direction that is held.
    void update(float deltaTime);

    // Draws the visible widgets in the order they were added, over whatever
    // the target shows, and the outline of the focused one.
    void draw();

    void add(const Widget::Ptr& widget, const std::string& name = "");
    bool remove(const Widget::Ptr& widget);
    // Also forgets the focus, the back action and a key capture, and holds
    // over the keys that are down (holdOverKeys): a new screen opens.
    void removeAllWidgets();
    // A screen opens: keys down now (as the key events told) and a gamepad
    // direction held now do nothing on it until they are let go, so a key
    // still held from the match does not move the new screen's focus.
    void holdOverKeys();
    const std::vector<Widget::Ptr>& getWidgets() const { return root->getWidgets(); }

    // First widget with that name anywhere in the tree; null if none.
    Widget::Ptr get(const std::string& name) const { return root->get(name); }
    template <typename T> std::shared_ptr<T> get(const std::string& name) const { return root->get<T>(name); }

    // The visible, enabled focusable widgets in focus order.
    std::vector<Widget::Ptr> getFocusOrder() const;
    // The focused widget; null if none, or if it has been removed or hidden.
    Widget::Ptr getFocused();
    // Null clears the focus. Runs no hook. Also settles the focus of a
    // screen just built: its first control then does not take it.
    void setFocus(const Widget::Ptr& widget);
    // Moves the focus as Up/Down/Left/Right would; returns whether it moved.
    bool moveFocus(Direction direction);

    // Escape and gamepad button 1 run it; cleared by removeAllWidgets.
    void setBackAction(std::function<void()> action) { backAction = std::move(action); }

    // Sends the next key pressed to onKey instead of navigating. onKey
    // returns true to end the capture, false to keep waiting for another
    // key. Escape, gamepad button 1 and a mouse press end it through
    // onCancel. The key whose press started the capture is skipped until
    // it is released.
    void captureKey(std::function<bool(sf::Keyboard::Key)> onKey, std::function<void()> onCancel);
    void cancelKeyCapture();
    bool isCapturingKey() const { return static_cast<bool>(captureHandler); }

    // Hooks for menu sounds: the user moved the focus (keys, gamepad, mouse
    // hover); the user pressed a control (activation by key or gamepad, or a
    // click). onActivated runs before the control's own action.
    std::function<void()> onFocusMoved;
    std::function<void()> onActivated;

    // Seconds before a held gamepad direction repeats, and between repeats.
    static constexpr float repeatDelay = 0.4f;
    static constexpr float repeatInterval = 0.12f;
    // Stick or d-pad deflection (SFML units, 0..100) that counts as a direction.
    static constexpr float padThreshold = 50.f;

private:
    static constexpr unsigned padAxisCount = 4;  // X, Y, PovX, PovY

    // The bit of a key in keysDown; none for Unknown.
    static std::optional<std::size_t> keyIndex(sf::Keyboard::Key key);
    void updateSize();
    sf::Vector2f mapPixel(int x, int y) const;
    bool reachable(const Widget& widget) const;
    void settleInitialFocus();
    // Focuses `widget` and runs onFocusMoved if the focus changed.
    void moveFocusTo(Widget* widget);
    Widget* focusableAt(sf::Vector2f pos) const;
    Widget* neighbour(const Widget& from, int side) const;

    bool handleKeyPressed(const sf::Event::KeyEvent& key);
    bool handleCapturedKey(sf::Keyboard::Key key);
    bool handlePadButton(unsigned button);
    void handlePadAxis(const sf::Event::JoystickMoveEvent& move);
    Direction padDirection() const;
    bool navigate(Direction direction);
    bool activateFocused();
    bool goBack();
    void finishCapture();

    sf::RenderTarget* target = nullptr;
    Group::Ptr root;
    Widget::Ptr focused;
    bool initialFocusPending = true;
    std::function<void()> backAction;

    std::function<bool(sf::Keyboard::Key)> captureHandler;
    std::function<void()> captureCancel;
    sf::Keyboard::Key captureSkip = sf::Keyboard::Unknown;
    sf::Keyboard::Key keyBeingHandled = sf::Keyboard::Unknown;

    // The focusable widget a left press went down on, for onActivated on release.
    Widget* clickStart = nullptr;

    // Keys down by the key events, and those of them held over from before
    // the screen opened.
    std::bitset<sf::Keyboard::KeyCount> keysDown;
    std::bitset<sf::Keyboard::KeyCount> keysHeldOver;

    std::array<std::array<float, padAxisCount>, sf::Joystick::Count> padAxes{};
    Direction heldDirection = Direction::None;
    bool padHeldOver = false;  // heldDirection was held when the screen opened
    float repeatTimer = 0.f;

    sf::RectangleShape outline;
};

}  // namespace ui
