#pragma once

#include <SFML/Graphics/Color.hpp>
#include <SFML/System/Vector2.hpp>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace ui {
class BitmapButton;
class ButtonRenderer;
class Label;
}  // namespace ui

// The screens' shared widget looks.

// Makes every border and background colour of the button transparent in all
// eight states, so the button shows nothing but its image and hover image.
void styleButton(const std::shared_ptr<ui::BitmapButton>& button);
// A button drawn in colours: `face` and `frame` at rest, `litFace` and
// `litFrame` while the mouse is over it or it has the focus, pressed or not.
void colourButton(ui::ButtonRenderer& renderer, sf::Color face, sf::Color frame, sf::Color litFace, sf::Color litFrame);

// The size of a screen button, in scene pixels.
constexpr float screenButtonWidth = 194.f;
constexpr float screenButtonHeight = 96.f;

// A screen button: empty text, the named GUI textures as image and hover
// image, styled as above, of the size above at (x, y), running action when
// pressed.
std::shared_ptr<ui::BitmapButton> makeButton(const std::string& image, const std::string& hoverImage, float x, float y,
                                             std::function<void()> action);

// A line of text, centred both ways, on no background and without a border.
// Until it is given a size it is sized to its text, its left edge at its x.
std::shared_ptr<ui::Label> makeText(const std::string& text, unsigned size, sf::Color colour, bool bold = false);
// Gives `label` the scene's whole width at `y`, `height` tall, so its text
// stands in the middle of the screen; returns it.
std::shared_ptr<ui::Label> acrossScene(std::shared_ptr<ui::Label> label, float y, float height);
// A panel: a box of `fill` at `at`, framed by a 2-pixel `edge`.
std::shared_ptr<ui::Label> makePanel(sf::Vector2f at, sf::Vector2f size, sf::Color fill, sf::Color edge);
// The whole scene in one colour, under the widgets added after it.
std::shared_ptr<ui::Label> makeVeil(sf::Color colour);

// The pages a list of `count` items fills at `perPage` a page; at least one,
// the empty page that says the list is empty.
std::size_t pageCount(std::size_t count, std::size_t perPage);
// "Page 2 of 5", for a page counted from 0.
std::string pageOf(std::size_t page, std::size_t pages);
