/*
 * Writes small Tiled maps as text into a temporary folder, loads them with buildMapFile and checks
 * the objects, textures and log lines that result. The XML helpers nest: objectXml results go into
 * groupXml, and tilesets, layers and groups are joined into the body of mapXml, which load writes
 * to disk and builds. The tests then read the shared GameObjectManager and AssetManager, so the
 * fixture resets registries and caches around each test. Maps that load come first; after them,
 * one table lists faults with their messages and another the limits on what a match draws.
 */
#include "assets/AssetManager.hpp"
#include "scene/MapLoader.hpp"

#include "assets/MapReader.hpp"
#include "core/SettingsManager.hpp"
#include "gameplay/PlayerController.hpp"
#include "gameplay/SpawnerController.hpp"
#include "objects/GameObject.hpp"
#include "objects/GameObjectManager.hpp"
#include "physics/BoxCollisionComponent.hpp"
#include "physics/CircleCollisionComponent.hpp"
#include "physics/RigidBodyComponent.hpp"
#include "render/LayerComponent.hpp"
#include "render/RenderManager.hpp"
#include "render/SpriteComponent.hpp"
#include "support/Registries.hpp"
#include "support/ScopedSettings.hpp"
#include "support/StartUp.hpp"
#include "support/TempDir.hpp"

#include <SFML/Graphics/Image.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// This must name the same file that load writes as assets/Maps/test.tmx in the temporary folder,
// so the working directory has to be a direct subfolder of that folder. The text also appears in
// the expected error messages.
const std::string mapFile = "../assets/Maps/test.tmx";

// Wraps body as it stands, without escaping or checking it, so a test can pass in a faulty element
// on purpose. The defaults give a 2 x 1 map of 32 pixel tiles; layers inside body state their own
// size.
std::string mapXml(const std::string& body, int width = 2, int height = 1, int tileWidth = 32, int tileHeight = 32)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.8\" orientation=\"orthogonal\" "
           "renderorder=\"right-down\" width=\""
        + std::to_string(width) + "\" height=\"" + std::to_string(height) + "\" tilewidth=\""
        + std::to_string(tileWidth) + "\" tileheight=\"" + std::to_string(tileHeight) + "\" infinite=\"0\">\n" + body
        + "</map>\n";
}

// extra holds further attributes and must start with a space. No column or tile count is written,
// so the loader has to derive them from the image: 256 pixels at 32 per tile make 8 columns.
std::string tilesetXml(int firstGid, const std::string& name, const std::string& image, const std::string& extra = "")
{
    return " <tileset firstgid=\"" + std::to_string(firstGid) + "\" name=\"" + name
        + "\" tilewidth=\"32\" tileheight=\"32\"" + extra + ">\n  <image source=\"" + image + "\"/>\n </tileset>\n";
}

// The numbers in csv are not checked against width times height, which lets a test write a layer
// with one number too many.
std::string layerXml(const std::string& name, int width, int height, const std::string& csv)
{
    return " <layer name=\"" + name + "\" width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height)
        + "\">\n  <data encoding=\"csv\">\n" + csv + "\n  </data>\n </layer>\n";
}

// The value is text so that a test can write what no number type could hold, such as left or
// 1e400.
struct Property {
    std::string name;
    std::string value;
};

// Coordinates are text too, so 100.6 reaches the file unchanged. size is ready-made attribute text
// with a leading space. Every object gets id 1, so tests tell objects apart by name, position or
// order instead.
std::string objectXml(const std::string& name, const std::string& type, const std::string& x, const std::string& y,
                      const std::vector<Property>& properties = {}, const std::string& size = "")
{
    std::string text = "  <object id=\"1\" name=\"" + name + "\" type=\"" + type + "\" x=\"" + x + "\" y=\"" + y + "\""
        + size + ">\n";
    // Without properties the element is left out altogether instead of being written empty.
    if (!properties.empty()) {
        text += "   <properties>\n";
        for (const Property& property : properties)
            text += "    <property name=\"" + property.name + "\" value=\"" + property.value + "\"/>\n";
        text += "   </properties>\n";
    }
    return text + "  </object>\n";
}

// An empty string gives a group without objects, which builds nothing but still counts when render
// layers are handed out.
std::string groupXml(const std::string& name, const std::string& objects)
{
    return " <objectgroup id=\"1\" name=\"" + name + "\">\n" + objects + " </objectgroup>\n";
}

// Gives each test an empty set of registries, a temporary folder with images of known size, a
// captured log and settings that are restored afterwards. A test usually calls load once and then
// reads objects, assets and log directly.
class MapLoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetRegistries();
        resetCaches();
        // High enough for PlayerID 0 to 3, so a player object is skipped only in tests that lower
        // the count.
        settings.players = 4;
        // At 32 pixels per tile, tiles.png holds 8 x 8 = 64 tiles, strip.png 8 x 2 = 16 and
        // walls.png 2 x 1 = 2. The texture rectangles and local tile numbers expected below follow
        // from these sizes, as the player radius of 24 follows from the 48 pixel image.
        writePng("assets/Maps/tiles.png", 256, 256);
        writePng("assets/Maps/strip.png", 256, 64);
        writePng("assets/Maps/walls.png", 64, 32);
        writePng("assets/Player/p.png", 48, 48);
        writePng("assets/Other/crate.png", 20, 10);
        // Comes last, so tests that compare the whole log see only what their load wrote.
        log.clear();
    }

    void TearDown() override
    {
        // Members are destroyed after TearDown, so the registries are emptied while the temporary
        // folder, the log and the scoped settings still exist.
        resetRegistries();
        resetCaches();
    }

    // A failed ASSERT leaves only this function, not the test that called it. The parent folder is
    // created first because saving an image does not create folders.
    void writePng(const std::string& relative, unsigned width, unsigned height) const
    {
        std::filesystem::create_directories(folder.path(relative).parent_path());
        sf::Image image;
        image.create(width, height, sf::Color(40, 60, 80));
        ASSERT_TRUE(image.saveToFile(folder.path(relative).string()));
    }

    // Overwrites the one map file, so a test can load several maps in turn. Nothing is reset here:
    // a test that loads twice and counts objects has to call resetRegistries in between.
    bool load(const std::string& xml)
    {
        folder.writeFile("assets/Maps/test.tmx", xml);
        return buildMapFile(mapFile);
    }

    std::vector<std::string> linesAt(const std::string& level) const
    {
        std::vector<std::string> result;
        for (const auto& line : log.lines()) {
            // rfind with position 0 can match only at the start of the line, so this tests for a
            // prefix without searching the rest.
            if (line.rfind(level, 0) == 0)
                result.push_back(line);
        }
        return result;
    }

    // Matches the name the factory gives, not the one in the map: a blocker called Wall in the map
    // is found as Blocker.
    std::vector<std::shared_ptr<GameObject>> named(const std::string& name) const
    {
        std::vector<std::shared_ptr<GameObject>> result;
        for (const auto& object : objects.objects) {
            if (object->name == name)
                result.push_back(object);
        }
        return result;
    }

    TempRuntimeFolder folder;
    LogCapture log;
    AssetManager& assets = *AssetManager::instance();
    GameObjectManager& objects = *GameObjectManager::instance();
    // Put back after every case.
    ScopedSettings scopedSettings;
    // Bound to what scopedSettings refers to, so it must stay declared after it; members are
    // initialised in order of declaration.
    SettingsManager& settings = *scopedSettings;
};

}  // namespace

TEST_F(MapLoad, TilesetsAreLookedUpByFirstGidAndLoggedInOrder)
{
    ASSERT_TRUE(load(mapXml(tilesetXml(1, "floor", "tiles.png") + tilesetXml(65, "walls", "walls.png")
                                + layerXml("Background", 3, 1, "64,65,0"),
                            3, 1)));

    // The complete list is compared, so an extra warning, a missing line or another order fails
    // the test.
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{
                  "[INFO][AssetManager]Loading tilemap with size: 3, 1 and tile size: 32, 32",
                  "[INFO][AssetManager]Loading tileset: floor, filename: tiles.png, tile size: 32, 32",
                  "[INFO][AssetManager]Loading tileset: walls, filename: walls.png, tile size: 32, 32",
                  "[INFO][AssetManager]Loading layer: Background with width: 3 and height: 1",
              }));
    ASSERT_EQ(objects.objects.size(), 1u);
    const auto layer = objects.objects[0];
    EXPECT_EQ(layer->name, "Background");
    EXPECT_EQ(layer->flags, 0x102);
    const auto tiles = layer->getComponent<LayerComponent>()->tiles;
    // Three cells give two sprites: gid 0 marks an empty cell and adds nothing.
    ASSERT_EQ(tiles.size(), 2u);
    // gid 64: the first tileset, local 63 of 8 columns.
    EXPECT_EQ(tiles[0]->getTexture(), assets.textures.at("floor").get());
    // Local tile 63 lies in column 63 % 8 = 7 and row 63 / 8 = 7, and 7 * 32 = 224.
    EXPECT_EQ(tiles[0]->getTextureRect(), sf::IntRect(224, 224, 32, 32));
    EXPECT_EQ(tiles[0]->getPosition(), sf::Vector2f(0.f, 0.f));
    // gid 65: the second tileset, local 0.
    EXPECT_EQ(tiles[1]->getTexture(), assets.textures.at("walls").get());
    EXPECT_EQ(tiles[1]->getTextureRect(), sf::IntRect(0, 0, 32, 32));
    EXPECT_EQ(tiles[1]->getPosition(), sf::Vector2f(32.f, 0.f));
}

TEST_F(MapLoad, CellsArePlacedRowByRow)
{
    std::string csv;
    // Fills 40 cells with 0 except cell 21, which gets gid 11. In a layer 20 cells wide, cell 21
    // is column 1 of row 1, hence the position (32, 32) expected below.
    for (int k = 0; k < 40; ++k)
        csv += std::string(k ? "," : "") + (k == 21 ? "11" : "0");
    ASSERT_TRUE(load(mapXml(tilesetXml(1, "floor", "strip.png") + layerXml("Foreground", 20, 2, csv), 20, 2)));

    const auto tiles = objects.objects.at(0)->getComponent<LayerComponent>()->tiles;
    ASSERT_EQ(tiles.size(), 1u);
    // gid 11 is local tile 10. The strip has 8 columns, so that is column 2 of row 1, at pixel
    // (64, 32). Mixing up the layer's 20 columns with the image's 8 would show here.
    EXPECT_EQ(tiles[0]->getTextureRect(), sf::IntRect(64, 32, 32, 32));
    EXPECT_EQ(tiles[0]->getPosition(), sf::Vector2f(32.f, 32.f));
    EXPECT_EQ(tiles[0]->getScale(), sf::Vector2f(1.f, 1.f));
}

TEST_F(MapLoad, RenderLayersFollowLayerOrderAndObjectGroups)
{
    const std::string player = objectXml("Hero", "Player", "64", "64",
                                         {{"PlayerID", "0"}, {"Texture", "Player/p.png"}});
    ASSERT_TRUE(load(mapXml(tilesetXml(1, "floor", "tiles.png") + layerXml("Background", 1, 1, "1")
                                + layerXml("Background", 1, 1, "2") + layerXml("Foreground", 1, 1, "3")
                                + groupXml("Players", player) + groupXml("Empty", ""),
                            1, 1)));

    std::vector<int> layers;
    for (const auto& object : objects.objects) {
        // The player has no LayerComponent, so getComponent gives null for it and it is skipped.
        if (auto layer = object->getComponent<LayerComponent>())
            layers.push_back(layer->layer);
    }
    // The foreground gets 6 because two layers stand before it and each of the two groups takes
    // two render layers: 2 + 2 * 2. The groups count although they follow it in the file and one
    // of them is empty.
    EXPECT_EQ(layers, (std::vector<int>{0, 1, 6}));
    ASSERT_EQ(objects.players.size(), 1u);
    // The first group starts right above the two backgrounds on 0 and 1.
    EXPECT_EQ(objects.players[0]->getComponent<SpriteComponent>()->layer, 2);
}

TEST_F(MapLoad, LayerWithAnotherNameIsReadButBuildsNothing)
{
    ASSERT_TRUE(
        load(mapXml(tilesetXml(1, "floor", "tiles.png") + layerXml("Background", 1, 1, "1")
                        + layerXml("Decor", 1, 1, "1") + layerXml("Foreground", 1, 1, "1") + groupXml("Objects", ""),
                    1, 1)));

    EXPECT_TRUE(log.contains("[INFO][AssetManager]Loading layer: Decor with width: 1 and height: 1"));
    EXPECT_TRUE(
        log.contains("[WARNING][GameObjectFactory]Can't create layer since it's neither foreground nor background!"));
    // The load succeeds despite the warning. Background and Foreground are the two objects; the
    // empty group adds none.
    ASSERT_EQ(objects.objects.size(), 2u);
    EXPECT_EQ(objects.objects[1]->name, "Foreground");
    // Decor builds nothing but still uses up a render layer. The sum is one for Background, two
    // for the group and one for Decor, which puts the foreground on 4.
    EXPECT_EQ(objects.objects[1]->getComponent<LayerComponent>()->layer, 1 + 2 + 1);
}

TEST_F(MapLoad, OnlyPlayersBelowThePlayerCountAreBuilt)
{
    settings.players = 2;
    std::string group;
    // The x value has a fraction on purpose: the position expected below is 100, so it is cut off,
    // where rounding would give 101.
    for (const char* id : {"0", "1", "2", "3"})
        group += objectXml("Hero", "Player", "100.6", "200", {{"PlayerID", id}, {"Texture", "Player/p.png"}});
    ASSERT_TRUE(load(mapXml(groupXml("Players", group))));

    ASSERT_EQ(objects.players.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        const auto& player = objects.players[static_cast<std::size_t>(i)];
        EXPECT_EQ(player->getComponent<PlayerController>()->playerId, i);
        EXPECT_EQ(player->getComponent<PlayerController>()->speed, 500.f);
        EXPECT_EQ(player->getPosition(), sf::Vector2f(100.f, 200.f));
        EXPECT_EQ(player->getComponent<CircleCollisionComponent>()->radius(), 24.f);
        // Each player moves a copy of the registered sprite.
        const auto sprite = player->getComponent<SpriteComponent>()->sprite;
        // The key is the object's name plus its running number in the map. Here that number equals
        // the PlayerID only because the players are listed from 0 upwards.
        const std::string key = "Hero" + std::to_string(i);
        EXPECT_NE(sprite, assets.sprites.at(key));
        EXPECT_EQ(sprite->getTexture(), assets.textures.at(key).get());
    }
    // Players that are not built still registered their textures.
    EXPECT_EQ(assets.textures.count("Hero3"), 1u);
}

TEST_F(MapLoad, PlayerHandlingPropertiesReachTheControllerAndBadOnesRefuseTheMap)
{
    // Both players must be below the count, or the second one would not be built and could not be
    // inspected.
    settings.players = 2;
    const std::string group = objectXml("Plain", "Player", "0", "0", {{"PlayerID", "0"}, {"Texture", "Player/p.png"}})
        + objectXml("Tight", "Player", "64", "0",
                    {{"PlayerID", "1"}, {"Texture", "Player/p.png"}, {"TopSpeed", "600"}, {"StopTime", "0.1"}});
    ASSERT_TRUE(load(mapXml(groupXml("Players", group))));
    ASSERT_EQ(objects.players.size(), 2u);
    // A player object without handling properties keeps the tight flag off. TopSpeed and StopTime
    // on the second one switch it on, and the acceleration it does not name takes the value 0.08.
    EXPECT_FALSE(objects.players[0]->getComponent<PlayerController>()->handling.tight);
    const PlayerHandling& tight = objects.players[1]->getComponent<PlayerController>()->handling;
    EXPECT_TRUE(tight.tight);
    EXPECT_EQ(tight.topSpeed, 600.f);
    EXPECT_EQ(tight.acceleration, 0.08f);
    EXPECT_EQ(tight.stopTime, 0.1f);

    // Drops the lines of the first load, so the message searched for below can only come from the
    // second.
    log.clear();
    EXPECT_FALSE(
        load(mapXml(groupXml("Players",
                             objectXml("Hero", "Player", "0", "0",
                                       {{"PlayerID", "0"}, {"Texture", "Player/p.png"}, {"TopSpeed", "fast"}})))));
    EXPECT_TRUE(log.contains("[ERROR][AssetManager]Invalid map " + mapFile
                             + ": player object \"Hero\" at 0, 0 property \"TopSpeed\" value \"fast\" is not a "
                               "number; write a plain decimal number from 50 to 5000 pixels per second"))
        << ::testing::PrintToString(log.lines());
}

TEST_F(MapLoad, SpawnerTimingPropertiesReachTheController)
{
    // Three spawners: one without timing properties, one with all four, and one with a minimum but
    // no ramp. They are picked by index below, in map order, because the factory names each of
    // them Spawner.
    const std::string group = objectXml("Plain", "Spawner", "0", "0", {{"FacingY", "1"}})
        + objectXml("Busy", "Spawner", "64", "0",
                    {{"ShotInterval", "2"}, {"MinShotInterval", "0.5"}, {"RampTime", "30"}, {"SwitchInterval", "6"}})
        + objectXml("Floored", "Spawner", "128", "0", {{"MinShotInterval", "4"}});
    ASSERT_TRUE(load(mapXml(groupXml("Spawners", group))));
    ASSERT_EQ(objects.objects.size(), 3u);
    const auto plain = objects.objects[0]->getComponent<SpawnerController>();
    // Without timing properties both the shot interval and the pattern period are 10 seconds.
    EXPECT_EQ(plain->fireInterval, 10.f);
    EXPECT_EQ(plain->patternPeriod, 10.f);
    const auto busy = objects.objects[1]->getComponent<SpawnerController>();
    EXPECT_EQ(busy->fireInterval, 2.f);
    EXPECT_EQ(busy->patternPeriod, 6.f);
    EXPECT_EQ(busy->timing.minShotInterval, 0.5f);
    EXPECT_EQ(busy->timing.rampTime, 30.f);
    // The timer has to start below the object's own interval of 2; a start value drawn from the 10
    // second default could lie above it.
    EXPECT_LT(busy->fireTimer, 2.f);
    // A floor without a ramp changes nothing, and the log says so.
    EXPECT_EQ(objects.objects[2]->getComponent<SpawnerController>()->fireInterval, 10.f);
    // Filtered by level, since the load writes [INFO] lines as well.
    const auto warnings = linesAt("[WARNING]");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0],
              "[WARNING][AssetManager]Map " + mapFile
                  + ": spawner object \"Floored\" at 128, 0 has a MinShotInterval but no RampTime, so it keeps firing "
                    "every 10 s");
}

TEST_F(MapLoad, ObjectTexturesAreKeyedByNameAndCounter)
{
    // The running number goes over all objects of the map, whatever their type, so the keys become
    // Spawner0, Crate1 and Blocker2. The leading space in the FacingY value is deliberate: it
    // still has to be read as 1.
    const std::string group = objectXml("Spawner", "Spawner", "500", "60",
                                        {{"Texture", "Other/crate.png"},
                                         {"FacingX", "0.5"},
                                         {"FacingY", " 1"},
                                         {"Fullangle", "90"},
                                         {"Mass", "2"},
                                         {"Bounciness", "0.5"},
                                         {"TextureRectLeft", "3"},
                                         {"TextureRectTop", "4"}})
        + objectXml("Crate", "", "10", "20", {{"Texture", "Other/crate.png"}})
        + objectXml("Blocker", "Blocker", "96", "128", {{"Texture", "Other/crate.png"}}, " width=\"64\" height=\"32\"");
    ASSERT_TRUE(load(mapXml(groupXml("Objects", group))));

    for (const char* key : {"Spawner0", "Crate1", "Blocker2"}) {
        SCOPED_TRACE(key);
        ASSERT_EQ(assets.textures.count(key), 1u);
        ASSERT_EQ(assets.sprites.count(key), 1u);
        EXPECT_EQ(assets.sprites.at(key)->getTexture(), assets.textures.at(key).get());
        EXPECT_EQ(assets.textures.at(key)->getSize(), sf::Vector2u(20, 10));
    }
    // One file named three times is decoded once.
    EXPECT_EQ(assets.textures.at("Spawner0"), assets.textures.at("Crate1"));
    EXPECT_EQ(assets.textures.at("Spawner0"), assets.textures.at("Blocker2"));

    // The crate has no type and builds nothing.
    ASSERT_EQ(objects.objects.size(), 2u);
    // at(0) turns a missing object into an exception, which fails the test cleanly.
    const auto spawner = named("Spawner").at(0);
    EXPECT_EQ(spawner->getPosition(), sf::Vector2f(500.f, 60.f));
    const auto controller = spawner->getComponent<SpawnerController>();
    EXPECT_EQ(controller->direction, sf::Vector2f(0.5f, 1.f));
    EXPECT_EQ(controller->fullAngle, 90.f);

    // The blocker's box comes from the map object, not from its texture.
    const auto blocker = named("Blocker").at(0);
    EXPECT_EQ(blocker->getPosition(), sf::Vector2f(96.f, 128.f));
    EXPECT_EQ(blocker->getComponent<BoxCollisionComponent>()->size(), sf::Vector2f(64.f, 32.f));
}

TEST_F(MapLoad, FlippedTilesAndSpacedTilesets)
{
    // Margin 2 and spacing 1 put tile n of a row at 2 + n * 33. Eight columns end at pixel 265 and
    // two rows at 67, so 268 x 70 leaves a small rest that must not count as a further tile.
    writePng("assets/Maps/spaced.png", 268, 70);
    // gid 11 with the horizontal flip bit set.
    ASSERT_TRUE(load(mapXml(tilesetXml(1, "spaced", "spaced.png", " margin=\"2\" spacing=\"1\"")
                            + layerXml("Background", 2, 1, "10,2147483659"))));

    const auto tiles = objects.objects.at(0)->getComponent<LayerComponent>()->tiles;
    ASSERT_EQ(tiles.size(), 2u);
    // gid 10 is local tile 9, column 1 of row 1: 2 + 33 = 35 on both axes.
    EXPECT_EQ(tiles[0]->getTextureRect(), sf::IntRect(35, 35, 32, 32));
    EXPECT_EQ(tiles[0]->getPosition(), sf::Vector2f(0.f, 0.f));
    // 2147483659 is 2147483648 (bit 31) plus 11. With the flag removed, local tile 10 is column 2
    // of row 1, at x = 2 + 2 * 33 = 68.
    EXPECT_EQ(tiles[1]->getTextureRect(), sf::IntRect(68, 35, 32, 32));
    EXPECT_EQ(tiles[1]->getScale(), sf::Vector2f(-1.f, 1.f));
    // A scale of -1 mirrors the sprite about its origin, which alone would move it out of its
    // cell. The bounds show that it still covers the second cell, from x = 32 to 64.
    EXPECT_EQ(tiles[1]->getGlobalBounds(), sf::FloatRect(32.f, 0.f, 32.f, 32.f));
}

TEST_F(MapLoad, ReplacedTexturesStayAlive)
{
    // Two tilesets under one name: both layers' tiles use the later texture,
    // and the earlier one is kept rather than freed under its users.
    ASSERT_TRUE(load(mapXml(tilesetXml(1, "floor", "tiles.png") + tilesetXml(65, "floor", "walls.png")
                            + layerXml("Background", 2, 1, "1,65"))));
    const auto tiles = objects.objects.at(0)->getComponent<LayerComponent>()->tiles;
    ASSERT_EQ(tiles.size(), 2u);
    EXPECT_EQ(tiles[0]->getTexture(), assets.textures.at("floor").get());
    EXPECT_EQ(tiles[1]->getTexture(), assets.textures.at("floor").get());
    ASSERT_FALSE(assets.replacedTextures.empty());
    // The size identifies the earlier texture: tiles.png is 256 x 256, walls.png 64 x 32.
    EXPECT_EQ(assets.replacedTextures.back()->getSize(), sf::Vector2u(256, 256));
}

namespace {

// One row of the failure table. part is looked at only when exact is false; an empty part is found
// in any line, so such a row checks the start alone.
struct Failure {
    const char* name;
    std::string xml;    // empty: no map file at all
    std::string error;  // the first ERROR line
    bool exact;         // otherwise error is the start of the line
    const char* part;   // and this must appear in it
};

}  // namespace

TEST_F(MapLoad, EveryFailureIsReportedAndStopsTheLoad)
{
    const std::string prefix = "[ERROR][AssetManager]Invalid map " + mapFile + ": ";
    // Two valid pieces that rows combine with a single faulty one, so the error reported can only
    // come from that fault.
    const std::string floor = tilesetXml(1, "floor", "tiles.png");
    const std::string background = layerXml("Background", 2, 1, "1,1");
    // Each image falls short of the 32 pixel tile in one direction only, so width and height are
    // checked separately.
    writePng("assets/Maps/narrow.png", 16, 64);
    writePng("assets/Maps/low.png", 64, 16);
    // The eight signature bytes of a PNG followed by plain text: the file exists and starts like
    // an image, but cannot be decoded.
    folder.writeFile("assets/Maps/corrupt.png", "\x89PNG\r\n\x1a\n this is not an image");

    // Some rows differ by little but end in different errors. PlayerID -1 counts as not set, while
    // -5 is out of range. 2147483648 is one more than a 32 bit int holds, and 1e400 exceeds even a
    // double; both must be reported as out of range, not wrapped or cut. In the animation row
    // tiles.png has 64 tiles, so frame 63 is the last valid one and 64 is the fault.
    const Failure failures[] = {
        {"no map file", "", "[ERROR][AssetManager]Couldn't load map at: ../assets/Maps/", true, ""},
        {"tileset image missing", mapXml(floor + tilesetXml(65, "gone", "missing.png") + background),
         "[ERROR][AssetManager]Couldn't load texture at: ../assets/Maps/missing.png", true, ""},
        {"tileset image corrupt", mapXml(tilesetXml(1, "bad", "corrupt.png") + background),
         "[ERROR][AssetManager]Couldn't load texture at: ../assets/Maps/corrupt.png", true, ""},
        {"object texture missing",
         mapXml(floor + background + groupXml("o", objectXml("Box", "Blocker", "0", "0", {{"Texture", "none.png"}}))),
         "[ERROR][AssetManager]Couldn't load texture at: ../assets/none.png", true, ""},
        {"player without id",
         mapXml(groupXml("o", objectXml("Hero", "Player", "0", "0", {{"Texture", "Player/p.png"}}))),
         "[ERROR][AssetManager]Player ID not set for player!", true, ""},
        {"player id -1", mapXml(groupXml("o", objectXml("Hero", "Player", "0", "0", {{"PlayerID", "-1"}}))),
         "[ERROR][AssetManager]Player ID not set for player!", true, ""},
        {"malformed XML", "<?xml version=\"1.0\"?>\n<map width=\"2\" <layer>", prefix + "malformed XML at", false, ""},
        {"no map element", "<?xml version=\"1.0\"?>\n<world/>\n", prefix + "no \"map\" element", true, ""},
        {"missing attribute",
         mapXml(
             " <tileset name=\"floor\" tilewidth=\"32\" tileheight=\"32\"><image source=\"tiles.png\"/></tileset>\n"),
         prefix, false, "missing required attribute \"firstgid\""},
        {"missing child", mapXml(" <tileset firstgid=\"1\" name=\"floor\" tilewidth=\"32\" tileheight=\"32\"/>\n"),
         prefix, false, "missing required element \"image\""},
        {"property not a number",
         mapXml(groupXml("o", objectXml("Spawner", "Spawner", "0", "0", {{"FacingX", "left"}}))),
         prefix
             + "object \"Spawner\" property \"FacingX\" value \"left\" is not a number; write a plain decimal "
               "number from -1000 to 1000",
         true, ""},
        {"player id not a number", mapXml(groupXml("o", objectXml("Hero", "Player", "0", "0", {{"PlayerID", "one"}}))),
         prefix
             + "object \"Hero\" property \"PlayerID\" value \"one\" is not a number; write a plain decimal whole "
               "number from 0 to 3",
         true, ""},
        {"integer out of range",
         mapXml(groupXml("o", objectXml("Hero", "", "0", "0", {{"TextureRectLeft", "99999999999"}}))),
         prefix
             + "object \"Hero\" property \"TextureRectLeft\" value \"99999999999\" is out of range; it must be "
               "from 0 to 8192",
         true, ""},
        {"decimal comma", mapXml(groupXml("o", objectXml("S", "Spawner", "0", "0", {{"FacingX", "1,5"}}))),
         prefix
             + "object \"S\" property \"FacingX\" value \"1,5\" is not a number; write a plain decimal number "
               "from -1000 to 1000",
         true, ""},
        {"hexadecimal", mapXml(groupXml("o", objectXml("S", "Spawner", "0", "0", {{"Fullangle", "0x10"}}))),
         prefix
             + "object \"S\" property \"Fullangle\" value \"0x10\" is not a number; write a plain decimal number "
               "from 0 to 360",
         true, ""},
        {"huge angle", mapXml(groupXml("o", objectXml("S", "Spawner", "0", "0", {{"Fullangle", "3e38"}}))),
         prefix + "object \"S\" property \"Fullangle\" value \"3e38\" is out of range; it must be from 0 to 360", true,
         ""},
        {"huge facing", mapXml(groupXml("o", objectXml("S", "Spawner", "0", "0", {{"FacingX", "1e20"}}))),
         prefix + "object \"S\" property \"FacingX\" value \"1e20\" is out of range; it must be from -1000 to 1000",
         true, ""},
        {"player id beyond int",
         mapXml(groupXml("o", objectXml("Hero", "Player", "0", "0", {{"PlayerID", "2147483648"}}))),
         prefix + "object \"Hero\" property \"PlayerID\" value \"2147483648\" is out of range; it must be from 0 to 3",
         true, ""},
        {"player id beyond double",
         mapXml(groupXml("o", objectXml("Hero", "Player", "0", "0", {{"PlayerID", "1e400"}}))),
         prefix + "object \"Hero\" property \"PlayerID\" value \"1e400\" is out of range; it must be from 0 to 3", true,
         ""},
        {"negative player id", mapXml(groupXml("o", objectXml("Hero", "Player", "0", "0", {{"PlayerID", "-5"}}))),
         prefix + "object \"Hero\" property \"PlayerID\" value \"-5\" is out of range; it must be from 0 to 3", true,
         ""},
        {"fractional player id", mapXml(groupXml("o", objectXml("Hero", "Player", "0", "0", {{"PlayerID", "1.5"}}))),
         prefix + "object \"Hero\" property \"PlayerID\" value \"1.5\" is not a whole number; write one from 0 to 3",
         true, ""},
        {"duplicate player id",
         mapXml(
             groupXml("o",
                      objectXml("Hero", "Player", "0", "0", {{"PlayerID", "1"}, {"Texture", "Player/p.png"}})
                          + objectXml("Twin", "Player", "0", "0", {{"PlayerID", "1"}, {"Texture", "Player/p.png"}}))),
         prefix
             + "object \"Twin\" has PlayerID 1, which object \"Hero\" already has; every Player needs its own "
               "PlayerID from 0 to 3",
         true, ""},
        {"too many tiles", mapXml(floor + layerXml("Background", 2, 1, "1,1,1")), prefix, false,
         "has 3 numbers, expected 2"},
        {"gid below every tileset", mapXml(tilesetXml(5, "floor", "tiles.png") + layerXml("Background", 2, 1, "0,3")),
         prefix + "layer \"Background\" cell 1 has gid 3, below every tileset's firstgid", true, ""},
        {"tile width 0", mapXml(floor + background, 2, 1, 0, 32), prefix, false, "tilewidth"},
        {"tileset narrower than a tile", mapXml(tilesetXml(1, "narrow", "narrow.png") + background),
         prefix + "tileset \"narrow\": 16 x 64 pixel image is narrower than one tile of 32 pixels", true, ""},
        {"tileset lower than a tile", mapXml(tilesetXml(1, "low", "low.png") + background),
         prefix + "tileset \"low\": 64 x 16 pixel image is lower than one tile of 32 pixels", true, ""},
        {"player without texture", mapXml(groupXml("o", objectXml("Hero", "Player", "0", "0", {{"PlayerID", "0"}}))),
         prefix + "player object \"Hero\" has no \"Texture\" property", true, ""},
        {"animation frame beyond the tileset",
         mapXml(" <tileset firstgid=\"1\" name=\"floor\" tilewidth=\"32\" tileheight=\"32\">\n  <image "
                "source=\"tiles.png\"/>\n  <tile id=\"0\"><animation><frame tileid=\"63\" duration=\"100\"/><frame "
                "tileid=\"64\" duration=\"100\"/></animation></tile>\n </tileset>\n"
                + background),
         prefix
             + "tileset \"floor\", tile 0: its animation shows tile 64, which the tileset does not have (in Tiled: "
               "open the tileset and set the animation's frames again)",
         true, ""},
        {"spawner timing out of range",
         mapXml(groupXml("o", objectXml("Spawner", "Spawner", "40", "8", {{"ShotInterval", "0.01"}}))),
         prefix
             + "spawner object \"Spawner\" at 40, 8 property \"ShotInterval\" value \"0.01\" is out of range: 0.1 "
               "to 600 seconds",
         true, ""},
    };

    for (const Failure& failure : failures) {
        SCOPED_TRACE(failure.name);
        // Rows share one fixture, so the registries and the log are cleared for each; otherwise an
        // error of the previous row would be taken for this one's.
        resetRegistries();
        log.clear();
        // The row without a map needs the file to be gone. remove simply returns false if there is
        // none, as in the first row.
        std::filesystem::remove(folder.path("assets/Maps/test.tmx"));
        const bool loaded = failure.xml.empty() ? buildMapFile(mapFile) : load(failure.xml);
        EXPECT_FALSE(loaded);
        // Only the first error is compared, so a row still passes if the loader adds further
        // lines. At least one must exist before errors[0] is read.
        const auto errors = linesAt("[ERROR]");
        ASSERT_FALSE(errors.empty());
        if (failure.exact) {
            EXPECT_EQ(errors[0], failure.error);
        } else {
            // Starts-with test, for messages whose remainder, such as the place of the XML fault,
            // is not fixed here. The line is printed on failure.
            EXPECT_EQ(errors[0].rfind(failure.error, 0), 0u) << errors[0];
            EXPECT_NE(errors[0].find(failure.part), std::string::npos) << errors[0];
        }
    }
}

TEST_F(MapLoad, AFaultOfTheTextLoadsNothingAndOneOfTheImagesKeepsWhatCameBefore)
{
    // The tileset registered before the missing one stays; no layer is built.
    EXPECT_FALSE(load(mapXml(tilesetXml(1, "floor", "tiles.png") + tilesetXml(65, "gone", "missing.png")
                             + layerXml("Background", 2, 1, "1,1"))));
    EXPECT_EQ(assets.textures.count("floor"), 1u);
    EXPECT_TRUE(objects.objects.empty());

    // A fault in the map's own text (here a player without a PlayerID) is
    // found before anything is loaded: no texture, layer or object, and the
    // refusal is the only line.
    resetRegistries();
    log.clear();
    // The tileset is called rock, not floor, so a texture of the first load cannot be mistaken for
    // one of this load. The valid blocker stands before the faulty player, which shows that
    // objects are not built one by one up to the fault.
    EXPECT_FALSE(load(mapXml(tilesetXml(1, "rock", "tiles.png") + layerXml("Background", 2, 1, "1,1")
                             + groupXml("o",
                                        objectXml("Wall", "Blocker", "0", "0", {}, " width=\"32\" height=\"32\"")
                                            + objectXml("Hero", "Player", "0", "0")))));
    EXPECT_TRUE(objects.objects.empty());
    EXPECT_EQ(assets.textures.count("rock"), 0u);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"[ERROR][AssetManager]Player ID not set for player!"});
}

TEST_F(MapLoad, HiddenObjectGroupIsBuiltLikeAnyOther)
{
    // The group's visible attribute does not keep its objects from being built. This differs from
    // hidden tile layers, which are left out of the drawn tile count below.
    ASSERT_TRUE(load(mapXml(" <objectgroup id=\"1\" name=\"Hidden\" visible=\"0\">\n"
                            + objectXml("Wall", "Blocker", "0", "32", {}, " width=\"32\" height=\"64\"")
                            + " </objectgroup>\n")));
    ASSERT_EQ(objects.objects.size(), 1u);
    EXPECT_EQ(objects.objects[0]->name, "Blocker");
    EXPECT_EQ(objects.objects[0]->getPosition(), sf::Vector2f(0.f, 32.f));
}

namespace {

// Fills every cell with gid 1, so a layer counts exactly width * height drawn tiles. extra holds
// further attributes and starts with a space.
std::string fullLayer(const std::string& name, int width, int height, const std::string& extra = "")
{
    std::string csv;
    for (int i = 0; i < width * height; ++i)
        csv += i == 0 ? "1" : ",1";
    return " <layer name=\"" + name + "\" width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height)
        + "\"" + extra + ">\n  <data encoding=\"csv\">\n" + csv + "\n  </data>\n </layer>\n";
}

// Objects with a gid and no type are tile objects, which count as drawn tiles. They overlap, since
// x only runs from 0 to 63 pixels; the number of them is what matters.
std::string tileObjects(int count)
{
    std::string text = " <objectgroup id=\"2\" name=\"Deco\">\n";
    for (int i = 0; i < count; ++i)
        text += "  <object gid=\"1\" x=\"" + std::to_string(i % 64)
            + "\" y=\"32\" width=\"32\" height=\"32\" "
              "rotation=\"30\"/>\n";
    return text + " </objectgroup>\n";
}

}  // namespace

// What a match draws each frame is counted before anything is built: a map
// beyond it builds nothing at all.
TEST_F(MapLoad, WhatAMatchDrawsIsBoundedBeforeAnythingIsBuilt)
{
    // The counts in the table are worked out for these two limits, so a changed limit stops the
    // test here instead of failing row after row.
    ASSERT_EQ(MapReader::maxDrawnTiles, 16384u);
    ASSERT_EQ(MapReader::maxTileObjects, 2048u);
    const std::string prefix = "[ERROR][AssetManager]Invalid map " + mapFile + ": ";
    const std::string floor = tilesetXml(1, "floor", "tiles.png");
    struct Case {
        const char* name;
        std::string body;
        std::string error;  // empty: the map loads
    };
    // The rows stand just at or just past a limit. 128 * 128 = 16384 tiles load, 128 * 129 = 16512
    // do not. 112 * 128 = 14336 tiles plus 2048 tile objects make 16384 again, and one more tile
    // gives 16385. The hidden 64 x 64 layer would add 4096 if it counted. 2049 tile objects are
    // refused on their own, although the total is far below 16384.
    const std::vector<Case> cases = {
        {"tiles at the limit", floor + fullLayer("Background", 128, 128), ""},
        {"one row beyond", floor + fullLayer("Background", 128, 129),
         "it draws 16512 tiles (16512 in its shown tile layers, 0 tile objects); a map may draw at most 16384, since a "
         "match draws each one every frame (in Tiled: use fewer or larger tiles, or fewer layers)"},
        {"a hidden layer is not drawn",
         floor + fullLayer("Background", 128, 128) + fullLayer("Extra", 64, 64, " visible=\"0\""), ""},
        {"tile objects at their limit with the tiles", floor + fullLayer("Background", 112, 128) + tileObjects(2048),
         ""},
        {"tile objects and tiles beyond",
         floor + fullLayer("Background", 112, 128) + fullLayer("Top", 1, 1) + tileObjects(2048),
         "it draws 16385 tiles (14337 in its shown tile layers, 2048 tile objects)"},
        {"too many tile objects", floor + tileObjects(2049),
         "it has 2049 shown tile objects; a map may have at most 2048, since a match draws each one every frame (in "
         "Tiled: put such decorations into a tile layer instead)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetRegistries();
        // The caches are cleared too, so each row loads its images afresh and the check for an
        // empty texture map starts from nothing.
        resetCaches();
        log.clear();
        const bool loaded = load(mapXml(c.body, 128, 128));
        if (c.error.empty()) {
            EXPECT_TRUE(loaded);
            EXPECT_TRUE(linesAt("[ERROR]").empty());
            continue;
        }
        EXPECT_FALSE(loaded);
        const auto errors = linesAt("[ERROR]");
        ASSERT_EQ(errors.size(), 1u);
        // Compares the beginning only, so a row may leave out the advice at the end of the
        // message.
        EXPECT_EQ(errors[0].rfind(prefix + c.error, 0), 0u) << errors[0];
        EXPECT_TRUE(objects.objects.empty());
        // An empty texture map shows that the count is made before even the tileset image is
        // registered.
        EXPECT_TRUE(assets.textures.empty());
    }
}

// Tiled writes an image on another drive or tree with its whole path.
TEST_F(MapLoad, ATilesetImageGivenAsAnAbsolutePathIsReadFromThere)
{
    // Lies outside assets/Maps, where relative names are looked up. No image from SetUp measures
    // 64 x 96, so the size checked below proves that this file was read.
    writePng("elsewhere/far.png", 64, 96);
    const std::string image = std::filesystem::absolute(folder.path("elsewhere/far.png")).string();
    // The streamed text is evaluated only if the load fails, and then shows the first error line.
    ASSERT_TRUE(load(mapXml(tilesetXml(1, "far", image) + layerXml("Background", 2, 1, "1,2"))))
        << (linesAt("[ERROR]").empty() ? "" : linesAt("[ERROR]")[0]);
    ASSERT_EQ(assets.textures.count("far"), 1u);
    EXPECT_EQ(assets.textures.at("far")->getSize(), sf::Vector2u(64, 96));
}
