/*
 * Builds the widgets that the screens share: image buttons, text labels, framed panels and
 * full-scene veils, along with the page arithmetic for long lists. Each maker returns a new widget
 * that belongs to no GUI yet; the screen adds it and may still move or restyle it first. The image
 * buttons pass through styleButton, which is colourButton with nothing but transparent colours, so
 * both kinds of button share one loop over the states.
 */
#include "states/ButtonStyle.hpp"

#include "assets/AssetManager.hpp"
#include "core/SceneSize.hpp"
#include "ui/BitmapButton.hpp"
#include "ui/ButtonRenderer.hpp"
#include "ui/Label.hpp"
#include "ui/LabelRenderer.hpp"

#include <utility>

void styleButton(const std::shared_ptr<ui::BitmapButton>& button)
{
    colourButton(*button->getRenderer(), sf::Color::Transparent, sf::Color::Transparent, sf::Color::Transparent,
                 sf::Color::Transparent);
}

void colourButton(ui::ButtonRenderer& renderer, sf::Color face, sf::Color frame, sf::Color litFace, sf::Color litFrame)
{
    for (const ui::ButtonState state : ui::allButtonStates) {
        // A state that is pressed without hover or focus keeps the resting colours, so the light
        // follows the mouse and the focus, not the press.
        const bool lit = state == ui::ButtonState::Hover || state == ui::ButtonState::Focused
            || state == ui::ButtonState::DownHover || state == ui::ButtonState::DownFocused;
        renderer.setBackgroundColor(state, lit ? litFace : face);
        renderer.setBorderColor(state, lit ? litFrame : frame);
    }
}

std::shared_ptr<ui::BitmapButton> makeButton(const std::string& image, const std::string& hoverImage, float x, float y,
                                             std::function<void()> action)
{
    AssetManager* assets = AssetManager::instance();
    auto button = ui::BitmapButton::create("");
    button->setImage(assets->getGuiTexture(image));
    button->setHoverImage(assets->getGuiTexture(hoverImage));
    styleButton(button);
    button->setPosition(x, y);
    button->setSize(screenButtonWidth, screenButtonHeight);
    button->onPress = std::move(action);
    return button;
}

std::shared_ptr<ui::Label> makeText(const std::string& text, unsigned size, sf::Color colour, bool bold)
{
    auto label = ui::Label::create(text);
    label->getRenderer()->setBackgroundColor(sf::Color::Transparent);
    label->getRenderer()->setBorderColor(sf::Color::Transparent);
    label->setTextSize(size);
    label->setTextColor(colour);
    label->setBold(bold);
    label->setHorizontalAlignment(ui::Label::HorizontalAlignment::Center);
    label->setVerticalAlignment(ui::Label::VerticalAlignment::Center);
    return label;
}

// Changes the label it is given and hands the same one back, so calls can be nested inside
// gui->add. It sets both alignments again, which overrides any the label had before.
std::shared_ptr<ui::Label> acrossScene(std::shared_ptr<ui::Label> label, float y, float height)
{
    label->setSize(sceneWidth, height);
    label->setPosition(0.f, y);
    label->setHorizontalAlignment(ui::Label::HorizontalAlignment::Center);
    label->setVerticalAlignment(ui::Label::VerticalAlignment::Center);
    return label;
}

std::shared_ptr<ui::Label> makePanel(sf::Vector2f at, sf::Vector2f size, sf::Color fill, sf::Color edge)
{
    auto panel = ui::Label::create();
    panel->setPosition(at);
    panel->setSize(size);
    panel->getRenderer()->setBackgroundColor(fill);
    panel->getRenderer()->setBorderColor(edge);
    panel->getRenderer()->setBorders(ui::Borders(2.f));
    return panel;
}

std::shared_ptr<ui::Label> makeVeil(sf::Color colour)
{
    auto veil = ui::Label::create();
    // No position is set, so the veil relies on a new label starting at the scene's top left
    // corner.
    veil->setSize(sceneWidth, sceneHeight);
    veil->getRenderer()->setBackgroundColor(colour);
    veil->getRenderer()->setBorderColor(sf::Color::Transparent);
    return veil;
}

std::size_t pageCount(std::size_t count, std::size_t perPage)
{
    // Rounds up: 11 items at 5 a page give (11 + 4) / 5 = 3, while 10 give 14 / 5 = 2. perPage
    // must not be 0 once there are items.
    return count == 0 ? 1 : (count + perPage - 1) / perPage;
}

std::string pageOf(std::size_t page, std::size_t pages)
{
    return "Page " + std::to_string(page + 1) + " of " + std::to_string(pages);
}
