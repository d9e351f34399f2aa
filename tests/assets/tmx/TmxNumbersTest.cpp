/*
 * Pins down how numbers in a map's text are read, with one table of inputs for each of three
 * rules. Integer attributes are read leniently and clamped. Gids are read as 32 unsigned bits and
 * refused when they do not fit, and property numbers must be a complete decimal within a range the
 * caller gives.
 */
#include "assets/tmx/TmxNumbers.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

namespace {
struct AttributeCase {
    const char* text;
    int expected;
};

TEST(TmxNumbersTest, AttributeIntegersFollowTheMapRule)
{
    // Reading skips leading white space, takes a sign and digits, and stops at the first other
    // character, so -100.6 gives -100 and 0x10 gives 0. Without a digit right after the sign the
    // result is 0. Values past the int range stick at its ends.
    const AttributeCase cases[] = {
        {"42", 42},
        {"  \t\n 42", 42},
        {"+7", 7},
        {"-7", -7},
        {"100.6", 100},
        {"-100.6", -100},
        {"12px", 12},
        {"", 0},
        {"abc", 0},
        {"-", 0},
        {" - 5", 0},
        {"0x10", 0},
        {"2147483647", INT_MAX},
        {"2147483648", INT_MAX},
        {"99999999999999999999", INT_MAX},
        {"-2147483648", INT_MIN},
        {"-99999999999999999999", INT_MIN},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tmxAttributeInt(c.text), c.expected) << '"' << c.text << '"';
}

TEST(TmxNumbersTest, GidsAreReadAsUnsigned32BitValues)
{
    struct GidCase {
        const char* text;
        bool ok;
        std::uint32_t expected;
    };
    // 2147483649 does not fit an int, so a signed read that clamps would lose the top bit.
    // 4294967296 is one more than 32 bits hold and must be refused, not wrapped to 0. A minus sign
    // is accepted in front of 0 but not in front of 1.
    const GidCase cases[] = {
        {"0", true, 0u},
        {"17", true, 17u},
        {"2147483649", true, 0x80000001u},
        {"4294967295", true, 0xFFFFFFFFu},
        {"", true, 0u},
        {"-0", true, 0u},
        {"12.5", true, 12u},
        {"4294967296", false, 0u},
        {"99999999999999999999999", false, 0u},
        {"-1", false, 0u},
    };
    for (const auto& c : cases) {
        // A start value that no case expects, so a success that writes nothing fails the
        // comparison below.
        std::uint32_t gid = 12345u;
        EXPECT_EQ(tmxAttributeGid(c.text, gid), c.ok) << '"' << c.text << '"';
        if (c.ok) {
            EXPECT_EQ(gid, c.expected) << '"' << c.text << '"';
        }
    }
    // The range form stops at its end even when digits follow.
    const std::string text = "123456";
    std::uint32_t gid = 0;
    ASSERT_TRUE(tmxAttributeGid(text.data(), text.data() + 3, gid));
    EXPECT_EQ(gid, 123u);
}

TEST(TmxNumbersTest, PropertyNumbersArePlainDecimalsWithinTheirRange)
{
    struct NumberCase {
        const char* text;
        bool whole;
        TmxNumber result;
        double expected;  // for Ok
    };
    // Ranges -10 to 360 for fractions, 0 to 3 for whole numbers.
    const NumberCase cases[] = {
        {"1.5", false, TmxNumber::Ok, 1.5},
        {"  -0.25 ", false, TmxNumber::Ok, -0.25},
        {"+2", false, TmxNumber::Ok, 2.0},
        {".5", false, TmxNumber::Ok, 0.5},
        {"3e2", false, TmxNumber::Ok, 300.0},
        {"1e-400", false, TmxNumber::Ok, 0.0},
        {"3", true, TmxNumber::Ok, 3.0},
        {"2.0", true, TmxNumber::Ok, 2.0},
        {"1,5", false, TmxNumber::NotANumber, 0.0},
        {"0x10", false, TmxNumber::NotANumber, 0.0},
        {"360deg", false, TmxNumber::NotANumber, 0.0},
        {"1e", false, TmxNumber::NotANumber, 0.0},
        {"", false, TmxNumber::NotANumber, 0.0},
        {"inf", false, TmxNumber::NotANumber, 0.0},
        {"nan", false, TmxNumber::NotANumber, 0.0},
        {"+-1", false, TmxNumber::NotANumber, 0.0},
        {".", false, TmxNumber::NotANumber, 0.0},
        {"3e38", false, TmxNumber::OutOfRange, 0.0},
        {"1e400", false, TmxNumber::OutOfRange, 0.0},
        {"-1e400", false, TmxNumber::OutOfRange, 0.0},
        {"-10.5", false, TmxNumber::OutOfRange, 0.0},
        {"2147483648", true, TmxNumber::OutOfRange, 0.0},
        {"1e400", true, TmxNumber::OutOfRange, 0.0},
        {"-5", true, TmxNumber::OutOfRange, 0.0},
        {"1.5", true, TmxNumber::NotWhole, 0.0},
    };
    // Unlike an attribute, a property number may have no tail: "360deg" is refused where "12px"
    // above gives 12. 1e-400 is too small for a double and counts as 0, while 1e400 is too large
    // and is reported as out of range, not as malformed.
    for (const auto& c : cases) {
        // -777 lies outside both ranges, so it can only remain if nothing was written. Every
        // result but Ok must leave it in place.
        double value = -777.0;
        const double low = c.whole ? 0.0 : -10.0;
        const double high = c.whole ? 3.0 : 360.0;
        EXPECT_EQ(tmxReadNumber(c.text, low, high, c.whole, value), c.result) << '"' << c.text << '"';
        EXPECT_EQ(value, c.result == TmxNumber::Ok ? c.expected : -777.0) << '"' << c.text << '"';
    }
}
}  // namespace
