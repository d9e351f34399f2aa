// The map rewrites the Tiled map tests rely on: each must really produce the
// form it names (or those tests would compare a map with itself) and parse to
// the model of the shipped map.
#include "assets/tmx/TmxParser.hpp"

#include "support/TempDir.hpp"
#include "support/TmxFixtures.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The macro must expand to a string literal, because the compiler joins it with the path after it
// into one string.
const std::string shippedMap = KORVATH_SOURCE_DIR "/data/maps/topdowntest01.tmx";

// Overlapping matches are counted, because the search resumes one character after each hit and not
// after its end: "aa" occurs twice in "aaa". A text that does not occur gives 0, which the rewrite
// table uses to demand that something is gone.
std::size_t count(const std::string& text, const std::string& part)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// Compares two parsed maps by position, so tilesets, layers, objects and properties must also come
// in the same order. Each ASSERT on a size guards the indexing in the loop below it. A failed
// ASSERT leaves only this helper, so the caller's loop goes on to its next rewrite.
void expectSameModel(const TmxMap& expected, const TmxMap& actual)
{
    ASSERT_EQ(actual.error, "");
    ASSERT_EQ(actual.tilesets.size(), expected.tilesets.size());
    for (std::size_t i = 0; i < expected.tilesets.size(); ++i) {
        EXPECT_EQ(actual.tilesets[i].name, expected.tilesets[i].name);
        EXPECT_EQ(actual.tilesets[i].imageSource, expected.tilesets[i].imageSource);
        EXPECT_EQ(actual.tilesets[i].firstGid, expected.tilesets[i].firstGid);
    }
    ASSERT_EQ(actual.layers.size(), expected.layers.size());
    for (std::size_t i = 0; i < expected.layers.size(); ++i) {
        EXPECT_EQ(actual.layers[i].name, expected.layers[i].name);
        EXPECT_EQ(actual.layers[i].tiles, expected.layers[i].tiles);
    }
    ASSERT_EQ(actual.objectGroups.size(), expected.objectGroups.size());
    for (std::size_t g = 0; g < expected.objectGroups.size(); ++g) {
        const auto& a = actual.objectGroups[g].objects;
        const auto& e = expected.objectGroups[g].objects;
        ASSERT_EQ(a.size(), e.size());
        for (std::size_t o = 0; o < e.size(); ++o) {
            SCOPED_TRACE("object " + std::to_string(o));
            EXPECT_EQ(a[o].name, e[o].name);
            EXPECT_EQ(a[o].type, e[o].type);
            EXPECT_EQ(a[o].x, e[o].x);
            EXPECT_EQ(a[o].y, e[o].y);
            EXPECT_EQ(a[o].width, e[o].width);
            EXPECT_EQ(a[o].height, e[o].height);
            ASSERT_EQ(a[o].properties.size(), e[o].properties.size());
            for (std::size_t p = 0; p < e[o].properties.size(); ++p) {
                EXPECT_EQ(a[o].properties[p].name, e[o].properties[p].name);
                EXPECT_EQ(a[o].properties[p].value, e[o].properties[p].value);
            }
        }
    }
}

}  // namespace

TEST(TiledMapFixtures, EveryRewriteHasItsFormAndTheShippedModel)
{
    TempRuntimeFolder folder;
    std::ifstream in(shippedMap, std::ios::binary);
    // The parentheses around the first iterator keep this from being parsed as a function
    // declaration. A file that could not be opened yields an empty string, which the next line
    // catches.
    const std::string original((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(original.empty());
    // Parsed without a folder or a file reader, so the shipped map has to be self-contained: a
    // tileset or template in another file would end in an error here.
    const TmxMap expected = parseTmx(original.c_str());
    ASSERT_EQ(expected.error, "");
    // Pins the number that the table relies on: 24 objects give 24 template references and 24
    // class attributes.
    ASSERT_EQ(expected.objectGroups.at(0).objects.size(), 24u);

    struct Rewrite {
        std::string name;
        std::function<void(TmxFixture&)> apply;
        // A count of 0 states that the text must be gone from the rewritten map.
        std::vector<std::pair<std::string, std::size_t>> mapHolds;   // text and how often
        std::vector<std::pair<std::string, std::string>> fileHolds;  // file and a text in it
    };
    // In the template row "<property" does not match "<properties", so the sum 6 + 48 + 1 = 55
    // counts single properties only. In the .tsx row the image path "../arena_tiles.png" is taken
    // from the tileset's folder, so it must come out as "arena_tiles.png" beside the map, as in
    // the embedded tileset.
    const Rewrite rewrites[] = {
        {"csv", [](TmxFixture& f) { f.setTileFormat(TileFormat::Csv); }, {{"<data encoding=\"csv\">", 2}}, {}},
        {"base64", [](TmxFixture& f) { f.setTileFormat(TileFormat::Base64); }, {{"<data encoding=\"base64\">", 2}}, {}},
        {"zlib",
         [](TmxFixture& f) { f.setTileFormat(TileFormat::Base64Zlib); },
         {{"<data encoding=\"base64\" compression=\"zlib\">", 2}},
         {}},
        {"gzip",
         [](TmxFixture& f) { f.setTileFormat(TileFormat::Base64Gzip); },
         {{"<data encoding=\"base64\" compression=\"gzip\">", 2}},
         {}},
        {"zstd",
         [](TmxFixture& f) { f.setTileFormat(TileFormat::Base64Zstd); },
         {{"<data encoding=\"base64\" compression=\"zstd\">", 2}},
         {}},
        {".tsx",
         [](TmxFixture& f) { f.moveTilesetToFile(0, "tilesets/arena.tsx"); },
         {{"<tileset firstgid=\"1\" source=\"tilesets/arena.tsx\"/>", 1}, {"<image", 0}},
         {{"tilesets/arena.tsx", "<image source=\"../arena_tiles.png\""}}},
        {"templates",
         [](TmxFixture& f) { f.useTemplates("templates"); },
         // Players 2 to 4 override both properties; the spawners whatever differs from the first
         // (bottom: 1, sides: 7 with their timing and delay, corners: 8 with theirs); and the map's name.
         {{" template=\"templates/", 24},
          {"type=\"Player\"", 0},
          {"type=\"Blocker\"", 0},
          {"type=\"Spawner\"", 0},
          {"<property", 3 * 2 + 48 + 1}},
         {{"templates/Player.tx", "type=\"Player\""}, {"templates/Spawner.tx", "type=\"Spawner\""}}},
        {"class",
         [](TmxFixture& f) { f.useClassForType(); },
         {{" class=\"", 24}, {"type=\"Player\"", 0}, {"type=\"Spawner\"", 0}},
         {}},
    };
    for (const Rewrite& rewrite : rewrites) {
        SCOPED_TRACE(rewrite.name);
        // A new fixture from the shipped text each time, so that rewrites do not add up.
        TmxFixture fixture(original);
        rewrite.apply(fixture);
        const std::string text = fixture.mapText();
        for (const auto& [part, times] : rewrite.mapHolds)
            EXPECT_EQ(count(text, part), times) << part;
        const std::string maps = "assets/Maps/" + rewrite.name;
        // Must come before the checks below: they read the files the rewrite split off, and the
        // parser loads tilesets and templates from this folder. The map itself is parsed from the
        // text in memory.
        fixture.writeTo(folder.path(maps), "map.tmx");
        for (const auto& [file, part] : rewrite.fileHolds)
            EXPECT_NE(folder.readFile(maps + "/" + file).find(part), std::string::npos) << file;
        expectSameModel(expected, parseTmx(text.c_str(), folder.path(maps).string(), tmxReadFile));
    }
}

TEST(TiledMapFixtures, SpacedTileImageStepsOverMarginAndSpacing)
{
    sf::Image packed;
    packed.create(4, 2);
    // Each pixel gets a colour of its own, such as (30, 10, 0) at x 3, y 1, so a tile copied from
    // the wrong place shows. Blue stays 0, so no pixel can be taken for the gap colour.
    for (unsigned y = 0; y < 2; ++y) {
        for (unsigned x = 0; x < 4; ++x)
            packed.setPixel(x, y, sf::Color(static_cast<sf::Uint8>(10 * x), static_cast<sf::Uint8>(10 * y), 0));
    }
    // 2 x 1 tiles of 2 x 2 pixels, margin 1, spacing 3: 1 + 2 + 3 + 2 + 1 wide.
    const sf::Image spaced = spacedTileImage(packed, {2, 2}, 1, 3);
    // Checked first because getPixel does not test its coordinates. The height is 1 + 2 + 1 = 4: a
    // single row of tiles has no spacing.
    ASSERT_EQ(spaced.getSize(), sf::Vector2u(9, 4));
    const sf::Color gap(255, 0, 255);
    for (unsigned y = 0; y < 4; ++y) {
        for (unsigned x = 0; x < 9; ++x) {
            SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y));
            const bool inY = y >= 1 && y < 3;
            // The first tile covers columns 1 and 2. The second starts at 1 + 2 + 3 = 6 and shows
            // the packed columns from 2 on, so x 7 takes packed column 7 - 6 + 2 = 3.
            if (inY && x >= 1 && x < 3)
                EXPECT_EQ(spaced.getPixel(x, y), packed.getPixel(x - 1, y - 1));
            else if (inY && x >= 6 && x < 8)
                EXPECT_EQ(spaced.getPixel(x, y), packed.getPixel(x - 6 + 2, y - 1));
            else
                EXPECT_EQ(spaced.getPixel(x, y), gap);
        }
    }
}

TEST(TiledMapFixtures, CustomClassPropertiesAreReadAsEmpty)
{
    // Tiled 1.8 and later write a property of a custom class as a nested list
    // with no value; the game's own properties are never of such a type.
    const TmxMap map = parseTmx(R"(<map width="1" height="1" tilewidth="32" tileheight="32">
 <objectgroup name="Objects">
  <object name="Spawner" type="Spawner" x="1" y="2">
   <properties>
    <property name="Look" type="class" propertytype="Style">
     <properties>
      <property name="Colour" type="color" value="#ff00ff00"/>
     </properties>
    </property>
    <property name="FacingX" type="float" value="1"/>
   </properties>
  </object>
 </objectgroup>
</map>)");
    ASSERT_EQ(map.error, "");
    const auto& properties = map.objectGroups.at(0).objects.at(0).properties;
    // Two and not three: the nested Colour belongs to the value of Look and is not added to the
    // object's list.
    ASSERT_EQ(properties.size(), 2u);
    EXPECT_EQ(properties[0].name, "Look");
    EXPECT_EQ(properties[0].value, "");
    EXPECT_EQ(properties[1].name, "FacingX");
    EXPECT_EQ(properties[1].value, "1");

    // Any other property without a value is still refused.
    const TmxMap broken = parseTmx(R"(<map width="1" height="1" tilewidth="32" tileheight="32">
 <objectgroup name="Objects"><object name="S" x="1" y="2"><properties><property name="FacingX" type="float"/>
 </properties></object></objectgroup></map>)");
    EXPECT_EQ(broken.error,
              "object \"S\" in object group \"Objects\", property \"FacingX\": missing required attribute \"value\"");
}
