/*
 * Folds the map's text, then the files the parser asks for, then the images into one running hash.
 * The parse serves twice: its reader callback hashes each file while handing it over, and the
 * parsed map then supplies the image names. Each byte is mixed into the state left by those before
 * it, so changing the order of these passes would change the result for an unchanged map.
 */
#include "assets/MapFingerprint.hpp"

#include "assets/tmx/TmxMap.hpp"
#include "assets/tmx/TmxParser.hpp"

#include <set>
#include <vector>

namespace {

void addBytes(std::uint64_t& hash, const std::string& bytes)
{
    for (const char byte : bytes) {
        // Without the cast, a byte of 0x80 or above could sign-extend and flip the upper bits of
        // the hash as well.
        hash ^= static_cast<unsigned char>(byte);
        hash *= 0x100000001B3ull;
    }
    // The length too, so moving bytes from one file to the next changes it.
    for (std::size_t size = bytes.size(), i = 0; i < 8; ++i, size >>= 8) {
        // Lowest byte first: a size of 300 mixes in 44, then 1, then six zeros.
        hash ^= size & 0xFF;
        hash *= 0x100000001B3ull;
    }
}

}  // namespace

bool MapFingerprint::of(const std::string& mapFolder, const std::string& assetFolder, const std::string& file,
                        std::uint64_t& hash, std::string& why)
{
    // Built up directly in the caller's variable, so the value counts only when the call returns
    // true.
    hash = 0xCBF29CE484222325ull;
    std::string text;
    if (!tmxReadFile(mapFolder + file, text, why))
        return false;
    addBytes(hash, text);
    // Tilesets and templates, as the parser reads them.
    bool allRead = true;
    const TmxFileReader reader = [&](const std::string& path, std::string& bytes, std::string& reason) {
        if (!tmxReadFile(path, bytes, reason)) {
            allRead = false;
            why = path + ": " + reason;
            return false;
        }
        addBytes(hash, bytes);
        return true;
    };
    const TmxMap map = parseTmx(text.c_str(), mapFolder, reader);
    // Tested before map.error, so why keeps the path and reason the reader stored.
    if (!allRead)
        return false;
    if (!map.error.empty()) {
        why = map.error;
        return false;
    }

    std::vector<std::string> images;
    for (const TmxTileset& tileset : map.tilesets) {
        if (!tileset.imageSource.empty())
            images.push_back(mapFolder + tileset.imageSource);
        for (const TmxTile& tile : tileset.tiles) {
            if (!tile.imageSource.empty())
                images.push_back(mapFolder + tile.imageSource);
        }
    }
    for (const TmxImageLayer& layer : map.imageLayers) {
        if (!layer.imageSource.empty())
            images.push_back(mapFolder + layer.imageSource);
    }
    for (const TmxObjectGroup& group : map.objectGroups) {
        for (const TmxObject& object : group.objects) {
            for (const TmxProperty& property : object.properties) {
                if (property.name == "Texture")
                    images.push_back(assetFolder + property.value);
            }
        }
    }
    // Only filters repeats; the vector keeps the order of mention.
    std::set<std::string> seen;
    for (const std::string& image : images) {
        if (!seen.insert(image).second)
            continue;
        std::string bytes;
        if (!tmxReadFile(image, bytes, why)) {
            why = image + ": " + why;
            return false;
        }
        addBytes(hash, bytes);
    }
    return true;
}
