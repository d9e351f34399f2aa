/*
 * Parses a coordinate or length: trims the text, strips a trailing percent sign and has strtof
 * read the rest, so " 12.5 % " becomes the fraction 0.125.
 */
#include "ui/Layout.hpp"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <iostream>

namespace ui {

// A null pointer counts as an empty string, which is reported and gives 0.
Layout::Layout(const char* text)
    : Layout(std::string(text ? text : ""))
{
}

Layout::Layout(const std::string& text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;

    bool relative = false;
    if (end > begin && text[end - 1] == '%') {
        relative = true;
        --end;
        while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])))
            --end;
    }

    const std::string number = text.substr(begin, end - begin);
    char* stop = nullptr;
    const float value = number.empty() ? 0.f : std::strtof(number.c_str(), &stop);
    // strtof must have used up the whole text, so "40px" is refused. It also reads "inf" and
    // "nan", which isfinite then rejects.
    if (number.empty() || stop != number.c_str() + number.size() || !std::isfinite(value)) {
        std::cerr << "ui::Layout: \"" << text << "\" is neither a number of pixels nor a percentage; using 0\n";
        return;
    }

    this->relative = relative;
    this->value = relative ? value / 100.f : value;
}

}  // namespace ui
