#pragma once

#include "ui/Borders.hpp"

#include <SFML/Graphics/Color.hpp>

#include <array>
#include <cstddef>

namespace ui {

// Look of a button in each state. "Down" states last while the left button,
// pressed on the button, is held: DownHover with the mouse still over it (the
// pressed look), DownFocused (or Down, for a button that lost the focus) once
// the mouse has been dragged off. Otherwise the first that applies of
// Disabled, Hover, Focused, Normal. Disabling a button ends its press, so
// DownDisabled is only there to be styled alike with the others.
enum class ButtonState { Normal, Hover, Down, Disabled, Focused, DownHover, DownDisabled, DownFocused };

constexpr std::size_t buttonStateCount = 8;

// Every state, in the enum's order, for styling a button alike in all of them.
constexpr ButtonState allButtonStates[] = {
    ButtonState::Normal,  ButtonState::Hover,     ButtonState::Down,         ButtonState::Disabled,
    ButtonState::Focused, ButtonState::DownHover, ButtonState::DownDisabled, ButtonState::DownFocused,
};
static_assert(sizeof allButtonStates / sizeof allButtonStates[0] == buttonStateCount, "a state is missing");

// Background and border colours per state, border widths and text colour.
// Defaults look like an ordinary toolkit's button: grey face, dark frame.
// A renderer may be shared by several buttons; they pick up changes on their next draw.
class ButtonRenderer {
public:
    ButtonRenderer();

    void setBackgroundColor(ButtonState state, sf::Color color);
    void setBorderColor(ButtonState state, sf::Color color);
    sf::Color getBackgroundColor(ButtonState state) const { return background[index(state)]; }
    sf::Color getBorderColor(ButtonState state) const { return border[index(state)]; }

    void setBackgroundColor(sf::Color color) { setBackgroundColor(ButtonState::Normal, color); }
    void setBackgroundColorHover(sf::Color color) { setBackgroundColor(ButtonState::Hover, color); }
    void setBackgroundColorDown(sf::Color color) { setBackgroundColor(ButtonState::Down, color); }
    void setBackgroundColorDisabled(sf::Color color) { setBackgroundColor(ButtonState::Disabled, color); }
    void setBackgroundColorFocused(sf::Color color) { setBackgroundColor(ButtonState::Focused, color); }
    void setBackgroundColorDownHover(sf::Color color) { setBackgroundColor(ButtonState::DownHover, color); }
    void setBackgroundColorDownDisabled(sf::Color color) { setBackgroundColor(ButtonState::DownDisabled, color); }
    void setBackgroundColorDownFocused(sf::Color color) { setBackgroundColor(ButtonState::DownFocused, color); }

    void setBorderColor(sf::Color color) { setBorderColor(ButtonState::Normal, color); }
    void setBorderColorHover(sf::Color color) { setBorderColor(ButtonState::Hover, color); }
    void setBorderColorDown(sf::Color color) { setBorderColor(ButtonState::Down, color); }
    void setBorderColorDisabled(sf::Color color) { setBorderColor(ButtonState::Disabled, color); }
    void setBorderColorFocused(sf::Color color) { setBorderColor(ButtonState::Focused, color); }
    void setBorderColorDownHover(sf::Color color) { setBorderColor(ButtonState::DownHover, color); }
    void setBorderColorDownDisabled(sf::Color color) { setBorderColor(ButtonState::DownDisabled, color); }
    void setBorderColorDownFocused(sf::Color color) { setBorderColor(ButtonState::DownFocused, color); }

    // Pixels; the frame is drawn inside the button's edges, over its image. Default 2.
    void setBorders(const Borders& borders);
    const Borders& getBorders() const { return borders; }

    void setTextColor(sf::Color color);
    sf::Color getTextColor() const { return textColor; }

    // Changes with every setter, so widgets can tell when to rebuild.
    unsigned getVersion() const { return version; }

private:
    static std::size_t index(ButtonState state) { return static_cast<std::size_t>(state); }

    std::array<sf::Color, buttonStateCount> background;
    std::array<sf::Color, buttonStateCount> border;
    Borders borders{2.f};
    sf::Color textColor{0, 0, 0};
    unsigned version = 0;
};

}  // namespace ui
