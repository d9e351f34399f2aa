/*
 * Lays out a block of text and draws it in a styled box. Setters that change the glyphs or the
 * spacing call updateText at once, which picks a font, measures the text and offers the resulting
 * size to setAutoSize, while alignment setters only mark the placement stale. draw first catches
 * up with a new font generation or renderer version, then places the text if needed and paints
 * background, border and text in that order.
 */
#include "ui/Label.hpp"

#include "ui/Fonts.hpp"

#include <algorithm>
#include <cmath>

namespace ui {

Label::Ptr Label::create(const std::string& text)
{
    // The constructor is protected, so std::make_shared could not call it.
    Ptr label(new Label());
    label->string = text;
    label->updateText(true);
    return label;
}

Label::Label()
{
    setAcceptsMouse(false);
}

void Label::setText(const std::string& text)
{
    // Scores are set every frame; an unchanged text costs nothing.
    if (text == string)
        return;
    string = text;
    updateText(true);
}

void Label::setTextSize(unsigned size)
{
    if (size == textSize)
        return;
    textSize = size;
    updateText(true);
}

// Colour affects no measurement, so the text is recoloured in place. textColor is stored as well
// because updateText applies it again each time it sets the text up.
void Label::setTextColor(sf::Color color)
{
    textColor = color;
    text.setFillColor(color);
}

void Label::setTextStyle(TextStyle style)
{
    if (style == this->style)
        return;
    this->style = style;
    updateText(true);
}

void Label::setOwnFace(bool own)
{
    if (own == ownFace)
        return;
    ownFace = own;
    updateText(true);
}

void Label::setHorizontalAlignment(HorizontalAlignment alignment)
{
    horizontal = alignment;
    // Alignment moves the text without changing its extent, so draw only has to place it again.
    placementDirty = true;
}

void Label::setVerticalAlignment(VerticalAlignment alignment)
{
    vertical = alignment;
    placementDirty = true;
}

void Label::setPadding(float left, float top, float right, float bottom)
{
    setPadding(Borders(left, top, right, bottom));
}

void Label::setPadding(const Borders& padding)
{
    this->padding = padding;
    updateText();
}

void Label::setRenderer(std::shared_ptr<LabelRenderer> renderer)
{
    if (!renderer)
        return;
    // The new renderer may have other borders, which count towards a self-sized label's size, so
    // the text is measured again.
    this->renderer = std::move(renderer);
    updateText();
}

sf::Vector2f Label::getAnchorOffset() const
{
    if (!hasFixedSize() && horizontal == HorizontalAlignment::Right)
        return {-getSize().x, 0.f};
    return {};
}

void Label::updateText(bool newGlyphs)
{
    const bool newFolder = fontGeneration != Fonts::generation();
    fontGeneration = Fonts::generation();
    rendererVersion = renderer->getVersion();
    // The old face goes only once the text no longer points into it. An
    // empty text, which has no glyphs to keep, is measured in the shared face.
    const bool ownGlyphs = ownFace && !string.empty();
    // Local to the whole function, so the old face is destroyed on return, after `text` has been
    // given another font or been reset.
    std::unique_ptr<sf::Font> previous;
    if (!ownGlyphs || newGlyphs || newFolder || !face) {
        previous = std::move(face);
        if (ownGlyphs)
            face = Fonts::loadFace(style == TextStyle::Bold);
    }
    const sf::Font* font = ownGlyphs ? face.get() : style == TextStyle::Bold ? Fonts::bold() : Fonts::regular();
    // Without a font the extent stays zero and draw shows only the box.
    hasFont = font != nullptr;
    textExtent = {};
    if (!hasFont)
        text = sf::Text();
    if (hasFont) {
        text.setFont(*font);
        text.setCharacterSize(textSize);
        text.setFillColor(textColor);
        text.setString(sf::String::fromUtf8(string.begin(), string.end()));
        const sf::FloatRect bounds = text.getLocalBounds();
        const auto lines = 1 + std::count(string.begin(), string.end(), '\n');
        // The width includes the gap left of the first glyph: left 1 and width 50 give 51. The
        // height counts lines, not glyph bounds, so it does not vary with the letters used.
        textExtent = {bounds.left + bounds.width, static_cast<float>(lines) * font->getLineSpacing(textSize)};
    }

    const Borders& borders = renderer->getBorders();
    setAutoSize({textExtent.x + padding.left + padding.right + borders.left + borders.right,
                 textExtent.y + padding.top + padding.bottom + borders.top + borders.bottom});
    // Needed even if setAutoSize reports no new size: the text may have changed inside a box of
    // the same size.
    placementDirty = true;
}

// Aligns the text in the area inside borders and padding. With width 100, borders 1 and padding 4
// that area runs from 5 to 95, and a centred text 50 wide starts at 5 + (90 - 50) / 2 = 25. A
// wider text sticks out equally on both sides.
void Label::placeText()
{
    placementDirty = false;
    const Borders& borders = renderer->getBorders();
    box.setGeometry({}, getSize(), borders);
    box.setColors(renderer->getBackgroundColor(), renderer->getBorderColor());

    const float left = borders.left + padding.left;
    const float top = borders.top + padding.top;
    const float right = getSize().x - borders.right - padding.right;
    const float bottom = getSize().y - borders.bottom - padding.bottom;

    float x = left;
    if (horizontal == HorizontalAlignment::Center)
        x = left + (right - left - textExtent.x) / 2.f;
    else if (horizontal == HorizontalAlignment::Right)
        x = right - textExtent.x;

    float y = top;
    if (vertical == VerticalAlignment::Center)
        y = top + (bottom - top - textExtent.y) / 2.f;
    else if (vertical == VerticalAlignment::Bottom)
        y = bottom - textExtent.y;

    // Whole pixels keep the glyphs sharp.
    text.setPosition(std::round(x), std::round(y));
}

void Label::draw(sf::RenderTarget& target, sf::RenderStates states)
{
    // Must come before the placement check, because updateText marks the placement stale.
    if (fontGeneration != Fonts::generation() || rendererVersion != renderer->getVersion())
        updateText();
    if (placementDirty)
        placeText();

    box.drawBackground(target, states);
    box.drawBorder(target, states);
    if (hasFont && !string.empty())
        target.draw(text, states);
}

}  // namespace ui
