/*
 * Checks how MapReader turns the text of a map into a description of layers and things, or into a
 * refusal with a reason. The helpers assemble small TMX documents from strings: layer, object and
 * property make the parts, mapText wraps them with two fixed tilesets, and read passes the text on
 * with fixed folders. One test follows a valid map through to its resolved tiles and objects, the
 * other pins the exact wording of refusals.
 */
#include "assets/MapReader.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A 3 x 1 map of 32-pixel tiles with an image tileset (gids 1..) and an image
// collection (gids 100..: tile 0 has an image, tile 1 none), then `body`.
std::string mapText(const std::string& body)
{
    // The 64 x 32 image holds two tiles, so gids 1 and 2 are the ones it can show. The body comes
    // after the tilesets.
    return "<?xml version=\"1.0\"?>\n"
           "<map version=\"1.8\" orientation=\"orthogonal\" width=\"3\" height=\"1\" tilewidth=\"32\" "
           "tileheight=\"32\">\n"
           " <tileset firstgid=\"1\" name=\"floor\" tilewidth=\"32\" tileheight=\"32\">\n"
           "  <image source=\"tiles.png\" width=\"64\" height=\"32\"/>\n"
           " </tileset>\n"
           " <tileset firstgid=\"100\" name=\"props\" tilewidth=\"32\" tileheight=\"32\">\n"
           "  <tile id=\"0\"><image source=\"crate.png\" width=\"32\" height=\"32\"/></tile>\n"
           " </tileset>\n"
        + body + "</map>\n";
}

// The csv must list three cells to match the fixed size. The extra text is pasted into the tag as
// it is, so it has to bring its own leading space.
std::string layer(const std::string& name, const std::string& csv, const std::string& extra = "")
{
    return " <layer name=\"" + name + "\" width=\"3\" height=\"1\"" + extra + ">\n  <data encoding=\"csv\">" + csv
        + "</data>\n </layer>\n";
}

// The attributes are pasted in unchanged, quotes included, and the properties element is left out
// when there are none.
std::string object(const std::string& name, const std::string& type, const std::string& attributes,
                   const std::string& properties = "")
{
    return "  <object name=\"" + name + "\" type=\"" + type + "\" " + attributes + ">"
        + (properties.empty() ? "" : "<properties>" + properties + "</properties>") + "</object>\n";
}

// Nothing is escaped, so a quote, an ampersand or a less-than sign in a value would break the XML.
std::string property(const std::string& name, const std::string& value)
{
    return "<property name=\"" + name + "\" value=\"" + value + "\"/>";
}

// The number of players decides who is in the match: with 2, PlayerID 1 takes part and PlayerID 3
// does not.
Result<MapDescription, MapRefusal> read(const std::string& text, std::uint32_t players = 4)
{
    // Files are served from nowhere: a map with an external file is refused.
    const TmxFileReader none = [](const std::string&, std::string&, std::string& why) {
        why = "not here";
        return false;
    };
    return MapReader::read(text, "maps/", "assets/", players, none);
}

}  // namespace

TEST(MapReader, DescribesLayersAndObjectsInDocumentOrderWithTheirTilesResolved)
{
    // The group mixes a tile object, two players, a blocker and a spawner, so one pass covers the
    // kinds of thing and their order. It is placed between tile layers below to show that it keeps
    // its place among them.
    const std::string objects = " <objectgroup name=\"Things\">\n"
        + object("Crate", "", "gid=\"100\" x=\"0\" y=\"64\" width=\"32\" height=\"32\"")
        + object("Hero", "Player", "x=\"10\" y=\"20\"", property("PlayerID", "1") + property("Texture", "p.png"))
        + object("Wall", "Blocker", "x=\"0\" y=\"0\" width=\"32\" height=\"64\"", property("StopsBullets", "true"))
        + object("Gun", "Spawner", "x=\"5\" y=\"6\"",
                 property("FacingY", "1") + property("Fullangle", "90") + property("ShotInterval", "2"))
        + object("Late", "Player", "x=\"0\" y=\"0\"", property("PlayerID", "3")) + " </objectgroup>\n";
    // 2147483650 is 2 with the highest bit set, the flag TMX uses for a horizontal flip.
    const auto result = read(mapText(layer("Background", "1,0,2147483650") + objects
                                     + layer("Hidden", "2,2,2", " visible=\"0\"") + layer("Foreground", "0,100,0")),
                             2);
    ASSERT_TRUE(result.ok()) << result.error().reason;
    const MapDescription& map = result.value();

    const std::vector<MapLayer::Kind> kinds = {MapLayer::Kind::Tiles, MapLayer::Kind::TileObjects,
                                               MapLayer::Kind::Tiles, MapLayer::Kind::Tiles};
    // The sizes must agree before the loop, which indexes both lists.
    ASSERT_EQ(map.layers.size(), kinds.size());
    for (std::size_t i = 0; i < kinds.size(); ++i)
        EXPECT_EQ(map.layers[i].kind, kinds[i]) << i;
    // The empty cell is left out; the flipped gid keeps its flip bits.
    ASSERT_EQ(map.layers[0].tiles.size(), 2u);
    EXPECT_EQ(map.layers[0].tiles[1].raw, 2147483650u);
    // Without its flip bit the gid is 2, which lies in the first tileset as local tile 2 - 1 = 1.
    EXPECT_EQ(map.layers[0].tiles[1].tileset, 0u);
    EXPECT_EQ(map.layers[0].tiles[1].local, 1u);
    // The position is the cell's index in the layer and not in the shortened list: the second tile
    // kept sits in cell 2.
    EXPECT_EQ(map.layers[0].tiles[1].at, 2u);
    ASSERT_EQ(map.layers[1].tiles.size(), 1u);  // the crate; the player is drawn by its ship
    EXPECT_EQ(map.layers[1].tiles[0].tileset, 1u);
    // A hidden layer stays in the list without tiles, so the layers after it keep their index.
    EXPECT_TRUE(map.layers[2].tiles.empty());  // hidden
    ASSERT_EQ(map.layers[3].tiles.size(), 1u);
    EXPECT_EQ(map.layers[3].tiles[0].at, 1u);

    ASSERT_EQ(map.things.size(), 5u);
    EXPECT_EQ(map.things[0].kind, MapThing::Kind::Other);
    // The crate is given at y 64 with a height of 32, so its top is at 32.
    EXPECT_EQ(map.things[0].y, 32.f);  // a tile object's y is its bottom
    const MapThing& hero = map.things[1];
    EXPECT_EQ(hero.kind, MapThing::Kind::Player);
    EXPECT_EQ(hero.playerId, 1);
    EXPECT_TRUE(hero.inMatch);
    // The texture path gains the assets folder that read passes in.
    EXPECT_EQ(hero.textures, std::vector<std::string>{"assets/p.png"});
    EXPECT_EQ(hero.x, 10.f);
    EXPECT_TRUE(map.things[2].stopsBullets);
    const MapThing& gun = map.things[3];
    EXPECT_EQ(gun.kind, MapThing::Kind::Spawner);
    EXPECT_EQ(gun.facingY, 1.f);
    EXPECT_EQ(gun.fullAngle, 90.f);
    EXPECT_EQ(gun.timing.shotInterval, 2.f);
    // The object sets only ShotInterval, and the minimum takes the same value.
    EXPECT_EQ(gun.timing.minShotInterval, 2.f);
    // Player 4 of a two-player match: not built, so it needs no texture.
    EXPECT_FALSE(map.things[4].inMatch);
}

TEST(MapReader, RefusesWhatTheBuilderCouldNotBuildNamingWhereItIs)
{
    // In the first case gid 101 is tile 101 - 100 = 1 of the collection, which defines only tile
    // 0. In the third, "B" also lacks a texture, yet the repeated PlayerID is what gets reported.
    // Only the missing PlayerID comes with a separate log line; the others expect it to be empty.
    const struct {
        std::string body;
        std::string reason;
        std::string logLine;
    } cases[] = {
        {layer("Background", "0,0,0") + layer("Top", "101,0,0"),
         "layer \"Top\" cell 0 uses tile 1 of the image collection \"props\", which has no such tile (in Tiled: "
         "erase it, or add the image to the tileset again)",
         ""},
        {" <objectgroup name=\"o\">\n" + object("Hero", "Player", "x=\"0\" y=\"0\"", property("Texture", "p.png"))
             + " </objectgroup>\n",
         "object \"Hero\" is a Player without a PlayerID", "Player ID not set for player!"},
        {" <objectgroup name=\"o\">\n"
             + object("A", "Player", "x=\"0\" y=\"0\"", property("PlayerID", "0") + property("Texture", "a.png"))
             + object("B", "Player", "x=\"0\" y=\"0\"", property("PlayerID", "0")) + " </objectgroup>\n",
         "object \"B\" has PlayerID 0, which object \"A\" already has; every Player needs its own PlayerID from 0 "
         "to 3",
         ""},
        {" <objectgroup name=\"o\">\n" + object("Hero", "Player", "x=\"0\" y=\"0\"", property("PlayerID", "0"))
             + " </objectgroup>\n",
         "player object \"Hero\" has no \"Texture\" property", ""},
        {" <objectgroup name=\"o\">\n" + object("Gun", "Spawner", "x=\"0\" y=\"0\"", property("FacingX", "x"))
             + " </objectgroup>\n",
         "object \"Gun\" property \"FacingX\" value \"x\" is not a number; write a plain decimal number from -1000 to "
         "1000",
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        const auto result = read(mapText(c.body));
        // Stops here if the map was accepted, since there would be no error to read.
        ASSERT_FALSE(result.ok());
        // The whole sentence is compared, so a change to the wording has to be made here as well.
        EXPECT_EQ(result.error().reason, c.reason);
        EXPECT_EQ(result.error().logLine, c.logLine);
    }
}
