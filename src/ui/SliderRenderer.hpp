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
    const std::shared_ptr<Texture>& getTextureTrack() const { return track; }
    const std::shared_ptr<Texture>& getTextureThumb() const { return thumb; }

    void setTrackColor(sf::Color color);
    void setTrackColorHover(sf::Color color);
    void setThumbColor(sf::Color color);
    void setThumbColorHover(sf::Color color);
    void setBorderColor(sf::Color color);
    void setBorderColorHover(sf::Color color);
    sf::Color getTrackColor(bool hover) const { return hover ? trackHover : trackColor; }
    sf::Color getThumbColor(bool hover) const { return hover ? thumbHover : thumbColor; }
    sf::Color getBorderColor(bool hover) const { return hover ? borderHover : borderColor; }

    // Pixels; default 1.
    void setBorders(const Borders& borders);
    const Borders& getBorders() const { return borders; }

    unsigned getVersion() const { return version; }

private:
    std::shared_ptr<Texture> track;
    std::shared_ptr<Texture> thumb;
    sf::Color trackColor;
    sf::Color trackHover;
    sf::Color thumbColor;
    sf::Color thumbHover;
    sf::Color borderColor;
    sf::Color borderHover;
    Borders borders{1.f};
    unsigned version = 0;
};

}  // namespace ui
