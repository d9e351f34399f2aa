#include "render/PictureBlit.hpp"

#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <SFML/OpenGL.hpp>
#include <SFML/Window/Context.hpp>

#include <algorithm>
#include <cstddef>
#include <vector>

// The few entry points of framebuffer objects (OpenGL 3.0, or
// ARB_framebuffer_object), which SFML's own header leaves out.
#ifndef GL_FRAMEBUFFER
#define GL_FRAMEBUFFER 0x8D40
#endif
#ifndef GL_READ_FRAMEBUFFER
#define GL_READ_FRAMEBUFFER 0x8CA8
#define GL_DRAW_FRAMEBUFFER 0x8CA9
#define GL_READ_FRAMEBUFFER_BINDING 0x8CAA
#define GL_DRAW_FRAMEBUFFER_BINDING 0x8CA6
#endif
#ifndef GL_COLOR_ATTACHMENT0
#define GL_COLOR_ATTACHMENT0 0x8CE0
#define GL_FRAMEBUFFER_COMPLETE 0x8CD5
#endif
#ifndef GL_BGRA
#define GL_BGRA 0x80E1
#endif

namespace {

struct FramebufferCalls {
    void (*generate)(GLsizei, GLuint*) = nullptr;
    void (*remove)(GLsizei, const GLuint*) = nullptr;
    void (*bind)(GLenum, GLuint) = nullptr;
    void (*attach)(GLenum, GLenum, GLenum, GLuint, GLint) = nullptr;
    GLenum (*status)(GLenum) = nullptr;
    void (*blit)(GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLbitfield, GLenum) = nullptr;
    bool available = false;
};

template <typename Function> void load(Function& function, const char* name)
{
    function = reinterpret_cast<Function>(sf::Context::getFunction(name));
}

// Looked up once, with a context active; every context SFML makes is of
// the one display and driver.
const FramebufferCalls& calls()
{
    static const FramebufferCalls loaded = [] {
        FramebufferCalls gl;
        if (!sf::Context::isExtensionAvailable("GL_ARB_framebuffer_object"))
            return gl;
        load(gl.generate, "glGenFramebuffers");
        load(gl.remove, "glDeleteFramebuffers");
        load(gl.bind, "glBindFramebuffer");
        load(gl.attach, "glFramebufferTexture2D");
        load(gl.status, "glCheckFramebufferStatus");
        load(gl.blit, "glBlitFramebuffer");
        gl.available = gl.generate && gl.remove && gl.bind && gl.attach && gl.status && gl.blit;
        return gl;
    }();
    return loaded;
}

GLuint boundFramebuffer(GLenum binding)
{
    GLint name = 0;
    glGetIntegerv(binding, &name);
    return static_cast<GLuint>(name);
}

// A framebuffer object of the active context with `texture` as its colour.
GLuint framebufferOf(GLuint texture, GLenum target)
{
    const FramebufferCalls& gl = calls();
    GLuint framebuffer = 0;
    gl.generate(1, &framebuffer);
    gl.bind(target, framebuffer);
    gl.attach(target, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    if (gl.status(target) != GL_FRAMEBUFFER_COMPLETE) {
        gl.remove(1, &framebuffer);
        return 0;
    }
    return framebuffer;
}

// Runs `work` with `picture`'s context active and its texture bound, where
// framebuffer blits are available. True when it ran and OpenGL reported no
// error; the binding and the context are put back either way.
template <typename Work> bool onPictureTexture(sf::RenderTexture& picture, Work&& work)
{
    const sf::Vector2u pictureSize = picture.getSize();
    if (pictureSize.x == 0 || pictureSize.y == 0 || !picture.setActive(true))
        return false;
    // Looked up with the picture's context active.
    if (!calls().available) {
        picture.setActive(false);
        return false;
    }
    // Errors left by earlier calls would be taken for this work's.
    while (glGetError() != GL_NO_ERROR) { }
    // Raw OpenGL under SFML's feet: every binding touched is put back, so
    // SFML's record of the state stays true.
    GLint previousTexture = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);
    glBindTexture(GL_TEXTURE_2D, picture.getTexture().getNativeHandle());
    work(pictureSize);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previousTexture));
    const bool done = glGetError() == GL_NO_ERROR;
    picture.setActive(false);
    return done;
}

}  // namespace

PictureBlit::~PictureBlit()
{
    clear();
}

bool PictureBlit::prepare(sf::RenderTexture& picture)
{
    return onPictureTexture(picture, [](sf::Vector2u pictureSize) {
        // Given as BGRA, the driver keeps it in the byte order of an X
        // window's pixels; the texture holds the same colours either way, and
        // the render texture's framebuffer keeps it as its colour. Shrunk
        // first, so that the old storage is given back before the new is made
        // (the driver clears each, so both would be resident for a moment).
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, static_cast<GLsizei>(pictureSize.x),
                     static_cast<GLsizei>(pictureSize.y), 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    });
}

bool PictureBlit::take(sf::RenderTexture& picture)
{
    clear();
    if (!hold)
        hold = std::make_unique<ContextHold>();
    const bool turned = onPictureTexture(picture, [](sf::Vector2u pictureSize) {
        // Strips from the top and the bottom change places, each turned
        // upside down on the way: read through the render texture's
        // framebuffer, written into its texture. A strip of rows at a time
        // keeps the buffers small; no second full-screen picture is ever held.
        constexpr unsigned stripRows = 32;
        const GLsizei width = static_cast<GLsizei>(pictureSize.x);
        const std::size_t rowBytes = static_cast<std::size_t>(pictureSize.x) * 4;
        std::vector<sf::Uint8> low(rowBytes * stripRows);
        std::vector<sf::Uint8> high(rowBytes * stripRows);
        const auto upsideDown = [rowBytes](std::vector<sf::Uint8>& strip, unsigned rows) {
            for (unsigned row = 0; row < rows / 2; ++row) {
                const auto top = strip.begin() + static_cast<std::ptrdiff_t>(row * rowBytes);
                const auto bottom = strip.begin() + static_cast<std::ptrdiff_t>((rows - 1 - row) * rowBytes);
                std::swap_ranges(top, top + static_cast<std::ptrdiff_t>(rowBytes), bottom);
            }
        };
        // A middle row left over (an odd height) is its own mirror.
        for (unsigned first = 0, end = pictureSize.y; end - first >= 2;) {
            const unsigned rows = std::min(stripRows, (end - first) / 2);
            const GLint lowRow = static_cast<GLint>(first);
            const GLint highRow = static_cast<GLint>(end - rows);
            const GLsizei count = static_cast<GLsizei>(rows);
            glReadPixels(0, lowRow, width, count, GL_BGRA, GL_UNSIGNED_BYTE, low.data());
            glReadPixels(0, highRow, width, count, GL_BGRA, GL_UNSIGNED_BYTE, high.data());
            upsideDown(low, rows);
            upsideDown(high, rows);
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, highRow, width, count, GL_BGRA, GL_UNSIGNED_BYTE, low.data());
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, lowRow, width, count, GL_BGRA, GL_UNSIGNED_BYTE, high.data());
            first += rows;
            end -= rows;
        }
    });
    if (!turned)
        return false;
    texture = picture.getTexture().getNativeHandle();
    size = picture.getSize();
    return true;
}

bool PictureBlit::drawOnto(sf::RenderTarget& target)
{
    if (texture == 0 || !target.setActive(true))
        return false;
    const FramebufferCalls& gl = calls();
    const GLuint previousRead = boundFramebuffer(GL_READ_FRAMEBUFFER_BINDING);
    if (!bindSource()) {
        gl.bind(GL_READ_FRAMEBUFFER, previousRead);
        return false;
    }
    // Turned upside down again, onto the target's own rows.
    const GLint width = static_cast<GLint>(size.x);
    const GLint height = static_cast<GLint>(size.y);
    gl.blit(0, 0, width, height, 0, height, width, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    gl.bind(GL_READ_FRAMEBUFFER, previousRead);
    return true;
}

bool PictureBlit::bindSource()
{
    const FramebufferCalls& gl = calls();
    const sf::Uint64 context = sf::Context::getActiveContextId();
    if (framebuffer != 0 && framebufferContext == context) {
        gl.bind(GL_READ_FRAMEBUFFER, framebuffer);
        return true;
    }
    // One made in another context is left to it: it cannot be deleted from
    // here, and goes when that context does.
    framebuffer = framebufferOf(texture, GL_READ_FRAMEBUFFER);
    framebufferContext = context;
    return framebuffer != 0;
}

void PictureBlit::clear()
{
    if (texture == 0)
        return;
    ContextHold::TransientContextLock lock;
    if (framebuffer != 0 && framebufferContext == sf::Context::getActiveContextId())
        calls().remove(1, &framebuffer);
    texture = 0;
    framebuffer = 0;
    framebufferContext = 0;
    size = {};
}
