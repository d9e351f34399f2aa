/*
 * Keeps the colours, borders and textures that check boxes draw with, and raises version in each
 * setter. CheckBox compares that number on every draw and rebuilds its cache when it differs, so a
 * setter that left it alone would have no visible effect until something else forced a rebuild.
 */
#include "ui/CheckBoxRenderer.hpp"

namespace ui {

CheckBoxRenderer::CheckBoxRenderer()
{
    const sf::Color face(255, 255, 255);
    const sf::Color hover(240, 240, 245);
    const sf::Color disabled(225, 225, 225);
    const sf::Color frame(60, 60, 60);
    const sf::Color dark(20, 20, 20);
    const sf::Color faded(140, 140, 140);
    // Listed in the enum's order, because the state's value is the index; the ticked half repeats
    // the unticked colours.
    background = {face, hover, disabled, face, hover, disabled};
    border = {frame, dark, faded, frame, dark, faded};
}

void CheckBoxRenderer::setTextureUnchecked(std::shared_ptr<Texture> texture)
{
    unchecked = std::move(texture);
    ++version;
}

void CheckBoxRenderer::setTextureChecked(std::shared_ptr<Texture> texture)
{
    checked = std::move(texture);
    ++version;
}

void CheckBoxRenderer::setBackgroundColor(CheckBoxState state, sf::Color color)
{
    background[index(state)] = color;
    ++version;
}

void CheckBoxRenderer::setBorderColor(CheckBoxState state, sf::Color color)
{
    border[index(state)] = color;
    ++version;
}

void CheckBoxRenderer::setCheckColor(sf::Color color)
{
    checkColor = color;
    ++version;
}

void CheckBoxRenderer::setBorders(const Borders& borders)
{
    this->borders = borders;
    ++version;
}

}  // namespace ui
