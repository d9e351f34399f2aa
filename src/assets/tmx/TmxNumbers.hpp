#pragma once

#include <cstdint>
#include <string>

// Number readers shared by the map parser and the map loader.

// Map attribute rule: leading white space skipped, an optional sign, then the
// digits up to the first other character ("100.6" gives 100). No digits gives
// 0. Values beyond the int range are clamped to it.
int tmxAttributeInt(const char* text);

// Tile id rule: as tmxAttributeInt, but read as an unsigned 32-bit value so
// that gids with flip flags fit. False for a negative number or one above
// 4294967295; no digits gives 0.
bool tmxAttributeGid(const char* text, std::uint32_t& gid);
// The same for the characters [begin, end), which need not be zero-terminated.
bool tmxAttributeGid(const char* begin, const char* end, std::uint32_t& gid);

// Property values: a base-10 integer after optional leading white space;
// trailing characters are ignored. False (and value untouched) when no number
// starts the text or it does not fit an int.
bool tmxToInt(const std::string& text, int& value);

// Property values: a decimal number (digits, optional fraction and exponent)
// after optional leading white space; trailing characters are ignored. False
// (and value untouched) when no number starts the text, for "inf" and "nan",
// and when the value does not fit a float.
bool tmxToFloat(const std::string& text, float& value);

struct TmxColor;
// Colours as Tiled writes them: "#RRGGBB" or "#AARRGGBB", the "#" optional
// (an image's "trans" has none), hex digits in either case. False (and color
// untouched) for anything else.
bool tmxToColor(const std::string& text, TmxColor& color);
