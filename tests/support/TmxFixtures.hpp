#pragma once

#include <SFML/Graphics/Image.hpp>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

// How a tile layer's gids are written in a map file.
enum class TileFormat { Csv, Base64, Base64Zlib, Base64Gzip, Base64Zstd };

// Every format, CSV first.
const std::vector<TileFormat>& everyTileFormat();
// "csv", "base64", "base64+zlib", "base64+gzip", "base64+zstd".
std::string tileFormatName(TileFormat format);
// The text of a "data" element holding gids in format (base64 of
// little-endian 32-bit values, compressed as the format says).
std::string encodeTileData(const std::vector<std::uint32_t>& gids, TileFormat format);
std::string base64Encode(const std::string& bytes);

// The tileset image `packed` (tiles side by side, no gaps) laid out again with
// `margin` pixels around and `spacing` pixels between tiles, as Tiled expects
// for those attributes. The gaps are filled with a loud colour, so a tile
// rectangle that lands on one shows up in any picture of the map.
sf::Image spacedTileImage(const sf::Image& packed, sf::Vector2u tileSize, unsigned margin, unsigned spacing);

// A Tiled map rewritten the ways map makers write theirs: tile data in another
// format, tilesets in .tsx files, margins and spacing, flipped tiles, object
// templates, "class" instead of "type". Built from a map whose layers are CSV
// and whose tilesets are embedded (as the shipped map is); writes the map and
// every file it now refers to.
class TmxFixture {
public:
    // One element of the map or of a file beside it. Text is kept only for
    // elements without children (layer data, multi-line properties).
    struct Element {
        std::string name;
        std::vector<std::pair<std::string, std::string>> attributes;
        std::string text;
        std::vector<Element> children;

        const std::string* attribute(const std::string& key) const;
        // Replaces the value in place, or appends the attribute.
        void set(const std::string& key, const std::string& value);
        void erase(const std::string& key);
        // Direct children of that name, in order.
        std::vector<Element*> childrenNamed(const std::string& childName);
        std::vector<const Element*> childrenNamed(const std::string& childName) const;
    };

    // Throws std::runtime_error when the text is not a map this class can
    // rewrite (malformed, an external tileset, a layer not in CSV).
    explicit TmxFixture(const std::string& mapText);
    static TmxFixture fromFile(const std::filesystem::path& path);

    std::string mapText() const;
    // Writes the map as folder/mapName and every other file relative to folder.
    void writeTo(const std::filesystem::path& folder, const std::string& mapName) const;

    // Tile layers (also inside group layers) in document order.
    std::size_t layerCount() const { return layers.size(); }
    const std::vector<std::uint32_t>& layerGids(std::size_t layer) const { return layers.at(layer); }
    void setLayerGids(std::size_t layer, std::vector<std::uint32_t> gids);
    // Inserts a CSV tile layer as child `position` of parent (the map element
    // or a group in it) with these gids; the layer counts among the tile
    // layers from then on, in document order.
    void addTileLayer(Element& parent, std::size_t position, Element layer, std::vector<std::uint32_t> gids);
    // Every layer is written in format from now on.
    void setTileFormat(TileFormat format) { tileFormat = format; }
    // Layer `layer` is written with exactly this data element (empty encoding
    // or compression: the attribute is left out), e.g. to write broken data.
    void setRawLayerData(std::size_t layer, const std::string& encoding, const std::string& compression,
                         const std::string& text);

    // Moves tileset `index` (embedded) into the .tsx file tsxPath, named
    // relative to the map. The image stays where it is and the .tsx names it
    // relative to itself, or, with imageBesideTsx, a copy of the image is put
    // beside the .tsx.
    void moveTilesetToFile(std::size_t index, const std::string& tsxPath, bool imageBesideTsx = false);
    // Gives tileset `index` (embedded) margin and spacing: its image becomes
    // spacedTileImage(packed, ...) saved as newImage (relative to the map).
    void setMarginAndSpacing(std::size_t index, const sf::Image& packed, unsigned margin, unsigned spacing,
                             const std::string& newImage);
    // Every object's "type" becomes "class" (as Tiled 1.9 writes), also in
    // templates.
    void useClassForType();
    // Objects of one type share a template in folder/<type>.tx (relative to
    // the map), made from the first object of that type: its name, type, size,
    // properties and shape. The other objects keep their id, position and
    // template attribute, and only the attributes and property values that
    // differ from the template.
    void useTemplates(const std::string& folder);

    // The map element, for edits no method above makes.
    Element& map() { return root; }
    // Extra text files and images written beside the map, by relative path.
    // A text file here wins over a template or .tsx of the same path.
    std::map<std::string, std::string> textFiles;
    std::map<std::string, sf::Image> images;
    // Files copied within the folder when writing: target -> source.
    std::map<std::string, std::string> copies;

private:
    Element& tileset(std::size_t index);

    Element root;
    // The gids of each tile layer, in document order; the data elements are
    // written from these.
    std::vector<std::vector<std::uint32_t>> layers;
    struct RawData {
        std::string encoding;
        std::string compression;
        std::string text;
    };
    std::map<std::size_t, RawData> rawData;
    TileFormat tileFormat = TileFormat::Csv;
    std::map<std::string, Element> templates;  // by path relative to the map
};
