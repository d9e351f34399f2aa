#pragma once

#include <SFML/Graphics/Image.hpp>

#include <string>

namespace ui {

// Largest width or height decodeImage accepts, in pixels.
constexpr unsigned maxImageSide = 8192;

// Decodes a PNG file into RGBA pixels with stb_image (SFML's own decoder can
// spin on corrupt files). Other formats are refused. On failure `out` is left
// untouched and `error` names the file and what is wrong with it.
bool decodeImage(const std::string& file, sf::Image& out, std::string& error);

}  // namespace ui
