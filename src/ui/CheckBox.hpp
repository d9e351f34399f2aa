#pragma once

#include "ui/BoxShape.hpp"
#include "ui/CheckBoxRenderer.hpp"
#include "ui/Widget.hpp"

#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Vertex.hpp>

#include <array>
#include <functional>
#include <memory>

namespace ui {

// A box that is ticked or not; a left release over it after a left press on
// it toggles it, and so does activate(). It looks hovered while it has the
// focus. Default size 24 x 24.
class CheckBox : public Widget {
public:
    using Ptr = std::shared_ptr<CheckBox>;

    static Ptr create();

    // Fires onChange when the state actually changes.
    void setChecked(bool checked);
    bool isChecked() const { return checked; }

    // Boxes may share one renderer; setRenderer(nullptr) is ignored.
    const std::shared_ptr<CheckBoxRenderer>& getRenderer() const { return renderer; }
    void setRenderer(std::shared_ptr<CheckBoxRenderer> renderer);

    CheckBoxState getState() const;

    // Every change of the state, by the user or by setChecked; receives the new state.
    std::function<void(bool)> onChange;

    bool isFocusable() const override { return true; }
    bool activate() override;
    void draw(sf::RenderTarget& target, sf::RenderStates states) override;
    void leftMouseReleased(sf::Vector2f pos) override;

protected:
    CheckBox();
    void sizeChanged() override { dirty = true; }

private:
    void rebuild();

    bool checked = false;
    std::shared_ptr<CheckBoxRenderer> renderer = std::make_shared<CheckBoxRenderer>();

    // Drawing cache.
    BoxShape box;
    sf::Sprite uncheckedSprite;
    sf::Sprite checkedSprite;
    std::array<sf::Vertex, 12> tick;
    bool dirty = true;
    unsigned rendererVersion = 0;
    CheckBoxState shownState = CheckBoxState::Normal;
};

}  // namespace ui
