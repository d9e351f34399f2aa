#pragma once

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/Texture.hpp>

#include <string>

// Loads the whole image `file` into `texture`. The pixels are decoded with
// stb_image (ui::decodeImage) rather than SFML's own decoder, which can spin
// on a corrupt PNG. On failure the texture is left as it was (empty when new)
// and `error` names the file and the reason. Needs an OpenGL context.
bool loadTextureFile(sf::Texture& texture, const std::string& file, std::string& error);
// The same, with every pixel of the colour `transparent` made fully
// transparent (a tileset image's "trans" in Tiled).
bool loadTextureFile(sf::Texture& texture, const std::string& file, sf::Color transparent, std::string& error);
