// The shipped arena map: it must fit what the loader reads and make a
// playable, closed arena whose walls look where they stop the players.
#include "assets/tmx/TmxParser.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

const std::string mapPath = KORVATH_SOURCE_DIR "/data/maps/topdowntest01.tmx";
const std::string assets = KORVATH_GAME_DIR "/assets/";

// The rows cover 34 * 32 = 1088 pixels, 8 more than the field is high, so the last row is partly
// outside it.
constexpr int columns = 60, rows = 34, tile = 32;
constexpr float fieldWidth = 1920, fieldHeight = 1080;
constexpr float playerRadius = 16;
// The wall blocks of the tileset: 9 + a mask of wall neighbours.
constexpr std::uint32_t firstWallGid = 9, lastWallGid = 24;

// A box in map pixels, with x and y at its top left corner.
struct Rect {
    int x, y, w, h;
};

std::string readText(const std::string& path)
{
    // Binary mode matters because PNG files are read here too. A file that cannot be opened gives
    // an empty string, which SetUp and pngSize turn into a failure.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Width and height from a PNG's header; false when it is not a PNG.
bool pngSize(const std::string& path, int& w, int& h)
{
    // The width occupies bytes 16 to 19 and the height bytes 20 to 23, so 24 bytes are the least
    // that can be read. The comparison starts at 1 because a PNG begins with a byte that is not a
    // letter.
    const std::string bytes = readText(path);
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0)
        return false;
    // The bytes go through unsigned char first: where char is signed, a byte of 0x80 or more would
    // turn negative and set all the higher bits of the result.
    auto be32 = [&](std::size_t at) {
        return (static_cast<int>(static_cast<unsigned char>(bytes[at])) << 24)
            | (static_cast<int>(static_cast<unsigned char>(bytes[at + 1])) << 16)
            | (static_cast<int>(static_cast<unsigned char>(bytes[at + 2])) << 8)
            | static_cast<int>(static_cast<unsigned char>(bytes[at + 3]));
    };
    w = be32(16);
    h = be32(20);
    return true;
}

// If a name appears twice, the later value wins.
std::map<std::string, std::string> properties(const TmxObject& o)
{
    std::map<std::string, std::string> out;
    for (const TmxProperty& p : o.properties)
        out[p.name] = p.value;
    return out;
}

// The same overlap rule as the physics' box-circle test; the circle is given
// by the top-left of its bounding square, as players are placed.
bool circleTouchesBox(float px, float py, float r, const Rect& b)
{
    // Clamping the centre to the box gives the box's nearest point, which is the centre itself
    // when that lies inside. The comparison is strict, so mere contact is no overlap: a circle
    // placed at 0,0 with radius 16 and a box whose left edge is at 32 give 256 < 256, which is
    // false.
    const float cx = px + r, cy = py + r;
    const float qx = std::max(static_cast<float>(b.x), std::min(static_cast<float>(b.x + b.w), cx));
    const float qy = std::max(static_cast<float>(b.y), std::min(static_cast<float>(b.y + b.h), cy));
    return (cx - qx) * (cx - qx) + (cy - qy) * (cy - qy) < r * r;
}

// Parses the map afresh for each test and sorts its objects by type. A fatal failure in SetUp
// keeps the test body from running, so the tests can rely on a parsed map with one object group.
class ShippedMap : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string text = readText(mapPath);
        ASSERT_FALSE(text.empty()) << "cannot read " << mapPath;
        map = parseTmx(text.c_str());
        ASSERT_TRUE(map.error.empty()) << mapPath << ": " << map.error;
        // Only the first group is read below, so objects in a second one would go unnoticed
        // without this.
        ASSERT_EQ(map.objectGroups.size(), 1u);
        for (const TmxObject& o : map.objectGroups[0].objects) {
            if (o.type == "Player")
                players.push_back(o);
            else if (o.type == "Blocker")
                blockers.push_back(Rect{o.x, o.y, o.width, o.height});
            else if (o.type == "Spawner")
                spawners.push_back(o);
            else
                ADD_FAILURE() << "object " << o.name << " has an unexpected type \"" << o.type << "\"";
        }
    }

    // Judges a cell by its centre alone, so a blocker that covers a corner of it does not count.
    // The right and bottom edges are exclusive: a blocker from 0 to 32 holds the centre 16 of
    // column 0, but not the centre 48 of column 1.
    bool inBlocker(int col, int row) const
    {
        const int cx = col * tile + tile / 2, cy = row * tile + tile / 2;
        for (const Rect& b : blockers)
            if (cx >= b.x && cx < b.x + b.w && cy >= b.y && cy < b.y + b.h)
                return true;
        return false;
    }

    TmxMap map;
    std::vector<TmxObject> players, spawners;
    std::vector<Rect> blockers;
};

TEST_F(ShippedMap, LayersAndTilesetFitTheGeneratedTileset)
{
    EXPECT_EQ(map.width, columns);
    EXPECT_EQ(map.height, rows);
    EXPECT_EQ(map.tileWidth, tile);
    EXPECT_EQ(map.tileHeight, tile);
    ASSERT_EQ(map.tilesets.size(), 1u);
    const TmxTileset& set = map.tilesets[0];
    EXPECT_EQ(set.firstGid, 1);
    EXPECT_TRUE(set.source.empty()) << "the loader needs an embedded tileset";
    int w = 0, h = 0;
    ASSERT_TRUE(pngSize(assets + "Maps/" + set.imageSource, w, h)) << assets + "Maps/" + set.imageSource;
    // Partial tiles at the image's edge are dropped by the integer division. As the tileset starts
    // at gid 1, its gids run from 1 to exactly this count, which is why the check below is "not
    // above" and 0 stays free for an empty cell.
    const std::uint32_t tileCount = static_cast<std::uint32_t>((w / tile) * (h / tile));

    ASSERT_EQ(map.layers.size(), 2u);
    EXPECT_EQ(map.layers[0].name, "Background");
    EXPECT_EQ(map.layers[1].name, "Foreground");
    int decorations = 0;
    for (const TmxLayer& layer : map.layers) {
        EXPECT_EQ(layer.width, columns);
        EXPECT_EQ(layer.height, rows);
        // Cells are stored row by row, so cell k is column k % 60 of row k / 60. The walls test
        // indexes the floor in the same way.
        ASSERT_EQ(layer.tiles.size(), static_cast<std::size_t>(columns * rows)) << layer.name;
        for (std::size_t k = 0; k < layer.tiles.size(); ++k) {
            const std::uint32_t gid = layer.tiles[k];
            EXPECT_LE(gid, tileCount) << layer.name << " cell " << k;
            if (layer.name == "Background") {
                EXPECT_NE(gid, 0u) << "empty floor cell " << k;
            } else if (gid != 0) {
                ++decorations;
            }
        }
    }
    // Decoration stays sparse: it is drawn over the players.
    EXPECT_GT(decorations, 0);
    // The limit is 60 * 34 / 8 = 255 cells over all layers but the background.
    EXPECT_LT(decorations, columns * rows / 8);
}

TEST_F(ShippedMap, FourPlayersStartApartInTheOpen)
{
    ASSERT_EQ(players.size(), 4u);
    std::set<int> ids;
    std::set<std::string> textures;
    for (const TmxObject& p : players) {
        // Names are looked up with count before they are indexed, since [] on a missing name would
        // quietly add an empty value.
        auto props = properties(p);
        ASSERT_TRUE(props.count("PlayerID")) << "player object " << p.name << " without PlayerID";
        ids.insert(std::atoi(props["PlayerID"].c_str()));
        ASSERT_TRUE(props.count("Texture"));
        textures.insert(props["Texture"]);
        int w = 0, h = 0;
        ASSERT_TRUE(pngSize(assets + props["Texture"], w, h)) << assets + props["Texture"];
        // The picture has to be as wide as the circle that collides, 32 pixels, or players would
        // seem to stop too early or too late.
        EXPECT_EQ(w, 2 * static_cast<int>(playerRadius));

        const float x = static_cast<float>(p.x), y = static_cast<float>(p.y);
        // x and y are the top left of the player's bounding square, so its far edges lie a whole
        // diameter away.
        EXPECT_TRUE(x >= 0 && y >= 0 && x + 2 * playerRadius <= fieldWidth && y + 2 * playerRadius <= fieldHeight);
        for (const Rect& b : blockers)
            EXPECT_FALSE(circleTouchesBox(x, y, playerRadius, b))
                << "player at " << p.x << "," << p.y << " starts in a blocker";
        for (const TmxObject& q : players) {
            // Compares addresses, not positions, so two players placed on the same spot are still
            // measured against each other and fail with a distance of 0.
            if (&q != &p) {
                EXPECT_GE(std::hypot(x - static_cast<float>(q.x), y - static_cast<float>(q.y)), 150.0f);
            }
        }
        // Near the centre, clear of the HUD corners.
        EXPECT_LT(std::fabs(x + playerRadius - fieldWidth / 2), 400.0f);
        // Together with the line above, this keeps the player's centre between 560 and 1360 across
        // and between 240 and 840 down.
        EXPECT_LT(std::fabs(y + playerRadius - fieldHeight / 2), 300.0f);
    }
    // With exactly four players, equal sets also mean that no id is used twice: 0, 1, 1, 3 would
    // shrink to three entries.
    EXPECT_EQ(ids, (std::set<int>{0, 1, 2, 3}));
    EXPECT_EQ(textures.size(), 4u) << "every player needs a colour of its own";
}

TEST_F(ShippedMap, WallsCloseTheArenaAndMatchTheBlockers)
{
    ASSERT_GE(blockers.size(), 4u + 4u);
    for (const Rect& b : blockers)
        EXPECT_TRUE(b.w > 0 && b.h > 0) << "blocker at " << b.x << "," << b.y;

    const TmxLayer& floor = map.layers[0];
    for (int row = 0; row < rows; ++row)
        for (int col = 0; col < columns; ++col) {
            // The comparison works both ways: a wall picture without a blocker fails, and so does
            // a blocker under a tile that looks like open floor.
            const std::uint32_t gid = floor.tiles[static_cast<std::size_t>(row * columns + col)];
            const bool wallTile = gid >= firstWallGid && gid <= lastWallGid;
            EXPECT_EQ(wallTile, inBlocker(col, row)) << "cell " << col << "," << row << " gid " << gid;
        }

    // Walking from a player's cell through open cells never reaches the edge.
    std::vector<bool> seen(static_cast<std::size_t>(columns * rows), false);
    // A flood fill with its own stack, started at the cell holding the first player's top left
    // corner. Cells may be pushed more than once; seen makes the later visits end at once, which
    // also makes the loop finish.
    std::vector<std::pair<int, int>> todo{{players.at(0).x / tile, players.at(0).y / tile}};
    int open = 0;
    while (!todo.empty()) {
        // This copies the pair, so col and row stay valid after pop_back.
        const auto [col, row] = todo.back();
        todo.pop_back();
        // The bounds come first: neighbours are pushed unchecked, and a column of -1 must not
        // reach the index into seen.
        if (col < 0 || row < 0 || col >= columns || row >= rows || seen[static_cast<std::size_t>(row * columns + col)]
            || inBlocker(col, row))
            continue;
        seen[static_cast<std::size_t>(row * columns + col)] = true;
        ++open;
        // An open cell on the border means a player could walk out. The last row counts as border
        // through its lower edge: row 32 ends at 1056 and passes, row 33 ends at 1088, beyond
        // 1080, and does not.
        ASSERT_TRUE(col > 0 && row > 0 && col < columns - 1 && row * tile + tile < static_cast<int>(fieldHeight))
            << "the arena is open at cell " << col << "," << row;
        todo.push_back({col + 1, row});
        todo.push_back({col - 1, row});
        todo.push_back({col, row + 1});
        todo.push_back({col, row - 1});
    }
    // The fill began at one player only, so a player whose cell was not reached is cut off from
    // that one.
    for (const TmxObject& p : players)
        EXPECT_TRUE(seen[static_cast<std::size_t>((p.y / tile) * columns + p.x / tile)]) << "players are walled apart";
    // More than 1020 of the 2040 cells must be reachable, so a tiny closed room around the players
    // does not pass as an arena.
    EXPECT_GT(open, columns * rows / 2);
}

TEST_F(ShippedMap, SpawnersSitInTheFieldAndFireInwards)
{
    ASSERT_GE(spawners.size(), 6u);
    ASSERT_LE(spawners.size(), 10u);
    for (const TmxObject& s : spawners) {
        auto props = properties(s);
        ASSERT_TRUE(props.count("FacingX") && props.count("FacingY") && props.count("Fullangle"))
            << "spawner at " << s.x << "," << s.y;
        // strtof gives 0 for text that is no number. A facing of 0,0 then fails the length check
        // below, and an angle of 0 fails the lower limit.
        const float fx = std::strtof(props["FacingX"].c_str(), nullptr),
                    fy = std::strtof(props["FacingY"].c_str(), nullptr);
        const float full = std::strtof(props["Fullangle"].c_str(), nullptr);
        // Bullets start on the spawner and are retired outside the field.
        EXPECT_TRUE(s.x >= 0 && s.y >= 0 && static_cast<float>(s.x) <= fieldWidth
                    && static_cast<float>(s.y) <= fieldHeight)
            << s.x << "," << s.y;
        // The facing must be a unit vector, with room for rounded decimals: 0.707,0.707 has a
        // length of about 0.9998.
        EXPECT_NEAR(std::hypot(fx, fy), 1.0f, 0.01f);
        EXPECT_GE(full, 1.0f);
        EXPECT_LE(full, 180.0f);
        // A point 300 pixels ahead must lie at least 100 pixels inside the field. From 1900,540 a
        // facing of -1,0 leads to x = 1600 and passes, while 1,0 leads to 2200 and fails.
        const float aheadX = static_cast<float>(s.x) + fx * 300, aheadY = static_cast<float>(s.y) + fy * 300;
        EXPECT_TRUE(aheadX > 100 && aheadY > 100 && aheadX < fieldWidth - 100 && aheadY < fieldHeight - 100)
            << "spawner at " << s.x << "," << s.y << " does not face the arena";
    }
}

}  // namespace
