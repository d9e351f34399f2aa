/*
 * Turns a picture file into a GUI texture in two steps, decoding and then uploading, with the
 * first overload passing its decoded picture on to the second.
 */
#include "scene/GuiTextureFile.hpp"

#include "ui/Texture.hpp"

#include <SFML/Graphics/Image.hpp>

bool loadGuiTexture(ui::Texture& texture, const std::string& file, std::string& error, bool smooth)
{
    DecodedPicture picture = decodeTextureFile(file);
    return loadGuiTexture(texture, picture, file, error, smooth);
}

bool loadGuiTexture(ui::Texture& texture, DecodedPicture& picture, const std::string& file, std::string& error,
                    bool smooth)
{
    if (!picture.decoded) {
        error = picture.error;
        texture.markFailed(error);
        return false;
    }
    const bool uploaded = texture.loadFromImage(*picture.image, smooth);
    // Freed whether or not the upload worked, so a picture can be passed in once only.
    picture.image.reset();
    if (!uploaded) {
        error = "image \"" + file + "\" cannot be uploaded as a texture";
        texture.markFailed(error);
        return false;
    }
    return true;
}
