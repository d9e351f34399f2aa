#include "gameplay/VectorMath.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

std::uint32_t bitsOf(float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

struct NormalizeCase {
    sf::Vector2f in;
    std::uint32_t x;  // expected bit patterns, worked out by hand with float arithmetic
    std::uint32_t y;
};

class Normalize : public ::testing::TestWithParam<NormalizeCase> { };

}  // namespace

TEST_P(Normalize, MatchesTheFastInverseSquareRootBitForBit)
{
    const NormalizeCase c = GetParam();
    const sf::Vector2f out = normalize(c.in);
    EXPECT_EQ(bitsOf(out.x), c.x) << out.x;
    EXPECT_EQ(bitsOf(out.y), c.y) << out.y;
}

INSTANTIATE_TEST_SUITE_P(
    Vectors, Normalize,
    ::testing::Values(NormalizeCase{{3.f, 4.f}, 0x3F199999u, 0x3F4CCCCCu},  // 0.6, 0.8 one ulp low
                      NormalizeCase{{-3.f, -4.f}, 0xBF199999u, 0xBF4CCCCCu},
                      NormalizeCase{{1.f, 1.f}, 0x3F3504F4u, 0x3F3504F4u},  // squared length 2: scaled
                      NormalizeCase{{100.f, 0.f}, 0x3F800001u, 0x00000000u},
                      NormalizeCase{{1920.f, 1080.f}, 0x3F5F1F93u, 0x3EFB0386u},
                      NormalizeCase{{7.f, -2.f}, 0x3F76266Eu, 0xBE8CA83Fu},
                      NormalizeCase{{0.5f, 0.f}, bitsOf(0.5f), bitsOf(0.f)},  // below 2: unchanged
                      NormalizeCase{{1.f, 0.f}, bitsOf(1.f), bitsOf(0.f)},
                      NormalizeCase{{0.9f, -0.9f}, bitsOf(0.9f), bitsOf(-0.9f)},  // 1.62 truncates to 1
                      NormalizeCase{{0.f, 0.f}, bitsOf(0.f), bitsOf(0.f)}));

TEST(Normalize, LongVectorsComeOutAtUnitLength)
{
    for (const sf::Vector2f v : {sf::Vector2f(3.f, 4.f), sf::Vector2f(-1920.f, 1080.f), sf::Vector2f(0.f, 2.f)}) {
        const sf::Vector2f n = normalize(v);
        EXPECT_NEAR(n.x * n.x + n.y * n.y, 1.f, 1e-5f) << v.x << "," << v.y;
    }
    const sf::Vector2f n = normalize({3.f, 4.f});
    EXPECT_NEAR(n.x, 0.6f, 1e-6f);
    EXPECT_NEAR(n.y, 0.8f, 1e-6f);
}

struct RotateCase {
    sf::Vector2f in;
    float degrees;
    sf::Vector2f out;
};

class RotateDegrees : public ::testing::TestWithParam<RotateCase> { };

// Positive angles turn clockwise on screen (y points down).
TEST_P(RotateDegrees, TurnsClockwiseOnScreen)
{
    const RotateCase c = GetParam();
    const sf::Vector2f out = rotateDegrees(c.in, c.degrees);
    EXPECT_NEAR(out.x, c.out.x, 1e-5f);
    EXPECT_NEAR(out.y, c.out.y, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Angles, RotateDegrees,
                         ::testing::Values(RotateCase{{0.f, 1.f}, 90.f, {-1.f, 0.f}},
                                           RotateCase{{1.f, 0.f}, 90.f, {0.f, 1.f}},
                                           RotateCase{{1.f, 0.f}, -90.f, {0.f, -1.f}},
                                           RotateCase{{0.f, -1.f}, 180.f, {0.f, 1.f}},
                                           RotateCase{{2.f, 0.f}, 45.f, {1.41421356f, 1.41421356f}},
                                           RotateCase{{0.f, 1.f}, 0.f, {0.f, 1.f}}));

TEST(RotateDegrees, UsesTheFiveDigitPi)
{
    // 180 degrees with pi as the float 3.14159 (3.1415901184) falls short of
    // a half turn by 2.5352e-6 rad.
    const sf::Vector2f out = rotateDegrees({1.f, 0.f}, 180.f);
    EXPECT_EQ(out.x, -1.f);
    EXPECT_NEAR(out.y, 2.5352e-6f, 1e-9f);
}

// The first edge a moving point reaches ends its time in the field, a
// standing point stays until the limit, and one already past an edge it is
// moving away from has no time left.
TEST(TimeInField, EndsAtTheFirstEdgeReachedOrAtTheLimit)
{
    const sf::Vector2f field(1000.f, 500.f);
    const struct {
        sf::Vector2f at;
        sf::Vector2f velocity;
        float limit;
        float expected;
    } cases[] = {
        {{100.f, 100.f}, {100.f, 0.f}, 60.f, 9.f},    // the right edge
        {{100.f, 100.f}, {-50.f, 0.f}, 60.f, 2.f},    // the left edge
        {{100.f, 100.f}, {100.f, 100.f}, 60.f, 4.f},  // the bottom edge first
        {{100.f, 100.f}, {0.f, -25.f}, 60.f, 4.f},    // the top edge
        {{100.f, 100.f}, {0.f, 0.f}, 60.f, 60.f},     // standing
        {{100.f, 100.f}, {100.f, 0.f}, 1.5f, 1.5f},   // stays past the limit
        {{1200.f, 100.f}, {100.f, 0.f}, 60.f, 0.f},   // beyond the edge it moves away from
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.velocity.x << ", " << c.velocity.y << " limit " << c.limit);
        EXPECT_FLOAT_EQ(timeInField(c.at, c.velocity, field, c.limit), c.expected);
    }
}
