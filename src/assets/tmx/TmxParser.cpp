/*
 * Builds a TmxMap from the text of a Tiled map by walking its XML tree. One parser object serves
 * one map: it reads the map's own attributes, then the tilesets, then the layers, because gids
 * taken from object templates are translated through the tilesets already stored. A step that
 * fails leaves its message in a shared member and returns false, which every caller passes up
 * until the message becomes the map's error. Running totals limit what the whole map may hold, and
 * tileset and template files are cached by their path relative to the map.
 */
#include "assets/tmx/TmxParser.hpp"

#include "assets/tmx/TileDataDecoder.hpp"
#include "assets/tmx/TmxNumbers.hpp"
#include "assets/tmx/XmlNestingScan.hpp"
#include "core/RegularFile.hpp"

#include <rapidxml/rapidxml.hpp>

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {
using XmlNode = rapidxml::xml_node<char>;

// The largest gid with no flag bit set, the complement of tmxGidFlagMask. It bounds firstgid,
// local tile ids and translated gids, and it fits an int, so the casts to int keep its value.
constexpr std::uint32_t maxPlainGid = 0x0FFFFFFFu;

std::string inQuotes(const std::string& text)
{
    return "\"" + text + "\"";
}

// --- One parsed XML file ----------------------------------------------------

// Owns the writable copy of the text that rapidxml parses in place, so the
// document's strings stay valid as long as this object.
class XmlFile {
public:
    // False with error set when the text is not well-formed or nests too deep.
    bool parse(const char* text, std::string& error)
    {
        // A UTF-8 byte order mark is left out of the buffer, but its three bytes are added back to
        // every reported offset, so positions count from the start of the original text.
        std::size_t skipped = 0;
        if (std::strncmp(text, "\xEF\xBB\xBF", 3) == 0)
            skipped = 3;
        const std::size_t length = std::strlen(text + skipped);
        // The extra character is the terminating zero, which rapidxml needs to find the end of the
        // text.
        buffer.assign(text + skipped, text + skipped + length + 1);

        // Has to come before the parse, because rapidxml goes into nested elements by recursion
        // and readLayers does the same with nested groups. The depth limit therefore bounds the
        // stack that both use.
        if (const auto tooDeepAt = XmlNestingScan(tmxMaxNesting).firstTooDeep(buffer.data())) {
            error = "elements nested deeper than " + std::to_string(tmxMaxNesting) + " levels at "
                + position(text, skipped + *tooDeepAt);
            return false;
        }
        document = std::make_unique<rapidxml::xml_document<char>>();
        try {
            // Without this flag rapidxml does not compare the name in a closing tag with the
            // opening one, and "<a></b>" would pass as well-formed.
            document->parse<rapidxml::parse_validate_closing_tags>(buffer.data());
        } catch (const rapidxml::parse_error& e) {
            const char* where = e.where<char>();
            // Falls back to the end of the text when the reported place is not inside the buffer.
            std::size_t offset = length;
            if (where >= buffer.data() && where < buffer.data() + buffer.size())
                offset = static_cast<std::size_t>(where - buffer.data());
            // The line is counted in the original text and not in the buffer, since rapidxml may
            // already have written terminators and expanded entities there.
            error = std::string("malformed XML at ") + position(text, skipped + offset) + ": " + e.what();
            return false;
        }
        return true;
    }

    // Null when no top-level element has this name. The node belongs to this object and must not
    // be used after it is gone.
    const XmlNode* root(const char* name) const { return document->first_node(name); }

private:
    // "line 3, byte 57" for an offset into the original text.
    static std::string position(const char* text, std::size_t offset)
    {
        std::size_t line = 1;
        for (std::size_t i = 0; i < offset && text[i] != '\0'; ++i)
            if (text[i] == '\n')
                ++line;
        return "line " + std::to_string(line) + ", byte " + std::to_string(offset);
    }

    // Nodes point straight into this storage, so it must not be resized or refilled while the
    // document is in use.
    std::vector<char> buffer;
    std::unique_ptr<rapidxml::xml_document<char>> document;
};

// --- Small accessors -----------------------------------------------------------

std::optional<std::string> attribute(const XmlNode* node, const char* name)
{
    // An absent attribute gives nullopt and an empty one an empty string; the template merge and
    // the property reader depend on that difference. The result is a copy, so it outlives the XML
    // file.
    const auto* a = node->first_attribute(name);
    if (a == nullptr)
        return std::nullopt;
    return std::string(a->value(), a->value_size());
}

// Text and CDATA children joined, so comments inside an element do not cut
// its text short.
std::string elementText(const XmlNode* node)
{
    std::string text;
    for (const XmlNode* child = node->first_node(); child != nullptr; child = child->next_sibling())
        if (child->type() == rapidxml::node_data || child->type() == rapidxml::node_cdata)
            text.append(child->value(), child->value_size());
    return text;
}

// An empty CDATA section counts as text too, so a property written that way has an empty value and
// not a missing one.
bool hasText(const XmlNode* node)
{
    for (const XmlNode* child = node->first_node(); child != nullptr; child = child->next_sibling())
        if (child->type() == rapidxml::node_data || child->type() == rapidxml::node_cdata)
            return true;
    return false;
}

// Lets a loop over all children tell the kinds apart while keeping their order. The lengths are
// compared first, so "layers" does not pass for "layer".
bool isElement(const XmlNode* node, const char* name)
{
    return node->type() == rapidxml::node_element && node->name_size() == std::strlen(name)
        && std::memcmp(node->name(), name, node->name_size()) == 0;
}

// "sub/../img/a.png" -> "img/a.png"; "x/" + relative when relative is not absolute.
std::string besideFile(const std::string& file, const std::string& relative)
{
    namespace fs = std::filesystem;
    // Works on the text of the paths alone, without looking at the disk: "../img/b.png" beside
    // "sets/a.tsx" gives "img/b.png". With an empty file the path is only normalised, so "./a.tsx"
    // and "a.tsx" become the same cache key.
    const fs::path path(relative);
    if (path.is_absolute())
        return path.lexically_normal().generic_string();
    return (fs::path(file).parent_path() / path).lexically_normal().generic_string();
}

// --- Object fields before conversion -------------------------------------------

// The object attributes as written, so that a template instance can take each
// one from itself or else from its template.
struct ObjectText {
    // Unset means the attribute was not written; an empty string is a written value and keeps the
    // template's value out. "type" and "class" stay apart because readObject ranks them.
    std::optional<std::string> name, type, typeClass, gid, x, y, width, height, rotation, visible;
    std::vector<TmxProperty> properties;
};

struct ObjectTemplate {
    std::string error;  // non-empty when the template cannot be used
    ObjectText object;
    std::optional<std::string> tilesetSource;  // relative to the map's folder
    // Means something only when tilesetSource is set, and is then at least 1.
    int tilesetFirstGid = 0;
    std::optional<TmxTileset> tileset;  // read only when the map has no such source
};

// --- The walk over one map --------------------------------------------------------

class TmxParser {
public:
    // Keeps a pointer to the reader and a reference to the map, so both must outlive the parser. A
    // null reader means that no external file may be read.
    TmxParser(std::string folder, const TmxFileReader* readFile, TmxMap& map)
        : folder(std::move(folder))
        , readFile(readFile)
        , map(map)
    {
        // The member is reached through this because the parameter of the same name has just been
        // moved from. An empty folder stays empty; adding a slash would turn relative names into
        // absolute ones.
        if (!this->folder.empty() && this->folder.back() != '/')
            this->folder += '/';
    }

    // Meant for one call per object, since the totals, the layer counter and the caches are not
    // reset.
    void parse(const char* text)
    {
        if (text == nullptr) {
            map.error = "no map text";
            return;
        }
        // Must live until readMap returns, because root and the nodes below it point into it.
        XmlFile file;
        std::string error;
        if (!file.parse(text, error)) {
            map.error = error;
            return;
        }
        const XmlNode* root = file.root("map");
        if (root == nullptr) {
            map.error = "no \"map\" element";
            return;
        }
        if (!readMap(root))
            map.error = failure;
    }

private:
    // Returns false so that a caller can write "return fail(...)". A later message replaces an
    // earlier one, so code that wants to keep a message copies it out of failure first.
    bool fail(const std::string& message)
    {
        failure = message;
        return false;
    }

    // The path a file named relative to the map is read from.
    std::string readPath(const std::string& relative) const
    {
        if (std::filesystem::path(relative).is_absolute())
            return relative;
        // Plain joining is enough because the constructor made folder either empty or ending in a
        // slash.
        return folder + relative;
    }

    // Only an absent attribute fails; an empty value is accepted and passed on.
    bool required(const XmlNode* node, const char* name, const std::string& where, std::string& value)
    {
        auto text = attribute(node, name);
        if (!text)
            return fail(where + ": missing required attribute " + inQuotes(name));
        value = *text;
        return true;
    }

    // Text without digits reads as 0, so it is refused where low is 1 and accepted where 0 is
    // allowed. A number too large for an int arrives clamped to INT_MAX and so fails any smaller
    // upper limit instead of wrapping round. value is overwritten even when the range check fails.
    bool requiredInt(const XmlNode* node, const char* name, const std::string& where, int low, int high, int& value)
    {
        std::string text;
        if (!required(node, name, where, text))
            return false;
        value = tmxAttributeInt(text.c_str());
        if (value < low || value > high)
            return fail(where + ": " + inQuotes(name) + " is " + std::to_string(value) + "; it must be from "
                        + std::to_string(low) + " to " + std::to_string(high));
        return true;
    }

    bool optionalInt(const XmlNode* node, const char* name, const std::string& where, int low, int high, int& value)
    {
        // The 0 for an absent attribute is not checked against the range, so low and high should
        // enclose it, as they do in the calls below.
        if (node->first_attribute(name) == nullptr) {
            value = 0;
            return true;
        }
        return requiredInt(node, name, where, low, high, value);
    }

    bool checkCells(int width, int height, const std::string& where)
    {
        // Multiplied in 64 bits, because two sides that each fit an int can have a product that
        // does not: 65536 x 65536 is 4294967296.
        const long long cells = static_cast<long long>(width) * static_cast<long long>(height);
        if (cells > tmxMaxCells)
            return fail(where + ": " + std::to_string(width) + " x " + std::to_string(height) + " = "
                        + std::to_string(cells) + " tiles; at most " + std::to_string(tmxMaxCells) + " are read");
        return true;
    }

    // --- The map's whole cost, counted before each part is stored ---------------

    // A layer's cells join the map's total before its data is decoded.
    bool spendCells(int width, int height, const std::string& where)
    {
        // Call this after checkCells has passed the same size. Each addition is then at most
        // tmxMaxCells, and as the walk stops at the first excess, the total cannot pass twice that
        // limit.
        cellsSpent += static_cast<long long>(width) * static_cast<long long>(height);
        if (cellsSpent > tmxMaxCells)
            return fail(where + " brings the tile layers to " + std::to_string(cellsSpent)
                        + " cells in all; a map may have at most " + std::to_string(tmxMaxCells)
                        + " (in Tiled: make the map or its layers smaller, or use fewer layers)");
        return true;
    }

    bool spendObject(const std::string& where)
    {
        // Counted before the test, so the message gives the number of the refused object and
        // exactly tmxMaxObjects are let through. The count runs over all object groups of the map.
        if (++objectsSpent > tmxMaxObjects)
            return fail(where + " is object number " + std::to_string(objectsSpent) + "; a map may have at most "
                        + std::to_string(tmxMaxObjects) + " objects");
        return true;
    }

    // Before a template instance copies its template's properties.
    bool spendProperties(const std::vector<TmxProperty>& own, const std::vector<TmxProperty>* fromTemplate,
                         const std::string& where)
    {
        // Both lists are counted in full even when they share names, so the total is an upper
        // bound on what is stored. With 3 own and 5 template properties, 2 of them shared, 8 are
        // counted and the merge keeps 6. The map's own properties also pass through here, with no
        // template list.
        for (const auto* list : {&own, fromTemplate}) {
            if (list == nullptr)
                continue;
            propertiesSpent += list->size();
            for (const TmxProperty& property : *list)
                propertyBytesSpent += property.name.size() + property.value.size();
        }
        if (propertiesSpent > tmxMaxProperties)
            return fail(where + " brings the objects' properties to " + std::to_string(propertiesSpent)
                        + " in all (templates counted once per object); a map may have at most "
                        + std::to_string(tmxMaxProperties));
        if (propertyBytesSpent > tmxMaxPropertyBytes)
            return fail(where + " brings the objects' property names and values to "
                        + std::to_string(propertyBytesSpent)
                        + " bytes in all (templates counted once per object); a map may have at most "
                        + std::to_string(tmxMaxPropertyBytes));
        return true;
    }

    // A tileset's tiles and frames join the map's total before the model
    // holds its copy.
    bool spendTileset(const TmxTileset& tileset, const std::string& where)
    {
        // Reached for every tileset element of the map, and also when a template's tileset is
        // loaded only to compare it with the map's.
        if (++tilesetsSpent > tmxMaxTilesets)
            return fail(where + " is tileset number " + std::to_string(tilesetsSpent) + "; a map may have at most "
                        + std::to_string(tmxMaxTilesets) + " (each element naming a tileset file counts)");
        tilesetTilesSpent += tileEntries(tileset);
        if (tilesetTilesSpent > tmxMaxTilesetTilesInAll)
            return fail(where + " brings the tilesets' animated and image tiles with their frames to "
                        + std::to_string(tilesetTilesSpent)
                        + " in all (a tileset file counted each time it is named); a map may have at most "
                        + std::to_string(tmxMaxTilesetTilesInAll));
        return true;
    }

    // An animated tile with 4 frames counts as 5 entries and a tile with just an image as 1, the
    // same measure readTiles applies to a single tileset.
    static std::size_t tileEntries(const TmxTileset& tileset)
    {
        std::size_t entries = tileset.tiles.size();
        for (const TmxTile& tile : tileset.tiles)
            entries += tile.animation.size();
        return entries;
    }

    bool checkName(const std::string& name, const std::string& what)
    {
        // The limit is in bytes, so a name with non-ASCII characters reaches it with fewer
        // characters. The text in what should not contain the name itself, or the message would
        // grow with the very name it refuses.
        if (name.size() > tmxMaxNameBytes)
            return fail(what + " is " + std::to_string(name.size()) + " bytes long; a name may have at most "
                        + std::to_string(tmxMaxNameBytes) + " (in Tiled: shorten it)");
        return true;
    }

    bool readMap(const XmlNode* root)
    {
        const std::string where = "map";
        // A map without the attribute is taken as orthogonal.
        if (auto orientation = attribute(root, "orientation"); orientation && *orientation != "orthogonal")
            return fail(where + ": orientation " + inQuotes(*orientation)
                        + " is not supported; only orthogonal maps are read (in Tiled: Map > Map Properties, set "
                          "Orientation to Orthogonal)");
        if (auto infinite = attribute(root, "infinite"); infinite && tmxAttributeInt(infinite->c_str()) != 0)
            return fail(where
                        + ": infinite maps are not supported (in Tiled: Map > Map Properties, untick \"Infinite\")");
        // The order matters: both sides are known to be in range before checkCells multiplies
        // them. A side of 0 is allowed, but a tile must measure at least 1 pixel each way.
        if (!requiredInt(root, "width", where, 0, tmxMaxTilesPerSide, map.width)
            || !requiredInt(root, "height", where, 0, tmxMaxTilesPerSide, map.height)
            || !checkCells(map.width, map.height, where)
            || !requiredInt(root, "tilewidth", where, 1, tmxMaxTilePixels, map.tileWidth)
            || !requiredInt(root, "tileheight", where, 1, tmxMaxTilePixels, map.tileHeight))
            return false;

        if (!optionalColor(root, "backgroundcolor", where, map.backgroundColor)
            || !readProperties(root, where, map.properties) || !spendProperties(map.properties, nullptr, where))
            return false;
        // Of the map's properties only the one called "name" has a length limit of its own; the
        // others count just towards the totals.
        for (const TmxProperty& property : map.properties)
            if (property.name == "name" && !checkName(property.value, "map property \"name\""))
                return false;

        // Tilesets first: a template's tile gid is translated through them.
        for (const XmlNode* child = root->first_node("tileset"); child != nullptr;
             child = child->next_sibling("tileset"))
            if (!readTileset(child))
                return false;
        // The default look is neutral: visible, opacity 1, white tint and no offset, so combining
        // it with a top-level layer leaves that layer's own values as they are.
        return readLayers(root, TmxLayerLook());
    }

    // Tile layers, object groups and image layers of the map or of a group
    // layer, with groups flattened in document order; `around` is how the
    // groups around parent show their layers.
    bool readLayers(const XmlNode* parent, const TmxLayerLook& around)
    {
        // Goes through every child in a single pass, since separate lookups by name would lose the
        // order between the different kinds of layer. Other elements, such as tilesets and
        // properties, are skipped.
        for (const XmlNode* child = parent->first_node(); child != nullptr; child = child->next_sibling()) {
            const bool tileLayer = isElement(child, "layer");
            const bool objectGroup = isElement(child, "objectgroup");
            const bool imageLayer = isElement(child, "imagelayer");
            const bool group = isElement(child, "group");
            if (!tileLayer && !objectGroup && !imageLayer && !group)
                continue;
            TmxLayerLook look;
            // A name too long to show is refused by the layer's own reading.
            const std::string name = attribute(child, "name").value_or("");
            const std::string where = "layer "
                + (name.size() <= tmxMaxNameBytes ? inQuotes(name) : "#" + std::to_string(layerOrder + 1));
            if (!readLook(child, where, around, look))
                return false;
            // A group takes no number of its own. A tile layer, a group holding an object group
            // and an image layer, and then another tile layer give the orders 0, 1, 2 and 3.
            if (!group)
                look.order = layerOrder++;
            // Exactly one of the four flags is set here, so one reader runs. For a group that is
            // this function again, with the group's combined look handed down as the new
            // surroundings.
            if ((tileLayer && !readLayer(child, look)) || (objectGroup && !readObjectGroup(child, look))
                || (imageLayer && !readImageLayer(child, look)) || (group && !readLayers(child, look)))
                return false;
        }
        return true;
    }

    // The element's own visibility, opacity, tint and offsets folded into
    // those of the groups around it.
    bool readLook(const XmlNode* node, const std::string& where, const TmxLayerLook& around, TmxLayerLook& look)
    {
        // Starting from a copy makes a layer without "visible" take the state of its groups.
        look = around;
        // A layer with visible="1" inside a hidden group stays hidden.
        if (auto visible = attribute(node, "visible"))
            look.visible = around.visible && tmxAttributeInt(visible->c_str()) != 0;
        float opacity = 1.f;
        float offsetX = 0.f;
        float offsetY = 0.f;
        if (!optionalFloat(node, "opacity", where, opacity) || !optionalFloat(node, "offsetx", where, offsetX)
            || !optionalFloat(node, "offsety", where, offsetY))
            return false;
        // The element's own opacity is limited before multiplying, so "1.7" counts as 1 and cannot
        // brighten a layer inside a faded group. A group at 0.5 with a layer at 0.5 gives 0.25.
        look.opacity = around.opacity * std::clamp(opacity, 0.f, 1.f);
        look.offsetX = around.offsetX + offsetX;
        look.offsetY = around.offsetY + offsetY;
        TmxColor tint;
        if (!optionalColor(node, "tintcolor", where, tint))
            return false;
        // Multiplies two channels on the 0 to 255 scale, with 127 added so that the division
        // rounds to nearest. White changes nothing: 255 with b gives exactly b. 128 with 128 gives
        // (16384 + 127) / 255 = 64.
        const auto times = [](std::uint8_t a, std::uint8_t b) {
            return static_cast<std::uint8_t>((static_cast<unsigned>(a) * b + 127u) / 255u);
        };
        look.tint = TmxColor{times(around.tint.r, tint.r), times(around.tint.g, tint.g), times(around.tint.b, tint.b),
                             times(around.tint.a, tint.a)};
        return true;
    }

    // An absent attribute leaves value as the caller set it, which is how opacity defaults to 1
    // and the offsets to 0.
    bool optionalFloat(const XmlNode* node, const char* name, const std::string& where, float& value)
    {
        auto text = attribute(node, name);
        if (text && !tmxToFloat(*text, value))
            return fail(where + ": " + inQuotes(name) + " is " + inQuotes(*text) + ", which is not a number");
        return true;
    }

    // Leaves color as it is when the attribute is absent.
    bool optionalColor(const XmlNode* node, const char* name, const std::string& where, TmxColor& color)
    {
        auto text = attribute(node, name);
        if (text && !tmxToColor(*text, color))
            return fail(where + ": " + inQuotes(name) + " is " + inQuotes(*text)
                        + ", which is not a colour (#RRGGBB or #AARRGGBB; in Tiled: pick the colour again)");
        return true;
    }

    bool optionalColor(const XmlNode* node, const char* name, const std::string& where, std::optional<TmxColor>& color)
    {
        if (node->first_attribute(name) == nullptr)
            return true;
        // emplace returns a plain TmxColor reference, so this calls the overload above and not
        // itself. If the text is no colour the optional is left set to white, but the parse has
        // failed by then.
        return optionalColor(node, name, where, color.emplace());
    }

    // An object attribute with its fraction; 0 when absent.
    bool exactNumber(const std::optional<std::string>& text, const char* name, const std::string& where, float& value)
    {
        // Cleared first, so an absent width, height or rotation ends up as 0 whatever the caller's
        // variable held.
        value = 0.f;
        if (text && !tmxToFloat(*text, value))
            return fail(where + ": " + inQuotes(name) + " is " + inQuotes(*text) + ", which is not a number");
        return true;
    }

    // Unlike tile layers and object groups, an image layer may lack a name or an image; both are
    // then stored empty. The image path is kept as written in the map.
    bool readImageLayer(const XmlNode* node, const TmxLayerLook& look)
    {
        TmxImageLayer layer;
        layer.look = look;
        layer.name = attribute(node, "name").value_or("");
        if (!checkName(layer.name, "image layer #" + std::to_string(map.imageLayers.size() + 1) + ": its name"))
            return false;
        const std::string where = "image layer " + inQuotes(layer.name);
        if (const XmlNode* image = node->first_node("image")) {
            layer.imageSource = attribute(image, "source").value_or("");
            if (!optionalColor(image, "trans", where + ", element \"image\"", layer.transparentColor))
                return false;
        }
        map.imageLayers.push_back(std::move(layer));
        return true;
    }

    bool readTileset(const XmlNode* node)
    {
        // Filled completely before it joins the map's list, so the position used in messages is
        // the list's size plus one.
        TmxTileset tileset;
        std::string where = "tileset #" + std::to_string(map.tilesets.size() + 1);
        if (!requiredInt(node, "firstgid", where, 1, static_cast<int>(maxPlainGid), tileset.firstGid))
            return false;
        where += " (firstgid " + std::to_string(tileset.firstGid) + ")";

        // A "source" attribute decides that the content comes from a file; of this element only
        // firstgid is then used.
        if (auto source = attribute(node, "source")) {
            if (readFile == nullptr)
                return fail(where + " is stored in the external file " + inQuotes(*source)
                            + ", and this parse reads no files");
            if (!readExternalTileset(besideFile("", *source), where, tileset))
                return false;
        } else {
            // Messages switch from the number to the name only when the name is short enough to
            // show. A longer one keeps the numbered form and is refused by readTilesetContent.
            if (auto name = attribute(node, "name"); name && name->size() <= tmxMaxNameBytes)
                where = "tileset " + inQuotes(*name);
            // The content comes first because spendTileset counts the tiles and frames found in
            // it.
            if (!readTilesetContent(node, where, tileset) || !spendTileset(tileset, where))
                return false;
        }
        map.tilesets.push_back(std::move(tileset));
        return true;
    }

    // Reads a .tsx named relative to the map's folder into everything but
    // firstGid. Each file is read once per map, however often it is named.
    bool readExternalTileset(const std::string& relative, const std::string& where, TmxTileset& tileset)
    {
        // The key is the normalised path, so different spellings of one relative path share an
        // entry.
        auto found = tilesetFiles.find(relative);
        if (found == tilesetFiles.end()) {
            TilesetFile entry;
            // The message is moved from failure into the entry, so the code below puts where in
            // front in the same way for a new file and for one already known.
            if (!loadTilesetFile(relative, entry.tileset))
                entry.error = failure;
            found = tilesetFiles.emplace(relative, std::move(entry)).first;
        }
        if (!found->second.error.empty())
            return fail(where + ": " + found->second.error);
        // Charged at every use and not at loading, since each use makes another copy of the tiles.
        if (!spendTileset(found->second.tileset, where))
            return false;
        // firstGid belongs to the map element that names the file. The cached tileset has none, so
        // copying it over would reset the value to 0.
        const int firstGid = tileset.firstGid;
        tileset = found->second.tileset;
        tileset.firstGid = firstGid;
        return true;
    }

    // False, with the message in failure naming the file (not the map element
    // that names it).
    bool loadTilesetFile(const std::string& relative, TmxTileset& tileset)
    {
        // Kept in the normalised form relative to the map, because translateTemplateGid compares
        // it with a template's tileset path written the same way.
        tileset.source = relative;
        const std::string path = readPath(relative);
        std::string text;
        std::string why;
        if (!(*readFile)(path, text, why))
            return fail("the tileset file " + inQuotes(path) + " could not be read (" + why + ")");
        // Lives only within this function; what the tileset keeps has been copied into strings by
        // then.
        XmlFile file;
        std::string error;
        if (!file.parse(text.c_str(), error))
            return fail("tileset file " + inQuotes(path) + ": " + error);
        const XmlNode* root = file.root("tileset");
        if (root == nullptr)
            return fail("tileset file " + inQuotes(path) + ": no \"tileset\" element");
        if (!readTilesetContent(root, "tileset file " + inQuotes(path), tileset))
            return false;
        // Images are named relative to the .tsx; the model names them relative
        // to the map.
        if (!tileset.imageSource.empty())
            tileset.imageSource = besideFile(relative, tileset.imageSource);
        // An empty name must stay empty, as it marks a tile without an image of its own. Joined to
        // the folder it would become a path such as "sets/" and look like an image.
        for (TmxTile& tile : tileset.tiles)
            if (!tile.imageSource.empty())
                tile.imageSource = besideFile(relative, tile.imageSource);
        return true;
    }

    // Serves embedded tilesets and .tsx files alike. Image paths are left as written here; for a
    // .tsx, loadTilesetFile rewrites them afterwards.
    bool readTilesetContent(const XmlNode* node, const std::string& where, TmxTileset& tileset)
    {
        // Read as int because requiredInt works on int. The lower limit of 1 makes the later cast
        // to unsigned exact.
        int tileWidth = 0;
        int tileHeight = 0;
        if (!required(node, "name", where, tileset.name) || !checkName(tileset.name, where + ": its name")
            || !requiredInt(node, "tilewidth", where, 1, tmxMaxTilePixels, tileWidth)
            || !requiredInt(node, "tileheight", where, 1, tmxMaxTilePixels, tileHeight)
            || !optionalInt(node, "margin", where, 0, tmxMaxTilePixels, tileset.margin)
            || !optionalInt(node, "spacing", where, 0, tmxMaxTilePixels, tileset.spacing)
            || !optionalInt(node, "columns", where, 0, tmxMaxTilePixels, tileset.columns))
            return false;
        tileset.tileWidth = static_cast<unsigned>(tileWidth);
        tileset.tileHeight = static_cast<unsigned>(tileHeight);
        if (const XmlNode* offset = node->first_node("tileoffset")) {
            const std::string at = where + ", element \"tileoffset\"";
            if (!optionalInt(offset, "x", at, -tmxMaxTilePixels, tmxMaxTilePixels, tileset.tileOffsetX)
                || !optionalInt(offset, "y", at, -tmxMaxTilePixels, tmxMaxTilePixels, tileset.tileOffsetY))
                return false;
        }
        // Must come before the image is looked up, because a tileset without one is accepted only
        // if some tile read here has an image.
        if (!readTiles(node, where, tileset))
            return false;
        const XmlNode* image = node->first_node("image");
        if (image == nullptr) {
            // An image collection: every tile brings its own image.
            for (const TmxTile& tile : tileset.tiles)
                if (!tile.imageSource.empty())
                    return true;
            return fail(where + ": missing required element \"image\"");
        }
        const std::string at = where + ", element \"image\"";
        // Reached only when the tileset has an image of its own. Any images of single tiles are
        // kept beside it.
        return required(image, "source", at, tileset.imageSource)
            && optionalColor(image, "trans", at, tileset.transparentColor);
    }

    // The <tile> elements that give a tile an image or an animation.
    bool readTiles(const XmlNode* node, const std::string& where, TmxTileset& tileset)
    {
        // Counts one for each kept tile plus one for each of its frames, within this tileset only.
        // spendTileset later adds the same figure to the map's total.
        std::size_t entries = 0;
        for (const XmlNode* child = node->first_node("tile"); child != nullptr; child = child->next_sibling("tile")) {
            TmxTile tile;
            const std::string at = where + ", tile #" + std::to_string(tileset.tiles.size() + 1);
            if (!requiredInt(child, "id", at, 0, static_cast<int>(maxPlainGid), tile.id))
                return false;
            const std::string atId = where + ", tile " + std::to_string(tile.id);
            if (const XmlNode* image = child->first_node("image")) {
                if (!required(image, "source", atId + ", element \"image\"", tile.imageSource)
                    || !optionalColor(image, "trans", atId + ", element \"image\"", tile.transparentColor))
                    return false;
            }
            if (const XmlNode* animation = child->first_node("animation")) {
                for (const XmlNode* frame = animation->first_node("frame"); frame != nullptr;
                     frame = frame->next_sibling("frame")) {
                    TmxFrame entry;
                    const std::string atFrame = atId + ", animation frame #"
                        + std::to_string(tile.animation.size() + 1);
                    if (!requiredInt(frame, "tileid", atFrame, 0, static_cast<int>(maxPlainGid), entry.tileId)
                        || !requiredInt(frame, "duration", atFrame, 0, INT_MAX, entry.duration))
                        return false;
                    tile.animation.push_back(entry);
                }
            }
            // A tile that carries neither, for example one with nothing but properties, is dropped
            // and does not count towards the limit.
            if (tile.imageSource.empty() && tile.animation.empty())
                continue;
            // Tested before the tile is stored; a tile with 2 frames adds 3.
            entries += 1 + tile.animation.size();
            if (entries > tmxMaxTilesetTiles)
                return fail(where + " has more than " + std::to_string(tmxMaxTilesetTiles)
                            + " animated and image tiles with their frames; a tileset may have at most that many "
                              "(in Tiled: split it into smaller tilesets)");
            tileset.tiles.push_back(std::move(tile));
        }
        // The list is promised by ascending id, while the file may use another order. A stable
        // sort keeps tiles with the same id in document order.
        std::stable_sort(tileset.tiles.begin(), tileset.tiles.end(),
                         [](const TmxTile& a, const TmxTile& b) { return a.id < b.id; });
        return true;
    }

    // The layer's size is its own and is not compared with the map's.
    bool readLayer(const XmlNode* node, const TmxLayerLook& look)
    {
        TmxLayer layer;
        layer.look = look;
        std::string where = "layer #" + std::to_string(map.layers.size() + 1);
        if (!required(node, "name", where, layer.name))
            return false;
        if (!checkName(layer.name, where + ": its name"))
            return false;
        where = "layer " + inQuotes(layer.name);
        // The sizes are checked and charged before any cell is decoded, so a layer over the limit
        // is refused before memory for its tiles is taken.
        if (!requiredInt(node, "width", where, 0, tmxMaxTilesPerSide, layer.width)
            || !requiredInt(node, "height", where, 0, tmxMaxTilesPerSide, layer.height)
            || !checkCells(layer.width, layer.height, where) || !spendCells(layer.width, layer.height, where))
            return false;
        const XmlNode* data = node->first_node("data");
        if (data == nullptr)
            return fail(where + ": missing required element \"data\"");
        const std::string encoding = attribute(data, "encoding").value_or("");
        const std::string compression = attribute(data, "compression").value_or("");

        // Only data without an encoding may hold tile elements. If it holds none, as in a layer of
        // 0 cells, its text goes to the decoder, which treats an empty encoding as a list of
        // numbers.
        if (encoding.empty() && data->first_node("tile") != nullptr) {
            if (!readTileElements(data, where, layer))
                return false;
        } else {
            std::string error;
            if (!decodeTileData(elementText(data), encoding, compression, layer.width, layer.height, layer.tiles,
                                error))
                return fail(where + ": " + error);
        }
        map.layers.push_back(std::move(layer));
        return true;
    }

    // Tiled's XML layer format: one <tile gid=".."/> per cell, gid 0 when absent.
    bool readTileElements(const XmlNode* data, const std::string& where, TmxLayer& layer)
    {
        const std::size_t expected = static_cast<std::size_t>(layer.width) * static_cast<std::size_t>(layer.height);
        layer.tiles.assign(expected, 0u);
        std::size_t count = 0;
        for (const XmlNode* tile = data->first_node("tile"); tile != nullptr; tile = tile->next_sibling("tile")) {
            std::uint32_t gid = 0;
            // The value can be read up to its zero because rapidxml terminates each value in place
            // unless a flag forbids it, and parse sets no such flag.
            if (const auto* a = tile->first_attribute("gid"); a != nullptr && !tmxAttributeGid(a->value(), gid))
                return fail(where + ": tile " + std::to_string(count + 1) + " has gid " + inQuotes(a->value())
                            + ", which is not a gid from 0 to 4294967295");
            // Surplus elements are counted but not stored, so the message can give the real
            // number: a 2 x 2 layer with 5 elements reports 5, expected 4.
            if (count < expected)
                layer.tiles[count] = gid;
            ++count;
        }
        if (count != expected)
            return fail(where + ": tile data has " + std::to_string(count) + " tile elements, expected "
                        + std::to_string(expected) + " (" + std::to_string(layer.width) + " x "
                        + std::to_string(layer.height) + ")");
        return true;
    }

    bool readObjectGroup(const XmlNode* node, const TmxLayerLook& look)
    {
        TmxObjectGroup group;
        group.look = look;
        // Only the exact word "index" selects document order; an absent or unknown value means
        // top-down.
        group.topDown = attribute(node, "draworder").value_or("topdown") != "index";
        std::string where = "object group #" + std::to_string(map.objectGroups.size() + 1);
        if (!required(node, "name", where, group.name) || !checkName(group.name, where + ": its name"))
            return false;
        where = "object group " + inQuotes(group.name);
        for (const XmlNode* child = node->first_node("object"); child != nullptr;
             child = child->next_sibling("object")) {
            TmxObject object;
            // The object is charged before it is read, so the limit applies ahead of loading its
            // template. The index passed on counts from 1 within this group, unlike the total,
            // which covers the map.
            if (!spendObject(where) || !readObject(child, where, group.objects.size() + 1, object))
                return false;
            group.objects.push_back(std::move(object));
        }
        map.objectGroups.push_back(std::move(group));
        return true;
    }

    // Used for objects of the map and for the object inside a template. Nothing is converted or
    // found missing here, since an instance may take x or y from its template. A "template"
    // attribute on a template's own object is not read, so templates do not chain.
    bool readObjectText(const XmlNode* node, const std::string& where, ObjectText& text)
    {
        text.name = attribute(node, "name");
        text.type = attribute(node, "type");
        text.typeClass = attribute(node, "class");
        text.gid = attribute(node, "gid");
        text.x = attribute(node, "x");
        text.y = attribute(node, "y");
        text.width = attribute(node, "width");
        text.height = attribute(node, "height");
        text.rotation = attribute(node, "rotation");
        text.visible = attribute(node, "visible");
        return readProperties(node, where, text.properties);
    }

    bool readProperties(const XmlNode* node, const std::string& where, std::vector<TmxProperty>& properties)
    {
        const XmlNode* list = node->first_node("properties");
        if (list == nullptr)
            return true;
        for (const XmlNode* item = list->first_node("property"); item != nullptr;
             item = item->next_sibling("property")) {
            TmxProperty property;
            const std::string at = where + ", property #" + std::to_string(properties.size() + 1);
            if (!required(item, "name", at, property.name))
                return false;
            // The order decides: a "value" attribute wins over element text, even when it is
            // empty, and text wins over the class rule. A property with none of these is an error.
            if (auto value = attribute(item, "value"))
                property.value = *value;
            else if (hasText(item))
                property.value = elementText(item);  // Tiled writes multi-line strings as element text
            else if (attribute(item, "type").value_or("") == "class")
                property.value.clear();  // a custom class value is a nested list, which no object reads
            else
                return fail(where + ", property " + inQuotes(property.name) + ": missing required attribute \"value\"");
            properties.push_back(std::move(property));
        }
        return true;
    }

    bool readObject(const XmlNode* node, const std::string& groupWhere, std::size_t index, TmxObject& object)
    {
        // Messages name the object by its position in the group unless it has a non-empty name
        // short enough to show.
        std::string where = "object #" + std::to_string(index);
        if (auto name = attribute(node, "name"); name && !name->empty() && name->size() <= tmxMaxNameBytes)
            where = "object " + inQuotes(*name);
        where += " in " + groupWhere;

        ObjectText own;
        if (!readObjectText(node, where, own))
            return false;
        // own stays unchanged beside merged, because the choice of type and the gid translation
        // both need to know whether the instance or the template supplied a value.
        ObjectText merged = own;
        ObjectTemplate* objectTemplate = nullptr;
        if (auto source = attribute(node, "template")) {
            objectTemplate = loadTemplate(*source, where);
            if (objectTemplate == nullptr)
                return false;
        }
        // Has to precede the merge, which is where the template's properties are copied into the
        // instance.
        if (!spendProperties(own.properties, objectTemplate ? &objectTemplate->object.properties : nullptr, where))
            return false;
        if (objectTemplate)
            mergeTemplate(objectTemplate->object, merged);

        // Taken after the merge, so a name that comes from the template is held to the same limit.
        // The message uses the index so as not to repeat the long name.
        object.name = merged.name.value_or("");
        if (!checkName(object.name, "object #" + std::to_string(index) + " in " + groupWhere + ": its name"))
            return false;
        // Anything written on the instance beats the template, so an instance with class "door" on
        // a template with type "wall" becomes "door". Filling in each attribute separately would
        // have given "wall", which is why mergeTemplate leaves both out.
        if (own.type)
            object.type = *own.type;
        else if (own.typeClass)
            object.type = *own.typeClass;
        else if (objectTemplate && objectTemplate->object.type)
            object.type = *objectTemplate->object.type;
        else if (objectTemplate && objectTemplate->object.typeClass)
            object.type = *objectTemplate->object.typeClass;

        // Looks at the merged fields, so a position found only in the template is enough.
        if (!merged.x)
            return fail(where + ": missing required attribute \"x\"");
        if (!merged.y)
            return fail(where + ": missing required attribute \"y\"");
        // Cuts towards zero and does not round: "-3.7" gives -3 here, and exactX keeps -3.7.
        object.x = tmxAttributeInt(merged.x->c_str());
        object.y = tmxAttributeInt(merged.y->c_str());
        object.width = merged.width ? tmxAttributeInt(merged.width->c_str()) : 0;
        object.height = merged.height ? tmxAttributeInt(merged.height->c_str()) : 0;
        // Stricter than the integer reading above: "12abc" reads as 12 there but is no number
        // here, so the object is refused.
        if (!exactNumber(merged.x, "x", where, object.exactX) || !exactNumber(merged.y, "y", where, object.exactY)
            || !exactNumber(merged.width, "width", where, object.exactWidth)
            || !exactNumber(merged.height, "height", where, object.exactHeight)
            || !exactNumber(merged.rotation, "rotation", where, object.rotation))
            return false;
        object.visible = !merged.visible || tmxAttributeInt(merged.visible->c_str()) != 0;
        if (merged.gid && !tmxAttributeGid(merged.gid->c_str(), object.gid))
            return fail(where + ": gid " + inQuotes(*merged.gid) + " is not a gid from 0 to 4294967295");
        // A gid written on the instance already counts by the map's tilesets. Only one inherited
        // from the template counts by the template's tileset and needs translating.
        if (!own.gid && merged.gid && objectTemplate && !translateTemplateGid(*objectTemplate, where, object.gid))
            return false;
        object.properties = std::move(merged.properties);
        return true;
    }

    // The instance keeps its own attributes and takes the rest from the
    // template. Properties: template order with the instance's values for
    // names both have (the last instance value wins), then the instance's
    // other properties in their order.
    static void mergeTemplate(const ObjectText& base, ObjectText& instance)
    {
        // Copies only into fields that are unset, so an attribute written as empty on the instance
        // stays empty.
        const auto take = [](std::optional<std::string>& mine, const std::optional<std::string>& theirs) {
            if (!mine)
                mine = theirs;
        };
        take(instance.name, base.name);
        take(instance.gid, base.gid);
        take(instance.x, base.x);
        take(instance.y, base.y);
        take(instance.width, base.width);
        take(instance.height, base.height);
        take(instance.rotation, base.rotation);
        take(instance.visible, base.visible);

        std::vector<TmxProperty> properties;
        // Marks the instance properties already used for a template name. With a=1, b=2 in the
        // template and b=5, c=7, b=6 on the instance, both b entries are marked and the result is
        // a=1, b=6, c=7.
        std::vector<bool> used(instance.properties.size(), false);
        for (const TmxProperty& property : base.properties) {
            TmxProperty result = property;
            for (std::size_t i = 0; i < instance.properties.size(); ++i)
                if (instance.properties[i].name == property.name) {
                    result.value = instance.properties[i].value;
                    used[i] = true;
                }
            properties.push_back(std::move(result));
        }
        for (std::size_t i = 0; i < instance.properties.size(); ++i)
            if (!used[i])
                properties.push_back(instance.properties[i]);
        // Replaced only at the end, because both loops above still read the instance's old list.
        instance.properties = std::move(properties);
    }

    // A template's tile gid counts from the template's own tileset; the map
    // lists the same tileset under its own firstgid, either as the same .tsx
    // or as an embedded copy with the same name and image.
    bool translateTemplateGid(ObjectTemplate& objectTemplate, const std::string& where, std::uint32_t& gid)
    {
        const std::uint32_t plain = tmxGid(gid);
        // Gid 0 is no tile, and without a tileset in the template there is nothing to count from,
        // so the gid stays as it is.
        if (plain == 0 || !objectTemplate.tilesetSource)
            return true;
        const TmxTileset* match = nullptr;
        // Both paths are relative to the map: a template "tpl/x.tx" naming "../sets/a.tsx" holds
        // "sets/a.tsx", just as a map naming that file does. The first match wins.
        for (const TmxTileset& tileset : map.tilesets)
            if (tileset.source == *objectTemplate.tilesetSource) {
                match = &tileset;
                break;
            }
        if (match == nullptr) {
            // The file is needed only when no path matched, and the result is kept in the template
            // for its later instances. readFile is not null here, because loadTemplate hands out
            // no template without it.
            if (!objectTemplate.tileset
                && !readExternalTileset(*objectTemplate.tilesetSource, where + ": its template's tileset",
                                        objectTemplate.tileset.emplace())) {
                // Without this a tileset that failed to load would count as loaded, since emplace
                // had already set the optional.
                objectTemplate.tileset.reset();
                return false;
            }
            for (const TmxTileset& tileset : map.tilesets)
                if (tileset.name == objectTemplate.tileset->name
                    && tileset.imageSource == objectTemplate.tileset->imageSource) {
                    match = &tileset;
                    break;
                }
        }
        if (match == nullptr)
            return fail(where + ": its template uses the tileset " + inQuotes(*objectTemplate.tilesetSource)
                        + ", which the map does not list (in Tiled: add that tileset to the map)");
        const auto templateFirst = static_cast<std::uint32_t>(objectTemplate.tilesetFirstGid);
        // Both numbers are unsigned, so the subtraction below would wrap round if this were let
        // through.
        if (plain < templateFirst)
            return fail(where + ": the template's gid " + std::to_string(plain) + " is below its tileset's firstgid "
                        + std::to_string(templateFirst));
        // Keeps the tile's distance from the start of its tileset: gid 5 with a template firstgid
        // of 1 and a map firstgid of 101 gives 101 + 4 = 105. The sum is taken in 64 bits so that
        // the limit is tested on the true value.
        const std::uint64_t translated = static_cast<std::uint64_t>(match->firstGid)
            + static_cast<std::uint64_t>(plain - templateFirst);
        // A larger number would run into the flag bits.
        if (translated > maxPlainGid)
            return fail(where + ": the template's gid " + std::to_string(plain) + " is beyond the last gid");
        // The flip flags are carried over from the template's gid: 0x80000005 becomes 0x80000069
        // in the example above.
        gid = (gid & tmxGidFlagMask) | static_cast<std::uint32_t>(translated);
        return true;
    }

    // Loads a .tx file once per map; null, with the message in failure, when it
    // cannot be used.
    ObjectTemplate* loadTemplate(const std::string& source, const std::string& where)
    {
        if (readFile == nullptr) {
            fail(where + " uses the template file " + inQuotes(source) + ", and this parse reads no files");
            return nullptr;
        }
        // Template paths count from the map's folder. The normalised form is the cache key, and
        // the path actually read is used for opening the file and in messages.
        const std::string relative = besideFile("", source);
        const std::string path = readPath(relative);
        auto found = templates.find(relative);
        if (found == templates.end())
            found = templates.emplace(relative, readTemplate(relative, path)).first;
        if (!found->second.error.empty()) {
            fail(where + ": " + found->second.error);
            return nullptr;
        }
        // The pointer stays valid while later templates are added, since std::map does not move
        // its entries.
        return &found->second;
    }

    // Problems are returned in the result's error and not left in failure, so that loadTemplate
    // can put the using object in front of them. The shared readers do write to failure, and their
    // message is copied from there.
    ObjectTemplate readTemplate(const std::string& relative, const std::string& path)
    {
        ObjectTemplate result;
        const std::string where = "template file " + inQuotes(path);
        std::string text;
        std::string why;
        if (!(*readFile)(path, text, why)) {
            result.error = "the template file " + inQuotes(path) + " could not be read (" + why + ")";
            return result;
        }
        XmlFile file;
        std::string error;
        if (!file.parse(text.c_str(), error)) {
            result.error = where + ": " + error;
            return result;
        }
        const XmlNode* root = file.root("template");
        if (root == nullptr) {
            result.error = where + ": no \"template\" element";
            return result;
        }
        // The tileset is optional, as a template need not be a tile object. When it is there, both
        // firstgid and source are required.
        if (const XmlNode* tileset = root->first_node("tileset")) {
            std::string source;
            if (!requiredInt(tileset, "firstgid", where + ", element \"tileset\"", 1, static_cast<int>(maxPlainGid),
                             result.tilesetFirstGid)
                || !required(tileset, "source", where + ", element \"tileset\"", source)) {
                result.error = failure;
                return result;
            }
            // Written relative to the .tx file and turned into a path relative to the map, the
            // form the map's own tilesets use.
            result.tilesetSource = besideFile(relative, source);
        }
        const XmlNode* object = root->first_node("object");
        if (object == nullptr) {
            result.error = where + ": missing required element \"object\"";
            return result;
        }
        // Stays as text; numbers are converted after the merge, so a bad one is reported for the
        // object that uses the template.
        if (!readObjectText(object, where, result.object))
            result.error = failure;
        return result;
    }

    std::string folder;
    const TmxFileReader* readFile;
    TmxMap& map;
    // The latest message; it has meaning only after a step has returned false.
    std::string failure;
    // The order number for the next layer that is not a group, shared by all levels of the
    // recursion.
    int layerOrder = 0;
    // Keyed by the normalised path relative to the map. readObject works with pointers to these
    // entries, so none may be erased during the walk.
    std::map<std::string, ObjectTemplate> templates;
    // This total and those below only grow and belong to the whole map, not to one layer, object
    // or file.
    long long cellsSpent = 0;
    std::size_t objectsSpent = 0;
    std::size_t tilesetsSpent = 0;
    std::size_t tilesetTilesSpent = 0;
    std::size_t propertiesSpent = 0;
    std::size_t propertyBytesSpent = 0;

    // One .tsx as read, with firstGid still 0 because that number belongs to the map.
    struct TilesetFile {
        std::string error;  // empty when the file was read
        TmxTileset tileset;
    };
    std::map<std::string, TilesetFile> tilesetFiles;
};
}  // namespace

TmxMap parseTmx(const char* text)
{
    TmxMap map;
    // With no reader, a map that names an external tileset or a template ends with an error and
    // not with a partial result.
    TmxParser(std::string(), nullptr, map).parse(text);
    return map;
}

TmxMap parseTmx(const char* text, const std::string& folder, const TmxFileReader& readFile)
{
    TmxMap map;
    // A reader that tests false is passed as null, so the parser has a single way to say that no
    // files may be read. The pointer is used only during this call.
    TmxParser(folder, readFile ? &readFile : nullptr, map).parse(text);
    return map;
}

// Takes the same arguments as the parser gives its reader, so it can serve as one. Every result
// other than Read counts as failure.
bool tmxReadFile(const std::string& path, std::string& text, std::string& why)
{
    return RegularFile::read(path, tmxMaxFileBytes, text, why) == RegularFile::Result::Read;
}
