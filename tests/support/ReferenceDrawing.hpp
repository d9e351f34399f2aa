#pragma once

namespace sf {
class RenderTarget;
}

// The draw list drawn the plain way: every sprite and every tile with its own
// draw call, in list order, skipping inactive objects. The picture the
// batched RenderManager::draw must reproduce to the pixel, and the baseline
// of the drawing benchmark.
void drawEachSprite(sf::RenderTarget& target);
