// Fuzz target "map": the reading half of loading a map, from Tiled text to a
// checked MapDescription, with external files served from memory. Whatever
// it accepts must keep the promises the builder relies on.
//
// Input: the map text, then optionally more files separated by NUL bytes;
// each file the parser asks for (tileset or template) gets the next one.

#include "FuzzHarness.hpp"
#include "assets/MapReader.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using fuzz::check;

// Checks one drawn tile against the map's tilesets. The index is checked first because the lines
// after it use it.
void checkTile(const TmxMap& map, const MapTile& tile)
{
    check(tile.tileset < map.tilesets.size(), "a tile names a tileset the map lacks");
    const TmxTileset& tileset = map.tilesets[tile.tileset];
    // A first gid of 5 and a local id of 3 must give gid 8. The sign is tested before the cast,
    // which would turn a negative first gid into a huge number.
    check(tileset.firstGid >= 0 && static_cast<std::uint32_t>(tileset.firstGid) + tile.local == tmxGid(tile.raw),
          "a tile's local id does not add up to its gid");
    if (!tileset.imageSource.empty())
        return;
    // Without a shared image each tile brings its own, so the tile with this local id must exist
    // and name one. All tiles are searched by id, not indexed, since position in the list need not
    // match the id.
    bool found = false;
    for (const TmxTile& own : tileset.tiles)
        found = found || (static_cast<std::uint32_t>(own.id) == tile.local && !own.imageSource.empty());
    check(found, "a tile of an image collection has no image");
}

// Checks an accepted map from the outside in: layers, their tiles, then things. Each index is
// tested before it is used, so a bad one ends in a named broken invariant instead of a read out of
// bounds.
void checkDescription(const MapDescription& description)
{
    const TmxMap& map = description.map;
    check(map.error.empty(), "an accepted map carries a parse error");
    // Two tile layers, one object group and one image layer must give four entries.
    check(description.layers.size() == map.layers.size() + map.objectGroups.size() + map.imageLayers.size(),
          "a layer is missing from the draw list, or listed twice");
    // Summed over all layers, as the limit is for the whole map.
    std::size_t drawn = 0;
    for (const MapLayer& layer : description.layers) {
        drawn += layer.tiles.size();
        for (const MapTile& tile : layer.tiles)
            checkTile(map, tile);
        if (layer.kind == MapLayer::Kind::Tiles) {
            check(layer.index < map.layers.size(), "a tile layer index out of range");
            const TmxLayer& tiles = map.layers[layer.index];
            check(tiles.look.visible || layer.tiles.empty(), "a hidden layer draws tiles");
            // Here at is a cell of the layer, and the raw value must match in full; for tile
            // objects below it is an index into the group's objects.
            for (const MapTile& tile : layer.tiles)
                check(tile.at < tiles.tiles.size() && tiles.tiles[tile.at] == tile.raw, "a tile is not its cell's");
        } else if (layer.kind == MapLayer::Kind::TileObjects) {
            check(layer.index < map.objectGroups.size(), "an object group index out of range");
            for (const MapTile& tile : layer.tiles)
                check(tile.at < map.objectGroups[layer.index].objects.size(), "a tile object out of its group");
        } else {
            check(layer.index < map.imageLayers.size() && layer.tiles.empty(), "an image layer with tiles");
        }
    }
    check(drawn <= MapReader::maxDrawnTiles, "more tiles drawn than a map may draw");

    // One slot per player id 0 to 3. The range check has to stay ahead of the lookup.
    bool holds[4] = {};
    for (const MapThing& thing : description.things) {
        check(thing.group < map.objectGroups.size() && thing.object < map.objectGroups[thing.group].objects.size(),
              "a thing that is not an object of the map");
        if (thing.kind == MapThing::Kind::Player) {
            check(thing.playerId >= 0 && thing.playerId <= 3, "a player id out of range");
            check(!holds[thing.playerId], "two players with one id");
            holds[thing.playerId] = true;
            check(!thing.textures.empty(), "a player of the match without a texture");
            // The top speed is bounded only when tight is set; otherwise it may hold anything.
            check(!thing.handling.tight
                      || (thing.handling.topSpeed >= PlayerHandling::minTopSpeed
                          && thing.handling.topSpeed <= PlayerHandling::maxTopSpeed),
                  "a top speed out of range");
        } else if (thing.kind == MapThing::Kind::Spawner) {
            const SpawnerTiming& timing = thing.timing;
            check(timing.shotInterval >= SpawnerTiming::minInterval
                      && timing.shotInterval <= SpawnerTiming::maxInterval,
                  "a shot interval out of range");
            // The floor may not exceed the starting interval: with a shotInterval at minInterval,
            // both must be equal.
            check(timing.minShotInterval >= SpawnerTiming::minInterval && timing.minShotInterval <= timing.shotInterval,
                  "a shot interval floor out of range");
            check(timing.switchInterval >= SpawnerTiming::minSwitchInterval
                      && timing.switchInterval <= SpawnerTiming::maxInterval,
                  "a switch interval out of range");
            check(timing.rampTime >= 0.f && timing.rampTime <= SpawnerTiming::maxDuration, "a ramp time out of range");
            check(timing.startDelay >= 0.f && timing.startDelay <= SpawnerTiming::maxDuration,
                  "a start delay out of range");
            check(thing.fullAngle >= 0.f && thing.fullAngle <= 360.f, "a spawner angle out of range");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Even an empty input gives one part, so parts[0] exists.
    const std::vector<std::string> parts = fuzz::splitAtNul(data, size);
    // The reader keeps a pointer to parts, which must outlive it. A new one for each input starts
    // again at the second part, so the same input gives the same files every time.
    const TmxFileReader reader = fuzz::ServedParts(parts);
    // Folders that do not exist: an image's size is never known, as for a
    // map whose images are missing.
    const Result<MapDescription, MapRefusal> read = MapReader::read(parts[0], "fuzz-missing/maps/",
                                                                    "fuzz-missing/assets/", 4, reader);
    if (read.ok())
        checkDescription(read.value());
    else
        check(!read.error().reason.empty(), "a map refused without a reason");
    return 0;
}
