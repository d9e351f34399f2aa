#pragma once

#include <string>
#include <type_traits>

namespace ui {

// One coordinate or length of a widget: either absolute pixels or a fraction
// of the parent's size. Strings ending in '%' are relative ("100%", "12.5%");
// other strings are read as pixels ("40"). A string that is neither resolves
// to 0 and writes one message naming it to stderr.
class Layout {
public:
    Layout() = default;

    template <typename T, std::enable_if_t<std::is_arithmetic_v<T>, int> = 0>
    Layout(T pixels)
        : value(static_cast<float>(pixels))
    {
    }

    Layout(const char* text);
    Layout(const std::string& text);

    // Pixels this layout stands for inside a parent of the given length.
    float resolve(float parentLength) const { return relative ? value * parentLength : value; }

    bool isRelative() const { return relative; }
    float getValue() const { return value; }  // pixels, or the fraction (1 = "100%")

private:
    float value = 0.f;
    bool relative = false;
};

}  // namespace ui
