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

TEST(TmxNumbersTest, PropertyIntegers)
{
    struct IntCase {
        const char* text;
        bool ok;
        int expected;
    };
    const IntCase cases[] = {
        {"3", true, 3},
        {"  -12", true, -12},
        {"+8", true, 8},
        {"5 apples", true, 5},
        {"7.9", true, 7},
        {"2147483647", true, INT_MAX},
        {"-2147483648", true, INT_MIN},
        {"", false, 0},
        {"   ", false, 0},
        {"x1", false, 0},
        {"+-1", false, 0},
        {"-", false, 0},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
    };
    for (const auto& c : cases) {
        int value = -777;
        EXPECT_EQ(tmxToInt(c.text, value), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(value, c.ok ? c.expected : -777) << '"' << c.text << '"';
    }
}

TEST(TmxNumbersTest, PropertyFloats)
{
    struct FloatCase {
        const char* text;
        bool ok;
        float expected;
    };
    const FloatCase cases[] = {
        {"1.5", true, 1.5f},    {"  -0.25", true, -0.25f}, {"+2", true, 2.0f},       {".5", true, 0.5f},
        {"-.5", true, -0.5f},   {"3e2", true, 300.0f},     {"360deg", true, 360.0f}, {"1e", true, 1.0f},
        {"", false, 0.0f},      {"abc", false, 0.0f},      {"inf", false, 0.0f},     {"nan", false, 0.0f},
        {"-inf", false, 0.0f},  {".", false, 0.0f},        {"+-1", false, 0.0f},     {"1e39", false, 0.0f},
        {"-1e39", false, 0.0f},
    };
    for (const auto& c : cases) {
        float value = -777.0f;
        EXPECT_EQ(tmxToFloat(c.text, value), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(value, c.ok ? c.expected : -777.0f) << '"' << c.text << '"';
    }
}
}  // namespace
