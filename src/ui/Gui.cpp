/*
 * Turns SFML events into mouse dispatch, keyboard and gamepad focus movement, activation and key
 * capture for one widget tree. Mouse events go down through the root group, while keys and pads
 * end in navigate, activateFocused or goBack unless a capture is active. Both sides meet in
 * setFocus, which swaps the focused widget, and in the reading order, which is computed afresh
 * from the tree whenever it is needed. A target has to be set before events or drawing have an
 * effect. Callbacks may rebuild the tree in the middle of an event, so state is updated and
 * functions are copied before they run.
 */
#include "ui/Gui.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ui {

namespace {

constexpr float outlineThickness = 3.f;
constexpr float outlineGap = 3.f;
const sf::Color outlineColor(255, 214, 64);

// SFML passes on what the system reports: Linux's hat axis grows downwards
// like the sticks, the other systems' grows upwards.
#if defined(_WIN32) || defined(__APPLE__)
constexpr float povUp = 1.f;
#else
constexpr float povUp = -1.f;
#endif

sf::FloatRect boxOf(const Widget& widget)
{
    const sf::Vector2f position = widget.getAbsolutePosition();
    const sf::Vector2f size = widget.getSize();
    return {position.x, position.y, size.x, size.y};
}

float bottomOf(const sf::FloatRect& box)
{
    return box.top + box.height;
}

// Strict comparisons mean that boxes which only touch are on different lines: 0 to 40 and 30 to 70
// share a line, 0 to 40 and 40 to 80 do not.
bool sameLine(const sf::FloatRect& a, const sf::FloatRect& b)
{
    return a.top < bottomOf(b) && b.top < bottomOf(a);
}

// One block of the reading order: a focusable widget, or a group's
// focusable contents in their own order.
struct Block {
    sf::FloatRect extent;  // around the focusable contents
    float left = 0.f;      // of the widget or group itself
    std::vector<Widget*> widgets;
};

// Appends to out, so the recursive call can fill a block's own list. A focusable child is taken
// whole and not searched further; a group without focusable contents yields no block and cannot
// influence the lines.
void collectInReadingOrder(const Group& group, std::vector<Widget*>& out)
{
    std::vector<Block> blocks;
    for (const auto& child : group.getWidgets()) {
        if (!child->isVisible() || !child->isEnabled())
            continue;
        Block block;
        if (child->isFocusable())
            block.widgets.push_back(child.get());
        else if (const auto* inner = dynamic_cast<const Group*>(child.get()))
            collectInReadingOrder(*inner, block.widgets);
        if (block.widgets.empty())
            continue;
        block.left = child->getAbsolutePosition().x;
        // Starts from a real box rather than an empty one at (0, 0), which would stretch the
        // extent to the origin.
        block.extent = boxOf(*block.widgets.front());
        for (const Widget* widget : block.widgets) {
            const sf::FloatRect box = boxOf(*widget);
            // The right and bottom edges are worked out before left and top change, since they
            // depend on the old values. Boxes at left 10, width 50 and left 40, width 60 give
            // right 100 and then width 90.
            const float right = std::max(block.extent.left + block.extent.width, box.left + box.width);
            const float bottom = std::max(bottomOf(block.extent), bottomOf(box));
            block.extent.left = std::min(block.extent.left, box.left);
            block.extent.top = std::min(block.extent.top, box.top);
            block.extent.width = right - block.extent.left;
            block.extent.height = bottom - block.extent.top;
        }
        blocks.push_back(std::move(block));
    }

    // A line is the topmost block and every block beside it.
    std::vector<Block> line;
    while (!blocks.empty()) {
        const auto topmost = std::min_element(blocks.begin(), blocks.end(), [](const Block& a, const Block& b) {
            return a.extent.top < b.extent.top || (a.extent.top == b.extent.top && a.left < b.left);
        });
        // A copy, because the loop below moves and erases the blocks. The band also stays fixed
        // while the line fills: with blocks at 0 to 40, 30 to 70 and 60 to 100, the second joins
        // the first, but the third starts the next line although it overlaps the second.
        const sf::FloatRect band = topmost->extent;
        line.clear();
        for (auto it = blocks.begin(); it != blocks.end();) {
            if (sameLine(it->extent, band)) {
                line.push_back(std::move(*it));
                it = blocks.erase(it);
            } else {
                ++it;
            }
        }
        // Sorted by the left edge of the widget or group itself, not of its contents, so
        // indentation inside a group does not change its place. Full ties keep the order in which
        // the children were added.
        std::stable_sort(line.begin(), line.end(), [](const Block& a, const Block& b) {
            return a.left < b.left || (a.left == b.left && a.extent.top < b.extent.top);
        });
        for (const Block& block : line)
            out.insert(out.end(), block.widgets.begin(), block.widgets.end());
    }
}

}  // namespace

// The root starts at zero size and takes the view's size in updateSize, once there is a target.
Gui::Gui()
    : root(Group::create(0.f, 0.f))
{
    outline.setFillColor(sf::Color::Transparent);
    outline.setOutlineColor(outlineColor);
    outline.setOutlineThickness(outlineThickness);
}

Gui::Gui(sf::RenderTarget& target)
    : Gui()
{
    setTarget(target);
}

void Gui::setTarget(sf::RenderTarget& target)
{
    this->target = &target;
    updateSize();
}

// The range check keeps Unknown, which is negative, from becoming a huge bitset index.
std::optional<std::size_t> Gui::keyIndex(sf::Keyboard::Key key)
{
    if (key < 0 || key >= sf::Keyboard::KeyCount)
        return std::nullopt;
    return static_cast<std::size_t>(key);
}

bool Gui::handleEvent(const sf::Event& event)
{
    if (!target)
        return false;
    updateSize();
    settleInitialFocus();

    // Keeps the root alive even if a callback replaces this Gui's contents.
    const Group::Ptr root = this->root;
    switch (event.type) {
    case sf::Event::MouseMoved: {
        const sf::Vector2f pos = mapPixel(event.mouseMove.x, event.mouseMove.y);
        // Asked before the dispatch, because a callback in mouseMoved may change the tree and with
        // it the answer.
        const bool used = root->isMouseOnWidget(pos);
        root->mouseMoved(pos);
        // A key capture keeps the focus on the control that waits.
        if (!isCapturingKey()) {
            // Looked up after the dispatch, so it sees the tree as the callbacks left it. Moving
            // over empty space leaves the focus where it was, so keys can carry on from there.
            if (Widget* under = focusableAt(pos))
                moveFocusTo(under);
        }
        return used;
    }
    case sf::Event::MouseButtonPressed: {
        if (event.mouseButton.button != sf::Mouse::Left)
            return false;
        // Comes before the hit test, since the cancel callback may rebuild the tree that
        // focusableAt searches.
        cancelKeyCapture();
        const sf::Vector2f pos = mapPixel(event.mouseButton.x, event.mouseButton.y);
        const bool used = root->isMouseOnWidget(pos);
        clickStart = focusableAt(pos);
        // Pressing where there is no focusable widget clears the focus. This goes through
        // setFocus, not moveFocusTo, so a click does not run onFocusMoved as well as onActivated.
        setFocus(clickStart ? clickStart->shared_from_this() : nullptr);
        root->leftMousePressed(pos);
        return used;
    }
    case sf::Event::MouseButtonReleased: {
        if (event.mouseButton.button != sf::Mouse::Left)
            return false;
        const sf::Vector2f pos = mapPixel(event.mouseButton.x, event.mouseButton.y);
        const bool used = root->isMouseOnWidget(pos);
        Widget* const start = clickStart;
        clickStart = nullptr;
        // Only a press and release on the same widget count as a click; dragging off it before
        // letting go runs no hook. The hook has to come before leftMouseReleased to precede the
        // control's own action.
        if (start && start == focusableAt(pos) && onActivated) {
            const std::function<void()> hook = onActivated;
            hook();
        }
        root->leftMouseReleased(pos);
        return used;
    }
    case sf::Event::MouseWheelScrolled: {
        if (event.mouseWheelScroll.wheel != sf::Mouse::VerticalWheel)
            return false;
        const sf::Vector2f pos = mapPixel(event.mouseWheelScroll.x, event.mouseWheelScroll.y);
        return root->mouseWheelScrolled(event.mouseWheelScroll.delta, pos);
    }
    case sf::Event::MouseLeft:
        root->mouseNoLongerOnWidget();
        return false;
    case sf::Event::KeyPressed: {
        if (const auto code = keyIndex(event.key.code)) {
            // Recorded before the held-over test, so keysDown stays right even for keys that are
            // ignored. That test also comes before capture handling, so a held-over key is not
            // captured either.
            keysDown.set(*code);
            // The key's repeats while it stays held over from the last screen.
            if (keysHeldOver.test(*code))
                return false;
        }
        // Set only while the key is being handled, so that captureKey, when called from a callback
        // in here, knows which key started the capture.
        keyBeingHandled = event.key.code;
        const bool used = handleKeyPressed(event.key);
        keyBeingHandled = sf::Keyboard::Unknown;
        return used;
    }
    case sf::Event::KeyReleased:
        if (const auto code = keyIndex(event.key.code)) {
            keysDown.reset(*code);
            keysHeldOver.reset(*code);
        }
        // Letting go of the key that started a capture makes it eligible: Enter can open the
        // capture, be released, and then be pressed again as the captured key.
        if (event.key.code == captureSkip) {
            captureSkip = sf::Keyboard::Unknown;
            return true;
        }
        return false;
    case sf::Event::LostFocus:
        // Keys let go elsewhere send no release here.
        keysDown.reset();
        keysHeldOver.reset();
        return false;
    case sf::Event::JoystickButtonPressed:
        return handlePadButton(event.joystickButton.button);
    case sf::Event::JoystickMoved:
        handlePadAxis(event.joystickMove);
        return true;
    case sf::Event::JoystickDisconnected:
        if (event.joystickConnect.joystickId < padAxes.size()) {
            // A pad that is gone sends no centring event, so its last deflection would keep
            // repeating in update. The direction is recomputed instead of cleared because another
            // pad may still hold one.
            padAxes[event.joystickConnect.joystickId] = {};
            heldDirection = padDirection();
        }
        return false;
    default:
        return false;
    }
}

bool Gui::handleKeyPressed(const sf::Event::KeyEvent& key)
{
    if (isCapturingKey())
        return handleCapturedKey(key.code);
    switch (key.code) {
    case sf::Keyboard::Up:
        return navigate(Direction::Up);
    case sf::Keyboard::Down:
        return navigate(Direction::Down);
    case sf::Keyboard::Left:
        return navigate(Direction::Left);
    case sf::Keyboard::Right:
        return navigate(Direction::Right);
    case sf::Keyboard::Enter:
    case sf::Keyboard::Space:
        return activateFocused();
    case sf::Keyboard::Escape:
        return goBack();
    default:
        return false;
    }
}

// Returns true on every path: during a capture even a refused or skipped key is used up and does
// not navigate.
bool Gui::handleCapturedKey(sf::Keyboard::Key key)
{
    if (key == sf::Keyboard::Unknown || key == captureSkip)
        return true;
    if (key == sf::Keyboard::Escape) {
        cancelKeyCapture();
        return true;
    }
    // A copy: the handler may start another capture or clear the Gui.
    const std::function<bool(sf::Keyboard::Key)> handler = captureHandler;
    // A false result leaves the handler in place for the next key.
    if (handler(key))
        finishCapture();
    return true;
}

// During a capture button 1 cancels it without also running the back action, and button 0 does
// nothing.
bool Gui::handlePadButton(unsigned button)
{
    if (button == 1) {
        if (isCapturingKey()) {
            cancelKeyCapture();
            return true;
        }
        return goBack();
    }
    if (button == 0 && !isCapturingKey())
        return activateFocused();
    return false;
}

void Gui::handlePadAxis(const sf::Event::JoystickMoveEvent& move)
{
    if (move.joystickId >= padAxes.size())
        return;
    // Slots follow the order X, Y, PovX, PovY that padDirection reads. Other axes, such as
    // triggers, return before the array is touched.
    std::size_t slot = padAxisCount;
    switch (move.axis) {
    case sf::Joystick::X:
        slot = 0;
        break;
    case sf::Joystick::Y:
        slot = 1;
        break;
    case sf::Joystick::PovX:
        slot = 2;
        break;
    case sf::Joystick::PovY:
        slot = 3;
        break;
    default:
        return;
    }
    padAxes[move.joystickId][slot] = move.position;
    const Direction now = padDirection();
    // Axis events arrive for small changes too. A stick going from 60 to 80 is still the same
    // direction, so it neither steps again nor restarts the repeat delay.
    if (now == heldDirection)
        return;
    // Stored before navigate, so that a callback which opens a new screen marks this direction as
    // held over in holdOverKeys.
    heldDirection = now;
    // A direction held over from the last screen acts once it has been let go.
    if (now == Direction::None)
        padHeldOver = false;
    // Going straight from one direction to another does not lift the hold-over; the pad has to
    // pass through None first.
    if (now != Direction::None && !padHeldOver && !isCapturingKey()) {
        navigate(now);
        repeatTimer = repeatDelay;
    }
}

Gui::Direction Gui::padDirection() const
{
    // The d-pad first, then the stick; the axis pushed further wins.
    const auto direction = [](float x, float down) {
        if (std::abs(x) < padThreshold && std::abs(down) < padThreshold)
            return Direction::None;
        // Ties go to the vertical axis: x 60 with down 70 or 60 gives Down, x 70 with down 60
        // gives Right.
        if (std::abs(down) >= std::abs(x))
            return down > 0.f ? Direction::Down : Direction::Up;
        return x > 0.f ? Direction::Right : Direction::Left;
    };
    for (const auto& axes : padAxes) {
        // Turns the hat into the stick's sense, where positive is down. Pushed up, it reads 100
        // where povUp is 1 and -100 where povUp is -1; both come out as -100, which is Up.
        const Direction pov = direction(axes[2], -povUp * axes[3]);
        if (pov != Direction::None)
            return pov;
        const Direction stick = direction(axes[0], axes[1]);
        if (stick != Direction::None)
            return stick;
    }
    return Direction::None;
}

// The timer starts at repeatDelay when handlePadAxis sees a new direction. Held from then on, it
// steps after 0.4 seconds and then about every 0.12.
void Gui::update(float deltaTime)
{
    if (heldDirection == Direction::None || padHeldOver || isCapturingKey())
        return;
    repeatTimer -= deltaTime;
    if (repeatTimer > 0.f)
        return;
    // One step per frame at most, so a long frame does not jump several controls.
    repeatTimer = repeatInterval;
    navigate(heldDirection);
}

// A widget that accepts the adjustment keeps Left and Right for itself; focus moves sideways only
// when adjust returns false.
bool Gui::navigate(Direction direction)
{
    if (direction == Direction::Left || direction == Direction::Right) {
        const int side = direction == Direction::Left ? -1 : 1;
        const Widget::Ptr current = getFocused();
        if (current && current->adjust(side))
            return true;
    }
    return moveFocus(direction);
}

bool Gui::moveFocus(Direction direction)
{
    const Widget::Ptr current = getFocused();
    if (direction == Direction::Left || direction == Direction::Right) {
        if (!current)
            return false;
        // Sideways movement does not wrap: with nothing beside the control the result is false and
        // the focus stays.
        Widget* const next = neighbour(*current, direction == Direction::Left ? -1 : 1);
        if (!next)
            return false;
        moveFocusTo(next);
        return true;
    }
    if (direction != Direction::Up && direction != Direction::Down)
        return false;

    std::vector<Widget*> order;
    collectInReadingOrder(*root, order);
    if (order.empty())
        return false;
    // With no focus the search is for null, which the order does not contain, so Down starts at
    // the first control and Up at the last.
    const auto at = std::find(order.begin(), order.end(), current.get());
    Widget* next = nullptr;
    if (at == order.end())
        next = direction == Direction::Down ? order.front() : order.back();
    else if (direction == Direction::Down)
        next = at + 1 == order.end() ? order.front() : *(at + 1);
    else
        next = at == order.begin() ? order.back() : *(at - 1);
    // With a single control the wrap leads back to itself. moveFocusTo then does nothing, yet the
    // key still counts as used.
    moveFocusTo(next);
    return true;
}

// Picks the nearest widget on the given side, -1 for left and 1 for right, among those whose
// vertical spans overlap; null if there is none.
Widget* Gui::neighbour(const Widget& from, int side) const
{
    std::vector<Widget*> order;
    collectInReadingOrder(*root, order);
    const sf::FloatRect box = boxOf(from);
    const float centreY = box.top + box.height / 2.f;
    Widget* best = nullptr;
    float bestGap = std::numeric_limits<float>::max();
    float bestOffset = std::numeric_limits<float>::max();
    for (Widget* candidate : order) {
        if (candidate == &from)
            continue;
        const sf::FloatRect other = boxOf(*candidate);
        if (!sameLine(box, other))
            continue;
        // Distance between the facing edges. From a box at left 100, width 50, a widget at left
        // 170 is 20 away on the right, and one at left 20, width 60 is 20 away on the left.
        const float gap = side > 0 ? other.left - (box.left + box.width) : box.left - (other.left + other.width);
        // Beside it, not overlapping it.
        if (gap < 0.f)
            continue;
        const float offset = std::abs(other.top + other.height / 2.f - centreY);
        // Equal gaps are decided by the closer vertical centre; if that ties too, the earlier one
        // in reading order stays.
        if (gap < bestGap || (gap == bestGap && offset < bestOffset)) {
            best = candidate;
            bestGap = gap;
            bestOffset = offset;
        }
    }
    return best;
}

bool Gui::activateFocused()
{
    // The shared pointer keeps the widget alive through the hook and its own action, either of
    // which may remove it from the tree. It is also the widget that gets activated if the hook
    // moves the focus.
    const Widget::Ptr current = getFocused();
    if (!current)
        return false;
    if (onActivated) {
        const std::function<void()> hook = onActivated;
        hook();
    }
    current->activate();
    return true;
}

bool Gui::goBack()
{
    // Without a back action the result is false and no sound hook runs, so the caller can put
    // Escape to its own use.
    if (!backAction)
        return false;
    // A copy: the action usually clears this Gui, and with it backAction.
    const std::function<void()> action = backAction;
    if (onActivated) {
        const std::function<void()> hook = onActivated;
        hook();
    }
    action();
    return true;
}

void Gui::captureKey(std::function<bool(sf::Keyboard::Key)> onKey, std::function<void()> onCancel)
{
    captureHandler = std::move(onKey);
    captureCancel = std::move(onCancel);
    // Unknown when the capture was started by mouse or gamepad, in which case no key is skipped.
    captureSkip = keyBeingHandled;
}

void Gui::cancelKeyCapture()
{
    if (!isCapturingKey())
        return;
    // Copied and cleared before the call, so the callback sees no active capture and may start a
    // new one without it being wiped here.
    const std::function<void()> cancel = captureCancel;
    finishCapture();
    if (cancel)
        cancel();
}

void Gui::finishCapture()
{
    captureHandler = nullptr;
    captureCancel = nullptr;
}

std::vector<Widget::Ptr> Gui::getFocusOrder() const
{
    std::vector<Widget*> order;
    collectInReadingOrder(*root, order);
    std::vector<Widget::Ptr> widgets;
    for (Widget* widget : order)
        widgets.push_back(widget->shared_from_this());
    return widgets;
}

Widget::Ptr Gui::getFocused()
{
    settleInitialFocus();
    // Removing or hiding a widget does not reset focused, and the pointer keeps it alive, so a
    // stale focus is dropped here when someone asks.
    if (focused && !reachable(*focused))
        setFocus(nullptr);
    return focused;
}

void Gui::setFocus(const Widget::Ptr& widget)
{
    // A focus chosen by the caller wins over the screen's first control.
    initialFocusPending = false;
    if (widget == focused)
        return;
    // The member is switched before either widget is told, so code run by setFocused already sees
    // the new focus.
    const Widget::Ptr previous = std::move(focused);
    focused = widget;
    if (previous)
        previous->setFocused(false);
    if (focused)
        focused->setFocused(true);
}

// The route for focus changes made by the user. Staying on the same widget returns early, so mouse
// movement inside one control does not repeat the hook.
void Gui::moveFocusTo(Widget* widget)
{
    if (!widget || widget == focused.get())
        return;
    setFocus(widget->shared_from_this());
    if (onFocusMoved) {
        const std::function<void()> hook = onFocusMoved;
        hook();
    }
}

// Uses setFocus, so a screen opening does not run onFocusMoved. Called from events, drawing and
// getFocused, whichever comes first after the widgets are added.
void Gui::settleInitialFocus()
{
    if (!initialFocusPending || !target)
        return;
    // Until the screen has a control, so one added later still gets the
    // focus. A tree without controls allocates nothing here.
    std::vector<Widget*> order;
    collectInReadingOrder(*root, order);
    if (!order.empty())
        setFocus(order.front()->shared_from_this());
}

// Climbs to the top of the tree, checking visibility and enabling on the way. A removed widget, or
// one in a removed group, ends at some top other than root and fails.
bool Gui::reachable(const Widget& widget) const
{
    const Widget* top = &widget;
    for (; top->parent; top = top->parent) {
        if (!top->isVisible() || !top->isEnabled())
            return false;
    }
    return top == root.get() && widget.isFocusable();
}

Widget* Gui::focusableAt(sf::Vector2f pos) const
{
    // Walks down the topmost visible, enabled widgets under the point, as the groups dispatch the mouse.
    const Group* group = root.get();
    while (group) {
        const Group* next = nullptr;
        const auto& widgets = group->getWidgets();
        for (auto it = widgets.rbegin(); it != widgets.rend(); ++it) {
            Widget& widget = **it;
            if (!widget.isVisible() || !widget.isEnabled())
                continue;
            // Each level works in its parent's coordinates: a point at (120, 80) over a group at
            // (100, 50) becomes (20, 30) for the group's children.
            const sf::Vector2f local = pos - widget.getBoxPosition();
            if (!widget.isMouseOnWidget(local))
                continue;
            if (widget.isFocusable())
                return &widget;
            // The topmost hit settles this level. If it is neither focusable nor a group, next is
            // null and the search ends, so it covers any control beneath it.
            next = dynamic_cast<const Group*>(&widget);
            pos = local;
            break;
        }
        group = next;
    }
    return nullptr;
}

void Gui::draw()
{
    if (!target)
        return;
    updateSize();
    settleInitialFocus();
    const sf::View& view = target->getView();
    sf::RenderStates states;
    // Moves the tree's origin to the view's top-left corner: a centre of (500, 300) and a size of
    // (800, 600) shift it by (100, 0). mapPixel subtracts the same offset for the mouse.
    states.transform.translate(view.getCenter() - view.getSize() / 2.f);
    root->draw(*target, states);

    // Checked again because the focused widget may have been hidden or removed since the last
    // event.
    if (focused && reachable(*focused)) {
        const sf::FloatRect box = boxOf(*focused);
        // The gap is added on both sides: a box at (100, 50) of 80 by 20 gives a rectangle at (97,
        // 47) of 86 by 26, and the outline's thickness extends outwards from there.
        const sf::Vector2f size(box.width + 2.f * outlineGap, box.height + 2.f * outlineGap);
        if (outline.getSize() != size)
            outline.setSize(size);
        outline.setPosition(box.left - outlineGap, box.top - outlineGap);
        target->draw(outline, states);
    }
}

void Gui::add(const Widget::Ptr& widget, const std::string& name)
{
    root->add(widget, name);
}

bool Gui::remove(const Widget::Ptr& widget)
{
    return root->remove(widget);
}

void Gui::removeAllWidgets()
{
    setFocus(nullptr);
    // Has to follow setFocus, which clears this flag; the other way round the next screen would
    // open without a focused control.
    initialFocusPending = true;
    backAction = nullptr;
    // Drops the capture without running its cancel callback, unlike cancelKeyCapture.
    finishCapture();
    captureSkip = sf::Keyboard::Unknown;
    clickStart = nullptr;
    root->removeAllWidgets();
    holdOverKeys();
}

void Gui::holdOverKeys()
{
    // A snapshot: each bit is cleared by that key's release, and keys pressed later are not
    // affected.
    keysHeldOver = keysDown;
    padHeldOver = heldDirection != Direction::None;
}

// Needs a target, which callers check first. The size is set only when it differs, so relative
// layouts are not resolved again on every event and frame.
void Gui::updateSize()
{
    const sf::Vector2f viewSize = target->getView().getSize();
    if (viewSize != root->getSize())
        root->setSize(viewSize);
}

sf::Vector2f Gui::mapPixel(int x, int y) const
{
    // The root sits at the view's top-left corner.
    const sf::View& view = target->getView();
    const sf::Vector2f topLeft = view.getCenter() - view.getSize() / 2.f;
    return target->mapPixelToCoords({x, y}) - topLeft;
}

}  // namespace ui
