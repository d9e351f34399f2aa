#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Plain model of a Tiled map, as built by parseTmx (assets/tmx/TmxParser.hpp).
// Every list keeps document order. Nothing here refers back to the XML text.

// Tiled stores flips in the top bits of a gid. The three flip bits apply to
// orthogonal maps; the 120-degree bit only means something on hexagonal maps.
constexpr std::uint32_t tmxFlipHorizontal = 0x80000000u;
constexpr std::uint32_t tmxFlipVertical = 0x40000000u;
constexpr std::uint32_t tmxFlipDiagonal = 0x20000000u;
constexpr std::uint32_t tmxRotateHexagonal120 = 0x10000000u;
constexpr std::uint32_t tmxGidFlagMask = 0xF0000000u;

// The global tile id with every flag bit cleared (0 = empty cell).
constexpr std::uint32_t tmxGid(std::uint32_t raw)
{
    return raw & ~tmxGidFlagMask;
}
// Only the horizontal, vertical and diagonal flip bits of a raw gid.
constexpr std::uint32_t tmxFlips(std::uint32_t raw)
{
    return raw & (tmxFlipHorizontal | tmxFlipVertical | tmxFlipDiagonal);
}

struct TmxProperty {
    std::string name;
    std::string value;  // always the text as written; the property's "type" is not kept
};

struct TmxTileset {
    int firstGid = 0;  // 1 .. 0x0FFFFFFF
    std::string name;
    unsigned tileWidth = 0;   // pixels, 1 .. 65536
    unsigned tileHeight = 0;  // pixels, 1 .. 65536
    // Image file relative to the map's folder. For an external tileset the
    // path written in the .tsx (relative to the .tsx) is rewritten so that
    // map folder + imageSource still names the image.
    std::string imageSource;
    int margin = 0;   // pixels around the image, 0 when absent
    int spacing = 0;  // pixels between tiles, 0 when absent
    int columns = 0;  // tiles per image row, 0 when absent
    // The .tsx file relative to the map's folder; empty for an embedded tileset.
    std::string source;
};

struct TmxLayer {
    std::string name;
    int width = 0;   // tiles
    int height = 0;  // tiles
    // width * height raw gids, row by row, top row first. The flip flags are
    // still set: use tmxGid and tmxFlips. Below 2^31 a raw value equals the
    // integer written in the file.
    std::vector<std::uint32_t> tiles;
};

struct TmxObject {
    std::string name;       // empty when absent
    std::string type;       // "type", else "class", else empty
    std::uint32_t gid = 0;  // raw gid with flip flags, 0 when absent
    int x = 0;              // pixels, fraction dropped
    int y = 0;
    int width = 0;  // pixels, 0 when absent
    int height = 0;
    std::vector<TmxProperty> properties;
};

struct TmxObjectGroup {
    std::string name;
    bool visible = true;  // false only when "visible" reads as 0
    std::vector<TmxObject> objects;
};

struct TmxMap {
    int width = 0;       // tiles
    int height = 0;      // tiles
    int tileWidth = 0;   // pixels, at least 1
    int tileHeight = 0;  // pixels, at least 1
    std::vector<TmxTileset> tilesets;
    std::vector<TmxLayer> layers;              // tile layers, groups flattened
    std::vector<TmxObjectGroup> objectGroups;  // groups flattened
    // Empty on success; otherwise what is wrong and where (without the map's
    // file name, which the caller puts in front). On error the rest of the
    // model is unspecified.
    std::string error;
};
