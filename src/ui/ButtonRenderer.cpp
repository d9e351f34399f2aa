/*
 * Holds the button colours by state, with the enum value as the array index, and counts each later
 * change in version. That count is how a button sharing the renderer learns of the change, so a
 * new setter has to raise it as well.
 */
#include "ui/ButtonRenderer.hpp"

namespace ui {

ButtonRenderer::ButtonRenderer()
{
    const sf::Color face(200, 200, 200);
    const sf::Color light(225, 225, 225);
    const sf::Color pressed(160, 160, 160);
    const sf::Color pale(230, 230, 230);
    const sf::Color frame(60, 60, 60);
    const sf::Color dark(20, 20, 20);
    const sf::Color focus(30, 90, 180);
    const sf::Color faded(140, 140, 140);

    // Writes to the arrays directly and not through the setters, so a new renderer starts at
    // version 0. The parameters hide the members of the same name, hence this->.
    auto set = [this](ButtonState state, sf::Color background, sf::Color border) {
        this->background[index(state)] = background;
        this->border[index(state)] = border;
    };
    set(ButtonState::Normal, face, frame);
    set(ButtonState::Hover, light, dark);
    set(ButtonState::Down, face, dark);
    set(ButtonState::Disabled, pale, faded);
    set(ButtonState::Focused, face, focus);
    set(ButtonState::DownHover, pressed, dark);
    set(ButtonState::DownDisabled, pale, faded);
    set(ButtonState::DownFocused, face, focus);
}

void ButtonRenderer::setBackgroundColor(ButtonState state, sf::Color color)
{
    background[index(state)] = color;
    ++version;
}

void ButtonRenderer::setBorderColor(ButtonState state, sf::Color color)
{
    border[index(state)] = color;
    ++version;
}

void ButtonRenderer::setBorders(const Borders& borders)
{
    this->borders = borders;
    ++version;
}

void ButtonRenderer::setTextColor(sf::Color color)
{
    textColor = color;
    ++version;
}

}  // namespace ui
