#pragma once

#include <SFML/Config.hpp>
#include <SFML/System/Vector2.hpp>
#include <SFML/Window/GlResource.hpp>

#include <memory>

namespace sf {
class RenderTarget;
class Texture;
}  // namespace sf

// A copy of a picture that is put onto a target with a framebuffer blit: a
// plain copy of pixels, where drawing it as a textured quad runs a fragment
// program over every pixel (on a software rasterizer that costs more than
// all the rest of a frame).
//
// The copy holds the picture top row first and in the window's own pixel
// format, so that a blit onto a window (whose rows the driver also keeps top
// first) is a straight memory copy; onto anything else it is still the same
// pixels, only without that shortcut. Without framebuffer blits (an OpenGL
// older than 3.0 without the extension) nothing is taken and the caller draws
// the picture itself.
class PictureBlit {
public:
    PictureBlit() = default;
    PictureBlit(const PictureBlit&) = delete;
    PictureBlit& operator=(const PictureBlit&) = delete;
    ~PictureBlit();

    // Copies the whole of `picture`, the texture of a render texture (rows
    // bottom first, as OpenGL draws them). False, holding nothing, when the
    // copy could not be made.
    bool take(const sf::Texture& picture);
    bool holds() const { return texture != 0; }
    // Copies the picture onto `target`, one pixel to one pixel from its
    // top-left corner, whatever its view; false (nothing drawn) when the
    // target could not be made active.
    bool drawOnto(sf::RenderTarget& target);
    // Forgets the copy (and its memory).
    void clear();

private:
    // Keeps SFML's shared context while a copy is held. Made with the first
    // copy, not with the cache: a GL resource opens the display, and a cache
    // that never draws (a headless test, the game before its window) must not.
    struct ContextHold : sf::GlResource {
        using sf::GlResource::TransientContextLock;
    };

    bool bindSource();

    std::unique_ptr<ContextHold> hold;

    unsigned texture = 0;
    sf::Vector2u size;
    // Framebuffer objects are not shared between contexts: the one reading
    // the copy belongs to the context it was made in.
    unsigned framebuffer = 0;
    sf::Uint64 framebufferContext = 0;
};
