/*
 * Picks the text and character size that let a key's name fit a given pixel width. The fit
 * measures the full name at falling sizes, then the short form, and ends on a fixed smallest size
 * when nothing fits. It keeps no state between calls; the name table is only read.
 */
#include "states/KeyCapText.hpp"

#include "core/InputNames.hpp"

#include <SFML/Graphics/Font.hpp>
#include <SFML/Graphics/Text.hpp>

#include <unordered_map>

namespace {

// Full names first at the larger sizes, so a short form is only used where
// the full name would be small to the point of being hard to read.
constexpr unsigned fullSizes[] = {20, 16, 13};
constexpr unsigned shortSizes[] = {16, 13, 11};
constexpr unsigned smallestSize = 9;

// Keys missing here fall back to the full name in shortName().
const std::unordered_map<sf::Keyboard::Key, const char*> shortNames = {
    {sf::Keyboard::Escape, "Esc"},    {sf::Keyboard::LControl, "LCtrl"}, {sf::Keyboard::RControl, "RCtrl"},
    {sf::Keyboard::LShift, "LShft"},  {sf::Keyboard::RShift, "RShft"},   {sf::Keyboard::LSystem, "LSys"},
    {sf::Keyboard::RSystem, "RSys"},  {sf::Keyboard::LBracket, "["},     {sf::Keyboard::RBracket, "]"},
    {sf::Keyboard::Semicolon, ";"},   {sf::Keyboard::Comma, ","},        {sf::Keyboard::Period, "."},
    {sf::Keyboard::Quote, "'"},       {sf::Keyboard::Slash, "/"},        {sf::Keyboard::Backslash, "\\"},
    {sf::Keyboard::Tilde, "~"},       {sf::Keyboard::Equal, "="},        {sf::Keyboard::Hyphen, "-"},
    {sf::Keyboard::Space, "Spc"},     {sf::Keyboard::Enter, "Enter"},    {sf::Keyboard::Backspace, "BkSp"},
    {sf::Keyboard::PageUp, "PgUp"},   {sf::Keyboard::PageDown, "PgDn"},  {sf::Keyboard::Insert, "Ins"},
    {sf::Keyboard::Delete, "Del"},    {sf::Keyboard::Add, "Num+"},       {sf::Keyboard::Subtract, "Num-"},
    {sf::Keyboard::Multiply, "Num*"}, {sf::Keyboard::Divide, "Num/"},    {sf::Keyboard::Numpad0, "Num0"},
    {sf::Keyboard::Numpad1, "Num1"},  {sf::Keyboard::Numpad2, "Num2"},   {sf::Keyboard::Numpad3, "Num3"},
    {sf::Keyboard::Numpad4, "Num4"},  {sf::Keyboard::Numpad5, "Num5"},   {sf::Keyboard::Numpad6, "Num6"},
    {sf::Keyboard::Numpad7, "Num7"},  {sf::Keyboard::Numpad8, "Num8"},   {sf::Keyboard::Numpad9, "Num9"},
};

float widthOf(const std::string& text, unsigned size, const sf::Font& font)
{
    const sf::Text probe(sf::String::fromUtf8(text.begin(), text.end()), font, size);
    const sf::FloatRect bounds = probe.getLocalBounds();
    // Glyphs start at bounds.left, not at zero, so the offset counts as used room: a left of 2 and
    // a width of 40 need 42 pixels.
    return bounds.left + bounds.width;
}

}  // namespace

std::string KeyCapText::fullName(sf::Keyboard::Key key)
{
    // The digit keys are consecutive in SFML's enum, so the distance from Num0 is the digit: Num7
    // gives '0' + 7, "7".
    if (key >= sf::Keyboard::Num0 && key <= sf::Keyboard::Num9)
        return std::string(1, static_cast<char>('0' + (key - sf::Keyboard::Num0)));
    return keyName(key);
}

std::string KeyCapText::shortName(sf::Keyboard::Key key)
{
    const auto found = shortNames.find(key);
    return found == shortNames.end() ? fullName(key) : found->second;
}

KeyCapText KeyCapText::fit(sf::Keyboard::Key key, float width, const sf::Font& font)
{
    const std::string full = fullName(key);
    for (const unsigned size : fullSizes) {
        if (widthOf(full, size, font) <= width)
            return {full, size};
    }
    const std::string brief = shortName(key);
    // A key with no short form repeats its full name here, so 11 is the only size not yet tried
    // for it.
    for (const unsigned size : shortSizes) {
        if (widthOf(brief, size, font) <= width)
            return {brief, size};
    }
    // Last resort, returned unmeasured: the text can still be wider than `width`.
    return {brief, smallestSize};
}
