#pragma once

#include "ui/BoxShape.hpp"
#include "ui/SliderRenderer.hpp"
#include "ui/Widget.hpp"

#include <SFML/Graphics/Rect.hpp>
#include <SFML/Graphics/Sprite.hpp>

#include <functional>
#include <memory>

namespace ui {

// A horizontal slider. The value always lies in [minimum, maximum] and, with
// a step above 0, on minimum + k * step. A left press on the track jumps the
// value to that place, a press on the thumb grabs it; either way the value
// follows the mouse until the button is released. The mouse wheel moves it
// one step per notch (a hundredth of the range when the step is 0), and
// Left/Right on the focused slider by the key step. It looks hovered while
// it has the focus.
// Defaults: range 0..10, step 1, key step 5, value 0, wheel on, size 200 x 16.
class Slider : public Widget {
public:
    using Ptr = std::shared_ptr<Slider>;

    static Ptr create(float minimum = 0.f, float maximum = 10.f);

    // Raising the minimum above the maximum raises the maximum too (and the
    // other way round); the value is clamped and snapped again.
    void setMinimum(float minimum);
    void setMaximum(float maximum);
    float getMinimum() const { return minimum; }
    float getMaximum() const { return maximum; }
    // 0 means continuous; negative values count as 0.
    void setStep(float step);
    float getStep() const { return step; }
    // Clamped and snapped; fires onValueChange when the stored value changes.
    // Non-finite values are ignored.
    void setValue(float value);
    float getValue() const { return value; }

    // How far one Left or Right moves the value; negative values count as 0.
    void setKeyStep(float step);
    float getKeyStep() const { return keyStep; }

    void setChangeValueOnScroll(bool enabled) { changeOnScroll = enabled; }
    bool getChangeValueOnScroll() const { return changeOnScroll; }

    const std::shared_ptr<SliderRenderer>& getRenderer() const { return renderer; }
    void setRenderer(std::shared_ptr<SliderRenderer> renderer);

    // The thumb's rectangle relative to the slider's top-left corner.
    sf::FloatRect getThumbRect() const;

    // Receives the new value; not fired when a setter leaves the value as it was.
    std::function<void(float)> onValueChange;

    bool isFocusable() const override { return true; }
    bool adjust(int direction) override;
    void draw(sf::RenderTarget& target, sf::RenderStates states) override;
    void leftMousePressed(sf::Vector2f pos) override;
    void mouseMoved(sf::Vector2f pos) override;
    bool mouseWheelScrolled(float delta, sf::Vector2f pos) override;

protected:
    Slider();
    void sizeChanged() override { dirty = true; }

private:
    float valueAt(float x) const;
    bool looksHovered() const { return mouseHover || isFocused(); }
    sf::Vector2f thumbSize() const;
    void rebuild();

    float minimum = 0.f;
    float maximum = 10.f;
    float step = 1.f;
    float keyStep = 5.f;
    float value = 0.f;
    bool changeOnScroll = true;
    float grabOffset = 0.f;  // where on the thumb it was grabbed, from its centre
    std::shared_ptr<SliderRenderer> renderer = std::make_shared<SliderRenderer>();

    // Drawing cache.
    BoxShape trackBox;
    BoxShape thumbBox;
    sf::Sprite trackSprite;
    sf::Sprite thumbSprite;
    bool dirty = true;
    unsigned rendererVersion = 0;
    bool shownHover = false;
};

}  // namespace ui
