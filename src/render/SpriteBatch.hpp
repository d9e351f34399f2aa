#pragma once

#include <SFML/Graphics/Vertex.hpp>

#include <vector>

namespace sf {
class RenderTarget;
class Sprite;
class Texture;
}  // namespace sf

// Draws sprites that follow one another with the same texture as one vertex
// array: one draw call for a whole run instead of one per sprite. The picture
// is the one the sprites give when drawn each on its own with default render
// states: SFML transforms a lone sprite's four corners on the CPU, and so does
// the batch, with the same arithmetic, and it splits each quad into the same
// two triangles. Order is kept: a sprite with another texture, or anything
// else drawn in between (call flush first), ends the run.
//
// The vertex list keeps its capacity, so a steady scene allocates nothing.
class SpriteBatch {
public:
    // Adds the sprite to the current run, drawing the run first when the
    // texture changes. A sprite without a texture draws nothing, as in SFML.
    void add(const sf::Sprite& sprite, sf::RenderTarget& target);
    // Draws and empties the current run.
    void flush(sf::RenderTarget& target);

private:
    const sf::Texture* texture = nullptr;
    const sf::Sprite* first = nullptr;  // a run of one is drawn as the sprite itself
    std::size_t count = 0;
    std::vector<sf::Vertex> vertices;
};
