#include "ui/LabelRenderer.hpp"

namespace ui {

void LabelRenderer::setBackgroundColor(sf::Color color)
{
    m_background = color;
    ++m_version;
}

void LabelRenderer::setBorderColor(sf::Color color)
{
    m_border = color;
    ++m_version;
}

void LabelRenderer::setBorders(const Borders& borders)
{
    m_borders = borders;
    ++m_version;
}

}  // namespace ui
