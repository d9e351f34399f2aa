#include "render/PictureBlit.hpp"

#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <SFML/OpenGL.hpp>
#include <SFML/Window/Context.hpp>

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

}  // namespace

PictureBlit::~PictureBlit()
{
    clear();
}

bool PictureBlit::take(const sf::Texture& picture)
{
    clear();
    if (!hold)
        hold = std::make_unique<ContextHold>();
    ContextHold::TransientContextLock lock;
    const FramebufferCalls& gl = calls();
    const sf::Vector2u pictureSize = picture.getSize();
    if (!gl.available || pictureSize.x == 0 || pictureSize.y == 0)
        return false;

    // Errors left by earlier calls would be taken for this copy's.
    while (glGetError() != GL_NO_ERROR) { }
    // Raw OpenGL under SFML's feet: every binding touched is put back, so
    // SFML's record of the state stays true.
    GLint previousTexture = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);
    const GLuint previousRead = boundFramebuffer(GL_READ_FRAMEBUFFER_BINDING);
    const GLuint previousDraw = boundFramebuffer(GL_DRAW_FRAMEBUFFER_BINDING);

    GLuint copy = 0;
    glGenTextures(1, &copy);
    glBindTexture(GL_TEXTURE_2D, copy);
    // Given as BGRA, the driver keeps it in the byte order of an X window's
    // pixels; the texture holds the same colours either way.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, static_cast<GLsizei>(pictureSize.x), static_cast<GLsizei>(pictureSize.y), 0,
                 GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previousTexture));

    const GLuint from = framebufferOf(picture.getNativeHandle(), GL_READ_FRAMEBUFFER);
    const GLuint to = framebufferOf(copy, GL_DRAW_FRAMEBUFFER);
    const GLint width = static_cast<GLint>(pictureSize.x);
    const GLint height = static_cast<GLint>(pictureSize.y);
    if (from != 0 && to != 0) {
        // Turned upside down: the top row first.
        gl.blit(0, 0, width, height, 0, height, width, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    gl.bind(GL_READ_FRAMEBUFFER, previousRead);
    gl.bind(GL_DRAW_FRAMEBUFFER, previousDraw);
    if (from != 0)
        gl.remove(1, &from);
    if (to != 0)
        gl.remove(1, &to);
    if (from == 0 || to == 0 || glGetError() != GL_NO_ERROR) {
        glDeleteTextures(1, &copy);
        return false;
    }
    texture = copy;
    size = pictureSize;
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
    const GLuint name = texture;
    glDeleteTextures(1, &name);
    texture = 0;
    framebuffer = 0;
    framebufferContext = 0;
    size = {};
}
