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
    m_background = {face, hover, disabled, face, hover, disabled};
    m_border = {frame, dark, faded, frame, dark, faded};
}

void CheckBoxRenderer::setTextureUnchecked(std::shared_ptr<Texture> texture)
{
    m_unchecked = std::move(texture);
    ++m_version;
}

void CheckBoxRenderer::setTextureChecked(std::shared_ptr<Texture> texture)
{
    m_checked = std::move(texture);
    ++m_version;
}

void CheckBoxRenderer::setBackgroundColor(CheckBoxState state, sf::Color color)
{
    m_background[index(state)] = color;
    ++m_version;
}

void CheckBoxRenderer::setBorderColor(CheckBoxState state, sf::Color color)
{
    m_border[index(state)] = color;
    ++m_version;
}

void CheckBoxRenderer::setCheckColor(sf::Color color)
{
    m_checkColor = color;
    ++m_version;
}

void CheckBoxRenderer::setBorders(const Borders& borders)
{
    m_borders = borders;
    ++m_version;
}

}  // namespace ui
