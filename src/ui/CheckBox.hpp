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
// it toggles it. Default size 24 x 24.
class CheckBox : public Widget {
public:
    using Ptr = std::shared_ptr<CheckBox>;

    static Ptr create();

    // Fires onChange when the state actually changes.
    void setChecked(bool checked);
    bool isChecked() const { return m_checked; }

    // Boxes may share one renderer; setRenderer(nullptr) is ignored.
    const std::shared_ptr<CheckBoxRenderer>& getRenderer() const { return m_renderer; }
    void setRenderer(std::shared_ptr<CheckBoxRenderer> renderer);

    CheckBoxState getState() const;

    // Every change of the state, by the user or by setChecked; receives the new state.
    std::function<void(bool)> onChange;

    void draw(sf::RenderTarget& target, sf::RenderStates states) override;
    void leftMouseReleased(sf::Vector2f pos) override;

protected:
    CheckBox();
    void sizeChanged() override { m_dirty = true; }

private:
    void rebuild();

    bool m_checked = false;
    std::shared_ptr<CheckBoxRenderer> m_renderer = std::make_shared<CheckBoxRenderer>();

    // Drawing cache.
    BoxShape m_box;
    sf::Sprite m_uncheckedSprite;
    sf::Sprite m_checkedSprite;
    std::array<sf::Vertex, 12> m_tick;
    bool m_dirty = true;
    unsigned m_rendererVersion = 0;
    CheckBoxState m_shownState = CheckBoxState::Normal;
};

}  // namespace ui
