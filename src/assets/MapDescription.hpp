#pragma once

#include "assets/tmx/TmxMap.hpp"
#include "core/PlayerHandling.hpp"
#include "core/SpawnerTiming.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What a map asks a match to draw and build, read and checked by MapReader:
// plain data, no texture or sprite. Everything listed here refers to tiles
// the map's tilesets have, holds numbers within their limits and keeps the
// map's document order; only what needs the images themselves (a tile's
// rectangle in its tileset image, the images' pixels) is left to the builder.

// One tile that is drawn: its raw gid (flip bits kept) and the tile it names.
struct MapTile {
    std::uint32_t raw = 0;
    std::size_t tileset = 0;  // index into map.tilesets
    std::uint32_t local = 0;  // id within that tileset
    // Tile layers: the cell, row by row from the top left; tile objects: the
    // object's index in its group.
    std::size_t at = 0;
};

// One tile layer, object group or image layer, in document order.
struct MapLayer {
    enum class Kind { Tiles, TileObjects, Image };
    Kind kind = Kind::Tiles;
    std::size_t index = 0;  // into map.layers, map.objectGroups or map.imageLayers
    // Tiles: the non-empty cells of a shown layer, in cell order; tile
    // objects: the shown tile objects of a shown group in draw order ("topdown"
    // groups by ascending y), players left out; image layers: none.
    std::vector<MapTile> tiles;
};

// An object of the map's object groups, in document order.
struct MapThing {
    enum class Kind { Player, Blocker, Spawner, Other };
    Kind kind = Kind::Other;
    std::size_t group = 0;   // index into map.objectGroups
    std::size_t object = 0;  // index into that group's objects
    // The top-left corner of its box as Tiled draws it (pixels): a tile
    // object's x and y are its bottom-left corner, any other object's its
    // top-left corner; the offsets of its layer move it. Fractions of x and y
    // are dropped.
    float x = 0.f;
    float y = 0.f;
    // The files its "Texture" properties name (asset folder + value), in
    // order; the last one is the one shown.
    std::vector<std::string> textures;
    int playerId = -1;  // Player: 0 to 3
    // Player: whether the match has this player; only then are its textures
    // there and its handling read.
    bool inMatch = false;
    PlayerHandling handling;
    bool stopsBullets = false;  // Blocker
    float facingX = 0.f;        // Spawner
    float facingY = 0.f;
    float fullAngle = 0.f;  // Spawner, degrees
    SpawnerTiming timing;   // Spawner
};

struct MapDescription {
    TmxMap map;        // as parsed; its error is empty
    std::string name;  // the custom map property "name", empty if none
    std::vector<MapLayer> layers;
    std::vector<MapThing> things;
};
