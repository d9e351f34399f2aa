/*
 * Keeps a value within a range and maps it to and from the place of a thumb on a track. Mouse,
 * wheel, key steps and range changes all go through setValue, which clamps, snaps and reports.
 * getThumbRect turns the value into a place, and valueAt does the reverse for the mouse. draw
 * rebuilds the cached boxes and sprites when something affecting the look has changed, then paints
 * the track and the thumb over it.
 */
#include "ui/Slider.hpp"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

bool isShowable(const std::shared_ptr<Texture>& texture)
{
    return texture && texture->isLoaded();
}

// Needs a loaded texture, as it divides by the image size; callers check with isShowable first.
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
    // The later call wins if the two are the wrong way round: create(5, 3) ends with the range
    // 3..3.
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
    this->minimum = minimum;
    maximum = std::max(maximum, minimum);
    // Fits the stored value to the new range and step grid, which may fire onValueChange.
    setValue(value);
    // The thumb's place depends on the range too, so it is stale even if the value stayed the
    // same.
    dirty = true;
}

void Slider::setMaximum(float maximum)
{
    if (!std::isfinite(maximum))
        return;
    this->maximum = maximum;
    minimum = std::min(minimum, maximum);
    setValue(value);
    dirty = true;
}

void Slider::setStep(float step)
{
    this->step = std::isfinite(step) ? std::max(step, 0.f) : 0.f;
    setValue(value);
}

void Slider::setKeyStep(float step)
{
    keyStep = std::isfinite(step) ? std::max(step, 0.f) : 0.f;
}

bool Slider::adjust(int direction)
{
    // The sum is snapped like any other value: with minimum 0, step 2 and key step 5, one move
    // from 0 goes to 6, because 2.5 steps round to 3.
    setValue(value + static_cast<float>(direction) * keyStep);
    return true;
}

void Slider::setValue(float value)
{
    if (!std::isfinite(value))
        return;
    value = std::clamp(value, minimum, maximum);
    // Steps are counted from the minimum: with minimum 1 and step 3, 6 becomes 7. Rounding can
    // pass the maximum, hence the second clamp: in 0..10 with step 4, 10 rounds to 12 and comes
    // back to 10.
    if (step > 0.f)
        value = std::clamp(minimum + std::round((value - minimum) / step) * step, minimum, maximum);
    if (value == this->value)
        return;
    this->value = value;
    dirty = true;
    if (onValueChange) {
        // Called through a copy, so a handler may replace or clear onValueChange while it runs.
        // The new value is already stored, so getValue agrees with the argument.
        const std::function<void(float)> callback = onValueChange;
        callback(value);
    }
}

void Slider::setRenderer(std::shared_ptr<SliderRenderer> renderer)
{
    if (!renderer)
        return;
    this->renderer = std::move(renderer);
    // Another renderer may have the same version number, which the comparison in draw would miss.
    dirty = true;
}

// A slider 16 high gets a thumb 8 wide, or 24 wide with a 30 x 20 texture. The thumb is never
// wider than the slider.
sf::Vector2f Slider::thumbSize() const
{
    const sf::Vector2f size = getSize();
    float width = size.y / 2.f;
    if (isShowable(renderer->getTextureThumb())) {
        const sf::Vector2u imageSize = renderer->getTextureThumb()->getImageSize();
        width = size.y * static_cast<float>(imageSize.x) / static_cast<float>(imageSize.y);
    }
    return {std::min(width, size.x), size.y};
}

// The thumb's left edge travels over the slider's width less the thumb's. At 200 wide with a thumb
// of 8 that is 192, so 5 in 0..10 puts it at 96. An empty range keeps it at the left.
sf::FloatRect Slider::getThumbRect() const
{
    const sf::Vector2f thumb = thumbSize();
    const float range = maximum - minimum;
    const float fraction = range > 0.f ? (value - minimum) / range : 0.f;
    return {(getSize().x - thumb.x) * fraction, 0.f, thumb.x, thumb.y};
}

// Inverse of getThumbRect for the thumb's centre: in that example x = 100 gives (100 - 4) / 192 =
// 0.5, so 5. An x beyond the ends gives a value outside the range, which setValue clamps.
float Slider::valueAt(float x) const
{
    const float thumbWidth = thumbSize().x;
    const float travel = getSize().x - thumbWidth;
    if (travel <= 0.f)
        return minimum;
    const float fraction = (x - grabOffset - thumbWidth / 2.f) / travel;
    return minimum + fraction * (maximum - minimum);
}

void Slider::leftMousePressed(sf::Vector2f pos)
{
    // Sets mouseDown, which mouseMoved checks before it drags.
    Widget::leftMousePressed(pos);
    const sf::FloatRect thumb = getThumbRect();
    if (thumb.contains(pos)) {
        // Keeps the grabbed point under the mouse; without it the thumb's centre would jump there
        // on the first move.
        grabOffset = pos.x - (thumb.left + thumb.width / 2.f);
    } else {
        // Cleared before valueAt, which subtracts it.
        grabOffset = 0.f;
        setValue(valueAt(pos.x));
    }
}

void Slider::mouseMoved(sf::Vector2f pos)
{
    Widget::mouseMoved(pos);
    if (mouseDown)
        setValue(valueAt(pos.x));
}

bool Slider::mouseWheelScrolled(float delta, sf::Vector2f)
{
    if (!changeOnScroll)
        return false;
    const float step = this->step > 0.f ? this->step : (maximum - minimum) / 100.f;
    setValue(value + delta * step);
    return true;
}

void Slider::rebuild()
{
    dirty = false;
    rendererVersion = renderer->getVersion();
    shownHover = looksHovered();
    const SliderRenderer& look = *renderer;
    const sf::Vector2f size = getSize();

    // A texture that is set but not loaded still turns the plain colour off, leaving just the
    // border.
    const bool trackTexture = look.getTextureTrack() != nullptr;
    const sf::FloatRect track = trackTexture ? sf::FloatRect(0.f, 0.f, size.x, size.y)
                                             : sf::FloatRect(0.f, size.y / 3.f, size.x, size.y / 3.f);
    trackBox.setGeometry({track.left, track.top}, {track.width, track.height}, look.getBorders());
    trackBox.setColors(trackTexture ? sf::Color::Transparent : look.getTrackColor(shownHover),
                       look.getBorderColor(shownHover));
    if (isShowable(look.getTextureTrack()))
        fitSprite(trackSprite, *look.getTextureTrack(), track);

    const bool thumbTexture = look.getTextureThumb() != nullptr;
    const sf::FloatRect thumb = getThumbRect();
    thumbBox.setGeometry({thumb.left, thumb.top}, {thumb.width, thumb.height}, look.getBorders());
    thumbBox.setColors(thumbTexture ? sf::Color::Transparent : look.getThumbColor(shownHover),
                       look.getBorderColor(shownHover));
    if (isShowable(look.getTextureThumb()))
        fitSprite(thumbSprite, *look.getTextureThumb(), thumb);
}

void Slider::draw(sf::RenderTarget& target, sf::RenderStates states)
{
    // Renderer changes, hover and focus are found by comparing with what rebuild last recorded.
    if (dirty || rendererVersion != renderer->getVersion() || shownHover != looksHovered())
        rebuild();

    const SliderRenderer& look = *renderer;
    trackBox.drawBackground(target, states);
    if (isShowable(look.getTextureTrack()))
        target.draw(trackSprite, states);
    trackBox.drawBorder(target, states);

    thumbBox.drawBackground(target, states);
    if (isShowable(look.getTextureThumb()))
        target.draw(thumbSprite, states);
    thumbBox.drawBorder(target, states);
}

}  // namespace ui
