#include "assets/TextureFile.hpp"

#include "ui/ImageDecoder.hpp"

#include <SFML/Graphics/Image.hpp>

bool loadTextureFile(sf::Texture& texture, const std::string& file, std::string& error)
{
    sf::Image image;
    if (!ui::decodeImage(file, image, error))
        return false;
    if (!texture.loadFromImage(image)) {
        error = "image \"" + file + "\" cannot be uploaded as a texture";
        return false;
    }
    return true;
}
