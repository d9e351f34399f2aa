// Fuzz target "tmx": the map parser, external files served from memory, and
// the pure part of what the map loader does with the model (tileset lookup,
// tile rectangles, tile placement, property numbers). Texture loading needs a
// GL context and is not reached.
//
// Input: the map text, then optionally more files separated by NUL bytes;
// each file the parser asks for (tileset or template) gets the next one.

#include "FuzzHarness.hpp"
#include "assets/MapReader.hpp"
#include "assets/tmx/TmxNumbers.hpp"
#include "assets/tmx/TmxParser.hpp"
#include "render/TilePlacement.hpp"
#include "scene/MapLoader.hpp"

#include <SFML/Graphics/Sprite.hpp>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using fuzz::check;

// The image sizes a tileset texture could have: tiny, the shipped tileset's
// and the decoder's limit.
const sf::Vector2u imageSizes[] = {{1, 1}, {256, 160}, {8192, 8192}};

void interpret(const TmxMap& map)
{
    const int tw = map.tileWidth;
    const int th = map.tileHeight;
    for (const TmxLayer& layer : map.layers) {
        const long long cells = static_cast<long long>(layer.width) * layer.height;
        if (layer.width < 0 || layer.height < 0 || static_cast<long long>(layer.tiles.size()) != cells)
            continue;
        for (long long k = 0; k < cells; ++k) {
            const std::uint32_t raw = layer.tiles[static_cast<std::size_t>(k)];
            const std::uint32_t gid = tmxGid(raw);
            if (gid == 0 || tw <= 0 || th <= 0)
                continue;
            const TmxTileset* tileset = MapReader::findTileset(map.tilesets, gid);
            if (!tileset)
                continue;
            check(static_cast<std::uint32_t>(tileset->firstGid) <= gid, "tileset starts above the gid");
            const std::uint32_t local = gid - static_cast<std::uint32_t>(tileset->firstGid);
            for (const sf::Vector2u image : imageSizes) {
                sf::IntRect rect;
                std::string error;
                if (!MapLoader::tileRect(image, {tw, th}, tileset->margin, tileset->spacing, local, rect, error)) {
                    check(!error.empty(), "tileRect failed without a reason");
                    continue;
                }
                check(rect.left >= 0 && rect.top >= 0, "tile rectangle left of or above the image");
                check(static_cast<long long>(rect.left) + rect.width <= static_cast<long long>(image.x),
                      "tile rectangle right of the image");
            }
            // Cells are anchored at their bottom-left corner.
            const sf::Vector2f anchor(static_cast<float>((k % layer.width) * tw),
                                      static_cast<float>((k / layer.width + 1) * th));
            TilePlacement placement;
            placement.anchor = anchor;
            placement.size = sf::Vector2f(static_cast<float>(tw), static_cast<float>(th));
            placement.tileOffset = sf::Vector2f(static_cast<float>(tileset->tileOffsetX),
                                                static_cast<float>(tileset->tileOffsetY));
            placement.flips = tmxFlips(raw);
            sf::Sprite sprite;
            placement.place(sprite);
            check(std::isfinite(sprite.getPosition().x) && std::isfinite(sprite.getPosition().y),
                  "tile placed at a non-finite position");
        }
    }
    for (const TmxObjectGroup& group : map.objectGroups) {
        for (const TmxObject& object : group.objects) {
            for (const TmxProperty& property : object.properties) {
                double number = 0.0;
                if (tmxReadNumber(property.value, -1e6, 1e6, false, number) == TmxNumber::Ok)
                    check(std::isfinite(number) && number >= -1e6 && number <= 1e6,
                          "a property read outside its range");
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<std::string> parts = fuzz::splitAtNul(data, size);
    const TmxFileReader reader = fuzz::ServedParts(parts);
    const TmxMap map = parseTmx(parts[0].c_str(), "maps/", reader);
    if (map.error.empty()) {
        check(map.tileWidth >= 1 && map.tileHeight >= 1, "a map without an error has no tile size");
        interpret(map);
    }
    // The reader-less form must refuse external files rather than read them.
    parseTmx(parts[0].c_str());
    return 0;
}
