/*
 * Draws a button from a coloured box, an optional image and optional text, and runs `onPress` when
 * it is clicked or activated. The setters store their value and mark the button dirty, and draw()
 * rebuilds box and text when that flag, the renderer's version or the font generation has changed.
 * Otherwise draw() only swaps colours or sprite when the state or the shown image differs from the
 * last one drawn.
 */
#include "ui/BitmapButton.hpp"

#include "ui/Fonts.hpp"

#include <cmath>

namespace ui {

namespace {

constexpr float textMarginX = 10.f;
constexpr float textMarginY = 5.f;
const sf::Vector2f emptySize(100.f, 30.f);

// A missing texture and one that is not loaded count alike as no image, so the size and the
// drawing fall back to the text and the box.
bool isShowable(const std::shared_ptr<Texture>& texture)
{
    return texture && texture->isLoaded();
}

}  // namespace

// Can be null when the font is not available; users of the result then go without text.
const sf::Font* BitmapButton::face() const
{
    return bold ? Fonts::bold() : Fonts::regular();
}

BitmapButton::Ptr BitmapButton::create(const std::string& text)
{
    Ptr button(new BitmapButton());
    button->string = text;
    button->updateAutoSize();
    return button;
}

void BitmapButton::setText(const std::string& text)
{
    if (text == string)
        return;
    string = text;
    dirty = true;
    updateAutoSize();
}

void BitmapButton::setTextSize(unsigned size)
{
    textSize = size;
    dirty = true;
    updateAutoSize();
}

void BitmapButton::setTextBold(bool bold)
{
    this->bold = bold;
    dirty = true;
    updateAutoSize();
}

void BitmapButton::setImage(std::shared_ptr<Texture> texture)
{
    image = std::move(texture);
    dirty = true;
    updateAutoSize();
}

// The size is left alone: it follows the normal image, so the button does not change size under
// the mouse.
void BitmapButton::setHoverImage(std::shared_ptr<Texture> texture)
{
    hoverImage = std::move(texture);
    dirty = true;
}

void BitmapButton::setRenderer(std::shared_ptr<ButtonRenderer> renderer)
{
    // Null keeps the current renderer, which draw() and rebuild() use without a check.
    if (!renderer)
        return;
    this->renderer = std::move(renderer);
    dirty = true;
}

// Disabled comes first, then pressed, hover and focus: a focused button under the mouse is Hover,
// not Focused.
ButtonState BitmapButton::getState() const
{
    if (!isEnabled())
        return mouseDown ? ButtonState::DownDisabled : ButtonState::Disabled;
    if (mouseDown) {
        if (mouseHover)
            return ButtonState::DownHover;
        return isFocused() ? ButtonState::DownFocused : ButtonState::Down;
    }
    if (mouseHover)
        return ButtonState::Hover;
    return isFocused() ? ButtonState::Focused : ButtonState::Normal;
}

void BitmapButton::leftMouseReleased(sf::Vector2f pos)
{
    // Worked out before the call below ends the press. A click counts only if it began on this
    // button and is released over it.
    const bool pressed = mouseDown && isMouseOnWidget(pos);
    leftMouseButtonNoLongerDown();
    // Kept last, since the callback may remove this button from its screen.
    if (pressed)
        activate();
}

// The result tells whether there was a callback to run.
bool BitmapButton::activate()
{
    if (!onPress)
        return false;
    // A copy, because the callback may replace or clear onPress.
    const std::function<void()> callback = onPress;
    callback();
    return true;
}

void BitmapButton::updateAutoSize()
{
    // A usable image decides the size even when there is text; empty text or a missing font gives
    // 100 by 30.
    if (isShowable(image)) {
        setAutoSize(sf::Vector2f(image->getImageSize()));
        return;
    }
    const sf::Font* font = string.empty() ? nullptr : face();
    if (!font) {
        setAutoSize(emptySize);
        return;
    }
    sf::Text probe(sf::String::fromUtf8(string.begin(), string.end()), *font, textSize);
    const sf::FloatRect bounds = probe.getLocalBounds();
    // Text 60 wide that starts 2 to the right gives 2 + 60 + 20 = 82. The height comes from the
    // line spacing, so buttons of one font and text size are equally high whatever their letters.
    setAutoSize({bounds.left + bounds.width + 2.f * textMarginX, font->getLineSpacing(textSize) + 2.f * textMarginY});
}

const Texture* BitmapButton::shownImage() const
{
    // Keyboard or pad focus shows the hover image as well. Without a usable one the normal image
    // stays.
    if ((mouseHover || isFocused()) && isShowable(hoverImage))
        return hoverImage.get();
    return isShowable(image) ? image.get() : nullptr;
}

void BitmapButton::rebuild()
{
    dirty = false;
    // draw() compares these two with the current values, so a changed renderer or font is noticed
    // without a setter being called.
    rendererVersion = renderer->getVersion();
    fontGeneration = Fonts::generation();
    box.setGeometry({}, getSize(), renderer->getBorders());

    const sf::Font* font = string.empty() ? nullptr : face();
    hasText = font != nullptr;
    if (hasText) {
        text.setFont(*font);
        text.setString(sf::String::fromUtf8(string.begin(), string.end()));
        text.setCharacterSize(textSize);
        text.setFillColor(renderer->getTextColor());
        const sf::FloatRect bounds = text.getLocalBounds();
        const float width = bounds.left + bounds.width;
        const float height = font->getLineSpacing(textSize);
        // Rounded to whole units, because glyphs at fractional positions look blurred.
        text.setPosition(std::round((getSize().x - width) / 2.f), std::round((getSize().y - height) / 2.f));
    }
    // Forces the state colours and the sprite to be applied below.
    drawnImage = nullptr;
    shownState = getState();
}

void BitmapButton::draw(sf::RenderTarget& target, sf::RenderStates states)
{
    bool changed = false;
    if (dirty || rendererVersion != renderer->getVersion() || fontGeneration != Fonts::generation()) {
        rebuild();
        changed = true;
    }

    const ButtonState state = getState();
    // rebuild() has already stored the current state, so `changed` is what gets the colours
    // applied after it.
    if (changed || state != shownState) {
        shownState = state;
        box.setColors(renderer->getBackgroundColor(state), renderer->getBorderColor(state));
    }
    const Texture* image = shownImage();
    if (changed || image != drawnImage) {
        drawnImage = image;
        if (image) {
            const sf::Vector2u imageSize = image->getImageSize();
            // The `true` resets the texture rectangle, which would otherwise keep the previous
            // image's size. The scale then stretches the image to the button: 200 by 50 on a
            // button of 400 by 50 gives 2 and 1.
            sprite.setTexture(image->getTexture(), true);
            sprite.setScale(getSize().x / static_cast<float>(imageSize.x),
                            getSize().y / static_cast<float>(imageSize.y));
        }
    }

    // The order sets what covers what: background, image, text, and the border on top.
    box.drawBackground(target, states);
    if (drawnImage)
        target.draw(sprite, states);
    if (hasText)
        target.draw(text, states);
    box.drawBorder(target, states);
}

}  // namespace ui
