#include "assets/tmx/TmxNumbers.hpp"

#include "assets/tmx/TmxMap.hpp"

#include <charconv>
#include <climits>
#include <system_error>

namespace {
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

const char* skipSpace(const char* p)
{
    while (isSpace(*p))
        ++p;
    return p;
}

// Reads sign and digits of [p, end) (end may be null for a zero-terminated
// text); the magnitude saturates just above the uint32 range so that no input
// can overflow.
void readSignedDigits(const char* p, const char* end, bool& negative, std::uint64_t& magnitude)
{
    constexpr std::uint64_t saturated = std::uint64_t{UINT32_MAX} + 1u;
    const auto more = [&] { return end ? p < end : *p != '\0'; };
    while (more() && isSpace(*p))
        ++p;
    negative = false;
    if (more() && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    magnitude = 0;
    for (; more() && isDigit(*p); ++p) {
        magnitude = magnitude * 10u + static_cast<std::uint64_t>(*p - '0');
        if (magnitude > saturated)
            magnitude = saturated;
    }
}
}  // namespace

int tmxAttributeInt(const char* text)
{
    bool negative = false;
    std::uint64_t magnitude = 0;
    readSignedDigits(text, nullptr, negative, magnitude);
    if (negative) {
        if (magnitude > std::uint64_t{INT_MAX} + 1u)
            return INT_MIN;
        return static_cast<int>(-static_cast<std::int64_t>(magnitude));
    }
    if (magnitude > std::uint64_t{INT_MAX})
        return INT_MAX;
    return static_cast<int>(magnitude);
}

bool tmxAttributeGid(const char* text, std::uint32_t& gid)
{
    return tmxAttributeGid(text, nullptr, gid);
}

bool tmxAttributeGid(const char* begin, const char* end, std::uint32_t& gid)
{
    bool negative = false;
    std::uint64_t magnitude = 0;
    readSignedDigits(begin, end, negative, magnitude);
    if ((negative && magnitude != 0) || magnitude > UINT32_MAX)
        return false;
    gid = static_cast<std::uint32_t>(magnitude);
    return true;
}

bool tmxToInt(const std::string& text, int& value)
{
    const char* p = skipSpace(text.c_str());
    if (*p == '+' && isDigit(p[1]))
        ++p;
    if (!isDigit(*p) && !(*p == '-' && isDigit(p[1])))
        return false;
    const char* end = text.c_str() + text.size();
    int result = 0;
    const auto [ptr, ec] = std::from_chars(p, end, result);
    (void)ptr;
    if (ec != std::errc())
        return false;
    value = result;
    return true;
}

bool tmxToFloat(const std::string& text, float& value)
{
    const char* p = skipSpace(text.c_str());
    const bool plus = *p == '+';
    if (plus)
        ++p;
    // Only plain decimal numbers: no "inf", "nan" or hexadecimal forms.
    const char* q = (*p == '-' && !plus) ? p + 1 : p;
    if (!isDigit(*q) && !(*q == '.' && isDigit(q[1])))
        return false;
    const char* end = text.c_str() + text.size();
    float result = 0.0f;
    const auto [ptr, ec] = std::from_chars(p, end, result, std::chars_format::general);
    (void)ptr;
    if (ec != std::errc())
        return false;
    value = result;
    return true;
}

bool tmxToColor(const std::string& text, TmxColor& color)
{
    std::size_t start = !text.empty() && text[0] == '#' ? 1 : 0;
    const std::size_t digits = text.size() - start;
    if (digits != 6 && digits != 8)
        return false;
    std::uint8_t channels[4] = {255, 0, 0, 0};  // a, r, g, b
    for (std::size_t i = 0; i < digits / 2; ++i) {
        unsigned value = 0;
        const char* first = text.data() + start + 2 * i;
        const auto [ptr, ec] = std::from_chars(first, first + 2, value, 16);
        if (ec != std::errc() || ptr != first + 2)
            return false;
        channels[digits == 8 ? i : i + 1] = static_cast<std::uint8_t>(value);
    }
    color = TmxColor{channels[1], channels[2], channels[3], channels[0]};
    return true;
}
