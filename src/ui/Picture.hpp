#pragma once

#include "ui/Texture.hpp"
#include "ui/Widget.hpp"

#include <SFML/Graphics/Sprite.hpp>

#include <memory>

namespace ui {

// A texture stretched over the widget. Until setSize is called the picture
// has the texture's size. Without a loaded texture it shows nothing.
// Pictures let the mouse through to the widgets below.
class Picture : public Widget {
public:
    using Ptr = std::shared_ptr<Picture>;

    static Ptr create(std::shared_ptr<Texture> texture = nullptr);

    void setTexture(std::shared_ptr<Texture> texture);
    const std::shared_ptr<Texture>& getTexture() const { return texture; }

    // Multiplies the texture's colours; white (the default) shows it as it is.
    void setColor(sf::Color color) { sprite.setColor(color); }
    sf::Color getColor() const { return sprite.getColor(); }

    void draw(sf::RenderTarget& target, sf::RenderStates states) override;

protected:
    Picture();
    void sizeChanged() override { dirty = true; }

private:
    std::shared_ptr<Texture> texture;
    sf::Sprite sprite;
    bool dirty = true;
};

}  // namespace ui
