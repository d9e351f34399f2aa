/*
 * Holds child widgets and passes drawing and mouse events on to them, giving each child positions
 * relative to its own box. widgets and names are parallel lists in drawing order, so the last
 * child added lies on top. hovered remembers the child under the mouse and pressed the one the
 * button went down on; both must be cleared when that child leaves the group.
 */
#include "ui/Group.hpp"

#include <algorithm>
#include <iostream>

namespace ui {

// Handlers below pick their targets first and hold them by shared_ptr, so a
// callback that clears the GUI cannot destroy a widget that is still running,
// and check stillHolds before every further call, so a removed widget gets
// nothing more.

Group::Ptr Group::create(Layout width, Layout height)
{
    Ptr group(new Group());
    group->setSize(width, height);
    return group;
}

Group::~Group()
{
    // Children may outlive the group through other shared pointers, and their parent pointer would
    // then dangle.
    for (const auto& widget : widgets)
        widget->parent = nullptr;
}

void Group::add(const Widget::Ptr& widget, const std::string& name)
{
    if (!widget)
        return;
    // Walks up to the root, since adopting the group itself or an ancestor would close a loop of
    // parents that root() could never leave.
    for (const Widget* ancestor = this; ancestor; ancestor = ancestor->parent) {
        if (ancestor == widget.get()) {
            std::cerr << "ui::Group: a group cannot be added to itself or to one of its own children\n";
            return;
        }
    }
    // A widget has one parent at a time. If it is already in this group it is taken out first, so
    // adding it again moves it to the top under the new name.
    if (widget->parent)
        widget->parent->remove(widget);
    widgets.push_back(widget);
    names.push_back(name);
    widget->parent = this;
    widget->updateLayout();
}

bool Group::remove(const Widget::Ptr& widget)
{
    const auto it = std::find(widgets.begin(), widgets.end(), widget);
    if (it == widgets.end())
        return false;
    // The argument may refer to an entry of widgets, which erase would overwrite or destroy; the
    // copy keeps the widget alive until detach is done.
    const Widget::Ptr keep = widget;
    // The name goes first, while the iterator is still valid for working out the index.
    names.erase(names.begin() + (it - widgets.begin()));
    widgets.erase(it);
    if (hovered == keep)
        hovered.reset();
    if (pressed == keep)
        pressed.reset();
    detach(*keep);
    return true;
}

void Group::removeAllWidgets()
{
    // The group is emptied before the first detach, so code run from there finds no half-removed
    // children, and the local list keeps them alive meanwhile.
    std::vector<Widget::Ptr> removed;
    removed.swap(widgets);
    names.clear();
    hovered.reset();
    pressed.reset();
    for (const auto& widget : removed)
        detach(*widget);
}

void Group::detach(Widget& widget)
{
    widget.parent = nullptr;
    // Forget hover and press so the widget looks normal if it is ever added again.
    widget.mouseNoLongerOnWidget();
    widget.leftMouseButtonNoLongerDown();
    widget.setFocused(false);
}

Widget::Ptr Group::get(const std::string& name) const
{
    // Direct children win over nested ones, and the earliest added wins among equal names; after
    // that the subgroups are searched depth first.
    for (std::size_t i = 0; i < widgets.size(); ++i) {
        if (names[i] == name)
            return widgets[i];
    }
    for (const auto& widget : widgets) {
        if (const auto* group = dynamic_cast<const Group*>(widget.get())) {
            if (Widget::Ptr found = group->get(name))
                return found;
        }
    }
    return nullptr;
}

void Group::draw(sf::RenderTarget& target, sf::RenderStates states)
{
    for (const auto& widget : widgets) {
        if (!widget->isVisible())
            continue;
        // Copied for each child, so that one child's offset does not carry over to the next.
        sf::RenderStates childStates = states;
        childStates.transform.translate(widget->getBoxPosition());
        widget->draw(target, childStates);
    }
}

bool Group::isMouseOnWidget(sf::Vector2f pos) const
{
    // A group is hit just where one of its children is, so its gaps let the mouse through to
    // widgets behind it.
    return widgetAt(pos) != nullptr;
}

void Group::mouseMoved(sf::Vector2f pos)
{
    // Noted before any callback runs, as the root that stillHolds compares with.
    const Widget* tree = root();
    const Widget::Ptr under = widgetAt(pos);
    const Widget::Ptr pressed = this->pressed;
    mouseHover = under != nullptr;

    if (hovered != under) {
        const Widget::Ptr previous = hovered;
        // Updated before the old child is told, so a handler that re-enters this group finds the
        // new target in place.
        hovered = under;
        if (previous)
            previous->mouseNoLongerOnWidget();
    }
    if (under && stillHolds(under, tree))
        under->mouseMoved(pos - under->getBoxPosition());
    // The widget the button went down on follows the mouse everywhere (a dragged slider thumb).
    if (pressed && pressed != under && stillHolds(pressed, tree))
        pressed->mouseMoved(pos - pressed->getBoxPosition());
}

void Group::mouseNoLongerOnWidget()
{
    mouseHover = false;
    if (hovered) {
        const Widget::Ptr previous = std::move(hovered);
        hovered.reset();
        previous->mouseNoLongerOnWidget();
    }
}

void Group::leftMousePressed(sf::Vector2f pos)
{
    const Widget* tree = root();
    const Widget::Ptr under = widgetAt(pos);
    pressed = under;
    mouseDown = under != nullptr;
    if (under && stillHolds(under, tree))
        under->leftMousePressed(pos - under->getBoxPosition());
}

void Group::leftMouseReleased(sf::Vector2f pos)
{
    const Widget* tree = root();
    const Widget::Ptr under = widgetAt(pos);
    const Widget::Ptr pressed = std::move(this->pressed);
    this->pressed.reset();
    mouseDown = false;

    // The release goes out before the pressed child is told the button is up: a widget such as
    // CheckBox needs its mouseDown still set to recognise the click.
    if (under && stillHolds(under, tree))
        under->leftMouseReleased(pos - under->getBoxPosition());
    if (pressed && stillHolds(pressed, tree))
        pressed->leftMouseButtonNoLongerDown();
}

void Group::leftMouseButtonNoLongerDown()
{
    mouseDown = false;
    if (this->pressed) {
        const Widget::Ptr pressed = std::move(this->pressed);
        this->pressed.reset();
        pressed->leftMouseButtonNoLongerDown();
    }
}

bool Group::mouseWheelScrolled(float delta, sf::Vector2f pos)
{
    const Widget::Ptr under = widgetAt(pos);
    return under && under->mouseWheelScrolled(delta, pos - under->getBoxPosition());
}

void Group::sizeChanged()
{
    for (const auto& widget : widgets)
        widget->updateLayout();
}

Widget::Ptr Group::widgetAt(sf::Vector2f pos) const
{
    // Goes from back to front, the reverse of drawing, so the topmost of overlapping children is
    // found. Hidden and disabled ones are passed over, which lets the mouse reach what lies
    // beneath them.
    for (auto it = widgets.rbegin(); it != widgets.rend(); ++it) {
        const Widget& widget = **it;
        if (widget.isVisible() && widget.isEnabled() && widget.isMouseOnWidget(pos - widget.getBoxPosition()))
            return *it;
    }
    return nullptr;
}

bool Group::stillHolds(const Widget::Ptr& widget, const Widget* tree) const
{
    // The parent test catches a child that was removed, the root test a whole branch taken off the
    // tree with the child still in it, and the last two a child that a callback hid or disabled.
    return widget->parent == this && root() == tree && widget->isVisible() && widget->isEnabled();
}

const Widget* Group::root() const
{
    const Widget* top = this;
    while (top->parent)
        top = top->parent;
    return top;
}

}  // namespace ui
