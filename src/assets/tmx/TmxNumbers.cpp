/*
 * Turns attribute and property text into integers, gids, doubles, floats and colours. The two
 * attribute readers, for ints and for gids, share one digit scanner that stops at the first
 * character it does not know, and differ in what they do with the sign and with values out of
 * range. The property reader is strict instead: it judges the whole text and reports why it
 * refused it, and the float reader is a thin layer over it. Results reach the caller's variable
 * only on success, except that the int reader returns its value directly.
 */
#include "assets/tmx/TmxNumbers.hpp"

#include "assets/tmx/TmxMap.hpp"

#include <charconv>
#include <climits>
#include <limits>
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

// Needs zero-terminated text: the terminator is not a space, so the loop ends there.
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
    // This is 4294967296, one above the largest gid, so a saturated magnitude still differs from a
    // valid 4294967295 and the gid reader can refuse it.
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
        // Negated in 64 bits because 2147483648, the magnitude of INT_MIN, does not fit an int.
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
    // "-0" passes as gid 0, while "-1" is refused.
    if ((negative && magnitude != 0) || magnitude > UINT32_MAX)
        return false;
    gid = static_cast<std::uint32_t>(magnitude);
    return true;
}

TmxNumber tmxReadNumber(const std::string& text, double low, double high, bool whole, double& value)
{
    const char* p = skipSpace(text.c_str());
    const char* const end = text.c_str() + text.size();
    const char* q = p;
    if (*q == '+' || *q == '-')
        ++q;
    // Only plain decimal numbers: no "inf", "nan" or hexadecimal forms.
    if (!isDigit(*q) && !(*q == '.' && isDigit(q[1])))
        return TmxNumber::NotANumber;
    double result = 0.0;
    // The sign was stepped over above because from_chars does not accept a leading plus.
    const auto [rest, ec] = std::from_chars(q, end, result, std::chars_format::general);
    if (ec == std::errc::invalid_argument)
        return TmxNumber::NotANumber;
    if (skipSpace(rest) != end)
        return TmxNumber::NotANumber;
    if (ec == std::errc::result_out_of_range) {
        // Beyond every double, or (with a negative exponent) so small that
        // it is zero.
        const char* exponent = q;
        while (exponent < rest && *exponent != 'e' && *exponent != 'E')
            ++exponent;
        // "1e-400" goes on as 0, while "1e400" is refused here.
        if (exponent + 1 >= rest || exponent[1] != '-')
            return TmxNumber::OutOfRange;
        result = 0.0;
    }
    if (*p == '-')
        result = -result;
    if (!(result >= low && result <= high))
        return TmxNumber::OutOfRange;
    if (whole && result != static_cast<double>(static_cast<long long>(result)))
        return TmxNumber::NotWhole;
    value = result;
    return TmxNumber::Ok;
}

bool tmxToFloat(const std::string& text, float& value)
{
    // With these limits the narrowing to float below cannot go out of range; "1e39" is refused.
    const double largest = static_cast<double>(std::numeric_limits<float>::max());
    double number = 0.0;
    if (tmxReadNumber(text, -largest, largest, false, number) != TmxNumber::Ok)
        return false;
    value = static_cast<float>(number);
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
        // Both characters must be consumed, so "0x" or "1g" fails after its first digit.
        const auto [ptr, ec] = std::from_chars(first, first + 2, value, 16);
        if (ec != std::errc() || ptr != first + 2)
            return false;
        // Six digits skip the alpha slot, which keeps 255: "#102030" gives r 16, g 32, b 48, a
        // 255. Eight digits fill alpha first.
        channels[digits == 8 ? i : i + 1] = static_cast<std::uint8_t>(value);
    }
    color = TmxColor{channels[1], channels[2], channels[3], channels[0]};
    return true;
}
