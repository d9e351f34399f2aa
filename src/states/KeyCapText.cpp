#include "states/KeyCapText.hpp"

#include "core/InputNames.hpp"

#include <SFML/Graphics/Font.hpp>
#include <SFML/Graphics/Text.hpp>

#include <iterator>
#include <unordered_map>

namespace {

// The sizes tried for the caps, largest first; the last is used whatever fits.
constexpr unsigned sizes[] = {20, 18, 16, 15, 14, 13, 12, 11};

// Short forms for every key whose name is wider than the caps' size allows,
// chosen so that size stays readable at small window sizes.
const std::unordered_map<sf::Keyboard::Key, const char*> shortNames = {
    {sf::Keyboard::Escape, "Esc"},     {sf::Keyboard::LControl, "LCtrl"}, {sf::Keyboard::RControl, "RCtrl"},
    {sf::Keyboard::LShift, "LShf"},    {sf::Keyboard::RShift, "RShf"},    {sf::Keyboard::LSystem, "LSys"},
    {sf::Keyboard::RSystem, "RSys"},   {sf::Keyboard::Menu, "Mnu"},       {sf::Keyboard::LBracket, "["},
    {sf::Keyboard::RBracket, "]"},     {sf::Keyboard::Semicolon, ";"},    {sf::Keyboard::Comma, ","},
    {sf::Keyboard::Period, "."},       {sf::Keyboard::Quote, "'"},        {sf::Keyboard::Slash, "/"},
    {sf::Keyboard::Backslash, "\\"},   {sf::Keyboard::Tilde, "~"},        {sf::Keyboard::Equal, "="},
    {sf::Keyboard::Hyphen, "-"},       {sf::Keyboard::Space, "Spc"},      {sf::Keyboard::Enter, "Ent"},
    {sf::Keyboard::Backspace, "BkSp"}, {sf::Keyboard::PageUp, "PgUp"},    {sf::Keyboard::PageDown, "PgDn"},
    {sf::Keyboard::Home, "Hom"},       {sf::Keyboard::Insert, "Ins"},     {sf::Keyboard::Delete, "Del"},
    {sf::Keyboard::Add, "Np+"},        {sf::Keyboard::Subtract, "Np-"},   {sf::Keyboard::Multiply, "Np*"},
    {sf::Keyboard::Divide, "Np/"},     {sf::Keyboard::Left, "Lt"},        {sf::Keyboard::Right, "Rt"},
    {sf::Keyboard::Down, "Dn"},        {sf::Keyboard::Numpad0, "Np0"},    {sf::Keyboard::Numpad1, "Np1"},
    {sf::Keyboard::Numpad2, "Np2"},    {sf::Keyboard::Numpad3, "Np3"},    {sf::Keyboard::Numpad4, "Np4"},
    {sf::Keyboard::Numpad5, "Np5"},    {sf::Keyboard::Numpad6, "Np6"},    {sf::Keyboard::Numpad7, "Np7"},
    {sf::Keyboard::Numpad8, "Np8"},    {sf::Keyboard::Numpad9, "Np9"},    {sf::Keyboard::Pause, "Paus"},
};

float widthOf(const std::string& text, unsigned size, const sf::Font& font)
{
    const sf::Text probe(sf::String::fromUtf8(text.begin(), text.end()), font, size);
    const sf::FloatRect bounds = probe.getLocalBounds();
    return bounds.left + bounds.width;
}

bool everyCapFits(unsigned size, float width, const sf::Font& font)
{
    for (int key = 0; key < sf::Keyboard::KeyCount; ++key) {
        if (widthOf(KeyCapText::of(static_cast<sf::Keyboard::Key>(key)), size, font) > width)
            return false;
    }
    return true;
}

}  // namespace

std::string KeyCapText::of(sf::Keyboard::Key key)
{
    if (key >= sf::Keyboard::Num0 && key <= sf::Keyboard::Num9)
        return std::string(1, static_cast<char>('0' + (key - sf::Keyboard::Num0)));
    const auto found = shortNames.find(key);
    return found == shortNames.end() ? keyName(key) : found->second;
}

unsigned KeyCapText::sizeFor(float width, const sf::Font& font)
{
    for (const unsigned size : sizes) {
        if (everyCapFits(size, width, font))
            return size;
    }
    return sizes[std::size(sizes) - 1];
}
