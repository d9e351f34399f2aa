#include "assets/tmx/TmxNumbers.hpp"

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
