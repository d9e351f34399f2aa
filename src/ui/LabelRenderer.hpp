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

    sf::Color getBackgroundColor() const { return background; }
    sf::Color getBorderColor() const { return border; }
    const Borders& getBorders() const { return borders; }

    // Changes with every setter, so labels can tell when to rebuild.
    unsigned getVersion() const { return version; }

private:
    sf::Color background = sf::Color::Transparent;
    sf::Color border = sf::Color::Transparent;
    Borders borders;
    unsigned version = 0;
};

}  // namespace ui
