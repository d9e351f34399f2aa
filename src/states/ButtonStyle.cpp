#include "states/ButtonStyle.hpp"

#include "ui/BitmapButton.hpp"
#include "ui/ButtonRenderer.hpp"

void styleButton(const std::shared_ptr<ui::BitmapButton>& button)
{
    const auto renderer = button->getRenderer();
    const ui::ButtonState states[] = {
        ui::ButtonState::Normal,      ui::ButtonState::Disabled,  ui::ButtonState::Down,
        ui::ButtonState::Focused,     ui::ButtonState::Hover,     ui::ButtonState::DownDisabled,
        ui::ButtonState::DownFocused, ui::ButtonState::DownHover,
    };
    for (const ui::ButtonState state : states) {
        renderer->setBorderColor(state, sf::Color::Transparent);
        renderer->setBackgroundColor(state, sf::Color::Transparent);
    }
}
