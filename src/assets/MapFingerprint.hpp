#pragma once

#include <cstdint>
#include <string>

// A 64-bit FNV-1a hash of a map file's bytes and of every file it loads:
// the tilesets and templates it names, and each image (tileset images,
// collection tiles, image layers, "Texture" properties) once, in the order
// the map names them. A replay keeps it to tell whether the map has changed
// since the match was recorded.
class MapFingerprint {
public:
    // mapFolder and assetFolder end in "/" (the asset registry's mapPath and
    // assetPath). False, with `why` saying what could not be read, when the
    // map or one of its files is missing or unreadable.
    static bool of(const std::string& mapFolder, const std::string& assetFolder, const std::string& file,
                   std::uint64_t& hash, std::string& why);
};
