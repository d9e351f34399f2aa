/*
 * Stores a label's box style and counts each setter call, so labels sharing it notice at their
 * next draw.
 */
#include "ui/LabelRenderer.hpp"

namespace ui {

void LabelRenderer::setBackgroundColor(sf::Color color)
{
    background = color;
    ++version;
}

void LabelRenderer::setBorderColor(sf::Color color)
{
    border = color;
    ++version;
}

void LabelRenderer::setBorders(const Borders& borders)
{
    this->borders = borders;
    ++version;
}

}  // namespace ui
