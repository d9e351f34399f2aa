/*
 * Checks how map data becomes engine values: which tileset a global tile id belongs to, which
 * pixels of an image a tile covers, and how object properties turn into player handling, spawner
 * timing and the bullet-stopping flag. The tests are mostly tables: a loop feeds each row to one
 * static function of MapReader or MapLoader, and SCOPED_TRACE names the row that failed. The
 * readers return a bool and fill an output and an error text passed by reference. For that reason
 * the outputs are filled beforehand with values that no row expects, which shows whether a
 * function wrote them or left them alone.
 */
#include "scene/MapLoader.hpp"

#include "assets/MapReader.hpp"

#include <SFML/Graphics/Transform.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

// Sets just the two fields the lookup tests need; the rest keep the defaults of TmxTileset.
TmxTileset tileset(int firstGid, const char* name)
{
    TmxTileset result;
    result.firstGid = firstGid;
    result.name = name;
    return result;
}

}  // namespace

TEST(MapLoaderTileset, LastTilesetNotAboveTheGidIsUsed)
{
    // Each tileset covers the ids from its firstGid up to the one before the next firstGid, so
    // "floor" owns 1 to 64 and "walls" 65 to 128. The last one has no upper end, which is why
    // 100000 still gives "props".
    const std::vector<TmxTileset> tilesets = {tileset(1, "floor"), tileset(65, "walls"), tileset(129, "props")};
    struct Case {
        std::uint32_t gid;
        const char* name;  // nullptr: no tileset
    };
    // The rows sit on both sides of each boundary, where an off-by-one comparison would show. Gid
    // 0 lies below the first firstGid and so finds no tileset.
    const Case cases[] = {{1, "floor"},   {64, "floor"},     {65, "walls"}, {128, "walls"},
                          {129, "props"}, {100000, "props"}, {0, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gid);
        const TmxTileset* found = MapReader::findTileset(tilesets, c.gid);
        if (!c.name) {
            EXPECT_EQ(found, nullptr);
        } else {
            // ASSERT rather than EXPECT, since the next line reads through the pointer.
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(found->name, c.name);
        }
    }
}

TEST(MapLoaderTileset, ScanStopsAtTheFirstTilesetAboveTheGid)
{
    // Out of order: the scan stops at 100 and never sees the later 10.
    const std::vector<TmxTileset> tilesets = {tileset(1, "a"), tileset(100, "b"), tileset(10, "c")};
    EXPECT_EQ(MapReader::findTileset(tilesets, 50)->name, "a");
    // An id below the first tileset and an empty list both give nullptr, not the nearest tileset.
    EXPECT_EQ(MapReader::findTileset({tileset(5, "late")}, 3), nullptr);
    EXPECT_EQ(MapReader::findTileset({}, 3), nullptr);
}

TEST(MapLoaderTileRect, TilesAreCutRowByRow)
{
    struct Case {
        sf::Vector2u image;
        int margin;
        int spacing;
        std::uint32_t local;
        sf::IntRect expected;
    };
    // A local id splits into column = id % columns and row = id / columns, counted from 0. With
    // 256 / 32 = 8 columns, id 10 is column 2 of row 1, so its corner is at 64, 32. With a margin
    // and spacing each step is 32 + 1 pixels: id 9 is column 1 of row 1, at 2 + 33 = 35 on both
    // axes.
    const Case cases[] = {
        {{256, 64}, 0, 0, 10, {64, 32, 32, 32}},  // 8 columns
        {{256, 64}, 0, 0, 0, {0, 0, 32, 32}},
        {{256, 64}, 0, 0, 7, {224, 0, 32, 32}},
        {{256, 64}, 0, 0, 63, {224, 224, 32, 32}},  // beyond the image rows: cut as specified
        {{270, 64}, 0, 0, 8, {0, 32, 32, 32}},      // a partial column is not a column
        {{32, 32}, 0, 0, 5, {0, 160, 32, 32}},
        // 2 px margin, 1 px spacing: (268 - 4 + 1) / 33 = 8 columns
        {{268, 70}, 2, 1, 9, {35, 35, 32, 32}},
        {{268, 70}, 2, 1, 7, {233, 2, 32, 32}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.local);
        sf::IntRect rect;
        std::string error;
        // Stops at the first refused row, printing the reason, because the rectangle means nothing
        // after a failure.
        ASSERT_TRUE(MapLoader::tileRect(c.image, {32, 32}, c.margin, c.spacing, c.local, rect, error)) << error;
        EXPECT_EQ(rect, c.expected);
    }
}

TEST(MapLoaderTileRect, ImageWithoutAWholeTileIsRefused)
{
    struct Case {
        sf::Vector2u image;
        int margin;
        std::uint32_t local;
        const char* error;
    };
    // The margin counts on both sides: 40 - 2 * 8 leaves 24 pixels, less than one tile, although
    // the image itself is wider than 32. An image that is too small both ways is reported for its
    // width. In the last row the single column would put the tile at 268435455 * 32 pixels, far
    // more than an int can hold.
    const Case cases[] = {
        {{16, 64}, 0, 0, "16 x 64 pixel image is narrower than one tile of 32 pixels"},
        {{64, 16}, 0, 0, "64 x 16 pixel image is lower than one tile of 32 pixels"},
        {{0, 0}, 0, 0, "0 x 0 pixel image is narrower than one tile of 32 pixels"},
        {{40, 40}, 8, 0, "40 x 40 pixel image is narrower than one tile of 32 pixels"},
        {{32, 32}, 0, 0x0FFFFFFF, "tile 268435455 lies far outside the 32 x 32 pixel image"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        // Four distinct values that no cut would give, to prove that a refusal leaves the caller's
        // rectangle as it was.
        sf::IntRect rect(1, 2, 3, 4);
        std::string error;
        EXPECT_FALSE(MapLoader::tileRect(c.image, {32, 32}, c.margin, 0, c.local, rect, error));
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(rect, sf::IntRect(1, 2, 3, 4));
    }
}

namespace {

// Name and position matter even though the properties are what is tested: the error messages quote
// them so that a map maker can find the object.
TmxObject objectWith(const char* type, const char* name, int x, int y, std::vector<TmxProperty> properties)
{
    TmxObject object;
    object.name = name;
    object.type = type;
    object.x = x;
    object.y = y;
    object.properties = std::move(properties);
    return object;
}

TmxObject spawnerWith(std::vector<TmxProperty> properties)
{
    return objectWith("Spawner", "North", 485, 5, std::move(properties));
}

TmxObject playerWith(std::vector<TmxProperty> properties)
{
    return objectWith("Player", "Black", 832, 416, std::move(properties));
}

}  // namespace

// Without handling properties the ship keeps the force-and-damping feel; any
// of them turns tight handling on and the others keep their defaults. The
// limits themselves are allowed. Whatever the handling held before is
// overwritten.
TEST(MapLoaderPlayerHandling, AnyPropertyTurnsTightHandlingOnAndTheOthersKeepTheirDefaults)
{
    // The expected values stand in the order tight, topSpeed, acceleration, stopTime. The third
    // row gives StopTime 0 alone, so an explicit zero has to count as given and turn tight on, not
    // pass for a missing property.
    const struct {
        std::vector<TmxProperty> properties;
        PlayerHandling expected;
    } cases[] = {
        {{{"PlayerID", "0"}, {"Texture", "Player/black.png"}}, {false, 520.f, 0.08f, 0.06f}},
        {{{"TopSpeed", "600"}, {"Acceleration", "0.1"}, {"StopTime", "0.05"}}, {true, 600.f, 0.1f, 0.05f}},
        {{{"StopTime", "0"}}, {true, 520.f, 0.08f, 0.f}},
        {{{"TopSpeed", "50"}, {"Acceleration", "5"}}, {true, 50.f, 5.f, 0.06f}},
        {{{"TopSpeed", "5000"}}, {true, 5000.f, 0.08f, 0.06f}},
    };
    for (const auto& c : cases) {
        // Uses the first property as the label, so every row needs at least one.
        SCOPED_TRACE(c.properties.front().name + " " + c.properties.front().value);
        // The numbers differ from those of every row, and tight starts as true because the first
        // row expects false. A field the reader forgot to reset would keep its old value and fail.
        PlayerHandling handling{true, 7.f, 3.f, 4.f};
        std::string error;
        ASSERT_TRUE(MapReader::readPlayerHandling(playerWith(c.properties), handling, error)) << error;
        EXPECT_EQ(error, "");
        EXPECT_EQ(handling.tight, c.expected.tight);
        // Exact float comparison is intended: the text "0.1" has to give the same float as the
        // literal 0.1f.
        EXPECT_EQ(handling.topSpeed, c.expected.topSpeed);
        EXPECT_EQ(handling.acceleration, c.expected.acceleration);
        EXPECT_EQ(handling.stopTime, c.expected.stopTime);
    }
}

TEST(MapLoaderPlayerHandling, BadValuesAreRefusedNamingObjectPropertyValueAndRange)
{
    const std::string at = "player object \"Black\" at 832, 416 property ";
    // The start shared by all messages for unreadable text; each row adds the range of its own
    // property.
    const std::string notANumber = " is not a number; write a plain decimal number from ";
    const struct {
        TmxProperty property;
        std::string error;
    } cases[] = {
        {{"TopSpeed", "fast"}, at + "\"TopSpeed\" value \"fast\"" + notANumber + "50 to 5000 pixels per second"},
        {{"TopSpeed", "520px"}, at + "\"TopSpeed\" value \"520px\"" + notANumber + "50 to 5000 pixels per second"},
        {{"TopSpeed", "10"}, at + "\"TopSpeed\" value \"10\" is out of range: 50 to 5000 pixels per second"},
        {{"TopSpeed", "1e9"}, at + "\"TopSpeed\" value \"1e9\" is out of range: 50 to 5000 pixels per second"},
        {{"Acceleration", "-0.1"}, at + "\"Acceleration\" value \"-0.1\" is out of range: 0 to 5 seconds"},
        {{"Acceleration", "nan"}, at + "\"Acceleration\" value \"nan\"" + notANumber + "0 to 5 seconds"},
        {{"StopTime", "6"}, at + "\"StopTime\" value \"6\" is out of range: 0 to 5 seconds"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        PlayerHandling handling;
        // 7 lies below the smallest allowed speed of 50, so no accepted value could be mistaken
        // for it.
        handling.topSpeed = 7.f;
        std::string error;
        EXPECT_FALSE(MapReader::readPlayerHandling(playerWith({c.property}), handling, error));
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(handling.topSpeed, 7.f);  // untouched on failure
    }
}

// Without timing properties a spawner keeps the ten-second rhythm; those
// given are read, the floor defaulting to the interval, and any of them
// launches pooled bullets from rest. The limits themselves are allowed, and
// the floor may equal the interval. Whatever the timing held before is
// overwritten.
TEST(MapLoaderSpawnerTiming, PropertiesAreReadAndTheFloorDefaultsToTheInterval)
{
    // The expected values stand in the order shotInterval, minShotInterval, rampTime,
    // switchInterval, startDelay, launchFromRest. ShotInterval 2 alone gives 2 for both of the
    // first two, as the floor follows the interval that was read and not the default of 10.
    const struct {
        std::vector<TmxProperty> properties;
        SpawnerTiming expected;
    } cases[] = {
        {{{"FacingX", "0"}, {"Fullangle", "90"}}, {10.f, 10.f, 0.f, 10.f, 0.f, false}},
        {{{"ShotInterval", "1.5"},
          {"MinShotInterval", "0.35"},
          {"RampTime", "35"},
          {"SwitchInterval", "8"},
          {"StartDelay", "5"}},
         {1.5f, 0.35f, 35.f, 8.f, 5.f, true}},
        {{{"ShotInterval", "2"}}, {2.f, 2.f, 0.f, 10.f, 0.f, true}},
        {{{"ShotInterval", "0.1"}, {"MinShotInterval", "0.1"}, {"RampTime", "3600"}, {"StartDelay", "0"}},
         {0.1f, 0.1f, 3600.f, 10.f, 0.f, true}},
        {{{"ShotInterval", "600"}, {"SwitchInterval", "0.5"}}, {600.f, 600.f, 0.f, 0.5f, 0.f, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.properties.front().name + " " + c.properties.front().value);
        // Every number differs from the one each row expects, so a field left unwritten shows.
        // launchFromRest starts as true to prove that the first row, without timing properties,
        // clears it.
        SpawnerTiming timing{1.f, 0.5f, 7.f, 3.f, 9.f, true};
        std::string error;
        ASSERT_TRUE(MapReader::readSpawnerTiming(spawnerWith(c.properties), timing, error)) << error;
        EXPECT_EQ(error, "");
        EXPECT_EQ(timing.shotInterval, c.expected.shotInterval);
        EXPECT_EQ(timing.minShotInterval, c.expected.minShotInterval);
        EXPECT_EQ(timing.rampTime, c.expected.rampTime);
        EXPECT_EQ(timing.switchInterval, c.expected.switchInterval);
        EXPECT_EQ(timing.startDelay, c.expected.startDelay);
        EXPECT_EQ(timing.launchFromRest, c.expected.launchFromRest);
    }
}

TEST(MapLoaderSpawnerTiming, BadValuesAreRefusedNamingObjectPropertyValueAndRange)
{
    const std::string at = "spawner object \"North\" at 485, 5 property ";
    const std::string notANumber = " is not a number; write a plain decimal number from ";
    const struct {
        std::vector<TmxProperty> properties;
        std::string error;
    } cases[] = {
        {{{"ShotInterval", "often"}}, at + "\"ShotInterval\" value \"often\"" + notANumber + "0.1 to 600 seconds"},
        {{{"ShotInterval", "1,5"}}, at + "\"ShotInterval\" value \"1,5\"" + notANumber + "0.1 to 600 seconds"},
        {{{"ShotInterval", "1e400"}}, at + "\"ShotInterval\" value \"1e400\" is out of range: 0.1 to 600 seconds"},
        {{{"ShotInterval", "0.05"}}, at + "\"ShotInterval\" value \"0.05\" is out of range: 0.1 to 600 seconds"},
        {{{"ShotInterval", "0"}}, at + "\"ShotInterval\" value \"0\" is out of range: 0.1 to 600 seconds"},
        {{{"ShotInterval", "601"}}, at + "\"ShotInterval\" value \"601\" is out of range: 0.1 to 600 seconds"},
        {{{"ShotInterval", "inf"}}, at + "\"ShotInterval\" value \"inf\"" + notANumber + "0.1 to 600 seconds"},
        {{{"RampTime", "nan"}}, at + "\"RampTime\" value \"nan\"" + notANumber + "0 to 3600 seconds"},
        {{{"RampTime", "-1"}}, at + "\"RampTime\" value \"-1\" is out of range: 0 to 3600 seconds"},
        {{{"SwitchInterval", "0.2"}}, at + "\"SwitchInterval\" value \"0.2\" is out of range: 0.5 to 600 seconds"},
        {{{"StartDelay", "4000"}}, at + "\"StartDelay\" value \"4000\" is out of range: 0 to 3600 seconds"},
        {{{"MinShotInterval", "0.01"}}, at + "\"MinShotInterval\" value \"0.01\" is out of range: 0.1 to 600 seconds"},
        // Checked against the interval whatever the order of the two.
        {{{"MinShotInterval", "3"}, {"ShotInterval", "2"}},
         at
             + "\"MinShotInterval\" value \"3\" is out of range: 0.1 to 2 seconds (the floor cannot lie above "
               "ShotInterval)"},
        {{{"MinShotInterval", "12"}},
         at
             + "\"MinShotInterval\" value \"12\" is out of range: 0.1 to 10 seconds (the floor cannot lie above "
               "ShotInterval)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        SpawnerTiming timing;
        // In the row with a floor of 3 and an interval of 2, the interval is valid by itself.
        // Expecting 7 afterwards shows that nothing is stored until all properties have passed.
        timing.shotInterval = 7.f;
        std::string error;
        EXPECT_FALSE(MapReader::readSpawnerTiming(spawnerWith(c.properties), timing, error));
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(timing.shotInterval, 7.f);  // untouched on failure
    }
}

// TRUE or FALSE in any case (Tiled writes bools as "true" and "false"); the
// last of two wins; anything else refuses the map, naming the blocker.
TEST(MapLoaderStopsBullets, ReadsTrueAndFalseAndRefusesTheRest)
{
    // ok is the expected return value; stops is compared only where ok is true.
    struct Case {
        std::vector<TmxProperty> properties;
        bool ok;
        bool stops;
    };
    // No property at all is accepted and means false. An empty value is not the same as a missing
    // property and is refused, as is a leading space, which is not trimmed.
    const Case cases[] = {
        {{}, true, false},
        {{{"StopsBullets", "TRUE"}}, true, true},
        {{{"StopsBullets", "true"}}, true, true},
        {{{"StopsBullets", "False"}}, true, false},
        {{{"StopsBullets", "true"}, {"StopsBullets", "false"}}, true, false},
        {{{"Mass", "3"}, {"StopsBullets", "FALSE"}}, true, false},
        {{{"StopsBullets", "yes"}}, false, false},
        {{{"StopsBullets", "1"}}, false, false},
        {{{"StopsBullets", ""}}, false, false},
        {{{"StopsBullets", " true"}}, false, false},
    };
    for (const Case& c : cases) {
        TmxObject object;
        object.name = "Pillar";
        object.type = "Blocker";
        object.properties = c.properties;
        // The last property is the one that decides, so its value labels the row; back() must not
        // be called on the empty list of the first row.
        SCOPED_TRACE(c.properties.empty() ? std::string("none") : c.properties.back().value);
        // Starts as the opposite of the expected answer, so the reader has to write it even when
        // the property is missing.
        bool stops = !c.stops;
        std::string error;
        EXPECT_EQ(MapReader::readStopsBullets(object, stops, error), c.ok);
        if (c.ok) {
            EXPECT_EQ(stops, c.stops);
            EXPECT_EQ(error, "");
        } else {
            // Unlike the player and spawner messages, this one names the object without its
            // position.
            EXPECT_EQ(error,
                      "blocker object \"Pillar\" property \"StopsBullets\" value \"" + c.properties.back().value
                          + "\" is neither TRUE nor FALSE; make it a bool property in Tiled (ticked: bullets stop "
                            "at the blocker) or write TRUE or FALSE");
        }
    }
}
