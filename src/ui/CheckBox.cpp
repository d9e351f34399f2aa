/*
 * Runs a check box: a click or activate() goes through setChecked, which stores the new value and
 * then tells onChange. Drawing works from a cache: rebuild prepares the box, both scaled sprites
 * and the tick after a size or renderer change, while a mere change of state just recolours the
 * box.
 */
#include "ui/CheckBox.hpp"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// A thick segment from a to b as two triangles.
void putSegment(sf::Vertex* out, sf::Vector2f a, sf::Vector2f b, float thickness, sf::Color color)
{
    const sf::Vector2f along = b - a;
    const float length = std::sqrt(along.x * along.x + along.y * along.y);
    // The normal is scaled to half the thickness and applied to both sides of the line. From (0,
    // 0) to (10, 0) with thickness 4 it is (0, 2), giving a bar from y = -2 to y = 2. A segment of
    // no length gets a zero normal, which avoids dividing by zero.
    const sf::Vector2f normal = length > 0.f ? sf::Vector2f(-along.y, along.x) * (thickness / 2.f / length)
                                             : sf::Vector2f();
    const sf::Vector2f corners[6] = {a + normal, b + normal, a - normal, a - normal, b + normal, b - normal};
    for (int i = 0; i < 6; ++i)
        out[i] = sf::Vertex(corners[i], color);
}

void fitSprite(sf::Sprite& sprite, const std::shared_ptr<Texture>& texture, sf::Vector2f size)
{
    // The sprite is left as it was; draw tests the texture itself before using the sprite.
    if (!texture || !texture->isLoaded())
        return;
    const sf::Vector2u imageSize = texture->getImageSize();
    // Passing true resets the sprite's texture rectangle, so a new image of another size is not
    // cropped to the old one.
    sprite.setTexture(texture->getTexture(), true);
    sprite.setScale(size.x / static_cast<float>(imageSize.x), size.y / static_cast<float>(imageSize.y));
}

}  // namespace

CheckBox::Ptr CheckBox::create()
{
    return Ptr(new CheckBox());
}

CheckBox::CheckBox()
{
    setAutoSize({24.f, 24.f});
}

void CheckBox::setChecked(bool checked)
{
    if (checked == this->checked)
        return;
    // Stored before the callback, so a handler that calls isChecked sees the new value.
    this->checked = checked;
    if (onChange) {
        // A copy is run, so a handler may replace onChange without destroying the function being
        // executed.
        const std::function<void(bool)> callback = onChange;
        callback(checked);
    }
}

void CheckBox::setRenderer(std::shared_ptr<CheckBoxRenderer> renderer)
{
    if (!renderer)
        return;
    this->renderer = std::move(renderer);
    dirty = true;
}

CheckBoxState CheckBox::getState() const
{
    // Tested first, so a disabled box looks disabled even with the mouse over it.
    if (!isEnabled())
        return checked ? CheckBoxState::CheckedDisabled : CheckBoxState::Disabled;
    if (mouseHover || isFocused())
        return checked ? CheckBoxState::CheckedHover : CheckBoxState::Hover;
    return checked ? CheckBoxState::Checked : CheckBoxState::Normal;
}

void CheckBox::leftMouseReleased(sf::Vector2f pos)
{
    // Decided before the next line ends the press; the toggle comes after it, so onChange runs
    // with the press already over.
    const bool clicked = mouseDown && isMouseOnWidget(pos);
    leftMouseButtonNoLongerDown();
    if (clicked)
        setChecked(!checked);
}

bool CheckBox::activate()
{
    setChecked(!checked);
    return true;
}

void CheckBox::rebuild()
{
    dirty = false;
    rendererVersion = renderer->getVersion();
    const sf::Vector2f size = getSize();
    box.setGeometry({}, size, renderer->getBorders());
    fitSprite(uncheckedSprite, renderer->getTextureUnchecked(), size);
    fitSprite(checkedSprite, renderer->getTextureChecked(), size);

    // An eighth of the shorter side: 3 for the default 24 x 24 box, and never under 2, which is
    // reached at 16.
    const float thickness = std::max(2.f, std::min(size.x, size.y) / 8.f);
    // Fractions of the size, so the tick scales with the box: at 24 x 24 it goes from about (5.3,
    // 12.5) down to (10.1, 17.3) and up to (19.2, 6.7).
    const sf::Vector2f start(size.x * 0.22f, size.y * 0.52f);
    const sf::Vector2f corner(size.x * 0.42f, size.y * 0.72f);
    const sf::Vector2f end(size.x * 0.8f, size.y * 0.28f);
    putSegment(tick.data(), start, corner, thickness, renderer->getCheckColor());
    putSegment(tick.data() + 6, corner, end, thickness, renderer->getCheckColor());
    shownState = getState();
    box.setColors(renderer->getBackgroundColor(shownState), renderer->getBorderColor(shownState));
}

void CheckBox::draw(sf::RenderTarget& target, sf::RenderStates states)
{
    if (dirty || rendererVersion != renderer->getVersion())
        rebuild();
    const CheckBoxState state = getState();
    if (state != shownState) {
        shownState = state;
        box.setColors(renderer->getBackgroundColor(state), renderer->getBorderColor(state));
    }

    box.drawBackground(target, states);
    // A texture that is set but failed to load shows nothing, rather than the drawn look.
    const std::shared_ptr<Texture>& face = checked ? renderer->getTextureChecked() : renderer->getTextureUnchecked();
    if (face) {
        if (face->isLoaded())
            target.draw(checked ? checkedSprite : uncheckedSprite, states);
    } else if (checked) {
        target.draw(tick.data(), tick.size(), sf::Triangles, states);
    }
    box.drawBorder(target, states);
}

}  // namespace ui
