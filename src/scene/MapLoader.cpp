#include "scene/MapLoader.hpp"

#include "assets/AssetManager.hpp"
#include "assets/ImageDecoder.hpp"
#include "assets/TextureFile.hpp"
#include "assets/tmx/TmxNumbers.hpp"
#include "assets/tmx/TmxParser.hpp"
#include "core/Debug.hpp"
#include "objects/ObjectFlag.hpp"
#include "scene/GameObjectFactory.hpp"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/Texture.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <utility>

namespace {
constexpr float playerSpeed = 500.f;  // pixels per second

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

// Every numeric object property, with the values a map may give it.
const MapLoader::NumberProperty numberProperties[] = {
    {"TextureRectLeft", true, 0.0, 8192.0}, {"TextureRectTop", true, 0.0, 8192.0},
    {"PlayerID", true, 0.0, 3.0},  // players 1 to 4
    {"Bounciness", false, 0.0, 1000.0},     {"Mass", false, 0.0, 1000000.0},
    {"FacingX", false, -1000.0, 1000.0},    {"FacingY", false, -1000.0, 1000.0},
    {"Fullangle", false, 0.0, 360.0},  // degrees
};

constexpr int maxPlayerId = 3;

std::string numberText(double value)
{
    std::ostringstream text;
    text.precision(15);
    text << value;
    return text.str();
}

// "object "Spawner"", or where an unnamed object lies.
std::string describe(const TmxObject& object)
{
    if (!object.name.empty())
        return "object " + quoted(object.name);
    return "the unnamed object at " + std::to_string(object.x) + ", " + std::to_string(object.y);
}

// One key per file, whatever path names it.
std::string canonicalKey(const std::string& file)
{
    std::error_code error;
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(file, error);
    if (error)
        return std::filesystem::path(file).lexically_normal().string();
    return canonical.string();
}

// Shortest form for limits in messages: 0.1, 600.
std::string number(float value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

// A float property by the one number rule of map properties (see
// numberProperty), within low..high `unit`. The limits are floats, so the
// value is compared as one. False, with `error` naming `where`, the
// property, its value and the range, when it is not such a number.
bool readBoundedFloat(const std::string& where, const TmxProperty& property, float low, float high, const char* unit,
                      float& value, std::string& error)
{
    double read64 = 0.0;
    const TmxNumber check = tmxReadNumber(property.value, -std::numeric_limits<float>::max(),
                                          std::numeric_limits<float>::max(), false, read64);
    const auto read = static_cast<float>(read64);
    if (check == TmxNumber::NotANumber) {
        error = where + quoted(property.name) + " value " + quoted(property.value)
            + " is not a number; write a plain decimal number from " + number(low) + " to " + number(high) + unit;
        return false;
    }
    if (check != TmxNumber::Ok || !(read >= low && read <= high)) {
        error = where + quoted(property.name) + " value " + quoted(property.value) + " is out of range: " + number(low)
            + " to " + number(high) + unit;
        return false;
    }
    value = read;
    return true;
}

struct TimingProperty {
    const char* name;
    float SpawnerTiming::*field;
    float low;
    float high;
};

struct HandlingProperty {
    const char* name;
    float PlayerHandling::*field;
    float low;
    float high;
    const char* unit;
};

const HandlingProperty handlingProperties[] = {
    {"TopSpeed", &PlayerHandling::topSpeed, PlayerHandling::minTopSpeed, PlayerHandling::maxTopSpeed,
     " pixels per second"},
    {"Acceleration", &PlayerHandling::acceleration, 0.f, PlayerHandling::maxSeconds, " seconds"},
    {"StopTime", &PlayerHandling::stopTime, 0.f, PlayerHandling::maxSeconds, " seconds"},
};

const TimingProperty timingProperties[] = {
    {"ShotInterval", &SpawnerTiming::shotInterval, SpawnerTiming::minInterval, SpawnerTiming::maxInterval},
    {"MinShotInterval", &SpawnerTiming::minShotInterval, SpawnerTiming::minInterval, SpawnerTiming::maxInterval},
    {"RampTime", &SpawnerTiming::rampTime, 0.f, SpawnerTiming::maxDuration},
    {"SwitchInterval", &SpawnerTiming::switchInterval, SpawnerTiming::minSwitchInterval, SpawnerTiming::maxInterval},
    {"StartDelay", &SpawnerTiming::startDelay, 0.f, SpawnerTiming::maxDuration},
};
}  // namespace

const MapLoader::NumberProperty* MapLoader::numberProperty(const std::string& name)
{
    for (const NumberProperty& row : numberProperties)
        if (name == row.name)
            return &row;
    return nullptr;
}

bool MapLoader::readNumber(const TmxObject& object, const TmxProperty& property, const NumberProperty& row,
                           double& value)
{
    const std::string range = "from " + numberText(row.low) + " to " + numberText(row.high);
    const std::string what = describe(object) + " property " + quoted(property.name) + " value "
        + quoted(property.value);
    switch (tmxReadNumber(property.value, row.low, row.high, row.whole, value)) {
    case TmxNumber::Ok:
        return true;
    case TmxNumber::NotANumber:
        return fail(what + " is not a number; write a plain decimal " + (row.whole ? "whole " : "") + "number "
                    + range);
    case TmxNumber::NotWhole:
        return fail(what + " is not a whole number; write one " + range);
    case TmxNumber::OutOfRange:
        break;
    }
    return fail(what + " is out of range; it must be " + range);
}

std::shared_ptr<sf::Texture> MapLoader::imageFile(const std::string& file, const std::optional<TmxColor>& transparent)
{
    // One file with one transparent colour is decoded once, however often it is named.
    std::string key = canonicalKey(file);
    if (transparent)
        key += "\n" + std::to_string(transparent->r) + "," + std::to_string(transparent->g) + ","
            + std::to_string(transparent->b);
    const auto found = textureFiles.find(key);
    if (found != textureFiles.end())
        return found->second;
    auto texture = std::make_shared<sf::Texture>();
    std::string error;
    const bool loaded = transparent
        ? loadTextureFile(*texture, file, sf::Color(transparent->r, transparent->g, transparent->b), error)
        : loadTextureFile(*texture, file, error);
    if (!loaded) {
        Debug::log<AssetManager>("Couldn't load texture at: " + file, LogLevel::Error);
        Debug::log<AssetManager>(error, LogLevel::Error);
        failure = error;
        return nullptr;
    }
    textureFiles.emplace(key, texture);
    return texture;
}

std::string MapLoader::inMapFolder(const std::string& file) const
{
    // Tiled writes a path of another drive or tree as it is.
    if (std::filesystem::path(file).is_absolute())
        return file;
    return assets.mapPath + file;
}

bool MapLoader::checkImagePixels(const TmxMap& map)
{
    std::set<std::string> counted;
    unsigned long long pixels = 0;
    const auto count = [&](const std::string& file) {
        if (!counted.insert(canonicalKey(file)).second)
            return;
        sf::Vector2u size;
        std::string ignored;
        if (readImageSize(file, size, ignored))
            pixels += static_cast<unsigned long long>(size.x) * size.y;
    };
    for (const TmxTileset& tileset : map.tilesets) {
        if (!tileset.imageSource.empty())
            count(inMapFolder(tileset.imageSource));
        for (const TmxTile& tile : tileset.tiles)
            if (!tile.imageSource.empty())
                count(inMapFolder(tile.imageSource));
    }
    for (const TmxImageLayer& layer : map.imageLayers)
        if (!layer.imageSource.empty())
            count(inMapFolder(layer.imageSource));
    for (const TmxObjectGroup& group : map.objectGroups)
        for (const TmxObject& object : group.objects)
            for (const TmxProperty& property : object.properties)
                if (property.name == "Texture")
                    count(assets.assetPath + property.value);
    if (pixels > maxImagePixels)
        return fail("its images (tilesets, image layers and \"Texture\" properties, each file once) hold "
                    + std::to_string(pixels) + " pixels in all; a map may use at most " + std::to_string(maxImagePixels)
                    + " (use smaller images, or fewer of them)");
    return true;
}

bool MapLoader::checkDrawnTiles(const TmxMap& map)
{
    std::size_t cells = 0;
    for (const TmxLayer& layer : map.layers) {
        if (!layer.look.visible)
            continue;
        for (const std::uint32_t raw : layer.tiles)
            cells += tmxGid(raw) != 0 ? 1 : 0;
    }
    std::size_t tileObjects = 0;
    for (const TmxObjectGroup& group : map.objectGroups) {
        if (!group.look.visible)
            continue;
        for (const TmxObject& object : group.objects)
            tileObjects += object.gid != 0 && object.visible && object.type != "Player" ? 1 : 0;
    }
    // More would slow a match below 60 frames a second.
    const std::string why = ", since a match draws each one every frame";
    if (tileObjects > maxTileObjects)
        return fail("it has " + std::to_string(tileObjects) + " shown tile objects; a map may have at most "
                    + std::to_string(maxTileObjects) + why
                    + " (in Tiled: put such decorations into a tile layer instead)");
    if (cells + tileObjects > maxDrawnTiles)
        return fail("it draws " + std::to_string(cells + tileObjects) + " tiles (" + std::to_string(cells)
                    + " in its shown tile layers, " + std::to_string(tileObjects)
                    + " tile objects); a map may draw at most " + std::to_string(maxDrawnTiles) + why
                    + " (in Tiled: use fewer or larger tiles, or fewer layers)");
    return true;
}

MapLoader::MapLoader(AssetManager& assets, GameObjectFactory& factory, std::uint32_t players)
    : assets(assets)
    , factory(factory)
    , players(players)
{
}

bool MapLoader::fail(const std::string& what)
{
    failure = what;
    Debug::log<AssetManager>("Invalid map " + mapFile + ": " + what, LogLevel::Error);
    return false;
}

const TmxTileset* MapLoader::findTileset(const std::vector<TmxTileset>& tilesets, std::uint32_t gid)
{
    const TmxTileset* found = nullptr;
    for (const TmxTileset& tileset : tilesets) {
        if (tileset.firstGid < 0 || static_cast<std::uint32_t>(tileset.firstGid) > gid)
            break;
        found = &tileset;
    }
    return found;
}

bool MapLoader::tileRect(sf::Vector2u imageSize, sf::Vector2i tileSize, int margin, int spacing, std::uint32_t local,
                         sf::IntRect& rect, std::string& error)
{
    const long long strideX = static_cast<long long>(tileSize.x) + spacing;
    const long long strideY = static_cast<long long>(tileSize.y) + spacing;
    const long long usableX = static_cast<long long>(imageSize.x) - 2LL * margin + spacing;
    const long long usableY = static_cast<long long>(imageSize.y) - 2LL * margin + spacing;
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
    const long long left = margin + strideX * (static_cast<long long>(local) % columns);
    const long long top = margin + strideY * (static_cast<long long>(local) / columns);
    if (top > std::numeric_limits<int>::max() - static_cast<long long>(tileSize.y)) {
        error = "tile " + std::to_string(local) + " lies far outside the " + image;
        return false;
    }
    rect = sf::IntRect(static_cast<int>(left), static_cast<int>(top), tileSize.x, tileSize.y);
    return true;
}

sf::Vector2f MapLoader::objectPosition(const TmxObjectGroup& group, const TmxObject& object)
{
    const float top = object.gid != 0 ? static_cast<float>(object.y) - static_cast<float>(object.height)
                                      : static_cast<float>(object.y);
    return {static_cast<float>(object.x) + group.look.offsetX, top + group.look.offsetY};
}

bool MapLoader::readStopsBullets(const TmxObject& object, bool& stops, std::string& error)
{
    bool read = false;
    for (const TmxProperty& property : object.properties) {
        if (property.name != "StopsBullets")
            continue;
        std::string value = property.value;
        for (char& c : value)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (value != "TRUE" && value != "FALSE") {
            error = "blocker " + describe(object) + " property " + quoted(property.name) + " value "
                + quoted(property.value) + " is neither TRUE nor FALSE; make it a bool property in Tiled (ticked: "
                + "bullets stop at the blocker) or write TRUE or FALSE";
            return false;
        }
        read = value == "TRUE";
    }
    stops = read;
    return true;
}

std::string MapLoader::collectionTileKey(const TmxTileset& tileset, int id)
{
    return tileset.name + "/" + std::to_string(id);
}

bool MapLoader::readSpawnerTiming(const TmxObject& object, SpawnerTiming& timing, std::string& error)
{
    const std::string where = "spawner object " + quoted(object.name) + " at " + std::to_string(object.x) + ", "
        + std::to_string(object.y) + " property ";
    SpawnerTiming read;
    const TmxProperty* floor = nullptr;
    for (const TmxProperty& property : object.properties) {
        for (const TimingProperty& known : timingProperties) {
            if (property.name != known.name)
                continue;
            float value = 0.f;
            if (!readBoundedFloat(where, property, known.low, known.high, " seconds", value, error))
                return false;
            read.*known.field = value;
            read.launchFromRest = true;
            if (known.field == &SpawnerTiming::minShotInterval)
                floor = &property;
        }
    }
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

bool MapLoader::readPlayerHandling(const TmxObject& object, PlayerHandling& handling, std::string& error)
{
    const std::string where = "player object " + quoted(object.name) + " at " + std::to_string(object.x) + ", "
        + std::to_string(object.y) + " property ";
    PlayerHandling read;
    for (const TmxProperty& property : object.properties) {
        for (const HandlingProperty& known : handlingProperties) {
            if (property.name != known.name)
                continue;
            float value = 0.f;
            if (!readBoundedFloat(where, property, known.low, known.high, known.unit, value, error))
                return false;
            read.*known.field = value;
            read.tight = true;
        }
    }
    handling = read;
    return true;
}

bool MapLoader::load(const std::string& file)
{
    mapFile = file;
    TmxMap map;
    {
        std::string text;
        std::string why;
        if (!tmxReadFile(mapFile, text, why)) {
            Debug::log<AssetManager>("Couldn't load map at: " + assets.mapPath, LogLevel::Error);
            Debug::log<AssetManager>("Couldn't read map file " + mapFile + " (" + why + ")", LogLevel::Error);
            failure = "the file cannot be read (" + why + ")";
            return false;
        }
        map = parseTmx(text.c_str(), assets.mapPath, tmxReadFile);
    }
    if (!map.error.empty())
        return fail(map.error);
    pixelSize = {static_cast<float>(map.width) * static_cast<float>(map.tileWidth),
                 static_cast<float>(map.height) * static_cast<float>(map.tileHeight)};
    tileSize = {static_cast<float>(map.tileWidth), static_cast<float>(map.tileHeight)};
    mapName.clear();
    for (const TmxProperty& property : map.properties) {
        if (property.name == "name")
            mapName = property.value;
    }
    textureFiles.clear();
    if (!checkImagePixels(map) || !checkDrawnTiles(map))
        return false;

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
    tilesetTextures.clear();
    for (const TmxTileset& tileset : map.tilesets) {
        Debug::log<AssetManager>("Loading tileset: " + tileset.name + ", filename: " + tileset.imageSource
                                     + ", tile size: " + std::to_string(tileset.tileWidth) + ", "
                                     + std::to_string(tileset.tileHeight),
                                 LogLevel::Info);
        // The image paths come from the .tsx, when there is one: the file to mend.
        const std::string owner = tileset.source.empty() ? "the map"
                                                         : "the tileset file " + quoted(inMapFolder(tileset.source));
        if (!tileset.imageSource.empty()) {
            const std::string path = inMapFolder(tileset.imageSource);
            std::shared_ptr<sf::Texture> texture = imageFile(path, tileset.transparentColor);
            if (!texture) {
                if (!tileset.source.empty())
                    fail(owner + " names the image " + quoted(path)
                         + ", which cannot be loaded (in Tiled: open the tileset and set its image again)");
                return false;
            }
            assets.registerTexture(tileset.name, std::move(texture));
        }
        for (const TmxTile& tile : tileset.tiles) {
            if (tile.imageSource.empty())
                continue;
            const std::string path = inMapFolder(tile.imageSource);
            std::shared_ptr<sf::Texture> texture = imageFile(path, tile.transparentColor);
            if (!texture)
                return fail(owner + ": tile " + std::to_string(tile.id) + " of the tileset " + quoted(tileset.name)
                            + " names the image " + quoted(path)
                            + ", which cannot be loaded (in Tiled: open the tileset and add that image again)");
            assets.registerTexture(collectionTileKey(tileset, tile.id), std::move(texture));
        }
    }
    // Tilesets sharing a name share the texture registered last under it.
    for (const TmxTileset& tileset : map.tilesets)
        tilesetTextures.push_back(tileset.imageSource.empty() ? nullptr : assets.textures.at(tileset.name).get());
    return true;
}

// The sprites of one drawn layer and the animations they show.
struct MapLoader::LayerBuild {
    std::vector<std::shared_ptr<sf::Sprite>> sprites;
    std::vector<LayerComponent::Animation> animations;
    std::vector<LayerComponent::AnimatedTile> animatedTiles;
    // (tileset index, local id) -> index into animations
    std::map<std::pair<std::size_t, std::uint32_t>, std::size_t> animationOf;
};

bool MapLoader::tileImage(const TmxMap& map, const TmxTileset& tileset, std::uint32_t local, TileImage& image,
                          const std::string& where)
{
    const std::size_t index = static_cast<std::size_t>(&tileset - map.tilesets.data());
    if (tileset.imageSource.empty()) {
        const auto found = std::lower_bound(
            tileset.tiles.begin(), tileset.tiles.end(), local,
            [](const TmxTile& tile, std::uint32_t id) { return static_cast<std::uint32_t>(tile.id) < id; });
        if (found == tileset.tiles.end() || static_cast<std::uint32_t>(found->id) != local
            || found->imageSource.empty())
            return fail(where + " uses tile " + std::to_string(local) + " of the image collection "
                        + quoted(tileset.name)
                        + ", which has no such tile (in Tiled: erase it, or add the image "
                          "to the tileset again)");
        image.texture = assets.textures.at(collectionTileKey(tileset, found->id)).get();
        const sf::Vector2u size = image.texture->getSize();
        image.rect = sf::IntRect(0, 0, static_cast<int>(size.x), static_cast<int>(size.y));
        return true;
    }
    image.texture = tilesetTextures[index];
    std::string error;
    if (!tileRect(image.texture->getSize(), {static_cast<int>(tileset.tileWidth), static_cast<int>(tileset.tileHeight)},
                  tileset.margin, tileset.spacing, local, image.rect, error))
        return fail("tileset " + quoted(tileset.name) + ": " + error);
    return true;
}

// One tile sprite for the raw gid, placed as placement says (its size, when
// sizeFromTile, is the tile's own), coloured by the layer's tint and opacity.
bool MapLoader::addTile(const TmxMap& map, std::uint32_t raw, TilePlacement placement, bool sizeFromTile,
                        const TmxLayerLook& look, LayerBuild& build, const std::string& where)
{
    const std::uint32_t gid = tmxGid(raw);
    const TmxTileset* tileset = findTileset(map.tilesets, gid);
    if (!tileset)
        return fail(where + " has gid " + std::to_string(gid) + ", below every tileset's firstgid");
    const std::uint32_t local = gid - static_cast<std::uint32_t>(tileset->firstGid);
    TileImage image;
    if (!tileImage(map, *tileset, local, image, where))
        return false;
    if (sizeFromTile || placement.size.x <= 0.f || placement.size.y <= 0.f)
        placement.size = sf::Vector2f(static_cast<float>(image.rect.width), static_cast<float>(image.rect.height));
    placement.tileOffset = sf::Vector2f(static_cast<float>(tileset->tileOffsetX),
                                        static_cast<float>(tileset->tileOffsetY));
    placement.flips = tmxFlips(raw);

    // An animated tile starts on its first frame, drawn at the tile's size.
    const auto animated = std::find_if(tileset->tiles.begin(), tileset->tiles.end(), [local](const TmxTile& tile) {
        return static_cast<std::uint32_t>(tile.id) == local && !tile.animation.empty();
    });
    std::size_t animation = 0;
    if (animated != tileset->tiles.end()) {
        const std::size_t tilesetIndex = static_cast<std::size_t>(tileset - map.tilesets.data());
        auto known = build.animationOf.find({tilesetIndex, local});
        if (known == build.animationOf.end()) {
            LayerComponent::Animation frames;
            for (const TmxFrame& frame : animated->animation) {
                TileImage frameImage;
                if (!tileImage(map, *tileset, static_cast<std::uint32_t>(frame.tileId), frameImage,
                               where + ", animation frame"))
                    return false;
                // A cut beyond the image would show nothing, with no word why.
                const sf::Vector2u frameSize = frameImage.texture->getSize();
                if (static_cast<long long>(frameImage.rect.left) + frameImage.rect.width > frameSize.x
                    || static_cast<long long>(frameImage.rect.top) + frameImage.rect.height > frameSize.y)
                    return fail("tileset " + quoted(tileset->name) + ", tile " + std::to_string(local)
                                + ": its animation shows tile " + std::to_string(frame.tileId)
                                + ", which the tileset does not have (in Tiled: open the tileset and set the "
                                  "animation's frames again)");
                frames.frames.push_back({frameImage.texture, frameImage.rect, static_cast<float>(frame.duration)});
            }
            build.animations.push_back(std::move(frames));
            known = build.animationOf.emplace(std::make_pair(tilesetIndex, local), build.animations.size() - 1).first;
        }
        animation = known->second;
        const LayerComponent::Frame& first = build.animations[animation].frames.front();
        image.texture = first.texture;
        image.rect = first.rect;
    }

    auto sprite = std::make_shared<sf::Sprite>();
    sprite->setTexture(*image.texture);
    sprite->setTextureRect(image.rect);
    placement.place(*sprite);
    const sf::Color tint(look.tint.r, look.tint.g, look.tint.b,
                         static_cast<sf::Uint8>(std::lround(look.tint.a * look.opacity)));
    if (tint != sf::Color::White)
        sprite->setColor(tint);
    if (animated != tileset->tiles.end())
        build.animatedTiles.push_back({build.sprites.size(), animation, placement});
    build.sprites.push_back(std::move(sprite));
    return true;
}

// What is drawn, in document order: the background colour, then each tile
// layer named Background or Foreground at the render layer its name gives
// it, and each object group's tile objects and each image layer right above
// the drawn tile layer before it in the document (at its render layer,
// added after it), or at the bottom before any.
bool MapLoader::buildLayers(const TmxMap& map)
{
    buildBackgroundColor(map);

    struct Entry {
        int order;
        int kind;  // 0 tile layer, 1 object group, 2 image layer
        std::size_t index;
    };
    std::vector<Entry> entries;
    for (std::size_t i = 0; i < map.layers.size(); ++i)
        entries.push_back({map.layers[i].look.order, 0, i});
    for (std::size_t i = 0; i < map.objectGroups.size(); ++i)
        entries.push_back({map.objectGroups[i].look.order, 1, i});
    for (std::size_t i = 0; i < map.imageLayers.size(); ++i)
        entries.push_back({map.imageLayers[i].look.order, 2, i});
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.order < b.order; });

    int glueLayer = bottomRenderLayer;
    int glueFlags = ObjectFlag::PlayScene | ObjectFlag::Background;
    for (const Entry& entry : entries) {
        const bool built = entry.kind == 0 ? buildTileLayer(map, entry.index, glueLayer, glueFlags)
            : entry.kind == 1              ? buildTileObjects(map, map.objectGroups[entry.index], glueLayer, glueFlags)
                                           : buildImageLayer(map.imageLayers[entry.index], glueLayer, glueFlags);
        if (!built)
            return false;
    }
    return true;
}

void MapLoader::buildBackgroundColor(const TmxMap& map)
{
    if (!map.backgroundColor)
        return;
    // One white pixel stretched over the map and coloured.
    sf::Image pixel;
    pixel.create(1, 1, sf::Color::White);
    auto texture = std::make_shared<sf::Texture>();
    texture->loadFromImage(pixel);
    assets.registerTexture("Map background", texture);
    auto sprite = std::make_shared<sf::Sprite>(*texture);
    sprite->setScale(static_cast<float>(map.width) * static_cast<float>(map.tileWidth),
                     static_cast<float>(map.height) * static_cast<float>(map.tileHeight));
    const TmxColor& color = *map.backgroundColor;
    sprite->setColor(sf::Color(color.r, color.g, color.b, color.a));
    factory.createLayer(ObjectFlag::PlayScene | ObjectFlag::Background, {std::move(sprite)},
                        backgroundColorRenderLayer);
}

bool MapLoader::buildTileLayer(const TmxMap& map, std::size_t i, int& glueLayer, int& glueFlags)
{
    const TmxLayer& layer = map.layers[i];
    const int index = static_cast<int>(i);
    Debug::log<AssetManager>("Loading layer: " + layer.name + " with width: " + std::to_string(layer.width)
                                 + " and height: " + std::to_string(layer.height),
                             LogLevel::Info);
    if (!layer.look.visible) {
        Debug::log<AssetManager>("Layer " + layer.name + " is hidden and not drawn", LogLevel::Info);
        return true;
    }

    int flags = ObjectFlag::PlayScene;
    int renderLayer = 0;
    const int backgroundCount = countLayers(map, "Background");
    if (layer.name == "Foreground") {
        flags |= ObjectFlag::Foreground;
        renderLayer = static_cast<int>(map.objectGroups.size()) + index + backgroundCount;
    } else if (layer.name == "Background") {
        flags |= ObjectFlag::Background;
        renderLayer = index;
    }

    const long long cells = static_cast<long long>(layer.width) * layer.height;
    if (layer.width < 0 || layer.height < 0 || static_cast<long long>(layer.tiles.size()) != cells) {
        return fail("layer " + quoted(layer.name) + " holds " + std::to_string(layer.tiles.size())
                    + " tile ids, expected " + std::to_string(layer.width) + " x " + std::to_string(layer.height));
    }

    const int tw = map.tileWidth;
    const int th = map.tileHeight;
    LayerBuild build;
    for (long long k = 0; k < cells; ++k) {
        const std::uint32_t raw = layer.tiles[static_cast<std::size_t>(k)];
        if (tmxGid(raw) == 0)
            continue;
        if (tw <= 0 || th <= 0) {
            return fail("map tile size " + std::to_string(tw) + ", " + std::to_string(th)
                        + " must be at least 1 pixel each way");
        }
        // Tiles of any size sit on their cell's bottom-left corner.
        TilePlacement placement;
        placement.anchor = sf::Vector2f(static_cast<float>((k % layer.width) * tw) + layer.look.offsetX,
                                        static_cast<float>((k / layer.width + 1) * th) + layer.look.offsetY);
        if (!addTile(map, raw, placement, true, layer.look, build,
                     "layer " + quoted(layer.name) + " cell " + std::to_string(k)))
            return false;
    }
    factory.createLayer(flags, std::move(build.sprites), renderLayer, std::move(build.animations),
                        std::move(build.animatedTiles));
    if (flags & (ObjectFlag::Background | ObjectFlag::Foreground)) {
        glueLayer = renderLayer;
        glueFlags = flags;
    }
    return true;
}

bool MapLoader::buildTileObjects(const TmxMap& map, const TmxObjectGroup& group, int glueLayer, int glueFlags)
{
    if (!group.look.visible)
        return true;
    std::vector<const TmxObject*> drawn;
    for (const TmxObject& object : group.objects) {
        // A player is drawn by its own sprite, wherever it goes.
        if (object.gid != 0 && object.visible && object.type != "Player")
            drawn.push_back(&object);
    }
    if (drawn.empty())
        return true;
    if (group.topDown)
        std::stable_sort(drawn.begin(), drawn.end(),
                         [](const TmxObject* a, const TmxObject* b) { return a->exactY < b->exactY; });

    LayerBuild build;
    for (const TmxObject* object : drawn) {
        TilePlacement placement;
        placement.anchor = sf::Vector2f(object->exactX + group.look.offsetX, object->exactY + group.look.offsetY);
        placement.size = sf::Vector2f(object->exactWidth, object->exactHeight);
        placement.rotation = object->rotation;
        const std::string where = "object " + quoted(object->name) + " in object group " + quoted(group.name);
        if (!addTile(map, object->gid, placement, false, group.look, build, where))
            return false;
    }
    factory.createLayer(glueFlags, std::move(build.sprites), glueLayer, std::move(build.animations),
                        std::move(build.animatedTiles));
    return true;
}

bool MapLoader::buildImageLayer(const TmxImageLayer& layer, int glueLayer, int glueFlags)
{
    if (!layer.look.visible || layer.imageSource.empty())
        return true;
    const std::string path = inMapFolder(layer.imageSource);
    const std::shared_ptr<sf::Texture> texture = imageFile(path, layer.transparentColor);
    if (!texture)
        return fail("image layer " + quoted(layer.name) + " names the image " + quoted(path)
                    + ", which cannot be loaded (in Tiled: select the layer and set its Image again)");
    const std::string key = "image layer " + layer.name;
    assets.registerTexture(key, texture);
    auto sprite = std::make_shared<sf::Sprite>(*texture);
    sprite->setPosition(layer.look.offsetX, layer.look.offsetY);
    const sf::Color tint(layer.look.tint.r, layer.look.tint.g, layer.look.tint.b,
                         static_cast<sf::Uint8>(std::lround(layer.look.tint.a * layer.look.opacity)));
    if (tint != sf::Color::White)
        sprite->setColor(tint);
    factory.createLayer(glueFlags, {std::move(sprite)}, glueLayer);
    return true;
}

bool MapLoader::buildObjects(const TmxMap& map)
{
    const int backgroundCount = countLayers(map, "Background");
    unsigned textureCounter = 0;
    // The map player holding each PlayerID, built or not.
    const TmxObject* playerHolding[maxPlayerId + 1] = {};

    for (const TmxObjectGroup& group : map.objectGroups) {
        for (const TmxObject& object : group.objects) {
            const sf::Vector2f position = objectPosition(group, object);
            int playerId = -1;
            sf::Vector2f size(0.f, 0.f);
            sf::Vector2f facing(0.f, 0.f);
            float fullAngle = 0.f;
            std::shared_ptr<sf::Sprite> sprite;

            for (const TmxProperty& property : object.properties) {
                const std::string& name = property.name;
                double number = 0.0;
                if (name == "PlayerID" && tmxReadNumber(property.value, -1.0, -1.0, true, number) == TmxNumber::Ok) {
                    playerId = -1;  // written out as "not set"
                } else if (const NumberProperty* row = numberProperty(name)) {
                    if (!readNumber(object, property, *row, number))
                        return false;
                    if (name == "PlayerID")
                        playerId = static_cast<int>(number);
                    else if (name == "FacingX")
                        facing.x = static_cast<float>(number);
                    else if (name == "FacingY")
                        facing.y = static_cast<float>(number);
                    else if (name == "Fullangle")
                        fullAngle = static_cast<float>(number);
                } else if (name == "Texture") {
                    // A second "Texture" replaces the first.
                    const std::string path = assets.assetPath + property.value;
                    std::shared_ptr<sf::Texture> texture = imageFile(path, std::nullopt);
                    if (!texture)
                        return false;
                    const std::string key = object.name + std::to_string(textureCounter++);
                    size = sf::Vector2f(texture->getSize());
                    assets.registerTexture(key, texture);
                    sprite = std::make_shared<sf::Sprite>();
                    assets.sprites[key] = sprite;
                    sprite->setTexture(*assets.textures.at(key));
                }
            }

            if (object.type == "Player") {
                if (playerId == -1) {
                    Debug::log<AssetManager>("Player ID not set for player!", LogLevel::Error);
                    failure = describe(object) + " is a Player without a PlayerID";
                    return false;
                }
                const TmxObject*& holder = playerHolding[playerId];
                if (holder != nullptr)
                    return fail(describe(object) + " has PlayerID " + std::to_string(playerId) + ", which "
                                + describe(*holder) + " already has; every Player needs its own PlayerID from 0 to "
                                + std::to_string(maxPlayerId));
                holder = &object;
                if (static_cast<std::uint32_t>(playerId) >= players)
                    continue;
                if (!sprite)
                    return fail("player object " + quoted(object.name) + " has no \"Texture\" property");
                PlayerHandling handling;
                std::string error;
                if (!readPlayerHandling(object, handling, error))
                    return fail(error);
                factory.createPlayer(position, size, playerId, playerSpeed, backgroundCount,
                                     std::make_shared<sf::Sprite>(*sprite), handling);
            } else if (object.type == "Blocker") {
                bool stopsBullets = false;
                std::string error;
                if (!readStopsBullets(object, stopsBullets, error))
                    return fail(error);
                factory.createBlocker(position,
                                      sf::Vector2f(static_cast<float>(object.width), static_cast<float>(object.height)),
                                      stopsBullets);
            } else if (object.type == "Spawner") {
                SpawnerTiming timing;
                std::string error;
                if (!readSpawnerTiming(object, timing, error))
                    return fail(error);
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
