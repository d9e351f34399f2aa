#include "ui/Gui.hpp"

namespace ui {

Gui::Gui()
    : root(Group::create(0.f, 0.f))
{
}

Gui::Gui(sf::RenderTarget& target)
    : Gui()
{
    setTarget(target);
}

void Gui::setTarget(sf::RenderTarget& target)
{
    this->target = &target;
    updateSize();
}

bool Gui::handleEvent(const sf::Event& event)
{
    if (!target)
        return false;
    updateSize();

    // Keeps the root alive even if a callback replaces this Gui's contents.
    const Group::Ptr root = this->root;
    switch (event.type) {
    case sf::Event::MouseMoved: {
        const sf::Vector2f pos = mapPixel(event.mouseMove.x, event.mouseMove.y);
        const bool used = root->isMouseOnWidget(pos);
        root->mouseMoved(pos);
        return used;
    }
    case sf::Event::MouseButtonPressed: {
        if (event.mouseButton.button != sf::Mouse::Left)
            return false;
        const sf::Vector2f pos = mapPixel(event.mouseButton.x, event.mouseButton.y);
        const bool used = root->isMouseOnWidget(pos);
        root->leftMousePressed(pos);
        return used;
    }
    case sf::Event::MouseButtonReleased: {
        if (event.mouseButton.button != sf::Mouse::Left)
            return false;
        const sf::Vector2f pos = mapPixel(event.mouseButton.x, event.mouseButton.y);
        const bool used = root->isMouseOnWidget(pos);
        root->leftMouseReleased(pos);
        return used;
    }
    case sf::Event::MouseWheelScrolled: {
        if (event.mouseWheelScroll.wheel != sf::Mouse::VerticalWheel)
            return false;
        const sf::Vector2f pos = mapPixel(event.mouseWheelScroll.x, event.mouseWheelScroll.y);
        return root->mouseWheelScrolled(event.mouseWheelScroll.delta, pos);
    }
    case sf::Event::MouseLeft:
        root->mouseNoLongerOnWidget();
        return false;
    default:
        return false;
    }
}

void Gui::draw()
{
    if (!target)
        return;
    updateSize();
    const sf::View& view = target->getView();
    sf::RenderStates states;
    states.transform.translate(view.getCenter() - view.getSize() / 2.f);
    root->draw(*target, states);
}

void Gui::add(const Widget::Ptr& widget, const std::string& name)
{
    root->add(widget, name);
}

bool Gui::remove(const Widget::Ptr& widget)
{
    return root->remove(widget);
}

void Gui::removeAllWidgets()
{
    root->removeAllWidgets();
}

void Gui::updateSize()
{
    const sf::Vector2f viewSize = target->getView().getSize();
    if (viewSize != root->getSize())
        root->setSize(viewSize);
}

sf::Vector2f Gui::mapPixel(int x, int y) const
{
    // The root sits at the view's top-left corner.
    const sf::View& view = target->getView();
    const sf::Vector2f topLeft = view.getCenter() - view.getSize() / 2.f;
    return target->mapPixelToCoords({x, y}) - topLeft;
}

}  // namespace ui
