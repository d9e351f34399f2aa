/*
 * Checks the text of a Tiled map and turns it into a MapDescription, or into a MapRefusal for the
 * first fault found. MapReader::read parses the text and then runs the four checks of one Reading
 * over the same description: imagePixels, drawnTiles, layers and things. Each returns an empty
 * optional to let the next one run. The first two just add up what the map would cost, so a map
 * over a limit is refused before any list is built; the other two fill the description's layers
 * and things. The public helpers further down read single properties and paths, and the checks
 * share them.
 */
#include "assets/MapReader.hpp"

#include "assets/ImageDecoder.hpp"
#include "assets/tmx/TmxNumbers.hpp"

#include <SFML/System/Vector2.hpp>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <limits>
#include <optional>
#include <set>
#include <sstream>
#include <utility>

namespace {
// Every numeric object property, with the values a map may give it.
const MapReader::NumberProperty numberProperties[] = {
    {"TextureRectLeft", true, 0.0, 8192.0}, {"TextureRectTop", true, 0.0, 8192.0},
    {"PlayerID", true, 0.0, 3.0},  // players 1 to 4
    {"Bounciness", false, 0.0, 1000.0},     {"Mass", false, 0.0, 1000000.0},
    {"FacingX", false, -1000.0, 1000.0},    {"FacingY", false, -1000.0, 1000.0},
    {"Fullangle", false, 0.0, 360.0},  // degrees
};

// Sizes the playerHolding array, which is indexed by PlayerID. It has to agree with the upper
// limit in the PlayerID row above: a higher limit there alone would let an id index past the
// array.
constexpr int maxPlayerId = 3;

// The stream's default of 6 digits would print the Mass limit 1000000 as 1e+06; 15 digits keep it
// plain.
std::string numberText(double value)
{
    std::ostringstream text;
    text.precision(15);
    text << value;
    return text.str();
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
    // The reader is given the whole range of float, so a value it accepts can be narrowed to
    // float, and the property's own limits are tested afterwards.
    double read64 = 0.0;
    const TmxNumber check = tmxReadNumber(property.value, -std::numeric_limits<float>::max(),
                                          std::numeric_limits<float>::max(), false, read64);
    // Narrowing comes before the comparison because 0.1f is slightly more than 0.1. As a double,
    // the text "0.1" would fall below a lower limit of 0.1f; as a float it equals the limit and
    // passes.
    const auto read = static_cast<float>(read64);
    if (check == TmxNumber::NotANumber) {
        error = where + MapReader::quoted(property.name) + " value " + MapReader::quoted(property.value)
            + " is not a number; write a plain decimal number from " + number(low) + " to " + number(high) + unit;
        return false;
    }
    // Catches every result other than Ok, then the property's own limits, which are both
    // inclusive.
    if (check != TmxNumber::Ok || !(read >= low && read <= high)) {
        error = where + MapReader::quoted(property.name) + " value " + MapReader::quoted(property.value)
            + " is out of range: " + number(low) + " to " + number(high) + unit;
        return false;
    }
    value = read;
    return true;
}

// Like TimingProperty, but with a unit for each row, because speeds and times share the table. The
// unit text starts with a space, as it is appended straight after the limit.
struct HandlingProperty {
    const char* name;
    float PlayerHandling::*field;
    float low;
    float high;
    const char* unit;
};

// Acceleration and StopTime are given as seconds and may be 0.
const HandlingProperty handlingProperties[] = {
    {"TopSpeed", &PlayerHandling::topSpeed, PlayerHandling::minTopSpeed, PlayerHandling::maxTopSpeed,
     " pixels per second"},
    {"Acceleration", &PlayerHandling::acceleration, 0.f, PlayerHandling::maxSeconds, " seconds"},
    {"StopTime", &PlayerHandling::stopTime, 0.f, PlayerHandling::maxSeconds, " seconds"},
};

// One row per spawner property: its name, the member it fills and the inclusive limits in seconds.
struct TimingProperty {
    const char* name;
    float SpawnerTiming::*field;
    float low;
    float high;
};

// readSpawnerTiming recognises the MinShotInterval row by its member pointer, so the rows may
// change places.
const TimingProperty timingProperties[] = {
    {"ShotInterval", &SpawnerTiming::shotInterval, SpawnerTiming::minInterval, SpawnerTiming::maxInterval},
    {"MinShotInterval", &SpawnerTiming::minShotInterval, SpawnerTiming::minInterval, SpawnerTiming::maxInterval},
    {"RampTime", &SpawnerTiming::rampTime, 0.f, SpawnerTiming::maxDuration},
    {"SwitchInterval", &SpawnerTiming::switchInterval, SpawnerTiming::minSwitchInterval, SpawnerTiming::maxInterval},
    {"StartDelay", &SpawnerTiming::startDelay, 0.f, SpawnerTiming::maxDuration},
};

using Refusal = std::optional<MapRefusal>;

// Leaves the refusal's second text empty. The one check that fills it is the one for a Player
// without a PlayerID.
Refusal refuse(std::string reason)
{
    return MapRefusal{std::move(reason), ""};
}

// One read of one map: the checks in the order the map is loaded, each
// returning the refusal of the first fault it finds.
class Reading {
public:
    // Everything but players is held by reference, and map refers to a part of description. The
    // description and both folder strings must therefore stay in place while the Reading is used.
    Reading(MapDescription& description, const std::string& mapFolder, const std::string& assetFolder,
            std::uint32_t players)
        : out(description)
        , map(description.map)
        , mapFolder(mapFolder)
        , assetFolder(assetFolder)
        , players(players)
    {
    }

    Refusal imagePixels() const;
    Refusal drawnTiles() const;
    Refusal layers();
    Refusal things();

private:
    // `at` is the position the tile came from: the cell in a tile layer, or the object's index in
    // its group.
    Refusal tile(std::uint32_t raw, std::size_t at, const std::string& where, std::vector<MapTile>& tiles) const;
    Refusal tileLayer(std::size_t index, MapLayer& layer) const;
    Refusal tileObjects(std::size_t index, MapLayer& layer) const;
    // Passing the array by reference keeps its length in the type, so an array of another size
    // does not compile.
    Refusal thing(std::size_t group, std::size_t index, const TmxObject* (&playerHolding)[maxPlayerId + 1]);
    static Refusal readNumber(const TmxObject& object, const TmxProperty& property,
                              const MapReader::NumberProperty& row, double& value);

    MapDescription& out;
    const TmxMap& map;
    const std::string& mapFolder;
    const std::string& assetFolder;
    std::uint32_t players;
};

Refusal Reading::imagePixels() const
{
    std::set<std::string> counted;
    unsigned long long pixels = 0;
    const auto count = [&](const std::string& file) {
        // Compares files by fileKey, so two spellings of one path, such as "a.png" and
        // "x/../a.png", are counted once.
        if (!counted.insert(MapReader::fileKey(file)).second)
            return;
        sf::Vector2u size;
        std::string ignored;
        // A file whose size cannot be read adds nothing, and the reason is dropped. The cast comes
        // before the multiplication because 65536 x 65536 would wrap to 0 in 32 bits.
        if (readImageSize(file, size, ignored))
            pixels += static_cast<unsigned long long>(size.x) * size.y;
    };
    for (const TmxTileset& tileset : map.tilesets) {
        if (!tileset.imageSource.empty())
            count(MapReader::inFolder(mapFolder, tileset.imageSource));
        // In an image collection each tile brings its own image, so the tiles are counted besides
        // the tileset's image.
        for (const TmxTile& tile : tileset.tiles)
            if (!tile.imageSource.empty())
                count(MapReader::inFolder(mapFolder, tile.imageSource));
    }
    for (const TmxImageLayer& layer : map.imageLayers)
        if (!layer.imageSource.empty())
            count(MapReader::inFolder(mapFolder, layer.imageSource));
    for (const TmxObjectGroup& group : map.objectGroups)
        for (const TmxObject& object : group.objects)
            for (const TmxProperty& property : object.properties)
                if (property.name == "Texture")
                    count(assetFolder + property.value);
    // A total equal to the limit still passes. The "Texture" properties of all objects are
    // included, even those of players who are not in the match.
    if (pixels > MapReader::maxImagePixels)
        return refuse("its images (tilesets, image layers and \"Texture\" properties, each file once) hold "
                      + std::to_string(pixels) + " pixels in all; a map may use at most "
                      + std::to_string(MapReader::maxImagePixels) + " (use smaller images, or fewer of them)");
    return std::nullopt;
}

Refusal Reading::drawnTiles() const
{
    std::size_t cells = 0;
    for (const TmxLayer& layer : map.layers) {
        // Hidden layers and groups are not drawn, so they do not count towards the limits.
        // tileLayer and tileObjects skip them as well.
        if (!layer.look.visible)
            continue;
        for (const std::uint32_t raw : layer.tiles)
            cells += tmxGid(raw) != 0 ? 1 : 0;
    }
    std::size_t tileObjects = 0;
    for (const TmxObjectGroup& group : map.objectGroups) {
        if (!group.look.visible)
            continue;
        // Has to stay the same condition as the one in tileObjects, or the number checked here
        // would differ from the number of tiles listed there.
        for (const TmxObject& object : group.objects)
            tileObjects += object.gid != 0 && object.visible && object.type != "Player" ? 1 : 0;
    }
    // More would slow a match below 60 frames a second.
    const std::string why = ", since a match draws each one every frame";
    if (tileObjects > MapReader::maxTileObjects)
        return refuse("it has " + std::to_string(tileObjects) + " shown tile objects; a map may have at most "
                      + std::to_string(MapReader::maxTileObjects) + why
                      + " (in Tiled: put such decorations into a tile layer instead)");
    // Cells and objects share this limit. The separate limit for objects is tested first, so a map
    // breaking both is told about its objects.
    if (cells + tileObjects > MapReader::maxDrawnTiles)
        return refuse("it draws " + std::to_string(cells + tileObjects) + " tiles (" + std::to_string(cells)
                      + " in its shown tile layers, " + std::to_string(tileObjects)
                      + " tile objects); a map may draw at most " + std::to_string(MapReader::maxDrawnTiles) + why
                      + " (in Tiled: use fewer or larger tiles, or fewer layers)");
    return std::nullopt;
}

// A tile of an image collection must have an image of its own.
Refusal collectionTile(const TmxTileset& tileset, std::uint32_t local, const std::string& where)
{
    // The binary search needs the tileset's tiles in ascending id order. It finds the first id
    // that is not below local, which need not be the id asked for: among 0, 2 and 5, a search for
    // 3 stops at 5. Hence the comparison of ids afterwards, which comes after the test for the end
    // so that nothing past the last tile is read.
    const auto found = std::lower_bound(
        tileset.tiles.begin(), tileset.tiles.end(), local,
        [](const TmxTile& tile, std::uint32_t id) { return static_cast<std::uint32_t>(tile.id) < id; });
    if (found == tileset.tiles.end() || static_cast<std::uint32_t>(found->id) != local || found->imageSource.empty())
        return refuse(where + " uses tile " + std::to_string(local) + " of the image collection "
                      + MapReader::quoted(tileset.name)
                      + ", which has no such tile (in Tiled: erase it, or add the image to the tileset again)");
    return std::nullopt;
}

// Checks one tile and appends it to tiles. Both callers have already left out gid 0, which stands
// for "no tile".
Refusal Reading::tile(std::uint32_t raw, std::size_t at, const std::string& where, std::vector<MapTile>& tiles) const
{
    const std::uint32_t gid = tmxGid(raw);
    const TmxTileset* tileset = MapReader::findTileset(map.tilesets, gid);
    if (!tileset)
        return refuse(where + " has gid " + std::to_string(gid) + ", below every tileset's firstgid");
    // Cannot wrap, since firstGid is not above gid: gid 70 in a tileset starting at 65 is tile 5.
    const std::uint32_t local = gid - static_cast<std::uint32_t>(tileset->firstGid);
    // Cut from a tileset image, a tile's rectangle depends on the image's
    // size: the builder checks it.
    if (tileset->imageSource.empty()) {
        if (Refusal refused = collectionTile(*tileset, local, where))
            return refused;
        const auto animated = std::find_if(tileset->tiles.begin(), tileset->tiles.end(), [local](const TmxTile& t) {
            return static_cast<std::uint32_t>(t.id) == local && !t.animation.empty();
        });
        if (animated != tileset->tiles.end()) {
            // Each frame shows another tile of the same tileset, so each of those needs an image
            // too, not just the tile placed in the map.
            for (const TmxFrame& frame : animated->animation) {
                if (Refusal refused = collectionTile(*tileset, static_cast<std::uint32_t>(frame.tileId),
                                                     where + ", animation frame"))
                    return refused;
            }
        }
    }
    // The raw value is stored so that the flip flags are kept. The tileset is stored as an index,
    // found from the pointer's distance to the start of map.tilesets.
    tiles.push_back({raw, static_cast<std::size_t>(tileset - map.tilesets.data()), local, at});
    return std::nullopt;
}

Refusal Reading::tileLayer(std::size_t index, MapLayer& entry) const
{
    const TmxLayer& layer = map.layers[index];
    // A hidden layer keeps its entry with no tiles, and its contents are not checked.
    if (!layer.look.visible)
        return std::nullopt;
    const long long cells = static_cast<long long>(layer.width) * layer.height;
    // Without this match the loop below could read past the end of the tile list. The product is
    // formed in 64 bits because it may exceed int.
    if (layer.width < 0 || layer.height < 0 || static_cast<long long>(layer.tiles.size()) != cells)
        return refuse("layer " + MapReader::quoted(layer.name) + " holds " + std::to_string(layer.tiles.size())
                      + " tile ids, expected " + std::to_string(layer.width) + " x " + std::to_string(layer.height));
    for (long long k = 0; k < cells; ++k) {
        const std::uint32_t raw = layer.tiles[static_cast<std::size_t>(k)];
        if (tmxGid(raw) == 0)
            continue;
        // Reached at the first filled cell, so the tile size of a map with empty layers is not
        // refused.
        if (map.tileWidth <= 0 || map.tileHeight <= 0)
            return refuse("map tile size " + std::to_string(map.tileWidth) + ", " + std::to_string(map.tileHeight)
                          + " must be at least 1 pixel each way");
        if (Refusal refused = tile(raw, static_cast<std::size_t>(k),
                                   "layer " + MapReader::quoted(layer.name) + " cell " + std::to_string(k),
                                   entry.tiles))
            return refused;
    }
    return std::nullopt;
}

Refusal Reading::tileObjects(std::size_t index, MapLayer& entry) const
{
    const TmxObjectGroup& group = map.objectGroups[index];
    if (!group.look.visible)
        return std::nullopt;
    // Collects indexes rather than objects, so that after sorting each tile still knows its
    // object's place in the group.
    std::vector<std::size_t> drawn;
    for (std::size_t i = 0; i < group.objects.size(); ++i) {
        const TmxObject& object = group.objects[i];
        // A player is drawn by its own sprite, wherever it goes.
        if (object.gid != 0 && object.visible && object.type != "Player")
            drawn.push_back(i);
    }
    // Lists objects with a smaller exactY first. The stable sort keeps the map's order among
    // equals: exactY values 40, 10, 40 give the indexes 1, 0, 2.
    if (group.topDown)
        std::stable_sort(drawn.begin(), drawn.end(), [&group](std::size_t a, std::size_t b) {
            return group.objects[a].exactY < group.objects[b].exactY;
        });
    for (const std::size_t i : drawn) {
        const TmxObject& object = group.objects[i];
        const std::string where = "object " + MapReader::quoted(object.name) + " in object group "
            + MapReader::quoted(group.name);
        if (Refusal refused = tile(object.gid, i, where, entry.tiles))
            return refused;
    }
    return std::nullopt;
}

// Lists all layers, sorts them by the map's own order and then fills in their tiles. Filling comes
// last, so the refusal reported belongs to the first faulty layer in that order.
Refusal Reading::layers()
{
    // The index points into the map's own list for that kind, so it stays right when the entries
    // are sorted.
    for (std::size_t i = 0; i < map.layers.size(); ++i)
        out.layers.push_back({MapLayer::Kind::Tiles, i, {}});
    for (std::size_t i = 0; i < map.objectGroups.size(); ++i)
        out.layers.push_back({MapLayer::Kind::TileObjects, i, {}});
    for (std::size_t i = 0; i < map.imageLayers.size(); ++i)
        out.layers.push_back({MapLayer::Kind::Image, i, {}});
    const auto order = [this](const MapLayer& layer) {
        switch (layer.kind) {
        case MapLayer::Kind::Tiles:
            return map.layers[layer.index].look.order;
        case MapLayer::Kind::TileObjects:
            return map.objectGroups[layer.index].look.order;
        case MapLayer::Kind::Image:
            break;
        }
        return map.imageLayers[layer.index].look.order;
    };
    // Layers with equal order keep the sequence in which they were added: tile layers, then object
    // groups, then image layers.
    std::stable_sort(out.layers.begin(), out.layers.end(),
                     [&order](const MapLayer& a, const MapLayer& b) { return order(a) < order(b); });
    for (MapLayer& layer : out.layers) {
        // An image layer has no tiles to check, so it passes at once with an empty tile list.
        Refusal refused = layer.kind == MapLayer::Kind::Tiles ? tileLayer(layer.index, layer)
            : layer.kind == MapLayer::Kind::TileObjects       ? tileObjects(layer.index, layer)
                                                              : std::nullopt;
        if (refused)
            return refused;
    }
    return std::nullopt;
}

Refusal Reading::readNumber(const TmxObject& object, const TmxProperty& property, const MapReader::NumberProperty& row,
                            double& value)
{
    const std::string range = "from " + numberText(row.low) + " to " + numberText(row.high);
    const std::string what = MapReader::describe(object) + " property " + MapReader::quoted(property.name) + " value "
        + MapReader::quoted(property.value);
    // Each kind of fault gets its own wording, all ending in the same range, for example "from 0
    // to 3" for PlayerID. OutOfRange leaves the switch for the refusal at the end.
    switch (tmxReadNumber(property.value, row.low, row.high, row.whole, value)) {
    case TmxNumber::Ok:
        return std::nullopt;
    case TmxNumber::NotANumber:
        return refuse(what + " is not a number; write a plain decimal " + (row.whole ? "whole " : "") + "number "
                      + range);
    case TmxNumber::NotWhole:
        return refuse(what + " is not a whole number; write one " + range);
    case TmxNumber::OutOfRange:
        break;
    }
    return refuse(what + " is out of range; it must be " + range);
}

// Describes one object: first its position, then all its properties, then what its type requires.
// The type comes last because properties may appear in any order.
Refusal Reading::thing(std::size_t groupIndex, std::size_t index, const TmxObject* (&playerHolding)[maxPlayerId + 1])
{
    const TmxObjectGroup& group = map.objectGroups[groupIndex];
    const TmxObject& object = group.objects[index];
    MapThing thing;
    thing.group = groupIndex;
    thing.object = index;
    // Tiled gives the bottom left corner for a tile object but the top left for other objects. A
    // tile object at y 96 with height 32 therefore has its top at 64.
    const float top = object.gid != 0 ? static_cast<float>(object.y) - static_cast<float>(object.height)
                                      : static_cast<float>(object.y);
    thing.x = static_cast<float>(object.x) + group.look.offsetX;
    thing.y = top + group.look.offsetY;

    for (const TmxProperty& property : object.properties) {
        const std::string& name = property.name;
        double number = 0.0;
        // -1 lies outside the 0 to 3 of the PlayerID row and would be refused as out of range
        // below. Taken here, it counts as a missing id, which matters just for a Player.
        if (name == "PlayerID" && tmxReadNumber(property.value, -1.0, -1.0, true, number) == TmxNumber::Ok) {
            thing.playerId = -1;  // written out as "not set"
        } else if (const MapReader::NumberProperty* row = MapReader::numberProperty(name)) {
            // Checks every property in the number table, whatever the object's type. Those without
            // a branch below, such as Mass and Bounciness, are checked but not stored.
            if (Refusal refused = readNumber(object, property, *row, number))
                return refused;
            if (name == "PlayerID")
                thing.playerId = static_cast<int>(number);
            else if (name == "FacingX")
                thing.facingX = static_cast<float>(number);
            else if (name == "FacingY")
                thing.facingY = static_cast<float>(number);
            else if (name == "Fullangle")
                thing.fullAngle = static_cast<float>(number);
        } else if (name == "Texture") {
            // Uses the same joined path as imagePixels, so the file listed here is the one counted
            // there. Several "Texture" properties are kept in their order.
            thing.textures.push_back(assetFolder + property.value);
        }
    }

    if (object.type == "Player") {
        thing.kind = MapThing::Kind::Player;
        // Must come before the array access below, where -1 would be an invalid index. Other
        // values were held to 0 to 3 by the number table.
        if (thing.playerId == -1)
            return MapRefusal{MapReader::describe(object) + " is a Player without a PlayerID",
                              "Player ID not set for player!"};
        // A reference to the array's slot, so assigning holder further down records this object
        // for the players that follow.
        const TmxObject*& holder = playerHolding[thing.playerId];
        // Applies to players outside the match as well, so whether a map has duplicate ids does
        // not depend on how many take part.
        if (holder != nullptr)
            return refuse(MapReader::describe(object) + " has PlayerID " + std::to_string(thing.playerId) + ", which "
                          + MapReader::describe(*holder)
                          + " already has; every Player needs its own PlayerID from 0 to "
                          + std::to_string(maxPlayerId));
        holder = &object;
        // Only the ships of this match are built, so only theirs must be whole.
        thing.inMatch = static_cast<std::uint32_t>(thing.playerId) < players;
        // With 2 players, ids 0 and 1 must have a texture and valid handling. Ids 2 and 3 are
        // still added to the list, with inMatch false.
        if (thing.inMatch) {
            if (thing.textures.empty())
                return refuse("player object " + MapReader::quoted(object.name) + " has no \"Texture\" property");
            std::string error;
            if (!MapReader::readPlayerHandling(object, thing.handling, error))
                return refuse(error);
        }
    } else if (object.type == "Blocker") {
        thing.kind = MapThing::Kind::Blocker;
        std::string error;
        if (!MapReader::readStopsBullets(object, thing.stopsBullets, error))
            return refuse(error);
    } else if (object.type == "Spawner") {
        thing.kind = MapThing::Kind::Spawner;
        std::string error;
        if (!MapReader::readSpawnerTiming(object, thing.timing, error))
            return refuse(error);
    }
    // Objects of any other type are added too, with the kind a new MapThing starts with.
    out.things.push_back(std::move(thing));
    return std::nullopt;
}

Refusal Reading::things()
{
    // The map player holding each PlayerID.
    const TmxObject* playerHolding[maxPlayerId + 1] = {};
    // One array serves all groups, so a PlayerID used in two different groups is found as well.
    for (std::size_t g = 0; g < map.objectGroups.size(); ++g) {
        for (std::size_t i = 0; i < map.objectGroups[g].objects.size(); ++i) {
            if (Refusal refused = thing(g, i, playerHolding))
                return refused;
        }
    }
    return std::nullopt;
}
}  // namespace

Result<MapDescription, MapRefusal> MapReader::read(const std::string& text, const std::string& mapFolder,
                                                   const std::string& assetFolder, std::uint32_t players,
                                                   const TmxFileReader& readFile)
{
    using Read = Result<MapDescription, MapRefusal>;
    MapDescription description;
    // The text is passed as a C string, so the parser sees nothing after an embedded null
    // character.
    description.map = parseTmx(text.c_str(), mapFolder, readFile);
    if (!description.map.error.empty())
        return Read::failure({description.map.error, ""});
    // Without a "name" property the name keeps its initial value; if there are several, the last
    // one wins.
    for (const TmxProperty& property : description.map.properties) {
        if (property.name == "name")
            description.name = property.value;
    }
    // From here until the last check the description must not be moved, because reading refers
    // into it. It is moved out when the checks are done.
    Reading reading(description, mapFolder, assetFolder, players);
    if (Refusal refused = reading.imagePixels())
        return Read::failure(std::move(*refused));
    if (Refusal refused = reading.drawnTiles())
        return Read::failure(std::move(*refused));
    if (Refusal refused = reading.layers())
        return Read::failure(std::move(*refused));
    if (Refusal refused = reading.things())
        return Read::failure(std::move(*refused));
    return Read::success(std::move(description));
}

// Returns a pointer into the static table, so it stays valid and must not be freed. Null means the
// name is not one of the numeric properties.
const MapReader::NumberProperty* MapReader::numberProperty(const std::string& name)
{
    for (const NumberProperty& row : numberProperties)
        if (name == row.name)
            return &row;
    return nullptr;
}

std::string MapReader::quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

// Falls back to the position, since an unnamed object could not be found in Tiled by an empty
// name.
std::string MapReader::describe(const TmxObject& object)
{
    if (!object.name.empty())
        return "object " + quoted(object.name);
    return "the unnamed object at " + std::to_string(object.x) + ", " + std::to_string(object.y);
}

std::string MapReader::fileKey(const std::string& file)
{
    std::error_code error;
    // weakly_canonical also accepts a path whose last parts do not exist, so a missing file gets a
    // key too. When it fails, the path is just tidied as text, without following links. The key
    // serves for comparing files.
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(file, error);
    if (error)
        return std::filesystem::path(file).lexically_normal().string();
    return canonical.string();
}

std::string MapReader::inFolder(const std::string& folder, const std::string& file)
{
    // Tiled writes a path of another drive or tree as it is.
    if (std::filesystem::path(file).is_absolute())
        return file;
    // No separator is added, so folder has to end with one.
    return folder + file;
}

// Needs the tilesets in ascending firstGid order, as it stops at the first one above gid. The
// result points into the vector passed in, which tile() relies on to work out the index.
const TmxTileset* MapReader::findTileset(const std::vector<TmxTileset>& tilesets, std::uint32_t gid)
{
    const TmxTileset* found = nullptr;
    for (const TmxTileset& tileset : tilesets) {
        if (tileset.firstGid < 0 || static_cast<std::uint32_t>(tileset.firstGid) > gid)
            break;
        found = &tileset;
    }
    return found;
}

bool MapReader::readStopsBullets(const TmxObject& object, bool& stops, std::string& error)
{
    // A blocker without the property lets bullets through; if it is given several times, the last
    // one counts.
    bool read = false;
    for (const TmxProperty& property : object.properties) {
        if (property.name != "StopsBullets")
            continue;
        std::string value = property.value;
        // Capitals make "true", "True" and "TRUE" equal. The cast to unsigned char is needed
        // because toupper is undefined for negative values, which a plain char outside ASCII may
        // have.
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

bool MapReader::readSpawnerTiming(const TmxObject& object, SpawnerTiming& timing, std::string& error)
{
    const std::string where = "spawner object " + quoted(object.name) + " at " + std::to_string(object.x) + ", "
        + std::to_string(object.y) + " property ";
    // Filled in place of timing, which is assigned after the last check, so the caller's value
    // survives a refusal.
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
            // Any one known timing property switches this on; a spawner without them keeps the
            // default.
            read.launchFromRest = true;
            if (known.field == &SpawnerTiming::minShotInterval)
                floor = &property;
        }
    }
    // Waits until all properties are read, as the floor may be listed before ShotInterval. A
    // missing floor becomes equal to ShotInterval.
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

bool MapReader::readPlayerHandling(const TmxObject& object, PlayerHandling& handling, std::string& error)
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
            // Set as soon as one handling property is present, even if its value equals the
            // default. A player without any keeps the defaults throughout.
            read.tight = true;
        }
    }
    handling = read;
    return true;
}
