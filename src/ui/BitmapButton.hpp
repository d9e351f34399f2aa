#pragma once

#include "ui/BoxShape.hpp"
#include "ui/ButtonRenderer.hpp"
#include "ui/Texture.hpp"
#include "ui/Widget.hpp"

#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Text.hpp>

#include <functional>
#include <memory>
#include <string>

namespace ui {

// A push button showing an image stretched over its whole area, the hover
// image instead while the mouse is over it or it has the focus, and an
// optional centred text.
// Background, image, text and frame are drawn in that order. Until setSize is
// called the button takes the image's size (or fits its text).
class BitmapButton : public Widget {
public:
    using Ptr = std::shared_ptr<BitmapButton>;

    static Ptr create(const std::string& text = "");

    void setText(const std::string& text);
    const std::string& getText() const { return string; }
    void setTextSize(unsigned size);
    unsigned getTextSize() const { return textSize; }
    void setTextBold(bool bold);
    bool isTextBold() const { return bold; }

    // Null or unloaded: no image. A hover image that is not loaded falls back to the image.
    void setImage(std::shared_ptr<Texture> texture);
    void setHoverImage(std::shared_ptr<Texture> texture);
    const std::shared_ptr<Texture>& getImage() const { return image; }
    const std::shared_ptr<Texture>& getHoverImage() const { return hoverImage; }

    // The renderer may be shared; setRenderer(nullptr) is ignored.
    const std::shared_ptr<ButtonRenderer>& getRenderer() const { return renderer; }
    void setRenderer(std::shared_ptr<ButtonRenderer> renderer);

    ButtonState getState() const;

    // Left release over the button after a left press on it, or activate().
    std::function<void()> onPress;

    bool isFocusable() const override { return true; }
    bool activate() override;
    void draw(sf::RenderTarget& target, sf::RenderStates states) override;
    void leftMouseReleased(sf::Vector2f pos) override;

protected:
    BitmapButton() = default;
    void sizeChanged() override { dirty = true; }

private:
    void updateAutoSize();
    const sf::Font* face() const;
    void rebuild();
    const Texture* shownImage() const;

    std::string string;
    unsigned textSize = 18;
    bool bold = false;
    std::shared_ptr<Texture> image;
    std::shared_ptr<Texture> hoverImage;
    std::shared_ptr<ButtonRenderer> renderer = std::make_shared<ButtonRenderer>();

    // Drawing cache, rebuilt only when something above changes.
    BoxShape box;
    sf::Sprite sprite;
    sf::Text text;
    bool hasText = false;
    bool dirty = true;
    unsigned rendererVersion = 0;
    unsigned fontGeneration = 0;
    ButtonState shownState = ButtonState::Normal;
    const Texture* drawnImage = nullptr;
};

}  // namespace ui
