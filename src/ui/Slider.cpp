#include "ui/Slider.hpp"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

bool isShowable(const std::shared_ptr<Texture>& texture)
{
    return texture && texture->isLoaded();
}

void fitSprite(sf::Sprite& sprite, const Texture& texture, sf::FloatRect area)
{
    const sf::Vector2u imageSize = texture.getImageSize();
    sprite.setTexture(texture.getTexture(), true);
    sprite.setPosition(area.left, area.top);
    sprite.setScale(area.width / static_cast<float>(imageSize.x), area.height / static_cast<float>(imageSize.y));
}

}  // namespace

Slider::Ptr Slider::create(float minimum, float maximum)
{
    Ptr slider(new Slider());
    slider->setMinimum(minimum);
    slider->setMaximum(maximum);
    return slider;
}

Slider::Slider()
{
    setAutoSize({200.f, 16.f});
}

void Slider::setMinimum(float minimum)
{
    if (!std::isfinite(minimum))
        return;
    m_minimum = minimum;
    m_maximum = std::max(m_maximum, minimum);
    setValue(m_value);
    m_dirty = true;
}

void Slider::setMaximum(float maximum)
{
    if (!std::isfinite(maximum))
        return;
    m_maximum = maximum;
    m_minimum = std::min(m_minimum, maximum);
    setValue(m_value);
    m_dirty = true;
}

void Slider::setStep(float step)
{
    m_step = std::isfinite(step) ? std::max(step, 0.f) : 0.f;
    setValue(m_value);
}

void Slider::setValue(float value)
{
    if (!std::isfinite(value))
        return;
    value = std::clamp(value, m_minimum, m_maximum);
    if (m_step > 0.f)
        value = std::clamp(m_minimum + std::round((value - m_minimum) / m_step) * m_step, m_minimum, m_maximum);
    if (value == m_value)
        return;
    m_value = value;
    m_dirty = true;
    if (onValueChange) {
        const std::function<void(float)> callback = onValueChange;
        callback(value);
    }
}

void Slider::setRenderer(std::shared_ptr<SliderRenderer> renderer)
{
    if (!renderer)
        return;
    m_renderer = std::move(renderer);
    m_dirty = true;
}

sf::Vector2f Slider::thumbSize() const
{
    const sf::Vector2f size = getSize();
    float width = size.y / 2.f;
    if (isShowable(m_renderer->getTextureThumb())) {
        const sf::Vector2u imageSize = m_renderer->getTextureThumb()->getImageSize();
        width = size.y * static_cast<float>(imageSize.x) / static_cast<float>(imageSize.y);
    }
    return {std::min(width, size.x), size.y};
}

sf::FloatRect Slider::getThumbRect() const
{
    const sf::Vector2f thumb = thumbSize();
    const float range = m_maximum - m_minimum;
    const float fraction = range > 0.f ? (m_value - m_minimum) / range : 0.f;
    return {(getSize().x - thumb.x) * fraction, 0.f, thumb.x, thumb.y};
}

float Slider::valueAt(float x) const
{
    const float thumbWidth = thumbSize().x;
    const float travel = getSize().x - thumbWidth;
    if (travel <= 0.f)
        return m_minimum;
    const float fraction = (x - m_grabOffset - thumbWidth / 2.f) / travel;
    return m_minimum + fraction * (m_maximum - m_minimum);
}

void Slider::leftMousePressed(sf::Vector2f pos)
{
    Widget::leftMousePressed(pos);
    const sf::FloatRect thumb = getThumbRect();
    if (thumb.contains(pos)) {
        m_grabOffset = pos.x - (thumb.left + thumb.width / 2.f);
    } else {
        m_grabOffset = 0.f;
        setValue(valueAt(pos.x));
    }
}

void Slider::mouseMoved(sf::Vector2f pos)
{
    Widget::mouseMoved(pos);
    if (m_mouseDown)
        setValue(valueAt(pos.x));
}

bool Slider::mouseWheelScrolled(float delta, sf::Vector2f)
{
    if (!m_changeOnScroll)
        return false;
    const float step = m_step > 0.f ? m_step : (m_maximum - m_minimum) / 100.f;
    setValue(m_value + delta * step);
    return true;
}

void Slider::rebuild()
{
    m_dirty = false;
    m_rendererVersion = m_renderer->getVersion();
    m_shownHover = m_mouseHover;
    const SliderRenderer& look = *m_renderer;
    const sf::Vector2f size = getSize();

    const bool trackTexture = look.getTextureTrack() != nullptr;
    const sf::FloatRect track = trackTexture ? sf::FloatRect(0.f, 0.f, size.x, size.y)
                                             : sf::FloatRect(0.f, size.y / 3.f, size.x, size.y / 3.f);
    m_trackBox.setGeometry({track.left, track.top}, {track.width, track.height}, look.getBorders());
    m_trackBox.setColors(trackTexture ? sf::Color::Transparent : look.getTrackColor(m_shownHover),
                         look.getBorderColor(m_shownHover));
    if (isShowable(look.getTextureTrack()))
        fitSprite(m_trackSprite, *look.getTextureTrack(), track);

    const bool thumbTexture = look.getTextureThumb() != nullptr;
    const sf::FloatRect thumb = getThumbRect();
    m_thumbBox.setGeometry({thumb.left, thumb.top}, {thumb.width, thumb.height}, look.getBorders());
    m_thumbBox.setColors(thumbTexture ? sf::Color::Transparent : look.getThumbColor(m_shownHover),
                         look.getBorderColor(m_shownHover));
    if (isShowable(look.getTextureThumb()))
        fitSprite(m_thumbSprite, *look.getTextureThumb(), thumb);
}

void Slider::draw(sf::RenderTarget& target, sf::RenderStates states)
{
    if (m_dirty || m_rendererVersion != m_renderer->getVersion() || m_shownHover != m_mouseHover)
        rebuild();

    const SliderRenderer& look = *m_renderer;
    m_trackBox.drawBackground(target, states);
    if (isShowable(look.getTextureTrack()))
        target.draw(m_trackSprite, states);
    m_trackBox.drawBorder(target, states);

    m_thumbBox.drawBackground(target, states);
    if (isShowable(look.getTextureThumb()))
        target.draw(m_thumbSprite, states);
    m_thumbBox.drawBorder(target, states);
}

}  // namespace ui
