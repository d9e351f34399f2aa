/*
 * Decodes image files into sf::Image pixels and uploads them into SFML textures. The plain load
 * runs decodeTextureFile and then uploadPicture, while the load with a transparent colour decodes,
 * masks and uploads in one go. Both end in the shared upload helper, which words the upload
 * failure.
 */
#include "assets/TextureFile.hpp"

#include "assets/ImageDecoder.hpp"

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
    DecodedPicture picture = decodeTextureFile(file);
    return uploadPicture(texture, picture, file, error);
}

bool loadTextureFile(sf::Texture& texture, const std::string& file, sf::Color transparent, std::string& error)
{
    sf::Image image;
    if (!decodeImage(file, image, error))
        return false;
    // Must come before the upload, since the texture takes its own copy of the pixels.
    image.createMaskFromColor(transparent, 0);
    return upload(texture, image, file, error);
}

DecodedPicture decodeTextureFile(const std::string& file)
{
    DecodedPicture picture;
    picture.decoded = decodeImage(file, *picture.image, picture.error);
    return picture;
}

bool uploadPicture(sf::Texture& texture, DecodedPicture& picture, const std::string& file, std::string& error)
{
    if (!picture.decoded) {
        error = picture.error;
        return false;
    }
    const bool uploaded = upload(texture, *picture.image, file, error);
    // Runs after a failed upload too, so a DecodedPicture serves one call: decoded stays true
    // while image is null.
    picture.image.reset();  // the texture holds the pixels now
    return uploaded;
}
