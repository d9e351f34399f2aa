/*
 * Holds the state widgets have in common: position and size, visibility, enabling, focus, hover
 * and a held button. Position and size are kept as layouts, which updateLayout resolves against
 * the parent into pixels. Sizes go through applySize, which calls sizeChanged, while changes of
 * focus, hover, button or enabling call stateChanged.
 */
#include "ui/Widget.hpp"

#include "ui/Group.hpp"

#include <algorithm>

namespace ui {

Widget::~Widget() = default;

void Widget::setPosition(Layout x, Layout y)
{
    this->x = x;
    this->y = y;
    updateLayout();
}

void Widget::setSize(Layout width, Layout height)
{
    this->width = width;
    this->height = height;
    // From now on setAutoSize has no effect.
    fixedSize = true;
    updateLayout();
}

sf::Vector2f Widget::getAbsolutePosition() const
{
    sf::Vector2f position = getBoxPosition();
    // Box positions are relative to the parent, so they are summed up the chain.
    for (const Widget* parent = this->parent; parent; parent = parent->parent)
        position += parent->getBoxPosition();
    return position;
}

void Widget::setVisible(bool visible)
{
    if (this->visible == visible)
        return;
    this->visible = visible;
    if (!visible) {
        // A widget shown again later must not still look hovered or carry on a drag.
        mouseNoLongerOnWidget();
        leftMouseButtonNoLongerDown();
    }
}

void Widget::setEnabled(bool enabled)
{
    if (this->enabled == enabled)
        return;
    this->enabled = enabled;
    if (!enabled) {
        mouseNoLongerOnWidget();
        leftMouseButtonNoLongerDown();
        // Unlike hiding, disabling gives up the focus here too.
        setFocused(false);
    }
    stateChanged();
}

void Widget::setFocused(bool focused)
{
    if (this->focused == focused)
        return;
    this->focused = focused;
    stateChanged();
}

bool Widget::adjust(int)
{
    return false;
}

void Widget::draw(sf::RenderTarget&, sf::RenderStates)
{
}

bool Widget::isMouseOnWidget(sf::Vector2f pos) const
{
    // The right and bottom edges are excluded, so widgets side by side never both claim a point on
    // their shared edge.
    return acceptsMouse && pos.x >= 0.f && pos.y >= 0.f && pos.x < size.x && pos.y < size.y;
}

void Widget::mouseMoved(sf::Vector2f pos)
{
    // Also called while dragging outside the widget, so hover follows the real position.
    const bool on = isMouseOnWidget(pos);
    if (on != mouseHover) {
        mouseHover = on;
        stateChanged();
    }
}

void Widget::mouseNoLongerOnWidget()
{
    if (mouseHover) {
        mouseHover = false;
        stateChanged();
    }
}

void Widget::leftMousePressed(sf::Vector2f)
{
    mouseDown = true;
    // A press may arrive without a move before it.
    mouseHover = true;
    stateChanged();
}

void Widget::leftMouseReleased(sf::Vector2f)
{
}

void Widget::leftMouseButtonNoLongerDown()
{
    if (mouseDown) {
        mouseDown = false;
        stateChanged();
    }
}

bool Widget::mouseWheelScrolled(float, sf::Vector2f)
{
    return false;
}

void Widget::setAutoSize(sf::Vector2f size)
{
    if (!fixedSize)
        applySize(size);
}

void Widget::updateLayout()
{
    // Without a parent, percentages resolve to 0 while pixel values keep their meaning.
    const sf::Vector2f parentSize = parent ? parent->getSize() : sf::Vector2f();
    position = {x.resolve(parentSize.x), y.resolve(parentSize.y)};
    if (fixedSize)
        applySize({width.resolve(parentSize.x), height.resolve(parentSize.y)});
}

void Widget::applySize(sf::Vector2f size)
{
    // Negative sizes count as 0, for example when a computed length falls below zero.
    size.x = std::max(size.x, 0.f);
    size.y = std::max(size.y, 0.f);
    // sizeChanged runs just for real changes, and after the new size is stored.
    if (size == this->size)
        return;
    this->size = size;
    sizeChanged();
}

}  // namespace ui
