#pragma once

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <SFML/System/Vector2.hpp>

#include <string>

namespace ui {

// An image for widgets, always the whole image. Widgets hold textures through
// std::shared_ptr, so one texture can be shown by many widgets. A texture that
// failed to load stays empty and widgets show nothing in its place.
// Needs an OpenGL context (a window or the one SFML creates on demand).
class Texture {
public:
    Texture() = default;

    // Uploads the image; smoothing is on by default. On failure returns
    // false, the texture is empty and getError() says so. Files are read
    // above the GUI layer (loadGuiTexture), which decodes them.
    bool loadFromImage(const sf::Image& image, bool smooth = true);
    // Empties the texture and keeps `why` for getError() (a file that could
    // not be read).
    void markFailed(const std::string& why)
    {
        loaded = false;
        error = why;
    }

    bool isLoaded() const { return loaded; }
    sf::Vector2u getImageSize() const { return loaded ? texture.getSize() : sf::Vector2u(); }
    const sf::Texture& getTexture() const { return texture; }
    const std::string& getError() const { return error; }

private:
    sf::Texture texture;
    bool loaded = false;
    std::string error;
};

}  // namespace ui
