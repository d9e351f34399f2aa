#pragma once

#include "ui/Borders.hpp"

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/RenderStates.hpp>
#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Graphics/Vertex.hpp>
#include <SFML/System/Vector2.hpp>

#include <array>

namespace ui {

// A filled rectangle with a frame drawn inside its edges, kept in a fixed
// vertex array so redrawing it allocates nothing. Used by every widget for its
// background and border.
class BoxShape {
public:
    // Rebuilds the geometry of a box with its top-left corner at `position`.
    void setGeometry(sf::Vector2f position, sf::Vector2f size, const Borders& borders);
    void setColors(sf::Color background, sf::Color border);

    // Fully transparent parts are skipped.
    void drawBackground(sf::RenderTarget& target, const sf::RenderStates& states) const;
    void drawBorder(sf::RenderTarget& target, const sf::RenderStates& states) const;

private:
    static constexpr std::size_t backgroundVertices = 6;
    static constexpr std::size_t borderVertices = 24;

    std::array<sf::Vertex, backgroundVertices + borderVertices> vertices;
    sf::Color background = sf::Color::Transparent;
    sf::Color border = sf::Color::Transparent;
};

}  // namespace ui
