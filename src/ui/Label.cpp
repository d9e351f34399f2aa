#include "ui/Label.hpp"

#include "ui/Fonts.hpp"

#include <algorithm>
#include <cmath>

namespace ui {

Label::Ptr Label::create(const std::string& text)
{
    Ptr label(new Label());
    label->m_string = text;
    label->updateText();
    return label;
}

Label::Label()
{
    setAcceptsMouse(false);
}

void Label::setText(const std::string& text)
{
    // Scores are set every frame; an unchanged text costs nothing.
    if (text == m_string)
        return;
    m_string = text;
    updateText();
}

void Label::setTextSize(unsigned size)
{
    if (size == m_textSize)
        return;
    m_textSize = size;
    updateText();
}

void Label::setTextColor(sf::Color color)
{
    m_textColor = color;
    m_text.setFillColor(color);
}

void Label::setTextStyle(TextStyle style)
{
    if (style == m_style)
        return;
    m_style = style;
    updateText();
}

void Label::setHorizontalAlignment(HorizontalAlignment alignment)
{
    m_horizontal = alignment;
    m_placementDirty = true;
}

void Label::setVerticalAlignment(VerticalAlignment alignment)
{
    m_vertical = alignment;
    m_placementDirty = true;
}

void Label::setPadding(float left, float top, float right, float bottom)
{
    setPadding(Borders(left, top, right, bottom));
}

void Label::setPadding(const Borders& padding)
{
    m_padding = padding;
    updateText();
}

void Label::setRenderer(std::shared_ptr<LabelRenderer> renderer)
{
    if (!renderer)
        return;
    m_renderer = std::move(renderer);
    updateText();
}

sf::Vector2f Label::getAnchorOffset() const
{
    if (!hasFixedSize() && m_horizontal == HorizontalAlignment::Right)
        return {-getSize().x, 0.f};
    return {};
}

void Label::updateText()
{
    m_fontGeneration = Fonts::generation();
    m_rendererVersion = m_renderer->getVersion();
    const sf::Font* font = m_style == TextStyle::Bold ? Fonts::bold() : Fonts::regular();
    m_hasFont = font != nullptr;
    m_textExtent = {};
    if (m_hasFont) {
        m_text.setFont(*font);
        m_text.setCharacterSize(m_textSize);
        m_text.setFillColor(m_textColor);
        m_text.setString(sf::String::fromUtf8(m_string.begin(), m_string.end()));
        const sf::FloatRect bounds = m_text.getLocalBounds();
        const auto lines = 1 + std::count(m_string.begin(), m_string.end(), '\n');
        m_textExtent = {bounds.left + bounds.width, static_cast<float>(lines) * font->getLineSpacing(m_textSize)};
    }

    const Borders& borders = m_renderer->getBorders();
    setAutoSize({m_textExtent.x + m_padding.left + m_padding.right + borders.left + borders.right,
                 m_textExtent.y + m_padding.top + m_padding.bottom + borders.top + borders.bottom});
    m_placementDirty = true;
}

void Label::placeText()
{
    m_placementDirty = false;
    const Borders& borders = m_renderer->getBorders();
    m_box.setGeometry({}, getSize(), borders);
    m_box.setColors(m_renderer->getBackgroundColor(), m_renderer->getBorderColor());

    const float left = borders.left + m_padding.left;
    const float top = borders.top + m_padding.top;
    const float right = getSize().x - borders.right - m_padding.right;
    const float bottom = getSize().y - borders.bottom - m_padding.bottom;

    float x = left;
    if (m_horizontal == HorizontalAlignment::Center)
        x = left + (right - left - m_textExtent.x) / 2.f;
    else if (m_horizontal == HorizontalAlignment::Right)
        x = right - m_textExtent.x;

    float y = top;
    if (m_vertical == VerticalAlignment::Center)
        y = top + (bottom - top - m_textExtent.y) / 2.f;
    else if (m_vertical == VerticalAlignment::Bottom)
        y = bottom - m_textExtent.y;

    // Whole pixels keep the glyphs sharp.
    m_text.setPosition(std::round(x), std::round(y));
}

void Label::draw(sf::RenderTarget& target, sf::RenderStates states)
{
    if (m_fontGeneration != Fonts::generation() || m_rendererVersion != m_renderer->getVersion())
        updateText();
    if (m_placementDirty)
        placeText();

    m_box.drawBackground(target, states);
    m_box.drawBorder(target, states);
    if (m_hasFont && !m_string.empty())
        target.draw(m_text, states);
}

}  // namespace ui
