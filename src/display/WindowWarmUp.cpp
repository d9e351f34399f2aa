#include "display/WindowWarmUp.hpp"

#include "core/CodePages.hpp"

#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <SFML/Graphics/Vertex.hpp>
#include <SFML/OpenGL.hpp>

namespace {

// A side that is not a power of two, as the pictures' sides are: the driver
// builds other programs for textures whose sides are.
constexpr unsigned pictureSide = 3;
// Small, so the rasteriser is soon done with it: the scene's uploads on the
// loading thread wait for it meanwhile.
const sf::Vector2f drawnSize(64.f, 32.f);

void drawPicture(sf::RenderWindow& window, const sf::Texture& texture, sf::Vector2f corner)
{
    sf::Sprite sprite(texture);
    sprite.setPosition(corner);
    sprite.setScale(drawnSize.x / static_cast<float>(pictureSide), drawnSize.y / static_cast<float>(pictureSide));
    window.draw(sprite);
}

void drawKinds(sf::RenderWindow& window)
{
    if (!window.setActive(true))
        return;
    // Making the window loaded the driver and its compiler and ran their
    // set-up, most of the code they will ever run, once.
    CodePages::release();
    {
        const sf::View& view = window.getView();
        const sf::Vector2f corner = view.getCenter() - view.getSize() / 2.f;
        sf::Texture picture;
        sf::Texture smoothed;
        if (picture.create(pictureSide, pictureSide) && smoothed.create(pictureSide, pictureSide)) {
            smoothed.setSmooth(true);
            // The screens' pictures, then the GUI's buttons and images.
            drawPicture(window, picture, corner);
            drawPicture(window, smoothed, corner);
        }
        // The stars and effects (added) and the GUI's frames and boxes (blended).
        const sf::Vertex triangle[] = {sf::Vertex(corner), sf::Vertex(corner + sf::Vector2f(8.f, 0.f)),
                                       sf::Vertex(corner + sf::Vector2f(0.f, 8.f))};
        window.draw(triangle, 3, sf::Triangles, sf::RenderStates(sf::BlendAdd));
        window.draw(triangle, 3, sf::Triangles);
        window.clear(sf::Color::Black);
        // The work is done when the driver has run it, not when it was queued.
        glFinish();
    }
    window.setActive(false);
    // And the code that built the programs: the scene, still loading on the
    // other thread, grows the heap without it.
    CodePages::release();
}

}  // namespace

void WindowWarmUp::start(sf::RenderWindow& target)
{
    window = &target;
    window->setActive(false);
    drawing = std::async(std::launch::async, drawKinds, std::ref(target));
}

void WindowWarmUp::finish()
{
    if (!drawing.valid())
        return;
    drawing.get();
    window->setActive(true);
}
