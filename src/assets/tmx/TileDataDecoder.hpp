#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Turns the text of a tile layer's "data" element into raw gids.
//
// encoding "" or "csv": numbers separated by runs of space, tab, comma, line
// feed and carriage return, each read by the map attribute rule as an
// unsigned 32-bit gid. encoding "base64": little-endian 32-bit gids, with
// compression "" (none), "zlib", "gzip" or "zstd"; decompression stops at
// width * height * 4 bytes, so a small input cannot expand without bound.
//
// On success tiles holds exactly width * height gids. On failure returns
// false with error saying what is wrong (without naming the layer, which the
// caller adds).
bool decodeTileData(const std::string& text, const std::string& encoding, const std::string& compression, int width,
                    int height, std::vector<std::uint32_t>& tiles, std::string& error);
