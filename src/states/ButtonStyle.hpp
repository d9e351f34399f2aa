#pragma once

#include <memory>

namespace ui {
class BitmapButton;
}

// Makes every border and background colour of the button transparent in all
// eight states, so the button shows nothing but its image and hover image.
void styleButton(const std::shared_ptr<ui::BitmapButton>& button);
