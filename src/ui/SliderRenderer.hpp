#pragma once

#include "ui/Borders.hpp"
#include "ui/Texture.hpp"

#include <SFML/Graphics/Color.hpp>

#include <memory>

namespace ui {

// Look of sliders; may be shared. Without textures the track is a bar a third
// of the slider's height across its middle and the thumb a block as high as
// the slider and half as wide. A track texture is stretched over the whole
// slider; a thumb texture is as high as the slider, keeping its proportions.
// Borders frame the track and the thumb, in the hover colour while the mouse is over.
class SliderRenderer {
public:
    SliderRenderer();

    void setTextureTrack(std::shared_ptr<Texture> texture);
    void setTextureThumb(std::shared_ptr<Texture> texture);
    const std::shared_ptr<Texture>& getTextureTrack() const { return m_track; }
    const std::shared_ptr<Texture>& getTextureThumb() const { return m_thumb; }

    void setTrackColor(sf::Color color);
    void setTrackColorHover(sf::Color color);
    void setThumbColor(sf::Color color);
    void setThumbColorHover(sf::Color color);
    void setBorderColor(sf::Color color);
    void setBorderColorHover(sf::Color color);
    sf::Color getTrackColor(bool hover) const { return hover ? m_trackHover : m_trackColor; }
    sf::Color getThumbColor(bool hover) const { return hover ? m_thumbHover : m_thumbColor; }
    sf::Color getBorderColor(bool hover) const { return hover ? m_borderHover : m_borderColor; }

    // Pixels; default 1.
    void setBorders(const Borders& borders);
    const Borders& getBorders() const { return m_borders; }

    unsigned getVersion() const { return m_version; }

private:
    std::shared_ptr<Texture> m_track;
    std::shared_ptr<Texture> m_thumb;
    sf::Color m_trackColor;
    sf::Color m_trackHover;
    sf::Color m_thumbColor;
    sf::Color m_thumbHover;
    sf::Color m_borderColor;
    sf::Color m_borderHover;
    Borders m_borders{1.f};
    unsigned m_version = 0;
};

}  // namespace ui
