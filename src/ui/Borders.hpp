#pragma once

namespace ui {

// Widths of the four sides of a frame (borders) or an inner margin (padding), in pixels.
struct Borders {
    Borders() = default;
    Borders(float all)
        : left(all)
        , top(all)
        , right(all)
        , bottom(all)
    {
    }
    Borders(float horizontal, float vertical)
        : left(horizontal)
        , top(vertical)
        , right(horizontal)
        , bottom(vertical)
    {
    }
    Borders(float l, float t, float r, float b)
        : left(l)
        , top(t)
        , right(r)
        , bottom(b)
    {
    }

    bool operator==(const Borders& other) const
    {
        return left == other.left && top == other.top && right == other.right && bottom == other.bottom;
    }
    bool operator!=(const Borders& other) const { return !(*this == other); }

    float left = 0.f;
    float top = 0.f;
    float right = 0.f;
    float bottom = 0.f;
};

}  // namespace ui
