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
    for (const auto& widget : m_widgets)
        widget->m_parent = nullptr;
}

void Group::add(const Widget::Ptr& widget, const std::string& name)
{
    if (!widget)
        return;
    for (const Widget* ancestor = this; ancestor; ancestor = ancestor->m_parent) {
        if (ancestor == widget.get()) {
            std::cerr << "ui::Group: a group cannot be added to itself or to one of its own children\n";
            return;
        }
    }
    if (widget->m_parent)
        widget->m_parent->remove(widget);
    m_widgets.push_back(widget);
    m_names.push_back(name);
    widget->m_parent = this;
    widget->updateLayout();
}

bool Group::remove(const Widget::Ptr& widget)
{
    const auto it = std::find(m_widgets.begin(), m_widgets.end(), widget);
    if (it == m_widgets.end())
        return false;
    const Widget::Ptr keep = widget;
    m_names.erase(m_names.begin() + (it - m_widgets.begin()));
    m_widgets.erase(it);
    if (m_hovered == keep)
        m_hovered.reset();
    if (m_pressed == keep)
        m_pressed.reset();
    if (m_focusedChild == keep)
        m_focusedChild.reset();
    detach(*keep);
    return true;
}

void Group::removeAllWidgets()
{
    std::vector<Widget::Ptr> removed;
    removed.swap(m_widgets);
    m_names.clear();
    m_hovered.reset();
    m_pressed.reset();
    m_focusedChild.reset();
    for (const auto& widget : removed)
        detach(*widget);
}

void Group::detach(Widget& widget)
{
    widget.m_parent = nullptr;
    // Forget hover and press so the widget looks normal if it is ever added again.
    widget.mouseNoLongerOnWidget();
    widget.leftMouseButtonNoLongerDown();
    widget.setFocused(false);
}

Widget::Ptr Group::get(const std::string& name) const
{
    for (std::size_t i = 0; i < m_widgets.size(); ++i) {
        if (m_names[i] == name)
            return m_widgets[i];
    }
    for (const auto& widget : m_widgets) {
        if (const auto* group = dynamic_cast<const Group*>(widget.get())) {
            if (Widget::Ptr found = group->get(name))
                return found;
        }
    }
    return nullptr;
}

void Group::setFocused(bool focused)
{
    if (!focused && m_focusedChild) {
        const Widget::Ptr child = std::move(m_focusedChild);
        m_focusedChild.reset();
        child->setFocused(false);
    }
    Widget::setFocused(focused);
}

void Group::draw(sf::RenderTarget& target, sf::RenderStates states)
{
    for (const auto& widget : m_widgets) {
        if (!widget->isVisible())
            continue;
        sf::RenderStates childStates = states;
        childStates.transform.translate(widget->getBoxPosition());
        widget->draw(target, childStates);
    }
}

bool Group::isMouseOnWidget(sf::Vector2f pos) const
{
    return widgetAt(pos) != nullptr;
}

void Group::mouseMoved(sf::Vector2f pos)
{
    const Widget* tree = root();
    const Widget::Ptr under = widgetAt(pos);
    const Widget::Ptr pressed = m_pressed;
    m_mouseHover = under != nullptr;

    if (m_hovered != under) {
        const Widget::Ptr previous = m_hovered;
        m_hovered = under;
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
    m_mouseHover = false;
    if (m_hovered) {
        const Widget::Ptr previous = std::move(m_hovered);
        m_hovered.reset();
        previous->mouseNoLongerOnWidget();
    }
}

void Group::leftMousePressed(sf::Vector2f pos)
{
    const Widget* tree = root();
    const Widget::Ptr under = widgetAt(pos);
    m_pressed = under;
    m_mouseDown = under != nullptr;

    if (m_focusedChild != under) {
        const Widget::Ptr previous = m_focusedChild;
        m_focusedChild = under;
        if (previous)
            previous->setFocused(false);
        if (under && stillHolds(under, tree))
            under->setFocused(true);
    }
    if (under && stillHolds(under, tree))
        under->leftMousePressed(pos - under->getBoxPosition());
}

void Group::leftMouseReleased(sf::Vector2f pos)
{
    const Widget* tree = root();
    const Widget::Ptr under = widgetAt(pos);
    const Widget::Ptr pressed = std::move(m_pressed);
    m_pressed.reset();
    m_mouseDown = false;

    if (under && stillHolds(under, tree))
        under->leftMouseReleased(pos - under->getBoxPosition());
    if (pressed && stillHolds(pressed, tree))
        pressed->leftMouseButtonNoLongerDown();
}

void Group::leftMouseButtonNoLongerDown()
{
    m_mouseDown = false;
    if (m_pressed) {
        const Widget::Ptr pressed = std::move(m_pressed);
        m_pressed.reset();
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
    for (const auto& widget : m_widgets)
        widget->updateLayout();
}

Widget::Ptr Group::widgetAt(sf::Vector2f pos) const
{
    for (auto it = m_widgets.rbegin(); it != m_widgets.rend(); ++it) {
        const Widget& widget = **it;
        if (widget.isVisible() && widget.isEnabled() && widget.isMouseOnWidget(pos - widget.getBoxPosition()))
            return *it;
    }
    return nullptr;
}

bool Group::stillHolds(const Widget::Ptr& widget, const Widget* tree) const
{
    return widget->m_parent == this && root() == tree && widget->isVisible() && widget->isEnabled();
}

const Widget* Group::root() const
{
    const Widget* top = this;
    while (top->m_parent)
        top = top->m_parent;
    return top;
}

}  // namespace ui
