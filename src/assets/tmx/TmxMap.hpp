#pragma once

#include <cstdint>
#include <optional>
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

// An RGBA colour as Tiled writes it: "#RRGGBB", "#AARRGGBB" or the same
// without "#".
struct TmxColor {
    std::uint8_t r = 255;
    std::uint8_t g = 255;
    std::uint8_t b = 255;
    std::uint8_t a = 255;
};

inline bool operator==(const TmxColor& x, const TmxColor& y)
{
    return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
}

// How a layer is shown, with the group layers around it already folded in as
// Tiled combines them: hidden if any is hidden, opacities and tints
// multiplied, offsets added.
struct TmxLayerLook {
    bool visible = true;  // false when "visible" reads as 0 here or on a group around it
    float opacity = 1.f;  // 0 .. 1
    TmxColor tint;        // multiplies every pixel, alpha included; white when absent
    float offsetX = 0.f;  // pixels
    float offsetY = 0.f;
    // Position of the layer among all tile, object and image layers of the
    // map, groups flattened, counted from 0 in document order.
    int order = 0;
};

struct TmxProperty {
    std::string name;
    std::string value;  // always the text as written; the property's "type" is not kept
};

// One frame of a tile animation.
struct TmxFrame {
    int tileId = 0;    // local id in the same tileset
    int duration = 0;  // milliseconds
};

// A <tile> of a tileset that carries something the map loader uses: an image
// of its own (image-collection tilesets) or an animation.
struct TmxTile {
    int id = 0;               // local id
    std::string imageSource;  // relative to the map's folder; empty when the tile is cut from the tileset image
    std::optional<TmxColor> transparentColor;
    std::vector<TmxFrame> animation;  // empty when not animated
};

struct TmxTileset {
    int firstGid = 0;  // 1 .. 0x0FFFFFFF
    std::string name;
    unsigned tileWidth = 0;   // pixels, 1 .. 65536
    unsigned tileHeight = 0;  // pixels, 1 .. 65536
    // Image file relative to the map's folder. For an external tileset the
    // path written in the .tsx (relative to the .tsx) is rewritten so that
    // map folder + imageSource still names the image.
    // Empty for an image-collection tileset, whose tiles name their own images.
    std::string imageSource;
    std::optional<TmxColor> transparentColor;  // the image's "trans": pixels of this colour are transparent
    int margin = 0;                            // pixels around the image, 0 when absent
    int spacing = 0;                           // pixels between tiles, 0 when absent
    int columns = 0;                           // tiles per image row, 0 when absent
    // The .tsx file relative to the map's folder; empty for an embedded tileset.
    std::string source;
    int tileOffsetX = 0;  // pixels every tile is drawn shifted by ("tileoffset")
    int tileOffsetY = 0;
    std::vector<TmxTile> tiles;  // by ascending id
};

struct TmxLayer {
    std::string name;
    int width = 0;   // tiles
    int height = 0;  // tiles
    // width * height raw gids, row by row, top row first. The flip flags are
    // still set: use tmxGid and tmxFlips. Below 2^31 a raw value equals the
    // integer written in the file.
    std::vector<std::uint32_t> tiles;
    TmxLayerLook look;
};

struct TmxImageLayer {
    std::string name;
    std::string imageSource;  // relative to the map's folder; empty when the layer has no image
    std::optional<TmxColor> transparentColor;
    TmxLayerLook look;
};

struct TmxObject {
    std::string name;       // empty when absent
    std::string type;       // "type", else "class", else empty
    std::uint32_t gid = 0;  // raw gid with flip flags, 0 when absent
    int x = 0;              // pixels, fraction dropped
    int y = 0;
    int width = 0;  // pixels, 0 when absent
    int height = 0;
    // The same as written, fractions kept, for drawing tile objects.
    float exactX = 0.f;
    float exactY = 0.f;
    float exactWidth = 0.f;
    float exactHeight = 0.f;
    float rotation = 0.f;  // degrees clockwise, about (x, y)
    bool visible = true;   // false only when "visible" reads as 0
    std::vector<TmxProperty> properties;
};

struct TmxObjectGroup {
    std::string name;
    std::vector<TmxObject> objects;
    // Tiled's default "topdown" draws objects by ascending y (ties in document
    // order); "index" draws them in document order.
    bool topDown = true;
    TmxLayerLook look;
};

struct TmxMap {
    int width = 0;       // tiles
    int height = 0;      // tiles
    int tileWidth = 0;   // pixels, at least 1
    int tileHeight = 0;  // pixels, at least 1
    std::optional<TmxColor> backgroundColor;
    std::vector<TmxProperty> properties;  // Map > Map Properties, custom ones
    std::vector<TmxTileset> tilesets;
    std::vector<TmxLayer> layers;              // tile layers, groups flattened
    std::vector<TmxObjectGroup> objectGroups;  // groups flattened
    std::vector<TmxImageLayer> imageLayers;    // groups flattened
    // Empty on success; otherwise what is wrong and where (without the map's
    // file name, which the caller puts in front). On error the rest of the
    // model is unspecified.
    std::string error;
};
