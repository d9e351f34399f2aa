#include "assets/TextureFile.hpp"

#include "ui/ImageDecoder.hpp"

#include <SFML/Graphics/Image.hpp>

bool loadTextureFile(sf::Texture& texture, const std::string& file, std::string& error)
{
    DecodedPicture picture = decodeTextureFile(file);
    return uploadPicture(texture, picture, file, error);
}

DecodedPicture decodeTextureFile(const std::string& file)
{
    DecodedPicture picture;
    picture.decoded = ui::decodeImage(file, *picture.image, picture.error);
    return picture;
}

bool uploadPicture(sf::Texture& texture, DecodedPicture& picture, const std::string& file, std::string& error)
{
    if (!picture.decoded) {
        error = picture.error;
        return false;
    }
    const bool uploaded = texture.loadFromImage(*picture.image);
    picture.image.reset();  // the texture holds the pixels now
    if (!uploaded) {
        error = "image \"" + file + "\" cannot be uploaded as a texture";
        return false;
    }
    return true;
}
