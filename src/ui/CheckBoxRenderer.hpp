#pragma once

#include "ui/Borders.hpp"
#include "ui/Texture.hpp"

#include <SFML/Graphics/Color.hpp>

#include <array>
#include <cstddef>
#include <memory>

namespace ui {

// Normal, Hover and Disabled, each unticked and ticked.
enum class CheckBoxState { Normal, Hover, Disabled, Checked, CheckedHover, CheckedDisabled };

constexpr std::size_t checkBoxStateCount = 6;

// Look of check boxes; one renderer can be shared by many boxes, which pick
// up changes on their next draw. Without textures a box is a white square
// with a dark frame and a drawn tick. A texture replaces the face for its
// state (and the drawn tick): it is stretched over the box between the
// background and the frame.
class CheckBoxRenderer {
public:
    CheckBoxRenderer();

    void setTextureUnchecked(std::shared_ptr<Texture> texture);
    void setTextureChecked(std::shared_ptr<Texture> texture);
    const std::shared_ptr<Texture>& getTextureUnchecked() const { return unchecked; }
    const std::shared_ptr<Texture>& getTextureChecked() const { return checked; }

    void setBackgroundColor(CheckBoxState state, sf::Color color);
    void setBorderColor(CheckBoxState state, sf::Color color);
    sf::Color getBackgroundColor(CheckBoxState state) const { return background[index(state)]; }
    sf::Color getBorderColor(CheckBoxState state) const { return border[index(state)]; }

    void setBackgroundColor(sf::Color color) { setBackgroundColor(CheckBoxState::Normal, color); }
    void setBackgroundColorHover(sf::Color color) { setBackgroundColor(CheckBoxState::Hover, color); }
    void setBackgroundColorDisabled(sf::Color color) { setBackgroundColor(CheckBoxState::Disabled, color); }
    void setBackgroundColorChecked(sf::Color color) { setBackgroundColor(CheckBoxState::Checked, color); }
    void setBackgroundColorCheckedHover(sf::Color color) { setBackgroundColor(CheckBoxState::CheckedHover, color); }
    void setBackgroundColorCheckedDisabled(sf::Color color)
    {
        setBackgroundColor(CheckBoxState::CheckedDisabled, color);
    }

    void setBorderColor(sf::Color color) { setBorderColor(CheckBoxState::Normal, color); }
    void setBorderColorHover(sf::Color color) { setBorderColor(CheckBoxState::Hover, color); }
    void setBorderColorDisabled(sf::Color color) { setBorderColor(CheckBoxState::Disabled, color); }
    void setBorderColorChecked(sf::Color color) { setBorderColor(CheckBoxState::Checked, color); }
    void setBorderColorCheckedHover(sf::Color color) { setBorderColor(CheckBoxState::CheckedHover, color); }
    void setBorderColorCheckedDisabled(sf::Color color) { setBorderColor(CheckBoxState::CheckedDisabled, color); }

    // Colour of the drawn tick (used only without a ticked texture).
    void setCheckColor(sf::Color color);
    sf::Color getCheckColor() const { return checkColor; }

    // Pixels; default 1.
    void setBorders(const Borders& borders);
    const Borders& getBorders() const { return borders; }

    unsigned getVersion() const { return version; }

private:
    static std::size_t index(CheckBoxState state) { return static_cast<std::size_t>(state); }

    std::shared_ptr<Texture> unchecked;
    std::shared_ptr<Texture> checked;
    std::array<sf::Color, checkBoxStateCount> background;
    std::array<sf::Color, checkBoxStateCount> border;
    sf::Color checkColor{40, 40, 40};
    Borders borders{1.f};
    unsigned version = 0;
};

}  // namespace ui
