#include "assets/TextureFile.hpp"

#include "ui/ImageDecoder.hpp"

#include <SFML/Graphics/Image.hpp>

namespace {
bool upload(sf::Texture& texture, const sf::Image& image, const std::string& file, std::string& error)
{
    if (!texture.loadFromImage(image)) {
        error = "image \"" + file + "\" cannot be uploaded as a texture";
        return false;
    }
    return true;
}
}  // namespace

bool loadTextureFile(sf::Texture& texture, const std::string& file, std::string& error)
{
    sf::Image image;
    return ui::decodeImage(file, image, error) && upload(texture, image, file, error);
}

bool loadTextureFile(sf::Texture& texture, const std::string& file, sf::Color transparent, std::string& error)
{
    sf::Image image;
    if (!ui::decodeImage(file, image, error))
        return false;
    image.createMaskFromColor(transparent, 0);
    return upload(texture, image, file, error);
}
