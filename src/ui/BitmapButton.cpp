#include "ui/BitmapButton.hpp"

#include "ui/Fonts.hpp"

#include <cmath>

namespace ui {

namespace {

constexpr float textMarginX = 10.f;
constexpr float textMarginY = 5.f;
const sf::Vector2f emptySize(100.f, 30.f);

bool isShowable(const std::shared_ptr<Texture>& texture)
{
    return texture && texture->isLoaded();
}

}  // namespace

BitmapButton::Ptr BitmapButton::create(const std::string& text)
{
    Ptr button(new BitmapButton());
    button->m_string = text;
    button->updateAutoSize();
    return button;
}

void BitmapButton::setText(const std::string& text)
{
    if (text == m_string)
        return;
    m_string = text;
    m_dirty = true;
    updateAutoSize();
}

void BitmapButton::setTextSize(unsigned size)
{
    m_textSize = size;
    m_dirty = true;
    updateAutoSize();
}

void BitmapButton::setImage(std::shared_ptr<Texture> texture)
{
    m_image = std::move(texture);
    m_dirty = true;
    updateAutoSize();
}

void BitmapButton::setHoverImage(std::shared_ptr<Texture> texture)
{
    m_hoverImage = std::move(texture);
    m_dirty = true;
}

void BitmapButton::setRenderer(std::shared_ptr<ButtonRenderer> renderer)
{
    if (!renderer)
        return;
    m_renderer = std::move(renderer);
    m_dirty = true;
}

ButtonState BitmapButton::getState() const
{
    if (!isEnabled())
        return m_mouseDown ? ButtonState::DownDisabled : ButtonState::Disabled;
    if (m_mouseDown) {
        if (m_mouseHover)
            return ButtonState::DownHover;
        return isFocused() ? ButtonState::DownFocused : ButtonState::Down;
    }
    if (m_mouseHover)
        return ButtonState::Hover;
    return isFocused() ? ButtonState::Focused : ButtonState::Normal;
}

void BitmapButton::leftMouseReleased(sf::Vector2f pos)
{
    const bool pressed = m_mouseDown && isMouseOnWidget(pos);
    leftMouseButtonNoLongerDown();
    if (pressed && onPress) {
        // A copy, because the callback may replace or clear onPress.
        const std::function<void()> callback = onPress;
        callback();
    }
}

void BitmapButton::updateAutoSize()
{
    if (isShowable(m_image)) {
        setAutoSize(sf::Vector2f(m_image->getImageSize()));
        return;
    }
    const sf::Font* font = m_string.empty() ? nullptr : Fonts::regular();
    if (!font) {
        setAutoSize(emptySize);
        return;
    }
    sf::Text probe(sf::String::fromUtf8(m_string.begin(), m_string.end()), *font, m_textSize);
    const sf::FloatRect bounds = probe.getLocalBounds();
    setAutoSize({bounds.left + bounds.width + 2.f * textMarginX, font->getLineSpacing(m_textSize) + 2.f * textMarginY});
}

const Texture* BitmapButton::shownImage() const
{
    if (m_mouseHover && isShowable(m_hoverImage))
        return m_hoverImage.get();
    return isShowable(m_image) ? m_image.get() : nullptr;
}

void BitmapButton::rebuild()
{
    m_dirty = false;
    m_rendererVersion = m_renderer->getVersion();
    m_fontGeneration = Fonts::generation();
    m_box.setGeometry({}, getSize(), m_renderer->getBorders());

    const sf::Font* font = m_string.empty() ? nullptr : Fonts::regular();
    m_hasText = font != nullptr;
    if (m_hasText) {
        m_text.setFont(*font);
        m_text.setString(sf::String::fromUtf8(m_string.begin(), m_string.end()));
        m_text.setCharacterSize(m_textSize);
        m_text.setFillColor(m_renderer->getTextColor());
        const sf::FloatRect bounds = m_text.getLocalBounds();
        const float width = bounds.left + bounds.width;
        const float height = font->getLineSpacing(m_textSize);
        m_text.setPosition(std::round((getSize().x - width) / 2.f), std::round((getSize().y - height) / 2.f));
    }
    // Forces the state colours and the sprite to be applied below.
    m_shownImage = nullptr;
    m_shownState = getState();
}

void BitmapButton::draw(sf::RenderTarget& target, sf::RenderStates states)
{
    bool changed = false;
    if (m_dirty || m_rendererVersion != m_renderer->getVersion() || m_fontGeneration != Fonts::generation()) {
        rebuild();
        changed = true;
    }

    const ButtonState state = getState();
    if (changed || state != m_shownState) {
        m_shownState = state;
        m_box.setColors(m_renderer->getBackgroundColor(state), m_renderer->getBorderColor(state));
    }
    const Texture* image = shownImage();
    if (changed || image != m_shownImage) {
        m_shownImage = image;
        if (image) {
            const sf::Vector2u imageSize = image->getImageSize();
            m_sprite.setTexture(image->getTexture(), true);
            m_sprite.setScale(getSize().x / static_cast<float>(imageSize.x),
                              getSize().y / static_cast<float>(imageSize.y));
        }
    }

    m_box.drawBackground(target, states);
    if (m_shownImage)
        target.draw(m_sprite, states);
    if (m_hasText)
        target.draw(m_text, states);
    m_box.drawBorder(target, states);
}

}  // namespace ui
