/*
 * Holds the colours, textures and borders sliders are drawn with. Setters raise the version even
 * when the value stays the same; a slider compares it with the one it last built from and rebuilds
 * at its next draw.
 */
#include "ui/SliderRenderer.hpp"

namespace ui {

SliderRenderer::SliderRenderer()
    : trackColor(200, 200, 200)
    , trackHover(215, 215, 215)
    , thumbColor(240, 240, 240)
    , thumbHover(255, 255, 255)
    , borderColor(60, 60, 60)
    , borderHover(20, 20, 20)
{
}

void SliderRenderer::setTextureTrack(std::shared_ptr<Texture> texture)
{
    // Null brings back the plain bar in the track colour.
    track = std::move(texture);
    ++version;
}

void SliderRenderer::setTextureThumb(std::shared_ptr<Texture> texture)
{
    // Changes the thumb's width as well as its look, since sliders take the proportions from a
    // loaded image.
    thumb = std::move(texture);
    ++version;
}

void SliderRenderer::setTrackColor(sf::Color color)
{
    trackColor = color;
    ++version;
}

void SliderRenderer::setTrackColorHover(sf::Color color)
{
    trackHover = color;
    ++version;
}

void SliderRenderer::setThumbColor(sf::Color color)
{
    thumbColor = color;
    ++version;
}

void SliderRenderer::setThumbColorHover(sf::Color color)
{
    thumbHover = color;
    ++version;
}

void SliderRenderer::setBorderColor(sf::Color color)
{
    borderColor = color;
    ++version;
}

void SliderRenderer::setBorderColorHover(sf::Color color)
{
    borderHover = color;
    ++version;
}

void SliderRenderer::setBorders(const Borders& borders)
{
    this->borders = borders;
    ++version;
}

}  // namespace ui
