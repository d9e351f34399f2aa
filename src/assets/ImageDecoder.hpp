#pragma once

#include <SFML/Graphics/Image.hpp>

#include <cstddef>
#include <string>

// Largest width or height decodeImage accepts, in pixels.
constexpr unsigned maxImageSide = 8192;
// Largest image file read, in bytes. Only a regular file is read: a device,
// FIFO or socket is refused without being opened.
constexpr std::size_t maxImageFileBytes = 64u << 20;

// Decodes a PNG file into RGBA pixels with stb_image (SFML's own decoder can
// spin on corrupt files). Other formats are refused. On failure `out` is left
// untouched and `error` names the file and what is wrong with it.
bool decodeImage(const std::string& file, sf::Image& out, std::string& error);

// The width and height decodeImage would give, from the file's header, with
// the same checks and errors but without decoding the pixels.
bool readImageSize(const std::string& file, sf::Vector2u& size, std::string& error);
