#pragma once

#include <SFML/Config.hpp>
#include <SFML/System/Vector2.hpp>
#include <SFML/Window/GlResource.hpp>

#include <memory>

namespace sf {
class RenderTarget;
class RenderTexture;
}  // namespace sf

// A picture put onto a target with a framebuffer blit: a plain copy of
// pixels, where drawing it as a textured quad runs a fragment program over
// every pixel (on a software rasterizer that costs more than all the rest of a
// frame).
//
// The picture is the texture of a render texture, which stays its owner and
// the only full-screen texture held (a second one for the blit would double
// the memory). Its storage is given the window's own pixel format before it
// is drawn (prepare), and once drawn its rows are turned top row first in
// place (take), so that a blit onto a window (whose rows the driver also keeps
// top first) is a straight memory copy; onto anything else it is still the
// same pixels, only without that shortcut. Without framebuffer blits (an
// OpenGL older than 3.0 without the extension) nothing is taken and the
// caller draws the picture itself.
class PictureBlit {
public:
    PictureBlit() = default;
    PictureBlit(const PictureBlit&) = delete;
    PictureBlit& operator=(const PictureBlit&) = delete;
    ~PictureBlit();

    // Gives the texture of `picture`, just created and not yet drawn, the
    // window's pixel format; its pixels are undefined until drawn. False,
    // with the texture as it was, where blits are not available.
    static bool prepare(sf::RenderTexture& picture);
    // Turns the rows of `picture`, prepared and drawn (bottom row first, as
    // OpenGL draws them), top row first and blits from it from then on; the
    // render texture must outlive the hold (clear() before it goes). False,
    // holding nothing, when that failed: the texture's rows are then
    // undefined and it must be drawn again before any other use.
    bool take(sf::RenderTexture& picture);
    bool holds() const { return texture != 0; }
    // Copies the picture onto `target`, one pixel to one pixel from its
    // top-left corner, whatever its view; false (nothing drawn) when the
    // target could not be made active.
    bool drawOnto(sf::RenderTarget& target);
    // Lets go of the picture (its render texture keeps it).
    void clear();

private:
    // Keeps SFML's shared context while a picture is held. Made with the
    // first take, not with the cache: a GL resource opens the display, and a
    // cache that never draws (a headless test, the game before its window)
    // must not.
    struct ContextHold : sf::GlResource {
        using sf::GlResource::TransientContextLock;
    };

    bool bindSource();

    std::unique_ptr<ContextHold> hold;

    unsigned texture = 0;  // the render texture's, not owned
    sf::Vector2u size;
    // Framebuffer objects are not shared between contexts: the one reading
    // the picture belongs to the context it was made in.
    unsigned framebuffer = 0;
    sf::Uint64 framebufferContext = 0;
};
