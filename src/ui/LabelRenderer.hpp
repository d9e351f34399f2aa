#pragma once

#include "ui/Borders.hpp"

#include <SFML/Graphics/Color.hpp>

namespace ui {

// Box of a label: background and frame, both transparent and zero wide by default.
class LabelRenderer {
public:
    void setBackgroundColor(sf::Color color);
    void setBorderColor(sf::Color color);
    void setBorders(const Borders& borders);

    sf::Color getBackgroundColor() const { return m_background; }
    sf::Color getBorderColor() const { return m_border; }
    const Borders& getBorders() const { return m_borders; }

    // Changes with every setter, so labels can tell when to rebuild.
    unsigned getVersion() const { return m_version; }

private:
    sf::Color m_background = sf::Color::Transparent;
    sf::Color m_border = sf::Color::Transparent;
    Borders m_borders;
    unsigned m_version = 0;
};

}  // namespace ui
