#include "app/GuiContext.hpp"

#include "core/SettingsManager.hpp"

#include <SFML/Graphics/RenderWindow.hpp>

GuiContext* GuiContext::instance()
{
    static GuiContext context;
    return &context;
}

void GuiContext::createWindow(sf::RenderWindow& window, const SettingsManager& settings)
{
    const sf::Uint32 style = settings.fullscreen ? sf::Style::Fullscreen : sf::Style::Default;
    window.create(sf::VideoMode(settings.width, settings.height, 32), "Korvath", style, sf::ContextSettings());
    // A new window starts without a frame-rate limit; without this the game
    // would run unpaced after the options screen recreates it.
    window.setFramerateLimit(settings.fps);
}
