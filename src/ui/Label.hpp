#pragma once

#include "ui/Borders.hpp"
#include "ui/BoxShape.hpp"
#include "ui/LabelRenderer.hpp"
#include "ui/Widget.hpp"

#include <SFML/Graphics/Font.hpp>
#include <SFML/Graphics/Text.hpp>

#include <memory>
#include <string>

namespace ui {

// A text (UTF-8, lines split at '\n') in DejaVu Sans, regular or bold.
//
// Until setSize is called the label is sized to its text plus padding and
// borders (an empty text is one line high). Such a label anchors by its
// alignment: a Right-aligned one keeps its right edge at its x position, so
// it grows to the left as the text gets longer; Left- and Center-aligned ones
// keep their left edge there. With a fixed size the text is aligned inside
// the box (lines as one block). Labels let the mouse through.
class Label : public Widget {
public:
    using Ptr = std::shared_ptr<Label>;

    enum class HorizontalAlignment { Left, Center, Right };
    enum class VerticalAlignment { Top, Center, Bottom };
    enum class TextStyle { Regular, Bold };

    static Ptr create(const std::string& text = "");

    void setText(const std::string& text);
    const std::string& getText() const { return string; }

    void setTextSize(unsigned size);  // character size in pixels, default 18
    unsigned getTextSize() const { return textSize; }
    void setTextColor(sf::Color color);  // default black
    sf::Color getTextColor() const { return textColor; }
    void setTextStyle(TextStyle style);
    void setBold(bool bold) { setTextStyle(bold ? TextStyle::Bold : TextStyle::Regular); }
    bool isBold() const { return style == TextStyle::Bold; }
    // Draws in a face of its own (Fonts::loadFace), loaded again whenever the
    // text, its size or its style changes and let go of while the text is
    // empty, in place of the face all labels share: for a large text shown
    // for a moment (the match's count), whose glyphs the shared face would
    // keep for the rest of the run.
    void setOwnFace(bool own);

    void setHorizontalAlignment(HorizontalAlignment alignment);
    HorizontalAlignment getHorizontalAlignment() const { return horizontal; }
    void setVerticalAlignment(VerticalAlignment alignment);
    VerticalAlignment getVerticalAlignment() const { return vertical; }

    // Space between the borders and the text, in pixels; default 0.
    void setPadding(float left, float top, float right, float bottom);
    void setPadding(const Borders& padding);
    const Borders& getPadding() const { return padding; }

    // May be shared between labels; setRenderer(nullptr) is ignored.
    const std::shared_ptr<LabelRenderer>& getRenderer() const { return renderer; }
    void setRenderer(std::shared_ptr<LabelRenderer> renderer);

    void draw(sf::RenderTarget& target, sf::RenderStates states) override;

protected:
    Label();
    sf::Vector2f getAnchorOffset() const override;
    void sizeChanged() override { placementDirty = true; }

private:
    // Lays the text out again and, for a self-sized label, resizes it;
    // `newGlyphs` when the text, its size or its style changed.
    void updateText(bool newGlyphs = false);
    void placeText();

    std::string string;
    unsigned textSize = 18;
    sf::Color textColor = sf::Color::Black;
    TextStyle style = TextStyle::Regular;
    HorizontalAlignment horizontal = HorizontalAlignment::Left;
    VerticalAlignment vertical = VerticalAlignment::Top;
    Borders padding;
    std::shared_ptr<LabelRenderer> renderer = std::make_shared<LabelRenderer>();

    // Drawing cache.
    sf::Text text;
    bool hasFont = false;
    bool ownFace = false;
    std::unique_ptr<sf::Font> face;  // with ownFace and a text, the one `text` is in
    sf::Vector2f textExtent;         // width of the widest line, height of all lines
    BoxShape box;
    bool placementDirty = true;
    unsigned rendererVersion = 0;
    unsigned fontGeneration = 0;
};

}  // namespace ui
