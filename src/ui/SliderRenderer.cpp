#include "ui/SliderRenderer.hpp"

namespace ui {

SliderRenderer::SliderRenderer()
    : m_trackColor(200, 200, 200)
    , m_trackHover(215, 215, 215)
    , m_thumbColor(240, 240, 240)
    , m_thumbHover(255, 255, 255)
    , m_borderColor(60, 60, 60)
    , m_borderHover(20, 20, 20)
{
}

void SliderRenderer::setTextureTrack(std::shared_ptr<Texture> texture)
{
    m_track = std::move(texture);
    ++m_version;
}

void SliderRenderer::setTextureThumb(std::shared_ptr<Texture> texture)
{
    m_thumb = std::move(texture);
    ++m_version;
}

void SliderRenderer::setTrackColor(sf::Color color)
{
    m_trackColor = color;
    ++m_version;
}

void SliderRenderer::setTrackColorHover(sf::Color color)
{
    m_trackHover = color;
    ++m_version;
}

void SliderRenderer::setThumbColor(sf::Color color)
{
    m_thumbColor = color;
    ++m_version;
}

void SliderRenderer::setThumbColorHover(sf::Color color)
{
    m_thumbHover = color;
    ++m_version;
}

void SliderRenderer::setBorderColor(sf::Color color)
{
    m_borderColor = color;
    ++m_version;
}

void SliderRenderer::setBorderColorHover(sf::Color color)
{
    m_borderHover = color;
    ++m_version;
}

void SliderRenderer::setBorders(const Borders& borders)
{
    m_borders = borders;
    ++m_version;
}

}  // namespace ui
