#pragma once

#include "assets/tmx/TmxMap.hpp"

#include <cstddef>
#include <functional>
#include <string>

// Reads the Tiled map text into the plain model of assets/tmx/TmxMap.hpp.
//
// Read: orthogonal, finite maps with their background colour; embedded or
// external (.tsx) tilesets, also image collections, with transparent colours,
// tile offsets and tile animations; tile layers, object groups and image
// layers, also inside group layers (flattened in document order, each with
// its visibility, opacity, tint and offsets folded together with those of its
// groups); tile data as CSV, as <tile gid=".."/> elements (no encoding), or
// base64 with no, zlib, gzip or zstd compression; objects with their
// properties, rotation, visibility and object templates (.tx). Everything else
// is ignored.
//
// Errors: the result's `error` is non-empty and says what is wrong and where
// (the element, attribute, layer, object or file); the caller puts the map's
// file name in front. No exception leaves the parser.

// Reads the whole file at path into text; false, with `why` saying why, when
// it cannot be read.
using TmxFileReader = std::function<bool(const std::string& path, std::string& text, std::string& why)>;

// Refused before parsing: deeper element nesting would only exhaust the stack.
constexpr int tmxMaxNesting = 256;
// Map and layer sizes in tiles, bounded so a broken file cannot make the
// model huge.
constexpr int tmxMaxTilesPerSide = 10000;
// What one map may cost in all, checked while parsing, before the model holds
// it: tile cells over every tile layer (4 bytes each once decoded, so this
// also bounds the decompressed tile data), objects, and the properties of
// every object after its template's are merged in (count and bytes of names
// and values). A real map stays far below each (the arena: 4 080 cells, 24
// objects, 38 properties).
constexpr long long tmxMaxCells = 1048576;
constexpr std::size_t tmxMaxObjects = 65536;
constexpr std::size_t tmxMaxProperties = 262144;
constexpr std::size_t tmxMaxPropertyBytes = 16u << 20;
// Tilesets: elements in one map (one naming a .tsx counts each time it does,
// as the model holds a copy for each), and the tiles that carry an image or
// an animation, each with its animation frames (a tile and each frame count
// one), in one tileset and over all of a map's tileset elements.
constexpr std::size_t tmxMaxTilesets = 256;
constexpr std::size_t tmxMaxTilesetTiles = 16384;
constexpr std::size_t tmxMaxTilesetTilesInAll = 65536;
// Longest name, in bytes, of what the game shows or logs: the map's "name"
// property (its card's title) and the names of tilesets, layers and objects.
constexpr std::size_t tmxMaxNameBytes = 200;
// Largest map, tileset or template file read, in bytes.
constexpr std::size_t tmxMaxFileBytes = 32u << 20;
// Tile sizes in pixels (map and tilesets), margin and spacing.
constexpr int tmxMaxTilePixels = 65536;

// Parses the zero-terminated map text. The text is copied; nothing refers to
// it after the call. Reads no files, so a map with an external tileset or an
// object template is refused with an error saying so.
TmxMap parseTmx(const char* text);

// As above, and loads external tilesets and object templates through
// readFile. folder is the map file's folder as a path prefix ("../assets/Maps/";
// a missing final "/" is added); files named in the map are read from
// folder + their path relative to the map, and paths inside a .tsx or .tx are
// taken relative to that file.
TmxMap parseTmx(const char* text, const std::string& folder, const TmxFileReader& readFile);

// A TmxFileReader for real files: reads path as bytes if it is a regular file
// (also behind a link) of at most tmxMaxFileBytes; a device, FIFO or socket
// is never opened.
bool tmxReadFile(const std::string& path, std::string& text, std::string& why);
