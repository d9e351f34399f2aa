#include "states/ButtonStyle.hpp"

#include "assets/AssetManager.hpp"
#include "ui/BitmapButton.hpp"
#include "ui/ButtonRenderer.hpp"

#include <utility>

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

std::shared_ptr<ui::BitmapButton> makeButton(const std::string& image, const std::string& hoverImage, float x, float y,
                                             std::function<void()> action)
{
    constexpr float buttonWidth = 194.f;
    constexpr float buttonHeight = 96.f;
    AssetManager* assets = AssetManager::instance();
    auto button = ui::BitmapButton::create("");
    button->setImage(assets->getGuiTexture(image));
    button->setHoverImage(assets->getGuiTexture(hoverImage));
    styleButton(button);
    button->setPosition(x, y);
    button->setSize(buttonWidth, buttonHeight);
    button->onPress = std::move(action);
    return button;
}
