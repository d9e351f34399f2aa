/*
 * Parses a tile map into an editable element tree, rewrites parts of it into other forms and
 * serialises it again. The constructor accepts only CSV layers and embedded tilesets; the cell ids
 * move into `layers`, indexed in document order across group layers, and mapText() fills the data
 * elements from there or from rawData. Methods that put tilesets, images or objects into separate
 * files only record them in maps. writeTo() then puts everything on disk, so a caller edits first
 * and writes last.
 */
#include "support/TmxFixtures.hpp"

#include <rapidxml/rapidxml.hpp>

#include <zlib.h>
#include <zstd.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

using Element = TmxFixture::Element;

// --- Reading and writing the element tree --------------------------------------

Element convert(const rapidxml::xml_node<char>& node)
{
    // Names and values are copied into strings because the rapidxml nodes point into the buffer
    // that parseRoot() frees on return.
    Element element;
    element.name.assign(node.name(), node.name_size());
    for (auto* a = node.first_attribute(); a; a = a->next_attribute())
        element.attributes.emplace_back(std::string(a->name(), a->name_size()),
                                        std::string(a->value(), a->value_size()));
    std::string text;
    for (auto* child = node.first_node(); child; child = child->next_sibling()) {
        if (child->type() == rapidxml::node_element)
            element.children.push_back(convert(*child));
        else if (child->type() == rapidxml::node_data || child->type() == rapidxml::node_cdata)
            text.append(child->value(), child->value_size());
    }
    // Text is kept only for leaf elements. Text mixed with child elements is dropped, which
    // matches write(), where children take precedence over text.
    if (element.children.empty())
        element.text = text;
    return element;
}

Element parseRoot(const std::string& text, const char* rootName)
{
    // rapidxml parses in place: it modifies its input and its nodes point there. The text is
    // therefore copied into a null-terminated buffer that has to live until convert() has
    // finished.
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    rapidxml::xml_document<char> document;
    try {
        document.parse<rapidxml::parse_default>(buffer.data());
    } catch (const rapidxml::parse_error& e) {
        throw std::runtime_error(std::string("fixture XML does not parse: ") + e.what());
    }
    const auto* root = document.first_node(rootName);
    if (!root)
        throw std::runtime_error(std::string("fixture XML has no \"") + rootName + "\" element");
    return convert(*root);
}

// Passes over the source text once, so the ampersands it emits are not escaped a second time.
std::string escaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Appends the element to out, indented by one space per level. A leaf's text goes directly between
// its tags, so no whitespace is added to it; an element without children or text closes itself.
void write(const Element& element, int depth, std::string& out)
{
    const std::string indent(static_cast<std::size_t>(depth), ' ');
    out += indent + "<" + element.name;
    for (const auto& [key, value] : element.attributes)
        out += " " + key + "=\"" + escaped(value) + "\"";
    if (element.children.empty() && element.text.empty()) {
        out += "/>\n";
        return;
    }
    if (element.children.empty()) {
        out += ">" + escaped(element.text) + "</" + element.name + ">\n";
        return;
    }
    out += ">\n";
    for (const Element& child : element.children)
        write(child, depth + 1, out);
    out += indent + "</" + element.name + ">\n";
}

std::string document(const Element& root)
{
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    write(root, 0, out);
    return out;
}

// Tile layers and object groups, also inside group layers, in document order.
template <class E, class F> void eachElement(E& parent, const std::string& name, F&& visit)
{
    // Only `group` elements are descended into, and a matching element is not searched further.
    // The same callable is handed down the recursion, so counters captured by a visitor run on
    // across groups. A visitor may change the element it gets but must not add or remove its
    // siblings, as this loop is iterating over them.
    for (auto& child : parent.children) {
        if (child.name == name)
            visit(child);
        else if (child.name == "group")
            eachElement(child, name, visit);
    }
}

template <class E, class F> void eachObject(E& map, F&& visit)
{
    // The objects are reached through pointers into their group, so a visitor may assign a whole
    // new element to its object, as useTemplates() does, but must not resize the group.
    eachElement(map, "objectgroup", [&](auto& group) {
        for (auto* object : group.childrenNamed("object"))
            visit(*object);
    });
}

std::vector<std::uint32_t> readCsv(const std::string& text)
{
    std::vector<std::uint32_t> gids;
    std::string piece;
    // Ends the current number. An empty piece is ignored, so runs of separators count as one:
    // "1,\n2" gives 1 and 2. Text that does not start with a number makes std::stoul throw.
    const auto flush = [&] {
        if (!piece.empty())
            gids.push_back(static_cast<std::uint32_t>(std::stoul(piece)));
        piece.clear();
    };
    for (char c : text) {
        if (c == ',' || c == ' ' || c == '\n' || c == '\r' || c == '\t')
            flush();
        else
            piece += c;
    }
    // The last number may have no separator after it.
    flush();
    return gids;
}

std::string readWhole(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeWhole(const fs::path& path, const std::string& bytes)
{
    if (path.has_parent_path())
        fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

// --- Compression -----------------------------------------------------------------

std::string deflated(const std::string& bytes, bool gzip)
{
    z_stream stream{};
    // A window size of 15 bits gives a zlib header; adding 16 asks zlib for a gzip header and
    // trailer instead.
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, gzip ? 15 + 16 : 15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2 failed");
    // deflateBound() covers the worst case for this stream, so a single deflate() call with
    // Z_FINISH can take the whole input and no output loop is needed.
    std::string out(deflateBound(&stream, static_cast<uLong>(bytes.size())) + 64, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    // The stream is ended before the result is checked, so the throw below does not leak zlib's
    // state.
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
        throw std::runtime_error("deflate did not finish");
    return out;
}

std::string zstdCompressed(const std::string& bytes)
{
    std::string out(ZSTD_compressBound(bytes.size()), '\0');
    const std::size_t size = ZSTD_compress(out.data(), out.size(), bytes.data(), bytes.size(), 3);
    // The return value is either the compressed size or an error code, so it must be tested before
    // it is used as a length.
    if (ZSTD_isError(size))
        throw std::runtime_error(std::string("zstd: ") + ZSTD_getErrorName(size));
    out.resize(size);
    return out;
}

}  // namespace

// --- Free helpers ------------------------------------------------------------------

const std::vector<TileFormat>& everyTileFormat()
{
    // The list is kept by hand: a new TileFormat has to be added here, in tileFormatName(), in
    // encodeTileData() and in mapText().
    static const std::vector<TileFormat> formats = {TileFormat::Csv, TileFormat::Base64, TileFormat::Base64Zlib,
                                                    TileFormat::Base64Gzip, TileFormat::Base64Zstd};
    return formats;
}

std::string tileFormatName(TileFormat format)
{
    switch (format) {
    case TileFormat::Csv:
        return "csv";
    case TileFormat::Base64:
        return "base64";
    case TileFormat::Base64Zlib:
        return "base64+zlib";
    case TileFormat::Base64Gzip:
        return "base64+gzip";
    case TileFormat::Base64Zstd:
        return "base64+zstd";
    }
    return "?";
}

std::string base64Encode(const std::string& bytes)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    // Three bytes make 24 bits, which are cut into four 6-bit indices, highest first. "Man" is
    // 0x4D616E, which gives 19, 22, 5 and 46, so "TWFu".
    for (; i + 2 < bytes.size(); i += 3) {
        // The casts matter where char is signed: a byte of 0x80 or more would otherwise be
        // negative and its sign bits would overwrite the neighbouring bytes.
        const unsigned v = static_cast<unsigned char>(bytes[i]) << 16 | static_cast<unsigned char>(bytes[i + 1]) << 8
            | static_cast<unsigned char>(bytes[i + 2]);
        out += alphabet[(v >> 18) & 63];
        out += alphabet[(v >> 12) & 63];
        out += alphabet[(v >> 6) & 63];
        out += alphabet[v & 63];
    }
    // One or two leftover bytes are filled up with zero bits and the group is padded to four
    // characters: "M" gives "TQ==" and "Ma" gives "TWE=".
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (rest == 2)
            v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += alphabet[(v >> 18) & 63];
        out += alphabet[(v >> 12) & 63];
        out += rest == 2 ? alphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::string encodeTileData(const std::vector<std::uint32_t>& gids, TileFormat format)
{
    if (format == TileFormat::Csv) {
        std::string text;
        for (std::size_t k = 0; k < gids.size(); ++k)
            text += (k ? "," : "") + std::to_string(gids[k]);
        return "\n" + text + "\n";
    }
    std::string bytes;
    // Each id becomes four bytes, lowest first, whatever the byte order of the host: 258 is
    // written as 2, 1, 0, 0.
    for (std::uint32_t gid : gids) {
        for (int shift = 0; shift < 32; shift += 8)
            bytes += static_cast<char>((gid >> shift) & 0xFFu);
    }
    if (format == TileFormat::Base64Zlib)
        bytes = deflated(bytes, false);
    else if (format == TileFormat::Base64Gzip)
        bytes = deflated(bytes, true);
    else if (format == TileFormat::Base64Zstd)
        bytes = zstdCompressed(bytes);
    // The whitespace around the letters is part of the element's text, so a reader has to skip it
    // before decoding.
    return "\n   " + base64Encode(bytes) + "\n  ";
}

sf::Image spacedTileImage(const sf::Image& packed, sf::Vector2u tileSize, unsigned margin, unsigned spacing)
{
    // A partial tile at the right or bottom edge is dropped. The image must hold at least one
    // whole tile of non-zero size, because columns - 1 and rows - 1 below are unsigned.
    const unsigned columns = packed.getSize().x / tileSize.x;
    const unsigned rows = packed.getSize().y / tileSize.y;
    sf::Image spaced;
    // The margin lies on both sides, the spacing only between tiles. Two 32x32 tiles side by side
    // with margin 2 and spacing 1 give 4 + 64 + 1 = 69 by 4 + 32 = 36 pixels, and the second tile
    // starts at x = 2 + 33 = 35. Border and gaps stay magenta, so a tile rectangle that is off by
    // a pixel picks up that colour.
    spaced.create(2 * margin + columns * tileSize.x + (columns - 1) * spacing,
                  2 * margin + rows * tileSize.y + (rows - 1) * spacing, sf::Color(255, 0, 255));
    for (unsigned row = 0; row < rows; ++row) {
        for (unsigned column = 0; column < columns; ++column) {
            const sf::IntRect source(static_cast<int>(column * tileSize.x), static_cast<int>(row * tileSize.y),
                                     static_cast<int>(tileSize.x), static_cast<int>(tileSize.y));
            spaced.copy(packed, margin + column * (tileSize.x + spacing), margin + row * (tileSize.y + spacing),
                        source);
        }
    }
    return spaced;
}

// --- Element -------------------------------------------------------------------------

const std::string* TmxFixture::Element::attribute(const std::string& key) const
{
    // The result points into `attributes`, so it goes stale when an attribute is added or erased.
    // Null means the key is absent, which differs from an empty value.
    for (const auto& entry : attributes) {
        if (entry.first == key)
            return &entry.second;
    }
    return nullptr;
}

void TmxFixture::Element::set(const std::string& key, const std::string& value)
{
    // An existing key keeps its place and a new one goes to the end, so the order of the written
    // attributes is stable.
    for (auto& entry : attributes) {
        if (entry.first == key) {
            entry.second = value;
            return;
        }
    }
    attributes.emplace_back(key, value);
}

void TmxFixture::Element::erase(const std::string& key)
{
    // The loop must stop after the erase, which invalidates the iterator. A missing key is no
    // error.
    for (auto it = attributes.begin(); it != attributes.end(); ++it) {
        if (it->first == key) {
            attributes.erase(it);
            return;
        }
    }
}

std::vector<Element*> TmxFixture::Element::childrenNamed(const std::string& childName)
{
    // Covers direct children only, in document order. The pointers go stale as soon as an element
    // is added to or removed from `children`.
    std::vector<Element*> result;
    for (Element& child : children) {
        if (child.name == childName)
            result.push_back(&child);
    }
    return result;
}

std::vector<const Element*> TmxFixture::Element::childrenNamed(const std::string& childName) const
{
    std::vector<const Element*> result;
    for (const Element& child : children) {
        if (child.name == childName)
            result.push_back(&child);
    }
    return result;
}

// --- TmxFixture ----------------------------------------------------------------------

TmxFixture::TmxFixture(const std::string& mapText)
    : root(parseRoot(mapText, "map"))
{
    for (const Element* set : root.childrenNamed("tileset")) {
        if (set->attribute("source"))
            throw std::runtime_error("fixture maps start with embedded tilesets");
    }
    eachElement(root, "layer", [&](Element& layer) {
        const auto data = layer.childrenNamed("data");
        if (data.empty() || !data[0]->attribute("encoding") || *data[0]->attribute("encoding") != "csv"
            || data[0]->attribute("compression"))
            throw std::runtime_error("fixture maps start with CSV layers");
        // Position in `layers` is the layer's number everywhere else: one top-level layer followed
        // by a group of two gives 0, 1 and 2. The CSV text stays in the tree but no longer counts,
        // as mapText() replaces it.
        layers.push_back(readCsv(data[0]->text));
    });
}

TmxFixture TmxFixture::fromFile(const fs::path& path)
{
    return TmxFixture(readWhole(path));
}

void TmxFixture::setRawLayerData(std::size_t layer, const std::string& encoding, const std::string& compression,
                                 const std::string& text)
{
    if (layer >= layers.size())
        throw std::runtime_error("no layer #" + std::to_string(layer));
    // In mapText() this entry wins over the layer's cells and over tileFormat. Neither the names
    // nor the text is checked against each other, so malformed data can be written.
    rawData[layer] = RawData{encoding, compression, text};
}

void TmxFixture::setLayerGids(std::size_t layer, std::vector<std::uint32_t> gids)
{
    // at() throws for an unknown layer, which is what makes the plain index below valid.
    if (gids.size() != layers.at(layer).size())
        throw std::runtime_error("a layer keeps its number of cells");
    layers[layer] = std::move(gids);
}

void TmxFixture::addTileLayer(Element& parent, std::size_t position, Element layer, std::vector<std::uint32_t> gids)
{
    if (position > parent.children.size())
        throw std::runtime_error("no child #" + std::to_string(position));
    // mapText() needs a data element in each layer. Its text stays empty, because the ids go into
    // `layers`.
    Element data;
    data.name = "data";
    data.set("encoding", "csv");
    layer.children.push_back(std::move(data));
    const auto inserted = parent.children.insert(parent.children.begin() + static_cast<std::ptrdiff_t>(position),
                                                 std::move(layer));
    // `position` counts children of one parent, of whatever kind, while `layers` counts tile
    // layers of the whole map, so the new layer's number is found by walking the tree. With a
    // tileset and layers A and B under the map, position 2 puts the layer between A and B and its
    // number is 1. This relies on `parent` lying inside root and on the new element being named
    // "layer".
    const Element* added = &*inserted;
    std::size_t index = 0;
    std::size_t found = 0;
    eachElement(root, "layer", [&](const Element& element) {
        if (&element == added)
            found = index;
        ++index;
    });
    layers.insert(layers.begin() + static_cast<std::ptrdiff_t>(found), std::move(gids));
}

std::string TmxFixture::mapText() const
{
    // Only the copy is filled in, so root stays unchanged and the same fixture can be written
    // again in another format.
    Element copy = root;
    // Counts layers in the same order as the constructor, which keeps it in step with `layers` and
    // rawData. Both branches below must advance it.
    std::size_t index = 0;
    eachElement(copy, "layer", [&](Element& layer) {
        Element& data = *layer.childrenNamed("data").at(0);
        // Both attributes are cleared first: an uncompressed format must not keep an old
        // compression, and raw data with an empty encoding has to appear without the attribute.
        data.erase("encoding");
        data.erase("compression");
        if (auto raw = rawData.find(index); raw != rawData.end()) {
            if (!raw->second.encoding.empty())
                data.set("encoding", raw->second.encoding);
            if (!raw->second.compression.empty())
                data.set("compression", raw->second.compression);
            data.text = raw->second.text;
            ++index;
            return;
        }
        data.set("encoding", tileFormat == TileFormat::Csv ? "csv" : "base64");
        if (tileFormat == TileFormat::Base64Zlib)
            data.set("compression", "zlib");
        else if (tileFormat == TileFormat::Base64Gzip)
            data.set("compression", "gzip");
        else if (tileFormat == TileFormat::Base64Zstd)
            data.set("compression", "zstd");
        data.text = encodeTileData(layers.at(index++), tileFormat);
    });
    return document(copy);
}

void TmxFixture::writeTo(const fs::path& folder, const std::string& mapName) const
{
    writeWhole(folder / mapName, mapText());
    for (const auto& [path, element] : templates)
        writeWhole(folder / path, document(element));
    // After the templates, so a test can replace one with broken text.
    for (const auto& [path, text] : textFiles)
        writeWhole(folder / path, text);
    for (const auto& [path, image] : images) {
        fs::create_directories((folder / path).parent_path());
        if (!image.saveToFile((folder / path).string()))
            throw std::runtime_error("cannot save " + (folder / path).string());
    }
    // Copies come last because a source may be an image saved just above, such as one from
    // setMarginAndSpacing(). Sources are looked up inside `folder`, so other images must already
    // be there.
    for (const auto& [target, source] : copies) {
        fs::create_directories((folder / target).parent_path());
        fs::copy_file(folder / source, folder / target, fs::copy_options::overwrite_existing);
    }
}

Element& TmxFixture::tileset(std::size_t index)
{
    // Tilesets already moved to a file still count, so the numbers of the others do not shift;
    // asking for a moved one throws. The returned reference goes stale when root's children are
    // resized.
    auto sets = root.childrenNamed("tileset");
    if (index >= sets.size())
        throw std::runtime_error("no tileset #" + std::to_string(index));
    if (sets[index]->attribute("source"))
        throw std::runtime_error("tileset #" + std::to_string(index) + " is already in a file");
    return *sets[index];
}

void TmxFixture::moveTilesetToFile(std::size_t index, const std::string& tsxPath, bool imageBesideTsx)
{
    Element& embedded = tileset(index);
    Element tsx;
    tsx.name = "tileset";
    tsx.attributes = {{"version", "1.8"}, {"tiledversion", "1.8.2"}};
    // firstgid stays behind in the map, so the cell ids in `layers` keep their meaning after the
    // move.
    for (const auto& entry : embedded.attributes) {
        if (entry.first != "firstgid")
            tsx.attributes.push_back(entry);
    }
    tsx.children = embedded.children;
    const fs::path tsxFolder = fs::path(tsxPath).parent_path();
    // Image paths in a tileset file are relative to that file. For "sets/a.tsx" and the source
    // "img/t.png", the image either gets copied to "sets/t.png" and is named "t.png", or is named
    // "../img/t.png". With the file in the top folder, "." is the base and the path stays
    // "img/t.png".
    for (Element* image : tsx.childrenNamed("image")) {
        const std::string source = *image->attribute("source");
        if (imageBesideTsx) {
            const std::string name = fs::path(source).filename().generic_string();
            copies[(tsxFolder / name).generic_string()] = source;
            image->set("source", name);
        } else {
            image->set("source",
                       fs::path(source).lexically_relative(tsxFolder.empty() ? "." : tsxFolder).generic_string());
        }
    }
    // The tileset becomes text here, so later changes cannot reach it. setMarginAndSpacing() has
    // to be called before the move, since tileset() throws afterwards.
    textFiles[tsxPath] = document(tsx);
    const std::string firstGid = *embedded.attribute("firstgid");
    embedded.attributes = {{"firstgid", firstGid}, {"source", tsxPath}};
    embedded.children.clear();
    embedded.text.clear();
}

void TmxFixture::setMarginAndSpacing(std::size_t index, const sf::Image& packed, unsigned margin, unsigned spacing,
                                     const std::string& newImage)
{
    Element& set = tileset(index);
    const sf::Vector2u tileSize(static_cast<unsigned>(std::stoul(*set.attribute("tilewidth"))),
                                static_cast<unsigned>(std::stoul(*set.attribute("tileheight"))));
    // `packed` has to be the tileset's image without margin or spacing. Columns and rows stay as
    // they were, so tile ids remain valid and only the layout attributes and the image change.
    sf::Image spaced = spacedTileImage(packed, tileSize, margin, spacing);
    set.set("spacing", std::to_string(spacing));
    set.set("margin", std::to_string(margin));
    Element& image = *set.childrenNamed("image").at(0);
    image.set("source", newImage);
    image.set("width", std::to_string(spaced.getSize().x));
    image.set("height", std::to_string(spaced.getSize().y));
    // Moved last, because the size attributes above are read from `spaced`.
    images[newImage] = std::move(spaced);
}

void TmxFixture::useClassForType()
{
    const auto rename = [](Element& object) {
        for (auto& entry : object.attributes) {
            if (entry.first == "type")
                entry.first = "class";
        }
    };
    eachObject(root, rename);
    // Instances made by useTemplates() leave out a type equal to their template's, so the
    // templates must be renamed as well.
    for (auto& entry : templates) {
        for (Element* object : entry.second.childrenNamed("object"))
            rename(*object);
    }
}

void TmxFixture::useTemplates(const std::string& folder)
{
    eachObject(root, [&](Element& object) {
        // Either name is accepted, so this works before and after useClassForType().
        const std::string* type = object.attribute("type");
        if (!type)
            type = object.attribute("class");
        // Objects without a type and those that already refer to a template stay as they are.
        if (!type || type->empty() || object.attribute("template"))
            return;
        const std::string path = (fs::path(folder) / (*type + ".tx")).generic_string();
        auto found = templates.find(path);
        // The first object of a type supplies the template, and later ones are compared with it.
        // Its id, x and y are left out because they belong to the single instance. With the folder
        // "tpl", the type "Wall" goes to "tpl/Wall.tx".
        if (found == templates.end()) {
            Element base;
            base.name = "object";
            for (const auto& entry : object.attributes) {
                if (entry.first != "id" && entry.first != "x" && entry.first != "y")
                    base.attributes.push_back(entry);
            }
            base.children = object.children;
            Element file;
            file.name = "template";
            file.children.push_back(std::move(base));
            found = templates.emplace(path, std::move(file)).first;
        }
        const Element& base = found->second.children.at(0);

        // An instance can override what its template has, never remove it.
        for (const auto& entry : base.attributes) {
            if (!object.attribute(entry.first))
                throw std::runtime_error("object lacks the template's attribute " + entry.first);
        }
        Element instance;
        instance.name = "object";
        if (const std::string* id = object.attribute("id"))
            instance.attributes.emplace_back("id", *id);
        instance.attributes.emplace_back("template", path);
        for (const auto& entry : object.attributes) {
            if (entry.first == "id")
                continue;
            const std::string* inherited = base.attribute(entry.first);
            // Attributes equal to the template's are inherited and not repeated: with a template
            // width of 32, a width of 32 is dropped and 48 is written. Coordinates are kept in any
            // case.
            if (entry.first == "x" || entry.first == "y" || !inherited || *inherited != entry.second)
                instance.attributes.push_back(entry);
        }

        std::map<std::string, std::string> baseValues;
        for (const Element* list : base.childrenNamed("properties")) {
            for (const Element* property : list->childrenNamed("property")) {
                // Names must be unique here, because the count in `seen` is compared with the size
                // of this map.
                if (!baseValues.emplace(*property->attribute("name"), *property->attribute("value")).second)
                    throw std::runtime_error("a template property is listed twice");
            }
        }
        Element overrides;
        overrides.name = "properties";
        // Counts the object's properties that the template also has. If the template has hp and
        // speed but the object only hp, 1 differs from 2 and the call throws, as the instance
        // would otherwise inherit a speed it never had.
        std::size_t seen = 0;
        for (const Element* list : object.childrenNamed("properties")) {
            for (const Element* property : list->childrenNamed("property")) {
                const auto inherited = baseValues.find(*property->attribute("name"));
                // A property is written out when the template lacks it or has another value; equal
                // ones are left to inheritance.
                if (inherited == baseValues.end() || inherited->second != *property->attribute("value"))
                    overrides.children.push_back(*property);
                if (inherited != baseValues.end())
                    ++seen;
            }
        }
        if (seen != baseValues.size())
            throw std::runtime_error("object lacks some of the template's properties");
        if (!overrides.children.empty())
            instance.children.push_back(std::move(overrides));
        // Replaced only now, since the comparisons above read the old attributes and properties.
        object = std::move(instance);
    });
}
