#pragma once

#include <functional>
#include <memory>
#include <string>

namespace ui {
class BitmapButton;
}

// Makes every border and background colour of the button transparent in all
// eight states, so the button shows nothing but its image and hover image.
void styleButton(const std::shared_ptr<ui::BitmapButton>& button);

// A screen button: empty text, the named GUI textures as image and hover
// image, styled as above, 194 x 96 at (x, y), running action when pressed.
std::shared_ptr<ui::BitmapButton> makeButton(const std::string& image, const std::string& hoverImage, float x, float y,
                                             std::function<void()> action);
