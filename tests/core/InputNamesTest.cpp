/*
 * Checks the tables that tie SFML keys, gamepad buttons and sticks to their names, in both
 * directions for the keys and with the exact spelling required.
 */
#include "core/InputNames.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

TEST(InputNames, EveryKeyMapsToItsNameAndBack)
{
    EXPECT_EQ(keysByName.size(), 101u);
    EXPECT_EQ(keyNames.size(), 101u);
    // A round trip over all 101 names also proves that no two names share a key, since keyName()
    // can give back just one of them.
    for (const auto& [name, key] : keysByName)
        EXPECT_EQ(keyName(key), name);
    const std::pair<const char*, int> samples[] = {
        {"A", 0},      {"Z", 25},      {"Num0", 26},   {"Escape", 36}, {"W", 22},       {"Space", 57},
        {"Enter", 58}, {"Hyphen", 56}, {"Delete", 66}, {"Up", 73},     {"Numpad8", 83}, {"F1", 85},
        {"F15", 99},   {"Pause", 100}, {"Menu", 45},   {"Tab", 60},
    };
    for (const auto& [name, value] : samples)
        EXPECT_EQ(static_cast<int>(keysByName.at(name)), value) << name;
}

TEST(InputNames, OtherSpellingsHaveNoEntry)
{
    for (const char* alias : {"w", "space", "SPACE", "Return", "Dash", "Numpad 8", " W", "W "})
        EXPECT_EQ(keysByName.count(alias), 0u) << alias;
    // Unknown lies below the first key and KeyCount one past the last, so both ends are refused.
    EXPECT_THROW(keyName(sf::Keyboard::Unknown), std::out_of_range);
    EXPECT_THROW(keyName(sf::Keyboard::KeyCount), std::out_of_range);
}

TEST(InputNames, ButtonsAndSticksAreNamedAfterThemselves)
{
    EXPECT_EQ(buttonNames.size(), 10u);
    EXPECT_EQ(buttonNames.at(Button::X), "X");
    EXPECT_EQ(buttonNames.at(Button::LeftButton), "LeftButton");
    EXPECT_EQ(buttonNames.at(Button::RightStick), "RightStick");
    EXPECT_EQ(stickNames.at(Joystick::LeftStick), "LeftStick");
    EXPECT_EQ(stickNames.at(Joystick::RightStick), "RightStick");
}
