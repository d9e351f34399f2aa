#include "ui/Widget.hpp"

#include "ui/Group.hpp"

#include <algorithm>

namespace ui {

Widget::~Widget() = default;

void Widget::setPosition(Layout x, Layout y)
{
    m_x = x;
    m_y = y;
    updateLayout();
}

void Widget::setSize(Layout width, Layout height)
{
    m_width = width;
    m_height = height;
    m_fixedSize = true;
    updateLayout();
}

sf::Vector2f Widget::getAbsolutePosition() const
{
    sf::Vector2f position = getBoxPosition();
    for (const Widget* parent = m_parent; parent; parent = parent->m_parent)
        position += parent->getBoxPosition();
    return position;
}

void Widget::setVisible(bool visible)
{
    if (m_visible == visible)
        return;
    m_visible = visible;
    if (!visible) {
        mouseNoLongerOnWidget();
        leftMouseButtonNoLongerDown();
    }
}

void Widget::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    if (!enabled) {
        mouseNoLongerOnWidget();
        leftMouseButtonNoLongerDown();
        setFocused(false);
    }
    stateChanged();
}

void Widget::setFocused(bool focused)
{
    if (m_focused == focused)
        return;
    m_focused = focused;
    stateChanged();
}

void Widget::draw(sf::RenderTarget&, sf::RenderStates)
{
}

bool Widget::isMouseOnWidget(sf::Vector2f pos) const
{
    return m_acceptsMouse && pos.x >= 0.f && pos.y >= 0.f && pos.x < m_size.x && pos.y < m_size.y;
}

void Widget::mouseMoved(sf::Vector2f pos)
{
    // Also called while dragging outside the widget, so hover follows the real position.
    const bool on = isMouseOnWidget(pos);
    if (on != m_mouseHover) {
        m_mouseHover = on;
        stateChanged();
    }
}

void Widget::mouseNoLongerOnWidget()
{
    if (m_mouseHover) {
        m_mouseHover = false;
        stateChanged();
    }
}

void Widget::leftMousePressed(sf::Vector2f)
{
    m_mouseDown = true;
    m_mouseHover = true;
    stateChanged();
}

void Widget::leftMouseReleased(sf::Vector2f)
{
}

void Widget::leftMouseButtonNoLongerDown()
{
    if (m_mouseDown) {
        m_mouseDown = false;
        stateChanged();
    }
}

bool Widget::mouseWheelScrolled(float, sf::Vector2f)
{
    return false;
}

void Widget::setAutoSize(sf::Vector2f size)
{
    if (!m_fixedSize)
        applySize(size);
}

void Widget::updateLayout()
{
    const sf::Vector2f parentSize = m_parent ? m_parent->getSize() : sf::Vector2f();
    m_position = {m_x.resolve(parentSize.x), m_y.resolve(parentSize.y)};
    if (m_fixedSize)
        applySize({m_width.resolve(parentSize.x), m_height.resolve(parentSize.y)});
}

void Widget::applySize(sf::Vector2f size)
{
    size.x = std::max(size.x, 0.f);
    size.y = std::max(size.y, 0.f);
    if (size == m_size)
        return;
    m_size = size;
    sizeChanged();
}

}  // namespace ui
