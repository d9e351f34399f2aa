/*
 * Turns a Tiled map file into registered textures, tile sprites and game objects. load() reads and
 * parses the file, then runs loadTilesets, buildLayers and buildObjects in that order and stops at
 * the first one that returns false. The order matters, since buildLayers looks up by tileset name
 * the textures that loadTilesets registered. Each tile id goes through findTileset, tileRect and
 * placeTile to become a sprite, and the finished sprites reach the factory one layer at a time.
 * The error texts depend on mapFile, which load() sets before anything else.
 */
#include "assets/MapLoader.hpp"

#include "assets/AssetManager.hpp"
#include "assets/TextureFile.hpp"
#include "assets/tmx/TmxNumbers.hpp"
#include "assets/tmx/TmxParser.hpp"
#include "core/Debug.hpp"
#include "objects/ObjectFlag.hpp"
#include "scene/GameObjectFactory.hpp"

#include <SFML/Graphics/Texture.hpp>

#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <sstream>
#include <utility>

namespace {
constexpr float playerSpeed = 500.f;  // pixels per second

// Names must match exactly, case included. buildLayers and buildObjects both take the "Background"
// count from here, so foreground layers and players are placed in the draw order from the same
// number.
int countLayers(const TmxMap& map, const std::string& name)
{
    int count = 0;
    for (const TmxLayer& layer : map.layers) {
        if (layer.name == name)
            ++count;
    }
    return count;
}

std::string quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

// Shortest form for limits in messages: 0.1, 600.
std::string number(float value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

// Ties a property name to the SpawnerTiming member it fills and to its inclusive range in seconds.
// The member pointer lets one loop read all the properties.
struct TimingProperty {
    const char* name;
    float SpawnerTiming::*field;
    float low;
    float high;
};

// A further timing property needs just a row here to be read and range checked. RampTime and
// StartDelay may be 0, while the intervals start at their own minimum.
const TimingProperty timingProperties[] = {
    {"ShotInterval", &SpawnerTiming::shotInterval, SpawnerTiming::minInterval, SpawnerTiming::maxInterval},
    {"MinShotInterval", &SpawnerTiming::minShotInterval, SpawnerTiming::minInterval, SpawnerTiming::maxInterval},
    {"RampTime", &SpawnerTiming::rampTime, 0.f, SpawnerTiming::maxDuration},
    {"SwitchInterval", &SpawnerTiming::switchInterval, SpawnerTiming::minSwitchInterval, SpawnerTiming::maxInterval},
    {"StartDelay", &SpawnerTiming::startDelay, 0.f, SpawnerTiming::maxDuration},
};
}  // namespace

// Keeps references to assets and factory, so both must outlive the loader.
MapLoader::MapLoader(AssetManager& assets, GameObjectFactory& factory, std::uint32_t players)
    : assets(assets)
    , factory(factory)
    , players(players)
{
}

// Returns false in every case, so that a caller can log and give up in one statement: return
// fail(...).
bool MapLoader::fail(const std::string& what) const
{
    Debug::log<AssetManager>("Invalid map " + mapFile + ": " + what, LogLevel::Error);
    return false;
}

const TmxTileset* MapLoader::findTileset(const std::vector<TmxTileset>& tilesets, std::uint32_t gid)
{
    const TmxTileset* found = nullptr;
    for (const TmxTileset& tileset : tilesets) {
        // Relies on tilesets being in ascending firstGid order. With firstGids 1, 65 and 129, gid
        // 70 passes 1 and 65, stops at 129 and yields the tileset starting at 65. The sign is
        // tested before the cast, because a negative firstGid would turn into a huge unsigned
        // number; it ends the search too.
        if (tileset.firstGid < 0 || static_cast<std::uint32_t>(tileset.firstGid) > gid)
            break;
        found = &tileset;
    }
    return found;
}

bool MapLoader::tileRect(sf::Vector2u imageSize, sf::Vector2i tileSize, int margin, int spacing, std::uint32_t local,
                         sf::IntRect& rect, std::string& error)
{
    // A stride is the distance from one tile's edge to the same edge of the next. The sums are
    // done in 64 bits because int could overflow with extreme sizes, margins or spacings.
    const long long strideX = static_cast<long long>(tileSize.x) + spacing;
    const long long strideY = static_cast<long long>(tileSize.y) + spacing;
    // The last tile of a row has no spacing after it, so one spacing is added to make the usable
    // width a whole number of strides. Three 16 pixel tiles with margin 2 and spacing 1 need 54
    // pixels: 54 - 4 + 1 = 51, and 51 / 17 = 3 columns.
    const long long usableX = static_cast<long long>(imageSize.x) - 2LL * margin + spacing;
    const long long usableY = static_cast<long long>(imageSize.y) - 2LL * margin + spacing;
    // A stride of zero or less gives no columns instead of a division by zero, and the checks
    // below then refuse the image.
    const long long columns = strideX > 0 && usableX > 0 ? usableX / strideX : 0;
    const long long rows = strideY > 0 && usableY > 0 ? usableY / strideY : 0;
    const std::string image = std::to_string(imageSize.x) + " x " + std::to_string(imageSize.y) + " pixel image";
    if (columns <= 0) {
        error = image + " is narrower than one tile of " + std::to_string(tileSize.x) + " pixels";
        return false;
    }
    if (rows <= 0) {
        error = image + " is lower than one tile of " + std::to_string(tileSize.y) + " pixels";
        return false;
    }
    // Tiles are numbered row by row. With 3 columns, margin 2 and a stride of 17, tile 5 is in
    // column 2 of row 1, so left is 2 + 34 = 36 and top is 2 + 17 = 19.
    const long long left = margin + strideX * (static_cast<long long>(local) % columns);
    const long long top = margin + strideY * (static_cast<long long>(local) / columns);
    // The column is bounded by the image width, but the row grows with local and could leave the
    // range of int. The tile height is subtracted from the limit so that the bottom edge, top plus
    // height, fits as well.
    if (top > std::numeric_limits<int>::max() - static_cast<long long>(tileSize.y)) {
        error = "tile " + std::to_string(local) + " lies far outside the " + image;
        return false;
    }
    rect = sf::IntRect(static_cast<int>(left), static_cast<int>(top), tileSize.x, tileSize.y);
    return true;
}

void MapLoader::placeTile(sf::Sprite& tile, sf::Vector2f cell, sf::Vector2f tileSize, std::uint32_t flips)
{
    // Origin, rotation and scale are left as they are, so the sprite must arrive with the
    // defaults. buildLayers passes a new sprite for each tile.
    if (flips == 0) {
        tile.setPosition(cell);
        return;
    }
    const bool diagonal = (flips & tmxFlipDiagonal) != 0;
    const bool horizontal = (flips & tmxFlipHorizontal) != 0;
    const bool vertical = (flips & tmxFlipVertical) != 0;

    // Turn about the tile's centre. Scale is applied before rotation, so the
    // swap of axes is a quarter turn combined with a mirror.
    float rotation = 0.f;
    sf::Vector2f scale(horizontal ? -1.f : 1.f, vertical ? -1.f : 1.f);
    // With the diagonal flag alone the scale is (1, -1): point (3, 5) is mirrored to (3, -5), and
    // the quarter turn takes that to (5, 3), which is the swap. With the horizontal flag added the
    // scale is (1, 1), and (3, 5) turns to (-5, 3), the swapped point mirrored in x.
    if (diagonal) {
        rotation = 90.f;
        // A quarter turn maps (x, y) to (-y, x); the swap is (y, x), so mirror
        // the source y, then apply the horizontal and vertical flips to the
        // swapped result (they now act on the source's y and x).
        scale = sf::Vector2f(vertical ? -1.f : 1.f, horizontal ? 1.f : -1.f);
    }
    // The origin is given in the unturned tile's pixels, the position by the box the turned tile
    // covers. A 16 x 32 tile with the diagonal flag on cell (0, 0) has a 32 x 16 box, so its
    // centre goes to (16, 24) and it covers y 16 to 32, the lower half of the cell.
    const sf::Vector2f box = diagonal ? sf::Vector2f(tileSize.y, tileSize.x) : tileSize;
    tile.setOrigin(tileSize.x / 2.f, tileSize.y / 2.f);
    tile.setRotation(rotation);
    tile.setScale(scale);
    // Tiled anchors tiles at the cell's bottom-left corner, so a non-square
    // tile turned by the diagonal flip keeps its bottom edge on the cell's.
    tile.setPosition(cell.x + box.x / 2.f, cell.y + tileSize.y - box.y / 2.f);
}

bool MapLoader::readSpawnerTiming(const TmxObject& object, SpawnerTiming& timing, std::string& error)
{
    const std::string where = "spawner object " + quoted(object.name) + " at " + std::to_string(object.x) + ", "
        + std::to_string(object.y) + " property ";
    // Values are collected in a local copy that starts with the defaults, so timing stays
    // untouched when a property is refused. Properties missing from the table are ignored, and the
    // last of several with the same name wins.
    SpawnerTiming read;
    const TmxProperty* floor = nullptr;
    for (const TmxProperty& property : object.properties) {
        for (const TimingProperty& known : timingProperties) {
            if (property.name != known.name)
                continue;
            float value = 0.f;
            if (!tmxToFloat(property.value, value)) {
                error = where + quoted(property.name) + " value " + quoted(property.value) + " is not a number";
                return false;
            }
            // Written as a negated range test because every comparison with NaN is false, so a NaN
            // would be refused here as well.
            if (!(value >= known.low && value <= known.high)) {
                error = where + quoted(property.name) + " value " + quoted(property.value)
                    + " is out of range: " + number(known.low) + " to " + number(known.high) + " seconds";
                return false;
            }
            read.*known.field = value;
            // Remembers that the floor was given, which its value alone could not tell from a
            // default, and keeps its original text for the error message.
            if (known.field == &SpawnerTiming::minShotInterval)
                floor = &property;
        }
    }
    // Settled after the loop because the map may list MinShotInterval before ShotInterval.
    // ShotInterval 2 alone gives a floor of 2; with a MinShotInterval of 3 beside it the object is
    // refused.
    if (!floor) {
        read.minShotInterval = read.shotInterval;
    } else if (read.minShotInterval > read.shotInterval) {
        error = where + quoted(floor->name) + " value " + quoted(floor->value)
            + " is out of range: " + number(SpawnerTiming::minInterval) + " to " + number(read.shotInterval)
            + " seconds (the floor cannot lie above ShotInterval)";
        return false;
    }
    timing = read;
    return true;
}

bool MapLoader::load(const std::string& file)
{
    mapFile = file;
    TmxMap map;
    {
        // The inner block closes the file and frees its text before textures are loaded. Binary
        // mode hands the bytes to the parser without line end conversion.
        std::ifstream in(mapFile, std::ios::binary);
        std::string text;
        if (in)
            text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (!in || in.bad()) {
            Debug::log<AssetManager>("Couldn't load map at: " + assets.mapPath, LogLevel::Error);
            Debug::log<AssetManager>("Couldn't read map file " + mapFile, LogLevel::Error);
            return false;
        }
        map = parseTmx(text.c_str(), assets.mapPath, tmxReadFile);
    }
    // The parser reports its faults through map.error; an empty text means the map can be used.
    if (!map.error.empty())
        return fail(map.error);

    Debug::log<AssetManager>("Loading tilemap with size: " + std::to_string(map.width) + ", "
                                 + std::to_string(map.height) + " and tile size: " + std::to_string(map.tileWidth)
                                 + ", " + std::to_string(map.tileHeight),
                             LogLevel::Info);
    if (!loadTilesets(map))
        return false;
    if (!buildLayers(map))
        return false;
    return buildObjects(map);
}

bool MapLoader::loadTilesets(const TmxMap& map)
{
    for (const TmxTileset& tileset : map.tilesets) {
        Debug::log<AssetManager>("Loading tileset: " + tileset.name + ", filename: " + tileset.imageSource
                                     + ", tile size: " + std::to_string(tileset.tileWidth) + ", "
                                     + std::to_string(tileset.tileHeight),
                                 LogLevel::Info);
        auto texture = std::make_shared<sf::Texture>();
        // The two parts are joined as they stand, so mapPath has to end with a separator.
        const std::string path = assets.mapPath + tileset.imageSource;
        std::string error;
        // Every failure logs the path and the reason. A tileset that came from a file of its own,
        // with a non-empty source, gets a further line naming that file.
        if (!loadTextureFile(*texture, path, error)) {
            Debug::log<AssetManager>("Couldn't load texture at: " + path, LogLevel::Error);
            Debug::log<AssetManager>(error, LogLevel::Error);
            // The image path comes from the .tsx, which is the file to mend.
            if (!tileset.source.empty())
                fail("the tileset file " + quoted(assets.mapPath + tileset.source) + " names the image " + quoted(path)
                     + ", which cannot be loaded (in Tiled: open the tileset and set its image again)");
            return false;
        }
        // The loader gives up its share of the texture here; from now on the pointers taken in
        // buildLayers depend on the asset registry keeping it alive.
        assets.registerTexture(tileset.name, std::move(texture));
    }
    return true;
}

bool MapLoader::buildLayers(const TmxMap& map)
{
    // Tilesets sharing a name share the texture registered last under it.
    std::vector<const sf::Texture*> tilesetTextures;
    // Runs parallel to map.tilesets: entry i is the texture of tileset i. The pointers are
    // borrowed, and an sf::Sprite does not own its texture either, so the textures must outlive
    // the sprites built from them.
    tilesetTextures.reserve(map.tilesets.size());
    for (const TmxTileset& tileset : map.tilesets)
        tilesetTextures.push_back(assets.textures.at(tileset.name).get());

    const int backgroundCount = countLayers(map, "Background");
    const int groupCount = static_cast<int>(map.objectGroups.size());
    const int tw = map.tileWidth;
    const int th = map.tileHeight;
    const sf::Vector2f tileSize(static_cast<float>(tw), static_cast<float>(th));

    for (std::size_t i = 0; i < map.layers.size(); ++i) {
        const TmxLayer& layer = map.layers[i];
        const int index = static_cast<int>(i);
        Debug::log<AssetManager>("Loading layer: " + layer.name + " with width: " + std::to_string(layer.width)
                                     + " and height: " + std::to_string(layer.height),
                                 LogLevel::Info);

        // A layer with any other name keeps the plain scene flag and render layer 0.
        int flags = ObjectFlag::PlayScene;
        int renderLayer = 0;
        if (layer.name == "Foreground") {
            flags |= ObjectFlag::Foreground;
            // Puts foreground layers behind a gap that counts the object groups and background
            // layers. With 2 object groups, a Background at index 0 and a Foreground at index 1,
            // the background gets 0 and the foreground 2 + 1 + 1 = 4.
            renderLayer = groupCount + index + backgroundCount;
        } else if (layer.name == "Background") {
            flags |= ObjectFlag::Background;
            renderLayer = index;
        }

        // Multiplied in 64 bits, since width times height may exceed int. Once the count matches
        // the tile list, the loop below can index it freely, and a layer that has cells also has a
        // width above 0 to divide by.
        const long long cells = static_cast<long long>(layer.width) * layer.height;
        if (layer.width < 0 || layer.height < 0 || static_cast<long long>(layer.tiles.size()) != cells) {
            return fail("layer " + quoted(layer.name) + " holds " + std::to_string(layer.tiles.size())
                        + " tile ids, expected " + std::to_string(layer.width) + " x " + std::to_string(layer.height));
        }

        std::vector<std::shared_ptr<sf::Sprite>> tiles;
        for (long long k = 0; k < cells; ++k) {
            const std::uint32_t raw = layer.tiles[static_cast<std::size_t>(k)];
            // The raw value carries the flip flags along with the id. The cleaned id finds the
            // tile, the raw value later supplies the flags, and id 0 marks an empty cell.
            const std::uint32_t gid = tmxGid(raw);
            if (gid == 0)
                continue;
            // Tested at the first filled cell, so a map whose layers are all empty is not refused
            // for its tile size.
            if (tw <= 0 || th <= 0) {
                return fail("map tile size " + std::to_string(tw) + ", " + std::to_string(th)
                            + " must be at least 1 pixel each way");
            }
            const TmxTileset* tileset = findTileset(map.tilesets, gid);
            if (!tileset) {
                return fail("layer " + quoted(layer.name) + " cell " + std::to_string(k) + " has gid "
                            + std::to_string(gid) + ", below every tileset's firstgid");
            }
            // The pointer's distance from the start of the vector is the tileset's index. That
            // holds because findTileset returns a pointer into the very vector it was given.
            const sf::Texture& texture = *tilesetTextures[static_cast<std::size_t>(tileset - map.tilesets.data())];
            sf::IntRect rect;
            std::string error;
            // The rectangle is cut with the map's tile size, the same size placeTile uses for its
            // centre. The subtraction cannot wrap, because findTileset returned a tileset whose
            // firstGid is not above gid.
            if (!tileRect(texture.getSize(), {tw, th}, tileset->margin, tileset->spacing,
                          gid - static_cast<std::uint32_t>(tileset->firstGid), rect, error)) {
                return fail("tileset " + quoted(tileset->name) + ": " + error);
            }
            // Cells are stored row by row. In a layer 10 cells wide with 32 pixel tiles, cell 23
            // is column 3 of row 2 and lies at (96, 64).
            const sf::Vector2f cell(static_cast<float>((k % layer.width) * tw),
                                    static_cast<float>((k / layer.width) * th));
            auto sprite = std::make_shared<sf::Sprite>();
            sprite->setTexture(texture);
            sprite->setTextureRect(rect);
            placeTile(*sprite, cell, tileSize, tmxFlips(raw));
            tiles.push_back(std::move(sprite));
        }
        // Called for a layer without any tiles too, so the factory gets one call for each map
        // layer.
        factory.createLayer(flags, std::move(tiles), renderLayer);
    }
    return true;
}

bool MapLoader::buildObjects(const TmxMap& map)
{
    const int backgroundCount = countLayers(map, "Background");
    // Counts across all groups, so two objects named "ship" with a texture each get the keys
    // "ship0" and "ship1". It advances per "Texture" property, not per object.
    unsigned textureCounter = 0;

    for (const TmxObjectGroup& group : map.objectGroups) {
        for (const TmxObject& object : group.objects) {
            const sf::Vector2f position(static_cast<float>(object.x), static_cast<float>(object.y));
            // -1 stands for "not set", so a map that writes -1 is treated like one without the
            // property.
            int playerId = -1;
            sf::Vector2f size(0.f, 0.f);
            sf::Vector2f facing(0.f, 0.f);
            float fullAngle = 0.f;
            std::shared_ptr<sf::Texture> texture;
            std::shared_ptr<sf::Sprite> sprite;

            const auto notANumber = [&](const TmxProperty& property) {
                return fail("object " + quoted(object.name) + " property " + quoted(property.name) + " value "
                            + quoted(property.value) + " is not a number");
            };

            for (const TmxProperty& property : object.properties) {
                const std::string& name = property.name;
                int intValue = 0;
                float floatValue = 0.f;
                // These two, like Bounciness and Mass below, are checked but not kept: the value
                // goes nowhere, yet text that is not a number still makes the map fail.
                if (name == "TextureRectLeft" || name == "TextureRectTop") {
                    if (!tmxToInt(property.value, intValue))
                        return notANumber(property);
                } else if (name == "PlayerID") {
                    if (!tmxToInt(property.value, playerId))
                        return notANumber(property);
                } else if (name == "Bounciness" || name == "Mass") {
                    if (!tmxToFloat(property.value, floatValue))
                        return notANumber(property);
                } else if (name == "FacingX") {
                    if (!tmxToFloat(property.value, facing.x))
                        return notANumber(property);
                } else if (name == "FacingY") {
                    if (!tmxToFloat(property.value, facing.y))
                        return notANumber(property);
                } else if (name == "Fullangle") {
                    if (!tmxToFloat(property.value, fullAngle))
                        return notANumber(property);
                } else if (name == "Texture") {
                    // One texture per object: a second "Texture" reloads it.
                    if (!texture)
                        texture = std::make_shared<sf::Texture>();
                    const std::string path = assets.assetPath + property.value;
                    std::string error;
                    if (!loadTextureFile(*texture, path, error)) {
                        Debug::log<AssetManager>("Couldn't load texture at: " + path, LogLevel::Error);
                        Debug::log<AssetManager>(error, LogLevel::Error);
                        return false;
                    }
                    const std::string key = object.name + std::to_string(textureCounter++);
                    // An object's size is that of its whole image in pixels, not the width and
                    // height drawn in the map.
                    size = sf::Vector2f(texture->getSize());
                    assets.registerTexture(key, texture);
                    sprite = std::make_shared<sf::Sprite>();
                    assets.sprites[key] = sprite;
                    sprite->setTexture(*assets.textures.at(key));
                }
            }

            // Acts after all properties are read, since they may come in any order. An object of
            // another type builds nothing, though its textures are registered by now.
            if (object.type == "Player") {
                if (playerId == -1) {
                    Debug::log<AssetManager>("Player ID not set for player!", LogLevel::Error);
                    return false;
                }
                // With 2 players, ids 0 and 1 are built and 2 is skipped. The cast turns a
                // negative id such as -2 into a huge number, so it is skipped as well.
                if (static_cast<std::uint32_t>(playerId) >= players)
                    continue;
                // Comes after the skip above, so a player who does not take part may lack a
                // texture.
                if (!sprite)
                    return fail("player object " + quoted(object.name) + " has no \"Texture\" property");
                // The player gets a copy, so moving its sprite does not move the one stored in
                // assets.sprites; both show the same texture.
                factory.createPlayer(position, size, playerId, playerSpeed, backgroundCount,
                                     std::make_shared<sf::Sprite>(*sprite));
            } else if (object.type == "Blocker") {
                factory.createBlocker(
                    position, sf::Vector2f(static_cast<float>(object.width), static_cast<float>(object.height)));
            } else if (object.type == "Spawner") {
                SpawnerTiming timing;
                std::string error;
                if (!readSpawnerTiming(object, timing, error))
                    return fail(error);
                // The two values contradict each other but can be played, so this is a warning and
                // the spawner is still created.
                if (timing.rampTime == 0.f && timing.minShotInterval < timing.shotInterval) {
                    Debug::log<AssetManager>("Map " + mapFile + ": spawner object " + quoted(object.name) + " at "
                                                 + std::to_string(object.x) + ", " + std::to_string(object.y)
                                                 + " has a MinShotInterval but no RampTime, so it keeps firing every "
                                                 + number(timing.shotInterval) + " s",
                                             LogLevel::Warning);
                }
                factory.createSpawner(position, facing, fullAngle, timing);
            }
        }
    }
    return true;
}
