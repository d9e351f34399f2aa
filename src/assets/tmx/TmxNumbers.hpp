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

// How a property value compares with its range (tmxReadNumber).
enum class TmxNumber { Ok, NotANumber, NotWhole, OutOfRange };

// Property values: a plain decimal number (optional sign, digits, optional
// fraction and exponent) with nothing but white space around it, so "1,5",
// "0x10", "inf" and "nan" are NotANumber. A number beyond every double
// ("1e400") or outside [low, high] is OutOfRange; with `whole`, one with a
// fraction is NotWhole. `value` is set only for Ok.
TmxNumber tmxReadNumber(const std::string& text, double low, double high, bool whole, double& value);

// Attribute values such as opacity and offsets: tmxReadNumber over the whole
// float range. False (and value untouched) for anything else.
bool tmxToFloat(const std::string& text, float& value);

struct TmxColor;
// Colours as Tiled writes them: "#RRGGBB" or "#AARRGGBB", the "#" optional
// (an image's "trans" has none), hex digits in either case. False (and color
// untouched) for anything else.
bool tmxToColor(const std::string& text, TmxColor& color);
