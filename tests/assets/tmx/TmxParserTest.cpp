/*
 * Tests parseTmx on map texts that small builder functions put together in memory. Wrappers for a
 * map and a layer take tile data from CSV, base64, zlib, gzip and zstd encoders, and the parsed
 * result is compared field by field or its error searched for words. Tests with external tilesets
 * and templates pass a reader over an in-memory file table that records each request, which shows
 * the resolved paths and repeated reads. The last tests use real files: one for the disk reader,
 * and one that sends a map through the Tiled editor and is skipped where that is not installed.
 */
#include "assets/tmx/TmxParser.hpp"

#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <zlib.h>
#include <zstd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

using ::testing::AllOf;
using ::testing::HasSubstr;

namespace {
// --- Fixture builders ---------------------------------------------------------

const char* const mapAttributes
    = R"(version="1.8" orientation="orthogonal" renderorder="right-down" width="3" height="2" tilewidth="32" tileheight="32" infinite="0")";

// The image holds 128 / 32 = 4 columns and 64 / 32 = 2 rows, so this tileset owns gids 1 to 8.
// Tests that add a second tileset therefore start it at firstgid 9.
const char* const embeddedTileset =
    R"(<tileset firstgid="1" name="Floor" tilewidth="32" tileheight="32" tilecount="8" columns="4">
  <image source="tiles.png" width="128" height="64"/>
 </tileset>)";

std::string mapWith(const std::string& body, const std::string& attributes = mapAttributes)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map " + attributes + ">\n" + body + "\n</map>\n";
}

// The attributes are put straight after "<data", so a text that is not empty must begin with a
// space. The data goes in unescaped and may be numbers, base64 or tile elements. Width and height
// are only declared and not checked against the data, which lets tests build layers whose sizes
// disagree.
std::string layerWith(const std::string& dataAttributes, const std::string& data, int width = 3, int height = 2,
                      const std::string& name = "Ground")
{
    return "<layer id=\"1\" name=\"" + name + "\" width=\"" + std::to_string(width) + "\" height=\""
        + std::to_string(height) + "\">\n  <data" + dataAttributes + ">" + data + "</data>\n </layer>";
}

std::string csvLayer(const std::string& data)
{
    return layerWith(" encoding=\"csv\"", data);
}

// A comma follows each number but the last, which gets a line break: {1, 2} becomes "1,2" with a
// line break before and after it. The numbers are written as unsigned decimals, so a gid with its
// top bit set comes out as 2147483650 and not as a negative number.
std::string csvOf(const std::vector<std::uint32_t>& gids)
{
    std::string text = "\n";
    for (std::size_t i = 0; i < gids.size(); ++i)
        text += std::to_string(gids[i]) + (i + 1 < gids.size() ? "," : "\n");
    return text;
}

// Writes each gid as four bytes, lowest first, whatever the byte order of the machine: 0x80000002
// becomes 02 00 00 80. A layer of 3 x 2 tiles thus takes 24 bytes, the size that the length errors
// below name.
std::vector<unsigned char> littleEndian(const std::vector<std::uint32_t>& gids)
{
    std::vector<unsigned char> bytes;
    for (std::uint32_t gid : gids)
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<unsigned char>(gid >> shift));
    return bytes;
}

std::string base64(const std::vector<unsigned char>& bytes)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    // Three bytes form a 24-bit group that is cut into four characters of six bits. Missing bytes
    // at the end count as 0 and their characters are replaced by "=": the bytes 1, 0 give "AQA=".
    // No bytes give an empty string.
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const unsigned b0 = bytes[i];
        const unsigned b1 = i + 1 < bytes.size() ? bytes[i + 1] : 0u;
        const unsigned b2 = i + 2 < bytes.size() ? bytes[i + 2] : 0u;
        const unsigned group = (b0 << 16) | (b1 << 8) | b2;
        text += alphabet[(group >> 18) & 63u];
        text += alphabet[(group >> 12) & 63u];
        text += i + 1 < bytes.size() ? alphabet[(group >> 6) & 63u] : '=';
        text += i + 2 < bytes.size() ? alphabet[group & 63u] : '=';
    }
    return text;
}

// zlib stream, or gzip member when gzip is true.
std::vector<unsigned char> deflated(const std::vector<unsigned char>& bytes, bool gzip)
{
    // Zeroing the struct leaves the allocator fields null, which tells zlib to use its own
    // allocation functions.
    z_stream stream{};
    // 15 is the largest window, with a zlib header around the data; adding 16 makes zlib write a
    // gzip header and trailer instead.
    EXPECT_EQ(deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, gzip ? 15 + 16 : 15, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // The bound is asked for after the init because it depends on the stream's settings. With this
    // much room a single deflate call can take all the input and finish, which the Z_STREAM_END
    // check relies on.
    std::vector<unsigned char> out(deflateBound(&stream, static_cast<uLong>(bytes.size())) + 32u);
    // A copy, because next_in is a pointer to non-const bytes in zlib's default interface.
    std::vector<unsigned char> in = bytes;
    stream.next_in = in.data();
    stream.avail_in = static_cast<uInt>(in.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    // Cuts the buffer down to what was written; the spare bytes would otherwise count as data
    // after the stream.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

std::vector<unsigned char> zstdCompressed(const std::vector<unsigned char>& bytes)
{
    // With at least ZSTD_compressBound bytes of room one call is enough. The returned size doubles
    // as an error code, so it must pass ZSTD_isError before it is used as a length.
    std::vector<unsigned char> out(ZSTD_compressBound(bytes.size()));
    const std::size_t size = ZSTD_compress(out.data(), out.size(), bytes.data(), bytes.size(), 3);
    EXPECT_FALSE(ZSTD_isError(size));
    out.resize(size);
    return out;
}

// Serves files from memory and records what was asked for.
struct MemoryFiles {
    // Keyed by the full path as the parser asks for it. The lookup compares text exactly, so a "."
    // or ".." left in a path would not find its file.
    std::map<std::string, std::string> files;
    std::vector<std::string> requests;

    // The returned function keeps a pointer to this object, so the object must stay where it is
    // and outlive the parse. A request is recorded before the lookup, so files that are not there
    // are listed too. On a miss only the reason is set and the text is left alone.
    TmxFileReader reader()
    {
        return [this](const std::string& path, std::string& text, std::string& why) {
            requests.push_back(path);
            const auto found = files.find(path);
            if (found == files.end()) {
                why = "no such file";
                return false;
            }
            text = found->second;
            return true;
        };
    }
};

// Six gids for a layer of 3 x 2: a plain tile, an empty cell, tiles 2, 3 and 4 with one flip flag
// each, and tile 8 with all three. Set high bits make any step that treats a gid as signed or
// drops its top byte visible.
std::vector<std::uint32_t> flippedGids()
{
    return {1u, 0u, 0x80000002u, 0x40000003u, 0x20000004u, 0xE0000008u};
}

// --- The model ------------------------------------------------------------------

const char* const sampleMap = "\xEF\xBB\xBF"
                              R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.8" tiledversion="1.8.2" orientation="orthogonal" renderorder="right-down" width="3" height="2" tilewidth="32" tileheight="16" infinite="0" nextlayerid="5" nextobjectid="9">
 <editorsettings><export target="x.json" format="json"/></editorsettings>
 <properties><property name="mapProperty" value="ignored"/></properties>
 <tileset firstgid="1" name="Floor" tilewidth="32" tileheight="16" tilecount="8" columns="4" margin="1" spacing="2">
  <image source="Tiles/floor.png" width="128" height="64"/>
 </tileset>
 <tileset firstgid="65" name="Walls" tilewidth="64" tileheight="64">
  <image source="Tiles/walls.png" width="256" height="256"/>
  <tile id="0"><objectgroup draworder="index"><object id="1" x="0" y="0" width="4" height="4"/></objectgroup></tile>
 </tileset>
 <layer id="1" name="Background" width="3" height="2" visible="0">
  <properties><property name="layerProperty" value="ignored"/></properties>
  <data encoding="csv">
1,2,3,
64,65,0
</data>
 </layer>
 <objectgroup id="3" name="Objects" visible="0">
  <object id="1" name="Player1" type="Player" x="100.6" y="-20.9" width="48" height="40">
   <properties>
    <property name="PlayerID" type="int" value="0"/>
    <property name="Texture" value="Player/player1.png"/>
    <property name="Texture" value="Player/again.png"/>
   </properties>
  </object>
  <object id="2" x="5" y="6"/>
  <object id="3" name="Crate" class="Blocker" gid="66" x="96" y="128" width="64" height="32"/>
  <object id="4" name="Both" type="Spawner" class="Blocker" x="1" y="2"/>
 </objectgroup>
 <imagelayer id="4" name="Picture"><image source="back.png"/></imagelayer>
 <layer id="2" name="Foreground" width="1" height="1">
  <data>7</data>
 </layer>
 <objectgroup id="5" name="More">
  <object id="8" name="Multi" x="0" y="0">
   <properties><property name="Note">first line
second line</property></properties>
  </object>
 </objectgroup>
</map>
)";

// The sample text mixes what the model keeps with what it must leave out. It starts with a byte
// order mark and holds editor settings, map and layer properties, an image layer and a collision
// shape inside a tileset. The size checks prove that none of these ends up among the tilesets,
// layers or object groups.
TEST(TmxParserTest, BuildsTheModelInDocumentOrder)
{
    const TmxMap map = parseTmx(sampleMap);
    ASSERT_EQ(map.error, "");
    EXPECT_EQ(map.width, 3);
    EXPECT_EQ(map.height, 2);
    EXPECT_EQ(map.tileWidth, 32);
    EXPECT_EQ(map.tileHeight, 16);

    // Both tilesets are checked in full because the second leaves out columns, margin and spacing,
    // which must then read as 0 and not keep the values of the first.
    ASSERT_EQ(map.tilesets.size(), 2u);
    const TmxTileset& floor = map.tilesets[0];
    EXPECT_EQ(floor.firstGid, 1);
    EXPECT_EQ(floor.name, "Floor");
    EXPECT_EQ(floor.tileWidth, 32u);
    EXPECT_EQ(floor.tileHeight, 16u);
    EXPECT_EQ(floor.imageSource, "Tiles/floor.png");
    EXPECT_EQ(floor.margin, 1);
    EXPECT_EQ(floor.spacing, 2);
    EXPECT_EQ(floor.columns, 4);
    EXPECT_EQ(floor.source, "");
    const TmxTileset& walls = map.tilesets[1];
    EXPECT_EQ(walls.firstGid, 65);
    EXPECT_EQ(walls.name, "Walls");
    EXPECT_EQ(walls.tileWidth, 64u);
    EXPECT_EQ(walls.imageSource, "Tiles/walls.png");
    EXPECT_EQ(walls.margin, 0);
    EXPECT_EQ(walls.spacing, 0);
    EXPECT_EQ(walls.columns, 0);

    ASSERT_EQ(map.layers.size(), 2u);
    EXPECT_EQ(map.layers[0].name, "Background");
    EXPECT_EQ(map.layers[0].width, 3);
    EXPECT_EQ(map.layers[0].height, 2);
    EXPECT_EQ(map.layers[0].tiles, (std::vector<std::uint32_t>{1, 2, 3, 64, 65, 0}));
    // No encoding and no <tile> elements: the text is read as numbers.
    EXPECT_EQ(map.layers[1].name, "Foreground");
    EXPECT_EQ(map.layers[1].tiles, (std::vector<std::uint32_t>{7}));

    // Two groups, although the text has three objectgroup elements: the one inside a tile of the
    // Walls tileset describes that tile and is no group of the map.
    ASSERT_EQ(map.objectGroups.size(), 2u);
    const TmxObjectGroup& objects = map.objectGroups[0];
    EXPECT_EQ(objects.name, "Objects");
    EXPECT_FALSE(objects.look.visible);
    EXPECT_TRUE(map.objectGroups[1].look.visible);
    ASSERT_EQ(objects.objects.size(), 4u);

    const TmxObject& player = objects.objects[0];
    EXPECT_EQ(player.name, "Player1");
    EXPECT_EQ(player.type, "Player");
    // Positions lose their fraction towards zero, so 100.6 becomes 100 and -20.9 becomes -20 and
    // not -21.
    EXPECT_EQ(player.x, 100);
    EXPECT_EQ(player.y, -20);
    EXPECT_EQ(player.width, 48);
    EXPECT_EQ(player.height, 40);
    EXPECT_EQ(player.gid, 0u);
    // Both properties named Texture are kept, in the order of the text. The parser does not pick a
    // winner, so code that looks a property up by name has to expect duplicates.
    ASSERT_EQ(player.properties.size(), 3u);
    EXPECT_EQ(player.properties[0].name, "PlayerID");
    EXPECT_EQ(player.properties[0].value, "0");
    EXPECT_EQ(player.properties[1].value, "Player/player1.png");
    EXPECT_EQ(player.properties[2].name, "Texture");
    EXPECT_EQ(player.properties[2].value, "Player/again.png");

    // An object needs only its position. Name and type fall back to an empty string, and width and
    // height to 0.
    const TmxObject& bare = objects.objects[1];
    EXPECT_EQ(bare.name, "");
    EXPECT_EQ(bare.type, "");
    EXPECT_EQ(bare.x, 5);
    EXPECT_EQ(bare.y, 6);
    EXPECT_EQ(bare.width, 0);
    EXPECT_EQ(bare.height, 0);
    EXPECT_TRUE(bare.properties.empty());

    const TmxObject& crate = objects.objects[2];
    EXPECT_EQ(crate.type, "Blocker");  // from "class"
    EXPECT_EQ(crate.gid, 66u);
    EXPECT_EQ(objects.objects[3].type, "Spawner");  // "type" wins over "class"

    ASSERT_EQ(map.objectGroups[1].objects.size(), 1u);
    ASSERT_EQ(map.objectGroups[1].objects[0].properties.size(), 1u);
    EXPECT_EQ(map.objectGroups[1].objects[0].properties[0].value, "first line\nsecond line");
}

// Groups leave no trace in the model except for the order of what they hold. The walk goes into a
// group where it meets one, so Deep lands between Ground and Last although it lies two groups
// down. Tile layers and object groups go to separate lists, so their order relative to each other
// is not recorded in these lists.
TEST(TmxParserTest, GroupLayersAreFlattenedInDocumentOrder)
{
    const std::string text = mapWith(std::string(embeddedTileset) + csvLayer("1,1,1,1,1,1") + R"(
 <group id="7" name="Outer">
  <objectgroup id="8" name="InOuter"/>
  <group id="9" name="Inner">)" + layerWith(" encoding=\"csv\"", "2,2,2,2,2,2", 3, 2, "Deep")
                                     + R"(
   <objectgroup id="10" name="InInner"/>
  </group>
 </group>
 )" + layerWith(" encoding=\"csv\"", "3,3,3,3,3,3", 3, 2, "Last"));
    const TmxMap map = parseTmx(text.c_str());
    ASSERT_EQ(map.error, "");
    ASSERT_EQ(map.layers.size(), 3u);
    EXPECT_EQ(map.layers[0].name, "Ground");
    EXPECT_EQ(map.layers[1].name, "Deep");
    EXPECT_EQ(map.layers[2].name, "Last");
    ASSERT_EQ(map.objectGroups.size(), 2u);
    EXPECT_EQ(map.objectGroups[0].name, "InOuter");
    EXPECT_EQ(map.objectGroups[1].name, "InInner");
}

// Commas and white space in any mix form a single separator, so "1,,2" holds two numbers and no
// empty cell, and the separators at both ends add nothing. Each piece then follows the lenient
// attribute rule: 4.9 gives 4 and 5x gives 5. The result is exactly the six numbers the layer
// needs.
TEST(TmxParserTest, TileDataSplitsAtEveryRunOfSeparators)
{
    const TmxMap map = parseTmx(mapWith(csvLayer(" \r\n\t1,,2 ,\t3\r\n4.9,5x,6,\n")).c_str());
    ASSERT_EQ(map.error, "");
    EXPECT_EQ(map.layers[0].tiles, (std::vector<std::uint32_t>{1, 2, 3, 4, 5, 6}));
}

// A tile element without a gid stands for an empty cell and gives 0, but it still counts as a
// cell. The second map has one element where 3 x 1 cells are declared, and it must be refused
// instead of being filled up with zeros.
TEST(TmxParserTest, XmlTileElementsAreRead)
{
    const TmxMap map = parseTmx(
        mapWith(layerWith("", R"(<tile gid="4"/><tile/><tile gid="2147483649"/>)", 3, 1)).c_str());
    ASSERT_EQ(map.error, "");
    EXPECT_EQ(map.layers[0].tiles, (std::vector<std::uint32_t>{4, 0, 0x80000001u}));

    const TmxMap tooFew = parseTmx(mapWith(layerWith("", R"(<tile gid="4"/>)", 3, 1)).c_str());
    EXPECT_THAT(tooFew.error, AllOf(HasSubstr("layer \"Ground\""), HasSubstr("1 tile elements, expected 3")));
}

// The parser stores the raw 32 bits, flags included; tmxGid and tmxFlips take them apart later.
// For 0x80000001 that gives gid 1 and the horizontal flip. For 0xF0000005 all four top bits are
// set, yet only three flips are reported and the gid is 5.
TEST(TmxParserTest, FlipFlagsArePreserved)
{
    const std::vector<std::uint32_t> gids = {0x80000001u, 0x40000002u, 0x20000003u,
                                             0x10000004u, 0xF0000005u, 4294967295u};
    const TmxMap map = parseTmx(mapWith(csvLayer(csvOf(gids))).c_str());
    ASSERT_EQ(map.error, "");
    EXPECT_EQ(map.layers[0].tiles, gids);
    EXPECT_EQ(tmxGid(map.layers[0].tiles[0]), 1u);
    EXPECT_EQ(tmxFlips(map.layers[0].tiles[0]), tmxFlipHorizontal);
    EXPECT_EQ(tmxFlips(map.layers[0].tiles[1]), tmxFlipVertical);
    EXPECT_EQ(tmxFlips(map.layers[0].tiles[2]), tmxFlipDiagonal);
    // The hexagonal bit is cleared from the gid and is no flip.
    EXPECT_EQ(tmxGid(map.layers[0].tiles[3]), 4u);
    EXPECT_EQ(tmxFlips(map.layers[0].tiles[3]), 0u);
    EXPECT_EQ(tmxGid(map.layers[0].tiles[4]), 5u);
    EXPECT_EQ(tmxFlips(map.layers[0].tiles[4]), tmxFlipHorizontal | tmxFlipVertical | tmxFlipDiagonal);
}

// --- Tile data encodings -----------------------------------------------------

struct EncodingCase {
    const char* name;
    const char* attributes;
    std::string (*encode)(const std::vector<std::uint32_t>&);
};

// The line breaks and spaces around the text stand for the indentation found in a saved map, so
// the decoder has to skip white space before and after the base64.
std::string encodePlain(const std::vector<std::uint32_t>& gids)
{
    return "\n   " + base64(littleEndian(gids)) + "\n  ";
}
std::string encodeZlib(const std::vector<std::uint32_t>& gids)
{
    return base64(deflated(littleEndian(gids), false));
}
std::string encodeGzip(const std::vector<std::uint32_t>& gids)
{
    return base64(deflated(littleEndian(gids), true));
}
std::string encodeZstd(const std::vector<std::uint32_t>& gids)
{
    return base64(zstdCompressed(littleEndian(gids)));
}

// Shared by the tests for matching and for wrong lengths. The second one compares the name
// "base64" to pick the message it expects, so that name must stay with the uncompressed row.
const EncodingCase encodings[] = {
    {"base64", R"( encoding="base64")", encodePlain},
    {"zlib", R"( encoding="base64" compression="zlib")", encodeZlib},
    {"gzip", R"( encoding="base64" compression="gzip")", encodeGzip},
    {"zstd", R"( encoding="base64" compression="zstd")", encodeZstd},
};

TEST(TmxParserTest, EveryEncodingDecodesToTheSameTilesAsCsv)
{
    const std::vector<std::uint32_t> gids = flippedGids();
    const TmxMap csv = parseTmx(mapWith(csvLayer(csvOf(gids))).c_str());
    ASSERT_EQ(csv.error, "");
    // The CSV result is first checked against the known gids. Without this the loop would only
    // show that the forms agree with each other, even if all of them lost the flags.
    ASSERT_EQ(csv.layers[0].tiles, gids);
    for (const EncodingCase& encoding : encodings) {
        const TmxMap map = parseTmx(mapWith(layerWith(encoding.attributes, encoding.encode(gids))).c_str());
        ASSERT_EQ(map.error, "") << encoding.name;
        EXPECT_EQ(map.layers[0].tiles, csv.layers[0].tiles) << encoding.name;
    }
}

// Five gids make 20 bytes and seven make 28, while the layer of 3 x 2 needs 24.
TEST(TmxParserTest, EncodedDataOfTheWrongLengthIsRefused)
{
    const std::vector<std::uint32_t> five(5, 1u);
    const std::vector<std::uint32_t> seven(7, 1u);
    for (const EncodingCase& encoding : encodings)
        for (const auto* gids : {&five, &seven}) {
            const TmxMap map = parseTmx(mapWith(layerWith(encoding.attributes, encoding.encode(*gids))).c_str());
            EXPECT_THAT(map.error, HasSubstr("layer \"Ground\": ")) << encoding.name;
            // Too few bytes are found after decoding in each form, so the message gives the
            // expected size. Too many are worded differently for compressed data: decompression
            // gives up as soon as the output passes 24 bytes, so the full length is not known.
            if (gids == &five || std::string(encoding.name) == "base64") {
                EXPECT_THAT(map.error, HasSubstr("expected 24")) << encoding.name;
            } else {
                EXPECT_THAT(map.error, HasSubstr("decompresses to more than 24 bytes")) << encoding.name;
            }
        }
}

TEST(TmxParserTest, CompressedDataCannotExpandBeyondTheLayer)
{
    // 16 MiB of zeros compress to a few kilobytes; only 24 bytes are wanted.
    const std::vector<unsigned char> zeros(16u << 20, 0u);
    // Both streams are well formed and complete, so a message about damaged data would be the
    // wrong answer here; only the size may be complained about.
    const std::string zlibBomb = base64(deflated(zeros, false));
    const std::string zstdBomb = base64(zstdCompressed(zeros));
    const TmxMap zlibMap = parseTmx(mapWith(layerWith(R"( encoding="base64" compression="zlib")", zlibBomb)).c_str());
    EXPECT_THAT(zlibMap.error, HasSubstr("zlib tile data decompresses to more than 24 bytes"));
    const TmxMap zstdMap = parseTmx(mapWith(layerWith(R"( encoding="base64" compression="zstd")", zstdBomb)).c_str());
    EXPECT_THAT(zstdMap.error, HasSubstr("zstd tile data decompresses to more than 24 bytes"));
}

// Covers four kinds of damage: a stream that breaks off, bytes that do not start with any of the
// three headers, a zstd frame without its last three bytes, and no data. An empty text is valid
// base64 for zero bytes, so that case passes the base64 step and has to be caught by the
// decompressor.
TEST(TmxParserTest, CorruptCompressedDataNamesTheLayer)
{
    const std::vector<std::uint32_t> gids = flippedGids();
    std::vector<unsigned char> zlibData = deflated(littleEndian(gids), false);
    std::vector<unsigned char> truncated(zlibData.begin(), zlibData.begin() + static_cast<long>(zlibData.size() / 2));
    std::vector<unsigned char> garbage = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    std::vector<unsigned char> zstdData = zstdCompressed(littleEndian(gids));
    std::vector<unsigned char> zstdTruncated(zstdData.begin(), zstdData.end() - 3);

    struct CorruptCase {
        const char* compression;
        std::string data;
        const char* message;
    };
    const CorruptCase cases[] = {
        {"zlib", base64(truncated), "zlib tile data could not be decompressed"},
        {"zlib", base64(garbage), "zlib tile data could not be decompressed"},
        {"gzip", base64(garbage), "gzip tile data could not be decompressed"},
        {"zlib", "", "zlib tile data could not be decompressed"},
        {"zstd", base64(garbage), "zstd tile data could not be decompressed"},
        {"zstd", base64(zstdTruncated), "zstd tile data could not be decompressed"},
        {"zstd", "", "zstd tile data could not be decompressed"},
    };
    for (const CorruptCase& c : cases) {
        const std::string attributes = std::string(" encoding=\"base64\" compression=\"") + c.compression + "\"";
        // The layer is called Walls instead of the default Ground, so the name in the message must
        // have been taken from the map.
        const TmxMap map = parseTmx(mapWith(layerWith(attributes, c.data, 3, 2, "Walls")).c_str());
        EXPECT_THAT(map.error, AllOf(HasSubstr("layer \"Walls\": "), HasSubstr(c.message))) << c.data;
    }
}

TEST(TmxParserTest, Base64IsReadStrictly)
{
    const std::vector<std::uint32_t> gids = {1u, 2u, 3u};
    // Three gids make 12 bytes, which is 16 characters without padding. The cases can therefore
    // add "=" or cut the text without touching padding that was there before.
    const std::string good = base64(littleEndian(gids));
    struct Base64Case {
        std::string text;
        bool ok;
    };
    // White space may stand anywhere, even within a group of four. A foreign character, or "="
    // with more characters after it, is refused. Cutting three characters leaves 13, and the last
    // one alone carries only 6 bits, too few for a byte.
    const Base64Case cases[] = {
        {good, true},
        {" " + good.substr(0, 5) + "\n\t\r " + good.substr(5) + "\n", true},
        {good.substr(0, good.size() - 1) + "!", false},
        {"=" + good, false},
        {good.substr(0, 4) + "=" + good.substr(4), false},
        {good.substr(0, good.size() - 3), false},
    };
    for (const Base64Case& c : cases) {
        const TmxMap map = parseTmx(mapWith(layerWith(R"( encoding="base64")", c.text, 3, 1)).c_str());
        if (c.ok) {
            EXPECT_EQ(map.error, "") << c.text;
            EXPECT_EQ(map.layers.at(0).tiles, gids);
        } else {
            EXPECT_THAT(map.error, HasSubstr("layer \"Ground\": tile data is not valid base64")) << c.text;
        }
    }
    // Unpadded base64 of whole gids: 12 bytes need no padding, so test 1 byte short.
    const std::string unpadded = base64(std::vector<unsigned char>{1, 0}).substr(0, 3);
    // "AQA" without its "=" still decodes, to two bytes, so missing padding alone is accepted. The
    // refusal then comes from the length check, as one tile needs 4 bytes.
    const TmxMap shortMap = parseTmx(mapWith(layerWith(R"( encoding="base64")", unpadded, 1, 1)).c_str());
    EXPECT_THAT(shortMap.error, HasSubstr("decodes to 2 bytes, expected 4"));
}

// --- Errors -------------------------------------------------------------------------

struct ErrorCase {
    std::string text;
    std::vector<std::string> words;
};

std::vector<ErrorCase> errorCases()
{
    const std::string tileset = embeddedTileset;
    const std::string layer = csvLayer("1,2,3,4,5,6");
    // Left open on purpose: each case that uses it adds its objects and the closing tag.
    const std::string group = R"(<objectgroup id="2" name="Things">)";
    // Each text breaks one rule, and the words check both the reason and the place. Elements are
    // called by name where they have one and by number otherwise, as in "layer #1". 10000 x 10000
    // passes the limit for each side and is refused for its product. No folder or reader is
    // passed, so a tileset or template in another file must give the "reads no files" message.
    return {
        {"<map width=\"2\"><layer></map>", {"malformed XML", "line 1, byte", "invalid closing tag name"}},
        {"<map width=\"2\"\n", {"malformed XML", "line 2", "expected >"}},
        {"<map>\n<a>\n<b></b>\n", {"malformed XML", "line 4", "unexpected end of data"}},
        {"", {"no \"map\" element"}},
        {"<?xml version=\"1.0\"?><tileset/>", {"no \"map\" element"}},
        {mapWith("", R"(height="2" tilewidth="32" tileheight="32")"), {"map: missing required attribute \"width\""}},
        {mapWith("", R"(width="2" height="2" tilewidth="32")"), {"map: missing required attribute \"tileheight\""}},
        {mapWith("", R"(width="-1" height="2" tilewidth="32" tileheight="32")"),
         {"map: \"width\" is -1", "0 to 10000"}},
        {mapWith("", R"(width="2" height="10001" tilewidth="32" tileheight="32")"), {"map: \"height\" is 10001"}},
        {mapWith("", R"(width="10000" height="10000" tilewidth="32" tileheight="32")"),
         {"map: 10000 x 10000", "at most " + std::to_string(tmxMaxCells)}},
        {mapWith("", R"(width="2" height="2" tilewidth="0" tileheight="32")"), {"map: \"tilewidth\" is 0"}},
        {mapWith("", R"(width="2" height="2" tilewidth="32" tileheight="32" infinite="1")"),
         {"infinite maps are not supported", "Map > Map Properties", "untick \"Infinite\""}},
        {mapWith("", R"(orientation="isometric" width="2" height="2" tilewidth="32" tileheight="32")"),
         {"orientation \"isometric\" is not supported", "Map > Map Properties", "Orthogonal"}},
        {mapWith(R"(<tileset name="t" tilewidth="32" tileheight="32"><image source="a.png"/></tileset>)"),
         {"tileset #1: missing required attribute \"firstgid\""}},
        {mapWith(R"(<tileset firstgid="0" name="t" tilewidth="32" tileheight="32"><image source="a.png"/></tileset>)"),
         {"tileset #1: \"firstgid\" is 0"}},
        {mapWith(tileset + R"(<tileset firstgid="9" tilewidth="32" tileheight="32"><image source="a.png"/></tileset>)"),
         {"tileset #2 (firstgid 9): missing required attribute \"name\""}},
        {mapWith(R"(<tileset firstgid="1" name="t" tileheight="32"><image source="a.png"/></tileset>)"),
         {"tileset \"t\": missing required attribute \"tilewidth\""}},
        {mapWith(R"(<tileset firstgid="1" name="t" tilewidth="32" tileheight="32"/>)"),
         {"tileset \"t\": missing required element \"image\""}},
        {mapWith(R"(<tileset firstgid="1" name="t" tilewidth="32" tileheight="32"><image width="3"/></tileset>)"),
         {"tileset \"t\", element \"image\": missing required attribute \"source\""}},
        {mapWith(R"(<tileset firstgid="1" source="tiles.tsx"/>)"),
         {"tileset #1 (firstgid 1)", "external file \"tiles.tsx\"", "reads no files"}},
        {mapWith(R"(<layer width="3" height="2"><data encoding="csv">1,2,3,4,5,6</data></layer>)"),
         {"layer #1: missing required attribute \"name\""}},
        {mapWith(R"(<layer name="Ground" height="2"><data encoding="csv">1,2,3,4,5,6</data></layer>)"),
         {"layer \"Ground\": missing required attribute \"width\""}},
        {mapWith(R"(<layer name="Ground" width="3" height="-2"><data/></layer>)"),
         {"layer \"Ground\": \"height\" is -2"}},
        {mapWith(R"(<layer name="Ground" width="5000" height="5000"><data/></layer>)"),
         {"layer \"Ground\": 5000 x 5000 = 25000000 tiles", "at most " + std::to_string(tmxMaxCells)}},
        {mapWith(R"(<layer name="Ground" width="3" height="2"/>)"),
         {"layer \"Ground\": missing required element \"data\""}},
        {mapWith(csvLayer("1,2,3,4,5,6,7")), {"layer \"Ground\": tile data has 7 numbers, expected 6 (3 x 2)"}},
        {mapWith(csvLayer("1,2,3,4,5")), {"layer \"Ground\": tile data has 5 numbers, expected 6 (3 x 2)"}},
        {mapWith(csvLayer("")), {"layer \"Ground\": tile data has 0 numbers, expected 6"}},
        {mapWith(csvLayer("1,2,-3,4,5,6")), {"layer \"Ground\": tile data number 3 (\"-3\") is not a gid"}},
        {mapWith(csvLayer("1,2,3,4,5,4294967296")), {"tile data number 6 (\"4294967296\") is not a gid"}},
        {mapWith(layerWith(R"( encoding="xml")", "1,2,3,4,5,6")),
         {"layer \"Ground\": tile data encoding \"xml\" is not supported", "only CSV or base64 tile data is read"}},
        {mapWith(layerWith(R"( encoding="base64" compression="lzma")", "AAAA")),
         {"layer \"Ground\": tile data compression \"lzma\" is not supported"}},
        {mapWith(layerWith(R"( encoding="base64")", "AAAAAAAAAAAAAAAA")),
         {"layer \"Ground\": tile data decodes to 12 bytes, expected 24 (3 x 2 tiles of 4 bytes)"}},
        {mapWith(layerWith("", R"(<tile gid="-1"/>)", 1, 1)), {"layer \"Ground\": tile 1 has gid \"-1\""}},
        {mapWith(R"(<objectgroup id="2"><object x="1" y="1"/></objectgroup>)"),
         {"object group #1: missing required attribute \"name\""}},
        {mapWith(group + R"(<object id="1" name="Crate" y="1"/></objectgroup>)"),
         {"object \"Crate\" in object group \"Things\": missing required attribute \"x\""}},
        {mapWith(group + R"(<object x="1" y="1"/><object x="2"/></objectgroup>)"),
         {"object #2 in object group \"Things\": missing required attribute \"y\""}},
        {mapWith(group + R"(<object name="Crate" x="1" y="1" gid="-3"/></objectgroup>)"),
         {"object \"Crate\" in object group \"Things\": gid \"-3\" is not a gid"}},
        {mapWith(
             group
             + R"(<object name="P" x="1" y="1"><properties><property value="1"/></properties></object></objectgroup>)"),
         {"object \"P\" in object group \"Things\", property #1: missing required attribute \"name\""}},
        {mapWith(
             group
             + R"(<object name="P" x="1" y="1"><properties><property name="Texture"/></properties></object></objectgroup>)"),
         {"object \"P\" in object group \"Things\", property \"Texture\": missing required attribute \"value\""}},
        {mapWith(group + R"(<object name="P" template="crate.tx" x="1" y="1"/></objectgroup>)"),
         {"object \"P\" in object group \"Things\"", "template file \"crate.tx\"", "reads no files"}},
    };
}

TEST(TmxParserTest, BrokenMapsGetAnErrorSayingWhatAndWhere)
{
    for (const ErrorCase& c : errorCases()) {
        const TmxMap map = parseTmx(c.text.c_str());
        // Checked apart from the words, so that a broken map accepted without complaint is
        // reported as exactly that.
        EXPECT_NE(map.error, "") << c.text;
        for (const std::string& word : c.words)
            EXPECT_THAT(map.error, HasSubstr(word)) << c.text;
    }
}

// Bytes are counted from 1. In "<map></x>" the wrong name "x" is byte 8; the mark adds three bytes
// in front, which makes it byte 11. An editor that jumps to a byte of the file then lands on the
// right place.
TEST(TmxParserTest, ByteOffsetOfMalformedXmlCountsTheByteOrderMark)
{
    const TmxMap plain = parseTmx("<map></x>");
    const TmxMap marked = parseTmx("\xEF\xBB\xBF<map></x>");
    EXPECT_THAT(plain.error, HasSubstr("byte 8"));
    EXPECT_THAT(marked.error, HasSubstr("byte 11"));
}

TEST(TmxParserTest, NullTextIsAnError)
{
    EXPECT_EQ(parseTmx(nullptr).error, "no map text");
}

// --- Nesting ---------------------------------------------------------------------------

std::string nested(int levels, const std::string& open, const std::string& close)
{
    std::string text;
    for (int i = 0; i < levels; ++i)
        text += open;
    for (int i = 0; i < levels; ++i)
        text += close;
    return text;
}

TEST(TmxParserTest, DeepNestingIsRefusedBeforeParsing)
{
    const std::string deep = mapWith(nested(200000, "<group>", "</group>"));
    EXPECT_THAT(parseTmx(deep.c_str()).error, AllOf(HasSubstr("nested deeper than 256 levels"), HasSubstr("line 3")));

    // Unclosed, with ">" inside attribute values and a quote inside the
    // element name (rapidxml accepts both).
    const std::string unclosed = "<map>" + nested(200000, "<a\"b c='>' d=\">\">", "");
    // This text is also malformed, as nothing is closed. Getting the nesting message and not the
    // one for malformed XML shows that the scan came first and was not misled by the quotes and
    // ">" signs.
    EXPECT_THAT(parseTmx(unclosed.c_str()).error, HasSubstr("nested deeper than 256 levels"));
}

TEST(TmxParserTest, MarkupHiddenInCommentsCdataAndInstructionsIsNotNesting)
{
    // 200 real levels, each with three more opening tags that are not elements.
    const std::string level = "<g\"x y=\"1\"><!-- <z> --><![CDATA[<w>]]><?p <q>?>";
    // The map and 200 elements make 201 levels, below the limit of 256. If the three decoys of
    // each level counted as open elements there would be 801 and the text would be refused.
    const std::string text = "<map>" + nested(200, level, "</g\"x>") + "</map>";
    const TmxMap map = parseTmx(text.c_str());
    // The map tag has no attributes, so a complaint about the missing width means that the nesting
    // check let the text pass and the XML was parsed.
    EXPECT_THAT(map.error,
                AllOf(HasSubstr("map: missing required attribute \"width\""), ::testing::Not(HasSubstr("nested"))));
    // The opposite check: with 301 real levels the same decoys must not hide the depth, for
    // instance by making the scan skip too far.
    const std::string deeper = "<map>" + nested(300, level, "</g\"x>") + "</map>";
    EXPECT_THAT(parseTmx(deeper.c_str()).error, HasSubstr("nested deeper than 256 levels"));
}

TEST(TmxParserTest, NestingUpToTheLimitIsRead)
{
    // map (1) + 253 groups + layer + data = 256 levels.
    const std::string inner = layerWith(" encoding=\"csv\"", "1,2,3,4,5,6");
    const std::string atLimit = mapWith(nested(253, "<group>", "").append(inner).append(nested(253, "", "</group>")));
    const TmxMap map = parseTmx(atLimit.c_str());
    ASSERT_EQ(map.error, "");
    ASSERT_EQ(map.layers.size(), 1u);
    EXPECT_EQ(map.layers[0].tiles.size(), 6u);

    // One group more gives 257 levels, the first depth that is refused.
    const std::string overLimit = mapWith(nested(254, "<group>", "").append(inner).append(nested(254, "", "</group>")));
    EXPECT_THAT(parseTmx(overLimit.c_str()).error, HasSubstr("nested deeper than 256 levels"));
}

// --- External tilesets ------------------------------------------------------------------

TEST(TmxParserTest, ExternalTilesetsAreReadRelativeToTheMap)
{
    // The map lies in "maps", so the file table uses paths with that folder, while paths in the
    // finished model are relative to the map. One of the files starts with a byte order mark,
    // which must be accepted in a tileset as in a map.
    MemoryFiles files;
    files.files["maps/sub/walls.tsx"]
        = "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<tileset version=\"1.8\" name=\"Walls\" tilewidth=\"16\" "
          "tileheight=\"24\" "
          "spacing=\"1\" margin=\"2\" tilecount=\"4\" columns=\"2\">\n <image source=\"walls.png\" width=\"35\" "
          "height=\"52\"/>\n</tileset>\n";
    files.files["maps/sub/deeper/up.tsx"]
        = R"(<tileset name="Up" tilewidth="32" tileheight="32"><image source="../../art/up.png"/></tileset>)";
    // Three references to two files. "./sub/deeper/up.tsx" must be asked for without its "./",
    // since the table holds only the plain path.
    const std::string text = mapWith(std::string(embeddedTileset) +
                                     R"(<tileset firstgid="9" source="sub/walls.tsx"/>
                                        <tileset firstgid="13" source="./sub/deeper/up.tsx"/>
                                        <tileset firstgid="20" source="sub/walls.tsx"/>)");
    const TmxMap map = parseTmx(text.c_str(), "maps", files.reader());
    ASSERT_EQ(map.error, "");
    ASSERT_EQ(map.tilesets.size(), 4u);
    EXPECT_EQ(map.tilesets[0].imageSource, "tiles.png");
    const TmxTileset& walls = map.tilesets[1];
    EXPECT_EQ(walls.firstGid, 9);
    EXPECT_EQ(walls.name, "Walls");
    EXPECT_EQ(walls.tileWidth, 16u);
    EXPECT_EQ(walls.tileHeight, 24u);
    EXPECT_EQ(walls.spacing, 1);
    EXPECT_EQ(walls.margin, 2);
    EXPECT_EQ(walls.columns, 2);
    // The image is named relative to the tileset file, and the parser rewrites it relative to the
    // map: "walls.png" in "sub" becomes "sub/walls.png". In the same way "../../art/up.png" seen
    // from "sub/deeper" becomes "art/up.png" below.
    EXPECT_EQ(walls.imageSource, "sub/walls.png");
    EXPECT_EQ(walls.source, "sub/walls.tsx");
    EXPECT_EQ(map.tilesets[2].firstGid, 13);
    EXPECT_EQ(map.tilesets[2].imageSource, "art/up.png");
    // A file named twice is read once and keeps each element's firstgid.
    EXPECT_EQ(map.tilesets[3].firstGid, 20);
    EXPECT_EQ(map.tilesets[3].name, "Walls");
    EXPECT_EQ(map.tilesets[3].imageSource, "sub/walls.png");
    EXPECT_EQ(files.requests, (std::vector<std::string>{"maps/sub/walls.tsx", "maps/sub/deeper/up.tsx"}));
}

// Here the fault lies in a second file, so the message has to name that file by the path that was
// opened, and not only the map element that refers to it. The last case shows that the nesting
// limit holds for tileset files as well.
TEST(TmxParserTest, MissingOrBrokenTilesetFilesNameTheFile)
{
    struct TilesetCase {
        std::string content;  // empty: the file is missing
        std::vector<std::string> words;
    };
    const TilesetCase cases[] = {
        {"", {"tileset #1 (firstgid 1)", "the tileset file \"m/t.tsx\" could not be read"}},
        {"<tileset name=\"x\"", {"tileset file \"m/t.tsx\": malformed XML at line 1"}},
        {"<tilesets/>", {"tileset file \"m/t.tsx\": no \"tileset\" element"}},
        {R"(<tileset name="x" tileheight="3"><image source="a.png"/></tileset>)",
         {"tileset file \"m/t.tsx\": missing required attribute \"tilewidth\""}},
        {R"(<tileset name="x" tilewidth="3" tileheight="3"><tile id="0"><properties/></tile></tileset>)",
         {"tileset file \"m/t.tsx\": missing required element \"image\""}},
        {nested(300, "<tileset>", "</tileset>"), {"tileset file \"m/t.tsx\"", "nested deeper than 256"}},
    };
    for (const TilesetCase& c : cases) {
        MemoryFiles files;
        // Leaving the entry out makes the reader fail; an empty entry would be a file that exists
        // and holds no XML.
        if (!c.content.empty())
            files.files["m/t.tsx"] = c.content;
        // The folder is given with its slash here and without it in other tests. Both must lead to
        // "m/t.tsx".
        const TmxMap map = parseTmx(mapWith(R"(<tileset firstgid="1" source="t.tsx"/>)").c_str(), "m/", files.reader());
        for (const std::string& word : c.words)
            EXPECT_THAT(map.error, HasSubstr(word)) << c.content;
    }
}

// --- Templates ----------------------------------------------------------------------------

TEST(TmxParserTest, TemplatesProvideWhatTheInstanceLeavesOut)
{
    // The template and the map name the same tileset by different paths: "../sub/walls.tsx" from
    // "m/tpl" and "sub/walls.tsx" from "m". The parser has to resolve both to recognise it as one
    // tileset and translate the template's gid.
    MemoryFiles files;
    files.files["m/tpl/crate.tx"] = R"(<?xml version="1.0" encoding="UTF-8"?>
<template>
 <tileset firstgid="1" source="../sub/walls.tsx"/>
 <object name="Crate" class="Blocker" gid="2147483650" width="64" height="32">
  <properties>
   <property name="Texture" value="Other/crate.png"/>
   <property name="Mass" type="float" value="2"/>
   <property name="Bounciness" value="0.5"/>
  </properties>
 </object>
</template>
)";
    files.files["m/sub/walls.tsx"]
        = R"(<tileset name="Walls" tilewidth="32" tileheight="32"><image source="walls.png"/></tileset>)";
    // The three instances override nothing, several attributes and properties, and then the gid
    // and a height of 0.
    const std::string text = mapWith(std::string(embeddedTileset) + R"(
 <tileset firstgid="9" source="sub/walls.tsx"/>
 <objectgroup id="2" name="Things">
  <object id="1" template="tpl/crate.tx" x="10.5" y="20"/>
  <object id="2" template="tpl/crate.tx" name="Big" type="Spawner" width="128" x="30" y="40">
   <properties>
    <property name="FacingX" value="1"/>
    <property name="Mass" value="9"/>
   </properties>
  </object>
  <object id="3" template="tpl/crate.tx" class="Player" gid="5" height="0" x="1" y="2"/>
 </objectgroup>)");
    const TmxMap map = parseTmx(text.c_str(), "m/", files.reader());
    ASSERT_EQ(map.error, "");
    const std::vector<TmxObject>& objects = map.objectGroups.at(0).objects;
    ASSERT_EQ(objects.size(), 3u);

    // The position comes from the instance and the rest from the template. The gid 2147483650 is
    // the flip bit plus 2, the second tile of a tileset that starts at 1 in the template. In the
    // map it starts at 9, which gives 10, and the flip bit is carried over.
    const TmxObject& plain = objects[0];
    EXPECT_EQ(plain.name, "Crate");
    EXPECT_EQ(plain.type, "Blocker");
    EXPECT_EQ(plain.x, 10);
    EXPECT_EQ(plain.y, 20);
    EXPECT_EQ(plain.width, 64);
    EXPECT_EQ(plain.height, 32);
    // Template gid 2 (flipped) of a tileset the map lists from gid 9.
    EXPECT_EQ(plain.gid, 0x80000000u | 10u);
    ASSERT_EQ(plain.properties.size(), 3u);
    EXPECT_EQ(plain.properties[0].name, "Texture");
    EXPECT_EQ(plain.properties[1].name, "Mass");
    EXPECT_EQ(plain.properties[1].value, "2");

    const TmxObject& big = objects[1];
    EXPECT_EQ(big.name, "Big");
    EXPECT_EQ(big.type, "Spawner");
    EXPECT_EQ(big.width, 128);
    EXPECT_EQ(big.height, 32);
    // Three from the template and one new. An overridden property keeps the template's place and
    // takes the new value, so Mass stays second with 9, and a property the template does not have
    // goes to the end.
    ASSERT_EQ(big.properties.size(), 4u);
    EXPECT_EQ(big.properties[0].name, "Texture");
    EXPECT_EQ(big.properties[0].value, "Other/crate.png");
    EXPECT_EQ(big.properties[1].name, "Mass");
    EXPECT_EQ(big.properties[1].value, "9");
    EXPECT_EQ(big.properties[2].name, "Bounciness");
    EXPECT_EQ(big.properties[3].name, "FacingX");
    EXPECT_EQ(big.properties[3].value, "1");

    const TmxObject& own = objects[2];
    EXPECT_EQ(own.type, "Player");  // the instance's class beats the template's
    EXPECT_EQ(own.gid, 5u);         // the instance's own gid is already the map's
    // A height of 0 is written out in the instance, so it beats the template's 32. What decides is
    // that the attribute is there, not that its value differs from the default.
    EXPECT_EQ(own.height, 0);

    // One read per file, however many instances use the template.
    EXPECT_EQ(std::count(files.requests.begin(), files.requests.end(), "m/tpl/crate.tx"), 1);
}

// The embedded copy carries no source path to compare, so it has to be recognised by its content.
// Its name, tile size and image agree with the file's, once "walls.png" from "sub" is resolved to
// "sub/walls.png".
TEST(TmxParserTest, TemplateGidsFindAnEmbeddedCopyOfTheirTileset)
{
    // What Tiled writes with --embed-tilesets: the map holds a copy of the
    // tileset that the template still names as a .tsx.
    MemoryFiles files;
    files.files["m/crate.tx"]
        = R"(<template><tileset firstgid="1" source="sub/walls.tsx"/><object gid="3"/></template>)";
    files.files["m/sub/walls.tsx"]
        = R"(<tileset name="Walls" tilewidth="32" tileheight="32"><image source="walls.png"/></tileset>)";
    const std::string text = mapWith(std::string(embeddedTileset) + R"(
 <tileset firstgid="9" name="Walls" tilewidth="32" tileheight="32"><image source="sub/walls.png"/></tileset>
 <objectgroup name="Things"><object template="crate.tx" x="1" y="1"/></objectgroup>)");
    const TmxMap map = parseTmx(text.c_str(), "m", files.reader());
    ASSERT_EQ(map.error, "");
    // Gid 3 is the third tile of a tileset starting at 1, and the map's copy starts at 9: 9 + 3 -
    // 1 = 11.
    EXPECT_EQ(map.objectGroups.at(0).objects.at(0).gid, 11u);
}

// The chain can be three links long: an object, its template and the template's tileset. The last
// two cases give the template object a gid, which is what makes its tileset matter.
TEST(TmxParserTest, MissingOrBrokenTemplatesNameBothObjectAndFile)
{
    struct TemplateCase {
        std::string content;  // empty: the file is missing
        std::vector<std::string> words;
    };
    const TemplateCase cases[] = {
        {"", {"object \"Box\" in object group \"Things\"", "the template file \"m/box.tx\" could not be read"}},
        {"<template><object>", {"object \"Box\"", "template file \"m/box.tx\": malformed XML"}},
        {"<object/>", {"template file \"m/box.tx\": no \"template\" element"}},
        {"<template/>", {"template file \"m/box.tx\": missing required element \"object\""}},
        {R"(<template><tileset source="t.tsx"/><object/></template>)",
         {"template file \"m/box.tx\", element \"tileset\": missing required attribute \"firstgid\""}},
        {R"(<template><object><properties><property name="A"/></properties></object></template>)",
         {"template file \"m/box.tx\", property \"A\": missing required attribute \"value\""}},
        {R"(<template><tileset firstgid="1" source="other.tsx"/><object gid="1"/></template>)",
         {"object \"Box\"", "tileset \"other.tsx\", which the map does not list"}},
        {R"(<template><tileset firstgid="1" source="gone.tsx"/><object gid="1"/></template>)",
         {"object \"Box\"", "its template's tileset: the tileset file \"m/gone.tsx\" could not be read"}},
    };
    for (const TemplateCase& c : cases) {
        MemoryFiles files;
        if (!c.content.empty())
            files.files["m/box.tx"] = c.content;
        // This tileset can be read in each case, so the one that refers to it must fail because
        // the map does not list it. The "gone.tsx" case fails one step earlier, at reading.
        files.files["m/other.tsx"]
            = R"(<tileset name="Other" tilewidth="8" tileheight="8"><image source="o.png"/></tileset>)";
        const std::string text = mapWith(
            R"(<objectgroup name="Things"><object name="Box" template="box.tx" x="1" y="1"/></objectgroup>)");
        const TmxMap map = parseTmx(text.c_str(), "m", files.reader());
        EXPECT_NE(map.error, "") << c.content;
        for (const std::string& word : c.words)
            EXPECT_THAT(map.error, HasSubstr(word)) << c.content;
    }
}

// --- The whole map's cost ----------------------------------------------------------------

namespace {

// An empty layer of zlib-compressed gids.
std::string emptyLayer(const std::string& name, int width, int height)
{
    // The factors are widened before they are multiplied, so the product is not computed as an
    // int. The gids are all 0 and compress well, which keeps the text short even for a layer of
    // half a million cells.
    const std::vector<std::uint32_t> gids(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0u);
    return "<layer name=\"" + name + "\" width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height)
        + "\"><data encoding=\"base64\" compression=\"zlib\">" + encodeZlib(gids) + "</data></layer>";
}

// The attributes are added to each object as they are and must begin with a space if there are
// any.
std::string objects(std::size_t count, const std::string& attributes)
{
    std::string text = "<objectgroup name=\"Many\">";
    for (std::size_t i = 0; i < count; ++i)
        text += "<object x=\"0\" y=\"0\"" + attributes + "/>";
    return text + "</objectgroup>";
}

// count tileset elements, each naming t.tsx.
std::string tilesetElements(std::size_t count)
{
    std::string text;
    // The step of 100000 keeps the gid ranges apart, as none of the tilesets used has that many
    // tiles. It also explains the numbers in the messages: the fifth element has firstgid 400001
    // and the 257th has 25600001.
    for (std::size_t i = 0; i < count; ++i)
        text += "<tileset firstgid=\"" + std::to_string(1 + i * 100000) + "\" source=\"t.tsx\"/>";
    return text;
}

// A tileset of `tiles` animated tiles of one frame each: two entries a tile.
std::string animatedTiles(std::size_t tiles, bool external)
{
    // firstgid belongs to the map and not to a tileset file, so it is left out of the external
    // form.
    std::string text = external ? "<tileset " : "<tileset firstgid=\"1\" ";
    text += "name=\"Big\" tilewidth=\"8\" tileheight=\"8\"><image source=\"t.png\"/>";
    for (std::size_t i = 0; i < tiles; ++i)
        text += "<tile id=\"" + std::to_string(i)
            + "\"><animation><frame tileid=\"0\" duration=\"100\"/></animation></tile>";
    return text + "</tileset>";
}

// The caller's text has to close the element. The name is a run of one letter, so its length in
// bytes is the number passed in.
std::string named(const std::string& element, std::size_t bytes, const std::string& rest)
{
    return "<" + element + " name=\"" + std::string(bytes, 'n') + "\"" + rest;
}

// The names differ, p0, p1 and so on, so no property replaces another when the template is merged.
// Count and value size are set apart because the parser limits both.
std::string templateWith(std::size_t properties, std::size_t valueBytes)
{
    std::string text = "<template><object type=\"Crate\"><properties>";
    for (std::size_t i = 0; i < properties; ++i)
        text += "<property name=\"p" + std::to_string(i) + "\" value=\"" + std::string(valueBytes, 'v') + "\"/>";
    return text + "</properties></object></template>";
}

}  // namespace

// Each bound is hit before the part that breaks it is decoded or copied,
// so none of these allocates more than its text.
TEST(TmxParserTest, AMapsWholeCostIsBounded)
{
    struct Case {
        const char* name;
        std::string content;
        std::string templateText;
        std::string error;  // empty: the map is read
        // The default value lets the rows that need no tileset file leave this field out.
        std::string tilesetText = "";
    };
    const std::string smallTileset
        = R"(<tileset name="T" tilewidth="8" tileheight="8"><image source="t.png"/></tileset>)";
    const std::string layerRest = R"( width="1" height="1"><data encoding="csv">0</data></layer>)";
    // The value is left open so that a row can add a name of any length and then close the quote
    // and the elements.
    const std::string nameProperty = R"(<properties><property name="name" value=")";
    // The rows sit on or just past a limit. Two layers of 1024 x 512 make exactly 1048576 cells.
    // 263 objects with 1000 template properties make 263000, while 262 would still fit into
    // 262144. Each object with the large value costs 2 + 1048576 bytes, so the 16th brings the sum
    // to 16777248 and stops the map before the other four. Half of 16384 animated tiles fill a
    // tileset, as a tile and its frame count separately.
    const std::vector<Case> cases = {
        {"layers just within the cells", emptyLayer("A", 1024, 512) + emptyLayer("B", 1024, 512), "", ""},
        {"three layers beyond the cells",
         emptyLayer("A", 1000, 400) + emptyLayer("B", 1000, 400) + emptyLayer("C", 1000, 400), "",
         "layer \"C\" brings the tile layers to 1200000 cells in all; a map may have at most 1048576"},
        {"too many objects", objects(tmxMaxObjects + 1, ""), "",
         "object group \"Many\" is object number 65537; a map may have at most 65536 objects"},
        {"template properties copied too often", objects(263, " template=\"t.tx\""), templateWith(1000, 1),
         "brings the objects' properties to 263000 in all (templates counted once per object); a map may have at "
         "most 262144"},
        {"template values copied too often", objects(20, " template=\"t.tx\""), templateWith(1, 1u << 20),
         "brings the objects' property names and values to 16777248 bytes in all (templates counted once per "
         "object); a map may have at most 16777216"},
        {"a tileset file named as often as allowed", tilesetElements(tmxMaxTilesets), "", "", smallTileset},
        {"a tileset file named once too often", tilesetElements(tmxMaxTilesets + 1), "",
         "tileset #257 (firstgid 25600001) is tileset number 257; a map may have at most 256", smallTileset},
        // 8000 tiles with a frame each: 16 000 entries a copy, four copies fit.
        {"a large tileset file named four times", tilesetElements(4), "", "", animatedTiles(8000, true)},
        {"a large tileset file named five times", tilesetElements(5), "",
         "tileset #5 (firstgid 400001) brings the tilesets' animated and image tiles with their frames to 80000 in "
         "all (a tileset file counted each time it is named); a map may have at most 65536",
         animatedTiles(8000, true)},
        {"a tileset of as many tiles as allowed", animatedTiles(tmxMaxTilesetTiles / 2, false), "", ""},
        {"a tileset of one tile too many", animatedTiles(tmxMaxTilesetTiles / 2 + 1, false), "",
         "tileset \"Big\" has more than 16384 animated and image tiles with their frames"},
        {"a tileset file of one tile too many", tilesetElements(1), "",
         "tileset #1 (firstgid 1): tileset file \"m/t.tsx\" has more than 16384", animatedTiles(8193, true)},
        {"the longest map name", nameProperty + std::string(tmxMaxNameBytes, 'n') + "\"/></properties>", "", ""},
        {"a map name too long to show", nameProperty + std::string(3000000, 'n') + "\"/></properties>", "",
         "map property \"name\" is 3000000 bytes long; a name may have at most 200 (in Tiled: shorten it)"},
        {"a tileset name too long", named("tileset firstgid=\"1\"", 201, R"( tilewidth="8" tileheight="8"/>)"), "",
         "tileset #1 (firstgid 1): its name is 201 bytes long"},
        {"a layer name too long", named("layer", 201, layerRest), "", "layer #1: its name is 201 bytes long"},
        {"an image layer name too long", named("imagelayer", 201, "/>"), "",
         "image layer #1: its name is 201 bytes long"},
        {"an object group name too long", named("objectgroup", 201, "/>"), "",
         "object group #1: its name is 201 bytes long"},
        {"an object name too long",
         "<objectgroup name=\"G\">" + named("object", 201, R"( x="0" y="0"/>)") + "</objectgroup>", "",
         "object #1 in object group \"G\": its name is 201 bytes long"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryFiles files;
        // Both files are in the table for each row, even with empty text. This does no harm, as a
        // file is only read when the map names it.
        files.files["m/t.tx"] = c.templateText;
        files.files["m/t.tsx"] = c.tilesetText;
        const std::string text = "<map orientation=\"orthogonal\" width=\"1\" height=\"1\" tilewidth=\"32\" "
                                 "tileheight=\"32\">"
            + c.content + "</map>";
        const TmxMap map = parseTmx(text.c_str(), "m", files.reader());
        if (c.error.empty())
            EXPECT_EQ(map.error, "");
        else
            EXPECT_THAT(map.error, HasSubstr(c.error));
    }
}

TEST(TmxParserTest, TheDiskReaderReadsWholeFiles)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "korvath_tmx_reader";
    std::filesystem::create_directories(dir);
    // Six bytes with a zero and a carriage return among them. The length is given because the
    // literal would otherwise end at the zero, and the comparison below shows that the reader
    // neither stops there nor converts line ends.
    const std::string content = std::string("a\0b\r\nc", 6);
    std::ofstream(dir / "f.txt", std::ios::binary) << content;
    std::string text;
    std::string why;
    ASSERT_TRUE(tmxReadFile((dir / "f.txt").string(), text, why));
    EXPECT_EQ(text, content);
    EXPECT_FALSE(tmxReadFile((dir / "missing.txt").string(), text, why));
    EXPECT_EQ(why, "No such file or directory");
    EXPECT_FALSE(tmxReadFile(dir.string(), text, why));
    EXPECT_EQ(why, "it is a folder");

    // Special files are refused without being opened: a FIFO nobody writes
    // would block, /dev/zero would never end.
    const std::string fifo = (dir / "pipe.tsx").string();
    // mkfifo and create_symlink fail when their path exists already, so the folder has to be
    // removed at the end for the next run to start clean.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(tmxReadFile(fifo, text, why));
    EXPECT_EQ(why, "it is a FIFO, not a regular file");
    // The link itself is no device. The expected message shows that the reader judges what a link
    // points to.
    std::filesystem::create_symlink("/dev/zero", dir / "zero.tx");
    EXPECT_FALSE(tmxReadFile((dir / "zero.tx").string(), text, why));
    EXPECT_EQ(why, "it is a device, not a regular file");

    // The cap is checked against the file's size before anything is read.
    {
        // Seeking to the limit and writing one byte gives a file of exactly one byte too many
        // without writing the rest. The inner scope closes the stream, so the byte is on disk
        // before the reader looks at the size.
        std::ofstream big(dir / "big.tmx", std::ios::binary);
        big.seekp(static_cast<std::streamoff>(tmxMaxFileBytes));
        big.put('x');
    }
    EXPECT_FALSE(tmxReadFile((dir / "big.tmx").string(), text, why));
    EXPECT_EQ(why, "it is larger than " + std::to_string(tmxMaxFileBytes) + " bytes");
    std::filesystem::remove_all(dir);
}

// --- Round trip through the Tiled editor ----------------------------------------------------

void writeFile(const std::filesystem::path& path, const std::string& text)
{
    // Creates the parent folders first, since opening a stream does not. The stream is a
    // temporary, so the file is closed when the statement ends and can be read by the next one.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// PNG stores its integers with the highest byte first, the reverse of the gids in tile data.
void appendBigEndian(std::string& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((value >> shift) & 0xFFu);
}

// A small opaque RGBA PNG, so that Tiled finds a real image for its tilesets.
std::string pngImage(std::uint32_t width, std::uint32_t height)
{
    // A PNG chunk is made of length, type, data and checksum. The length counts the data alone,
    // while the checksum covers type and data, which is why the two are joined before crc32 is
    // called.
    const auto chunk = [](const std::string& type, const std::string& data) {
        std::string out;
        appendBigEndian(out, static_cast<std::uint32_t>(data.size()));
        const std::string body = type + data;
        out += body;
        appendBigEndian(out,
                        static_cast<std::uint32_t>(
                            crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
        return out;
    };
    std::string header;
    appendBigEndian(header, width);
    appendBigEndian(header, height);
    // After width and height come 8 bits per channel, colour type 6 for RGBA, and 0 for
    // compression, filter and interlace method. The length is given because of the zero bytes.
    header += std::string("\x08\x06\x00\x00\x00", 5);
    std::vector<unsigned char> rows;
    for (std::uint32_t y = 0; y < height; ++y) {
        // Each row of a PNG starts with a byte for its filter; 0 means the pixels follow
        // unchanged.
        rows.push_back(0);
        for (std::uint32_t x = 0; x < width; ++x)
            for (unsigned char c : {static_cast<unsigned char>(x * 4), static_cast<unsigned char>(y * 4),
                                    static_cast<unsigned char>(128), static_cast<unsigned char>(255)})
                rows.push_back(c);
    }
    // PNG image data is a zlib stream, so the gzip form must not be used here.
    const std::vector<unsigned char> packed = deflated(rows, false);
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header)
        + chunk("IDAT", std::string(packed.begin(), packed.end())) + chunk("IEND", "");
}

// Works on its own copy, so the model under test keeps its order. The sort is stable, which keeps
// properties of the same name in the order in which they were written.
std::vector<TmxProperty> sortedProperties(std::vector<TmxProperty> properties)
{
    // The editor writes properties sorted by name.
    std::stable_sort(properties.begin(), properties.end(),
                     [](const TmxProperty& a, const TmxProperty& b) { return a.name < b.name; });
    return properties;
}

// Stops at the first list whose size differs, because the loops index both models by the expected
// size. That ends only this helper and not the calling test. Properties are compared in sorted
// order, and the tileset's source path only on request, since a map saved with embedded tilesets
// no longer has one.
void expectSameModel(const TmxMap& expected, const TmxMap& actual, bool sameSources)
{
    ASSERT_EQ(actual.error, "");
    EXPECT_EQ(actual.width, expected.width);
    EXPECT_EQ(actual.height, expected.height);
    EXPECT_EQ(actual.tileWidth, expected.tileWidth);
    EXPECT_EQ(actual.tileHeight, expected.tileHeight);
    ASSERT_EQ(actual.tilesets.size(), expected.tilesets.size());
    for (std::size_t i = 0; i < expected.tilesets.size(); ++i) {
        const TmxTileset& a = actual.tilesets[i];
        const TmxTileset& e = expected.tilesets[i];
        EXPECT_EQ(a.firstGid, e.firstGid);
        EXPECT_EQ(a.name, e.name);
        EXPECT_EQ(a.tileWidth, e.tileWidth);
        EXPECT_EQ(a.tileHeight, e.tileHeight);
        EXPECT_EQ(a.imageSource, e.imageSource);
        EXPECT_EQ(a.margin, e.margin);
        EXPECT_EQ(a.spacing, e.spacing);
        EXPECT_EQ(a.columns, e.columns);
        if (sameSources) {
            EXPECT_EQ(a.source, e.source);
        }
    }
    ASSERT_EQ(actual.layers.size(), expected.layers.size());
    for (std::size_t i = 0; i < expected.layers.size(); ++i) {
        EXPECT_EQ(actual.layers[i].name, expected.layers[i].name);
        EXPECT_EQ(actual.layers[i].width, expected.layers[i].width);
        EXPECT_EQ(actual.layers[i].height, expected.layers[i].height);
        EXPECT_EQ(actual.layers[i].tiles, expected.layers[i].tiles);
    }
    ASSERT_EQ(actual.objectGroups.size(), expected.objectGroups.size());
    for (std::size_t g = 0; g < expected.objectGroups.size(); ++g) {
        const TmxObjectGroup& a = actual.objectGroups[g];
        const TmxObjectGroup& e = expected.objectGroups[g];
        EXPECT_EQ(a.name, e.name);
        EXPECT_EQ(a.look.visible, e.look.visible);
        ASSERT_EQ(a.objects.size(), e.objects.size());
        for (std::size_t o = 0; o < e.objects.size(); ++o) {
            const TmxObject& ao = a.objects[o];
            const TmxObject& eo = e.objects[o];
            EXPECT_EQ(ao.name, eo.name);
            EXPECT_EQ(ao.type, eo.type);
            EXPECT_EQ(ao.gid, eo.gid) << eo.name;
            EXPECT_EQ(ao.x, eo.x);
            EXPECT_EQ(ao.y, eo.y);
            EXPECT_EQ(ao.width, eo.width) << eo.name;
            EXPECT_EQ(ao.height, eo.height) << eo.name;
            const auto ap = sortedProperties(ao.properties);
            const auto ep = sortedProperties(eo.properties);
            ASSERT_EQ(ap.size(), ep.size()) << eo.name;
            for (std::size_t p = 0; p < ep.size(); ++p) {
                EXPECT_EQ(ap[p].name, ep[p].name);
                EXPECT_EQ(ap[p].value, ep[p].value);
            }
        }
    }
}

TEST(TmxParserTest, ModelSurvivesARoundTripThroughTiled)
{
    // The shell's "command -v" returns a status other than 0 when there is no such program, and
    // the test is then skipped instead of failing.
    if (std::system("command -v tiled >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "the Tiled editor is not installed";

    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "korvath_tmx_tiled";
    // Clears what a run that stopped early may have left behind.
    std::filesystem::remove_all(dir);
    writeFile(dir / "tiles.png", pngImage(128, 64));
    writeFile(dir / "sub" / "walls.png", pngImage(64, 64));
    writeFile(dir / "sub" / "walls.tsx", R"(<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" tiledversion="1.8.2" name="Walls" tilewidth="32" tileheight="32" tilecount="4" columns="2">
 <image source="walls.png" width="64" height="64"/>
</tileset>
)");
    writeFile(dir / "tpl" / "crate.tx", R"(<?xml version="1.0" encoding="UTF-8"?>
<template>
 <tileset firstgid="1" source="../sub/walls.tsx"/>
 <object name="Crate" type="Blocker" gid="3" width="32" height="32">
  <properties>
   <property name="Mass" value="2"/>
   <property name="Texture" value="Other/crate.png"/>
  </properties>
 </object>
</template>
)");
    // The second tileset has four tiles and owns gids 9 to 12. The layer uses its first tile
    // flipped horizontally, its second flipped vertically, and its last one plain, so a shift of
    // firstgid or a lost flag would show.
    const std::vector<std::uint32_t> gids = {1u, 2u, 0x80000009u, 0u, 0x4000000Au, 12u};
    const std::string mapText = mapWith(
        std::string(embeddedTileset) + R"(
 <tileset firstgid="9" source="sub/walls.tsx"/>
 )" + csvLayer(csvOf(gids))
            + R"(
 <objectgroup id="2" name="Things" visible="0">
  <object id="1" name="Player1" type="Player" x="100.6" y="20" width="48" height="40">
   <properties>
    <property name="PlayerID" type="int" value="0"/>
    <property name="Texture" value="Player/player1.png"/>
   </properties>
  </object>
  <object id="2" template="tpl/crate.tx" x="64" y="96"/>
  <object id="3" template="tpl/crate.tx" name="Heavy" x="128" y="96">
   <properties><property name="Mass" value="9"/></properties>
  </object>
  <object id="4" name="Spawn" type="Spawner" x="10" y="10"/>
 </objectgroup>)",
        R"(version="1.8" tiledversion="1.8.2" orientation="orthogonal" renderorder="right-down" width="3" height="2" tilewidth="32" tileheight="32" infinite="0" nextlayerid="3" nextobjectid="5")");
    writeFile(dir / "in.tmx", mapText);

    // The expected model comes from the parser itself, so this test shows that both forms are read
    // alike; the other tests establish that the values are right.
    const TmxMap original = parseTmx(mapText.c_str(), dir.string(), tmxReadFile);
    ASSERT_EQ(original.error, "");

    struct Variant {
        const char* options;
        bool sameSources;
    };
    // Embedding replaces the reference to the .tsx by its content, so the source paths must
    // differ. Detaching writes the template's values into the objects, and the model must not
    // change, as the parser had merged them already.
    const Variant variants[] = {{"", true}, {"--embed-tilesets", false}, {"--detach-templates", true}};
    for (const Variant& variant : variants) {
        const std::filesystem::path out = dir / "out.tmx";
        // Without this an export that wrote nothing could pass on the file of the variant before
        // it.
        std::filesystem::remove(out);
        // The map is exported from within its folder, so the relative file names fit. The
        // offscreen platform lets the Qt program run without a display, and its output goes to a
        // log file in the same folder.
        const std::string command = "cd '" + dir.string() + "' && QT_QPA_PLATFORM=offscreen tiled " + variant.options
            + " --export-map tmx in.tmx out.tmx >tiled.log 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        std::string saved;
        std::string why;
        ASSERT_TRUE(tmxReadFile(out.string(), saved, why)) << variant.options << why;
        // Adds the options and the whole saved map to each failure reported by the comparison.
        SCOPED_TRACE(std::string("tiled ") + variant.options + "\n" + saved);
        expectSameModel(original, parseTmx(saved.c_str(), dir.string(), tmxReadFile), variant.sameSources);
    }
    // Reached only if no ASSERT in this test has failed, so after such a failure the files stay
    // for inspection until the next run clears them.
    std::filesystem::remove_all(dir);
}
}  // namespace
