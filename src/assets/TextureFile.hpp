#pragma once

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/Texture.hpp>

#include <memory>
#include <string>

// Loads the whole image `file` into `texture`. The pixels are decoded with
// stb_image (decodeImage) rather than SFML's own decoder, which can spin
// on a corrupt PNG. On failure the texture is left as it was (empty when new)
// and `error` names the file and the reason. Needs an OpenGL context.
bool loadTextureFile(sf::Texture& texture, const std::string& file, std::string& error);
// The same, with every pixel of the colour `transparent` made fully
// transparent (a tileset image's "trans" in Tiled).
bool loadTextureFile(sf::Texture& texture, const std::string& file, sf::Color transparent, std::string& error);

// The two halves of loadTextureFile, so a picture can be decoded on another
// thread: decoding needs no OpenGL context, uploading does.
struct DecodedPicture {
    // On the heap so uploading can free it: sf::Image has no move, and
    // assigning an empty one keeps the pixels' memory.
    std::unique_ptr<sf::Image> image = std::make_unique<sf::Image>();
    bool decoded = false;
    std::string error;  // why not, when not decoded
};
DecodedPicture decodeTextureFile(const std::string& file);
// Uploads a decoded picture into `texture` and frees its pixels; false (with
// `error` set) when it was not decoded or cannot be uploaded.
bool uploadPicture(sf::Texture& texture, DecodedPicture& picture, const std::string& file, std::string& error);
