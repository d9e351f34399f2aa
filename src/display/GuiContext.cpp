#include "display/GuiContext.hpp"

#include "core/SettingsManager.hpp"
#include "display/Letterbox.hpp"

#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Window/VideoMode.hpp>

GuiContext* GuiContext::instance()
{
    static GuiContext context;
    return &context;
}

void GuiContext::createWindow(sf::RenderWindow& window, const SettingsManager& settings)
{
    if (settings.fullscreen) {
        // A fixed size would be refused or changed by screens without that mode.
        window.create(sf::VideoMode::getDesktopMode(), "Korvath", sf::Style::Fullscreen, sf::ContextSettings());
    } else {
        window.create(sf::VideoMode(settings.width, settings.height, 32), "Korvath", sf::Style::Default,
                      sf::ContextSettings());
        // SFML 2.5 centres a new window by the screen's width both ways, so
        // on a screen wider than tall its bottom hangs off the screen (a
        // 1920 x 1080 window on a 1920 x 1080 screen starts at y = 420).
        // Centred on the screen, its top left corner kept on it.
        const sf::VideoMode screen = sf::VideoMode::getDesktopMode();
        const auto centred = [](unsigned int room, unsigned int size) {
            return room > size ? static_cast<int>((room - size) / 2) : 0;
        };
        window.setPosition(
            {centred(screen.width, window.getSize().x), centred(screen.height, window.getSize().y)});
    }
    // A new window starts without a frame-rate limit; without this the game
    // would run unpaced after the options screen recreates it.
    window.setFramerateLimit(settings.fps);
    fitView(window);
}

void GuiContext::fitView(sf::RenderWindow& window)
{
    GuiContext& context = *instance();
    context.sceneView = letterboxView(window.getSize(), context.sceneSize);
    context.mapView = letterboxView(window.getSize(), context.mapSize);
    window.setView(context.sceneView);
}

void GuiContext::setMapSize(sf::Vector2f size)
{
    mapSize = size;
    if (window)
        mapView = letterboxView(window->getSize(), mapSize);
}

sf::Vector2f GuiContext::mapToScene(sf::Vector2f point) const
{
    // Through the window's normalised coordinates, so no pixel rounding comes in.
    const sf::Vector2f clip = mapView.getTransform().transformPoint(point);
    const sf::FloatRect from = mapView.getViewport();
    const sf::FloatRect to = sceneView.getViewport();
    const float x = from.left + (clip.x + 1.f) / 2.f * from.width;
    const float y = from.top + (1.f - clip.y) / 2.f * from.height;
    const sf::Vector2f back((x - to.left) / to.width * 2.f - 1.f, 1.f - (y - to.top) / to.height * 2.f);
    return sceneView.getInverseTransform().transformPoint(back);
}
