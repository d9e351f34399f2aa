// Maps as the Tiled editor writes them: the shipped arena rewritten into every
// tile data format, with its tileset in a .tsx, with templates, "class",
// margins and spacing, flipped tiles, and re-saved by Tiled itself, must load
// to the same objects, sprites, log lines and pixels.
#include "assets/AssetManager.hpp"
#include "assets/tmx/TmxParser.hpp"

#include "core/SettingsManager.hpp"
#include "gameplay/PlayerController.hpp"
#include "gameplay/ScoreComponent.hpp"
#include "gameplay/SpawnerController.hpp"
#include "input/InputManager.hpp"
#include "objects/GameObject.hpp"
#include "objects/GameObjectManager.hpp"
#include "objects/ObjectFlag.hpp"
#include "physics/BoxCollisionComponent.hpp"
#include "physics/CircleCollisionComponent.hpp"
#include "physics/RigidBodyComponent.hpp"
#include "render/LayerComponent.hpp"
#include "render/RenderManager.hpp"
#include "render/SpriteComponent.hpp"
#include "support/Registries.hpp"
#include "support/ScopedSettings.hpp"
#include "support/StartUp.hpp"
#include "support/TempDir.hpp"
#include "support/TmxFixtures.hpp"

#include <sys/stat.h>

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderTexture.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Both paths are glued together from string literals, so the two directory macros must expand to
// string literals. The tests read the map either through `TmxFixture::fromFile` or as a copy in
// the temporary folder; the file in the source tree itself is left unchanged.
const std::string shippedMap = KORVATH_SOURCE_DIR "/data/maps/topdowntest01.tmx";
const std::string gameAssets = KORVATH_GAME_DIR "/assets";

// Asks the shell whether the program is on the PATH: `command -v` exits with 0 when it finds the
// name, and its output is thrown away. Tests call this to skip, or to leave out the forms that
// need the editor, instead of failing on a machine without it.
bool haveTiled()
{
    return std::system("command -v tiled >/dev/null 2>&1") == 0;
}

// Checked apart from the editor because the two are separate programs and one can be installed
// without the other. The tests that compare pixels with Tiled's own rendering depend on this one.
bool haveRasterizer()
{
    return std::system("command -v tmxrasterizer >/dev/null 2>&1") == 0;
}

// Nine significant digits are enough to tell any two different finite floats apart, so equal text
// means equal values; 0.1f, for example, prints as 0.100000001. The longest result is about
// fifteen characters, well inside the buffer.
std::string number(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}

// Because the numbers go through `number`, even a negative zero shows up, as "-0". Two positions
// that compare equal as floats can therefore still give different lines.
std::string vec(sf::Vector2f v)
{
    return "(" + number(v.x) + ", " + number(v.y) + ")";
}

// Order is left, top, width, height. `MarginAndSpacingOnlyMoveTheTileRectangles` searches the
// model for exactly this text, so a change of format here carries over to its substitutions by
// itself.
std::string rectText(const sf::IntRect& r)
{
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.width) + ", "
        + std::to_string(r.height) + ")";
}

// Replaces every occurrence of `from` by `to` in each line: for log lines that
// rightly name another file, and texture sizes of re-laid-out images.
using Substitutions = std::vector<std::pair<std::string, std::string>>;

// Works on its own copy of the lines, so a baseline can be reused for the next variant. Pairs are
// applied in order, and a later pair sees what an earlier one wrote. `from` must not be empty:
// `find` would match at the current position again and again and the loop would not end.
std::vector<std::string> substituted(std::vector<std::string> lines, const Substitutions& substitutions)
{
    for (std::string& line : lines) {
        for (const auto& [from, to] : substitutions) {
            // The search goes on behind the inserted text. Without that step, replacing "filename:
            // x" by a text that contains "filename: x" again would match its own result for ever.
            for (std::size_t at = line.find(from); at != std::string::npos; at = line.find(from, at + to.size()))
                line.replace(at, from.size(), to);
        }
    }
    return lines;
}

// Reports the first few differing lines instead of two walls of text.
void expectSameLines(const std::vector<std::string>& expected, const std::vector<std::string>& actual,
                     const std::string& what)
{
    // An EXPECT and not an ASSERT, so that lists of different length are still compared line by
    // line and the report shows where they part.
    EXPECT_EQ(actual.size(), expected.size()) << what << ": number of lines";
    int shown = 0;
    // Compares up to the end of the shorter list and stops after six reports. One missing line
    // shifts all lines after it, and a model of over two thousand lines would otherwise flood the
    // output.
    for (std::size_t i = 0; i < std::min(expected.size(), actual.size()) && shown < 6; ++i) {
        if (expected[i] != actual[i]) {
            ++shown;
            ADD_FAILURE() << what << ", line " << i << "\n  expected: " << expected[i] << "\n  actual:   " << actual[i];
        }
    }
}

// `tolerance` is how far a channel may be off: Qt blends translucent tiles in
// premultiplied integers and rounds some edge pixels one step away from
// OpenGL, so comparisons with Tiled's own rasterizer allow 1.
void expectSameImage(const sf::Image& expected, const sf::Image& actual, const std::string& what, int tolerance = 0)
{
    // Images of different size cannot be compared pixel by pixel, and `getPixel` does not check
    // its range. The ASSERT leaves this helper only; the calling test carries on with its next
    // step.
    ASSERT_EQ(actual.getSize(), expected.getSize()) << what;
    const sf::Vector2u size = expected.getSize();
    std::size_t differing = 0;
    unsigned firstX = 0;
    unsigned firstY = 0;
    for (unsigned y = 0; y < size.y; ++y) {
        for (unsigned x = 0; x < size.x; ++x) {
            const sf::Color e = expected.getPixel(x, y);
            const sf::Color a = actual.getPixel(x, y);
            // With tolerance 0 a channel must match exactly; with 1, the values 100 and 101 pass
            // and 100 and 102 do not. The channels are compared one by one, alpha included, so a
            // pixel counts as different as soon as one of the four is too far off.
            const auto off = [tolerance](sf::Uint8 p, sf::Uint8 q) { return std::abs(int(p) - int(q)) > tolerance; };
            if (off(e.r, a.r) || off(e.g, a.g) || off(e.b, a.b) || off(e.a, a.a)) {
                // Counts every differing pixel but remembers just the first in scan order, the
                // leftmost one in the topmost row. A whole-image failure thus gives one message
                // with a place to look at.
                if (differing++ == 0) {
                    firstX = x;
                    firstY = y;
                }
            }
        }
    }
    if (differing > 0) {
        const sf::Color e = expected.getPixel(firstX, firstY);
        const sf::Color a = actual.getPixel(firstX, firstY);
        ADD_FAILURE() << what << ": " << differing << " pixels differ, the first at (" << firstX << ", " << firstY
                      << "): expected rgba(" << int(e.r) << "," << int(e.g) << "," << int(e.b) << "," << int(e.a)
                      << "), actual rgba(" << int(a.r) << "," << int(a.g) << "," << int(a.b) << "," << int(a.a) << ")";
    }
}

// What one load produced, held as plain text. Loading again empties the registries and with them
// the objects and sprites, but these strings stay, which is what lets a baseline be compared with
// many later loads.
struct Loaded {
    bool ok = false;
    std::vector<std::string> model;  // objects, components, sprites, textures, draw order
    std::vector<std::string> log;
};

// Fixture for loading maps through the game's own managers. A test writes files into a temporary
// maps folder, `loadFile` resets the managers, builds the map and turns the result into text, and
// the managers stay filled afterwards so that the test can inspect objects or call `screenshot`.
// The next load throws that state away, so whatever is still needed must be copied out first.
class TiledMaps : public ::testing::Test {
protected:
    // Starts from empty registries and caches, since the managers are shared by the whole test
    // process and may hold what another test left behind.
    void SetUp() override
    {
        resetRegistries();
        resetCaches();
        // The shipped arena has four players, and the tests count on finding them among its
        // objects.
        settings.players = 4;
        // Built on first use by the players, with a "Constructed" line only the first load would log.
        InputManager::instance();
        // Copied once per case: `clearMaps` empties just the Maps folder, so the player files
        // survive each reload.
        fs::copy(gameAssets + "/Player", folder.assets() / "Player", fs::copy_options::recursive);
        clearMaps();
    }

    // The managers outlive the fixture. Emptying them here keeps this case's objects and textures
    // from reaching the next test in the same process.
    void TearDown() override
    {
        resetRegistries();
        resetCaches();
    }

    // The folder the fixtures are written to. `loadFile` reaches the same place through the
    // relative path "../assets/Maps/", which is also the spelling that the expected error messages
    // contain.
    fs::path maps() const { return folder.assets() / "Maps"; }

    // An empty maps folder holding only the shipped tileset image.
    void clearMaps() const
    {
        // The folder is removed as a whole so that no .tsx, template or re-saved map of an earlier
        // variant can satisfy a reference that should fail. A folder that does not exist yet is no
        // error for `remove_all`, so the first call from `SetUp` works too. The folder has to be
        // made again before the image can be copied into it.
        fs::remove_all(maps());
        fs::create_directories(maps());
        fs::copy_file(gameAssets + "/Maps/arena_tiles.png", maps() / "arena_tiles.png");
    }

    // Reads the copy in the maps folder, which `clearMaps` puts back each time, so it can be
    // called before or between loads. If reading fails the test is marked as failed, but the image
    // is still returned, empty.
    sf::Image arenaTiles() const
    {
        sf::Image image;
        EXPECT_TRUE(image.loadFromFile((maps() / "arena_tiles.png").string()));
        return image;
    }

    // Writes the fixture into an emptied maps folder and loads it. Anything that was in the folder
    // is lost, including a map put there with `copyIn`, so a baseline must be loaded before the
    // first call.
    Loaded load(const TmxFixture& fixture, const std::string& name = "map.tmx")
    {
        clearMaps();
        fixture.writeTo(maps(), name);
        return loadFile(name);
    }

    // Loads a file that is already in the maps folder. The order matters: the log is cleared after
    // the resets, so lines they may write do not count as part of the load, and it is read before
    // `describe` runs. The model is described before a test can call `screenshot`, which changes
    // the active flags that the model records.
    Loaded loadFile(const std::string& name)
    {
        resetRegistries();
        resetCaches();
        log.clear();
        Loaded result;
        // A refused map gives false here and is no failure by itself. Each test decides what it
        // expects, since the refusal tests need the false result and its log.
        result.ok = buildMapFile("../assets/Maps/" + name);
        result.log = log.lines();
        result.model = describe();
        return result;
    }

    // The editor's command line re-saves maps/in (already written) as maps/out.
    void resaveWithTiled(const std::string& options, const std::string& in, const std::string& out) const
    {
        // Removes an earlier result first. If Tiled then writes nothing, the check below notices,
        // and an old file cannot pass for the new one.
        fs::remove(maps() / out);
        // Runs inside the maps folder so that relative references resolve as they do for the game.
        // The offscreen platform lets Qt start without a display. Paths stand in single quotes, so
        // none of them may contain one. Tiled's output goes to a file outside the maps folder, to
        // be shown if the command fails.
        const std::string command = "cd '" + maps().string() + "' && QT_QPA_PLATFORM=offscreen tiled " + options
            + " --export-map tmx '" + in + "' '" + out + "' >'" + (folder.root() / "tiled.log").string() + "' 2>&1";
        // These ASSERTs leave the helper only. The calling test goes on to load a file that may be
        // absent, and its own check on the load then reports a second failure.
        ASSERT_EQ(std::system(command.c_str()), 0) << command << "\n" << folder.readFile("tiled.log");
        ASSERT_TRUE(fs::exists(maps() / out)) << command;
    }

    // Turns a texture pointer into the name it is registered under. Addresses change from load to
    // load, names do not. A sprite that points to a texture outside the registry gets its own
    // text, so it differs from a correct one instead of being passed over.
    std::string textureName(const sf::Texture* texture) const
    {
        if (!texture)
            return "<none>";
        for (const auto& [name, registered] : assets.textures) {
            if (registered.get() == texture)
                return name;
        }
        return "<unregistered>";
    }

    // Lists what decides how a sprite is drawn, so a flip done through scale, origin or rotation
    // shows up as well as a wrong rectangle. The word "position" must stay right after the
    // rectangle, since the margin test searches for the two together. The colour is one packed
    // RGBA number; opaque white is 4294967295.
    std::string spriteText(const sf::Sprite& sprite) const
    {
        return "texture " + textureName(sprite.getTexture()) + " rect " + rectText(sprite.getTextureRect())
            + " position " + vec(sprite.getPosition()) + " origin " + vec(sprite.getOrigin()) + " scale "
            + vec(sprite.getScale()) + " rotation " + number(sprite.getRotation()) + " color "
            + std::to_string(sprite.getColor().toInteger());
    }

    // Tries the known component types one after another and describes the first that fits. If one
    // of these classes is derived from another, the derived one must be asked for first. Pointers
    // are not printed, because they would differ between two otherwise equal loads.
    std::string componentText(const Component& component) const
    {
        if (const auto* layer = dynamic_cast<const LayerComponent*>(&component))
            return "layer component at " + std::to_string(layer->layer) + " with " + std::to_string(layer->tiles.size())
                + " tiles";
        if (const auto* sprite = dynamic_cast<const SpriteComponent*>(&component))
            return "sprite component at " + std::to_string(sprite->layer) + ": "
                + (sprite->sprite ? spriteText(*sprite->sprite) : "no sprite") + " half size " + vec(sprite->halfSize);
        if (const auto* player = dynamic_cast<const PlayerController*>(&component))
            return "player controller " + std::to_string(player->playerId) + " speed " + number(player->speed)
                + " direction " + vec(player->direction);
        if (const auto* spawner = dynamic_cast<const SpawnerController*>(&component))
            return "spawner controller facing " + vec(spawner->direction) + " full angle " + number(spawner->fullAngle)
                + " half angle " + number(spawner->halfAngle);
        if (const auto* body = dynamic_cast<const RigidBodyComponent*>(&component))
            return "rigid body mass " + number(body->mass()) + " bounciness " + number(body->bounciness())
                + " colliders " + std::to_string(body->colliders.size());
        if (const auto* box = dynamic_cast<const BoxCollisionComponent*>(&component))
            return "box at " + vec(box->position()) + " size " + vec(box->size());
        if (const auto* circle = dynamic_cast<const CircleCollisionComponent*>(&component))
            return "circle at " + vec(circle->position()) + " radius " + number(circle->radius());
        if (dynamic_cast<const ScoreComponent*>(&component))
            return "score";
        // A type without a case of its own still gives a line, so an extra or missing component
        // changes the model. The name is the compiler's spelling, which is the same for both loads
        // within one run.
        return std::string("component ") + typeid(component).name();
    }

    // Writes the state of the managers as lines: textures, sprites, objects with their components
    // and tiles, then the draw order. Two loads count as equal when these lists are equal, so a
    // property that is not written here is not compared by the model tests.
    std::vector<std::string> describe() const
    {
        std::vector<std::string> lines;
        // Collected in a sorted map first, so the lines come out by name whatever order the
        // registry iterates in. The sprites below are handled the same way. Objects and draw order
        // are not sorted, since there the order itself is part of the result.
        std::map<std::string, std::string> textures;
        for (const auto& [name, texture] : assets.textures)
            textures[name] = std::to_string(texture->getSize().x) + " x " + std::to_string(texture->getSize().y);
        for (const auto& [name, size] : textures)
            lines.push_back("texture " + name + " " + size);
        std::map<std::string, std::string> sprites;
        for (const auto& [key, sprite] : assets.sprites)
            sprites[key] = spriteText(*sprite);
        for (const auto& [key, text] : sprites)
            lines.push_back("sprite " + key + ": " + text);
        for (const auto& object : objects.objects) {
            // Room for "0x", eight hexadecimal digits and the terminating zero, which makes eleven
            // characters.
            char flags[16];
            std::snprintf(flags, sizeof flags, "0x%x", static_cast<unsigned>(object->flags));
            lines.push_back("object " + object->name + " flags " + flags + " active "
                            + std::to_string(object->isActive()) + " at " + vec(object->getPosition()) + " spawn "
                            + vec(object->spawnPosition) + " rotation " + number(object->getRotation()));
            for (const auto& component : object->components) {
                lines.push_back("  " + componentText(*component));
                if (const auto* layer = dynamic_cast<const LayerComponent*>(component.get())) {
                    // One line per tile sprite, numbered in the layer's own order. The indented "
                    // tile " prefix sets these lines apart from other sprites, and the margin test
                    // selects them by it.
                    for (std::size_t i = 0; i < layer->tiles.size(); ++i)
                        lines.push_back("    tile " + std::to_string(i) + ": " + spriteText(*layer->tiles[i]));
                }
            }
        }
        // The list is walked in the order it is stored, so two loads that create the same objects
        // but draw them in another order still differ.
        for (const auto& component : RenderManager::instance()->renderComponents)
            lines.push_back("draw " + std::to_string(component->layer) + " " + component->gameObject->name);
        return lines;
    }

    // The arena as the play scene shows it, before anything moves.
    sf::Image screenshot(bool withPlayers = true)
    {
        // Sets the active flag of every object: on for those of the play scene, off for the
        // others, and off for players when `withPlayers` is false. Comparisons with Tiled's
        // rasterizer leave the players out because it is run with the Objects layer hidden. The
        // flags stay changed after the call.
        for (const auto& object : objects.objects) {
            const bool player = (object->flags & ObjectFlag::Player) != 0;
            object->setActive((object->flags & ObjectFlag::PlayScene) != 0 && (withPlayers || !player));
        }
        // 1920 x 1080 is the size of the visible field, a little less than the arena's 1088 pixels
        // of height. `display` has to come before the texture is read, since SFML finishes the
        // picture there. The result is a copy in main memory and stays valid after the next load.
        sf::RenderTexture target;
        EXPECT_TRUE(target.create(1920, 1080));
        target.clear(sf::Color::Black);
        RenderManager::instance()->draw(target);
        target.display();
        return target.getTexture().copyToImage();
    }

    // Members are built in the order of declaration, so the folder and the log capture exist
    // before the managers below are first asked for.
    TempRuntimeFolder folder;
    LogCapture log;
    // Bound once per case. The resets must therefore empty the managers in place; if one of them
    // were replaced by a new object, these references would be left dangling.
    AssetManager& assets = *AssetManager::instance();
    GameObjectManager& objects = *GameObjectManager::instance();
    // Put back after every case.
    ScopedSettings scopedSettings;
    SettingsManager& settings = *scopedSettings;
};

// --- The shipped map rewritten ----------------------------------------------------------------

struct Variant {
    // One way to rewrite the shipped map without changing its meaning. `rewrite` gets a fresh
    // fixture each time, and `name` appears in the failure messages.
    std::string name;
    std::function<void(TmxFixture&)> rewrite;
    Substitutions substitutions;  // applied to the baseline's lines
    bool tiledCanOpen = true;     // Tiled 1.8 reads no "class"
};

// The list shared by the tests for model, re-saving and pixels, so a new entry is checked in all
// three. Where the last member is left out, the variant is also given to Tiled.
std::vector<Variant> shippedMapVariants()
{
    std::vector<Variant> variants;
    // The lambda takes `format` by value. It runs long after this loop has ended, when a reference
    // to the loop variable would be dangling.
    for (TileFormat format : everyTileFormat())
        variants.push_back(
            {"layers as " + tileFormatName(format), [format](TmxFixture& f) { f.setTileFormat(format); }, {}});
    variants.push_back(
        {"tileset in a .tsx beside the map", [](TmxFixture& f) { f.moveTilesetToFile(0, "arena.tsx"); }, {}});
    // No substitution here: the image stays beside the map, so the log line must still say
    // "arena_tiles.png", although the path is now written from inside a subfolder.
    variants.push_back({"tileset in a .tsx in a subfolder, image beside the map",
                        [](TmxFixture& f) { f.moveTilesetToFile(0, "tilesets/arena.tsx"); },
                        {}});
    // The last argument moves the image into the subfolder as well. The log then rightly names
    // "tilesets/arena_tiles.png", and the baseline's line is rewritten to match before the
    // comparison.
    variants.push_back({"tileset in a .tsx in a subfolder, image beside it",
                        [](TmxFixture& f) { f.moveTilesetToFile(0, "tilesets/arena.tsx", true); },
                        {{"filename: arena_tiles.png", "filename: tilesets/arena_tiles.png"}}});
    variants.push_back({"tileset in a .tsx and layers as base64+zstd",
                        [](TmxFixture& f) {
                            f.moveTilesetToFile(0, "tilesets/arena.tsx", true);
                            f.setTileFormat(TileFormat::Base64Zstd);
                        },
                        {{"filename: arena_tiles.png", "filename: tilesets/arena_tiles.png"}}});
    variants.push_back({"objects from templates", [](TmxFixture& f) { f.useTemplates("templates"); }, {}});
    variants.push_back({"objects with class", [](TmxFixture& f) { f.useClassForType(); }, {}, false});
    variants.push_back({"objects from templates with class",
                        [](TmxFixture& f) {
                            f.useTemplates("templates");
                            f.useClassForType();
                        },
                        {},
                        false});
    // Combines the three independent rewrites, so that a template, an external tileset and
    // compressed layers have to work together in one load.
    variants.push_back({"everything at once",
                        [](TmxFixture& f) {
                            f.moveTilesetToFile(0, "tilesets/arena.tsx");
                            f.setTileFormat(TileFormat::Base64Gzip);
                            f.useTemplates("templates");
                        },
                        {}});
    return variants;
}

}  // namespace

// Loads the untouched map once as baseline, then each rewritten form, and compares model and log
// line by line. The checks on the baseline come first because two empty models would also be
// equal.
TEST_F(TiledMaps, ShippedMapLoadsTheSameInEveryForm)
{
    folder.copyIn(shippedMap, "assets/Maps/topdowntest01.tmx");
    const Loaded baseline = loadFile("topdowntest01.tmx");
    ASSERT_TRUE(baseline.ok);
    // The comparison means something only if the baseline holds the arena.
    ASSERT_EQ(objects.objects.size(), 26u);   // 2 layers, 4 players, 10 blockers, 10 spawners
    ASSERT_GT(baseline.model.size(), 2000u);  // mostly tile sprites
    // `rfind` with position 0 tests whether the line starts with the text. A warning in the
    // baseline would otherwise become the expected result for each variant.
    for (const std::string& line : baseline.log)
        EXPECT_EQ(line.rfind("[INFO]", 0), 0u) << line;

    for (const Variant& variant : shippedMapVariants()) {
        SCOPED_TRACE(variant.name);
        // Read again for each variant from the source tree, so no rewrite builds on the one
        // before. The copy in the maps folder could not be used, because `load` deletes it.
        TmxFixture fixture = TmxFixture::fromFile(shippedMap);
        variant.rewrite(fixture);
        const Loaded loaded = load(fixture);
        // The last log line is added to the message only if there is one; `back` on an empty list
        // is undefined.
        EXPECT_TRUE(loaded.ok) << (loaded.log.empty() ? "" : loaded.log.back());
        expectSameLines(substituted(baseline.model, variant.substitutions), loaded.model, variant.name + ", model");
        expectSameLines(substituted(baseline.log, variant.substitutions), loaded.log, variant.name + ", log");
    }
}

// Lets the editor itself write the map that is then loaded. This covers what Tiled really puts in
// a file, such as its own attribute order and defaults, which the fixture's output might not have.
TEST_F(TiledMaps, ShippedMapResavedByTiledLoadsTheSame)
{
    if (!haveTiled())
        GTEST_SKIP() << "the Tiled editor is not installed";
    folder.copyIn(shippedMap, "assets/Maps/topdowntest01.tmx");
    const Loaded baseline = loadFile("topdowntest01.tmx");
    ASSERT_TRUE(baseline.ok);

    for (const Variant& variant : shippedMapVariants()) {
        if (!variant.tiledCanOpen)
            continue;
        // The empty string re-saves with Tiled's default settings. The two options write the
        // tileset and the template contents into the map itself, so the same variant is loaded
        // once through references and once without them. The substitutions fit all four, since an
        // embedded tileset still names the image in its subfolder.
        for (const char* options :
             {"", "--embed-tilesets", "--detach-templates", "--embed-tilesets --detach-templates"}) {
            const std::string what = variant.name + ", re-saved by tiled " + options;
            SCOPED_TRACE(what);
            TmxFixture fixture = TmxFixture::fromFile(shippedMap);
            variant.rewrite(fixture);
            // Done step by step and not through `load`, because the file to be loaded is the one
            // Tiled writes, not the one the fixture writes.
            clearMaps();
            fixture.writeTo(maps(), "in.tmx");
            resaveWithTiled(options, "in.tmx", "out.tmx");
            const Loaded loaded = loadFile("out.tmx");
            EXPECT_TRUE(loaded.ok) << (loaded.log.empty() ? "" : loaded.log.back());
            expectSameLines(substituted(baseline.model, variant.substitutions), loaded.model, what + ", model");
            expectSameLines(substituted(baseline.log, variant.substitutions), loaded.log, what + ", log");
        }
    }
}

// Compares pixels where the first test compares text. It needs no substitutions, so it can also
// take a variant whose model differs from the baseline but whose picture must not.
TEST_F(TiledMaps, ShippedMapLooksTheSameInEveryForm)
{
    folder.copyIn(shippedMap, "assets/Maps/topdowntest01.tmx");
    ASSERT_TRUE(loadFile("topdowntest01.tmx").ok);
    const sf::Image expected = screenshot();

    std::vector<Variant> variants = shippedMapVariants();
    // Kept out of the shared list because the texture's size, the image name and the tile
    // rectangles all change, which the model comparison would report. `arenaTiles` runs while the
    // fixture is being rewritten, before `load` empties the folder.
    variants.push_back({"tileset with margin 3 and spacing 2",
                        [this](TmxFixture& f) { f.setMarginAndSpacing(0, arenaTiles(), 3, 2, "spaced_tiles.png"); },
                        {}});
    for (const Variant& variant : variants) {
        SCOPED_TRACE(variant.name);
        TmxFixture fixture = TmxFixture::fromFile(shippedMap);
        variant.rewrite(fixture);
        // An ASSERT, since a picture taken after a refused load would only add a misleading second
        // failure.
        ASSERT_TRUE(load(fixture).ok);
        expectSameImage(expected, screenshot(), variant.name);
    }
}

// Works out from the packed layout what the model should be for another margin and spacing, then
// checks that nothing but the rectangles, the texture size and the file name has moved.
TEST_F(TiledMaps, MarginAndSpacingOnlyMoveTheTileRectangles)
{
    folder.copyIn(shippedMap, "assets/Maps/topdowntest01.tmx");
    const Loaded baseline = loadFile("topdowntest01.tmx");
    ASSERT_TRUE(baseline.ok);
    const sf::Image packed = arenaTiles();

    struct Layout {
        unsigned margin;
        unsigned spacing;
    };
    // Zero for both is the control case: the fixture still lays the image out anew under another
    // name, but the rectangles must stay as they are. The next two change one value at a time, so
    // a mix-up of margin and spacing shows.
    for (const Layout layout : {Layout{0, 0}, Layout{3, 0}, Layout{0, 2}, Layout{3, 2}}) {
        const std::string what = "margin " + std::to_string(layout.margin) + ", spacing "
            + std::to_string(layout.spacing);
        SCOPED_TRACE(what);
        // Tile (column c, row r) of the packed image lies at margin + c * (32 + spacing).
        std::vector<std::string> expected;
        for (std::size_t column = 0; column < 8; ++column) {
            for (std::size_t row = 0; row < 5; ++row) {
                // The packed image has 8 columns and 5 rows of 32-pixel tiles. With margin 3 and
                // spacing 2, the tile in column 2 and row 1 moves from (64, 32) to (3 + 2 * 34, 3
                // + 34) = (71, 37), and its size stays 32 x 32.
                const sf::IntRect from(static_cast<int>(column * 32), static_cast<int>(row * 32), 32, 32);
                const sf::IntRect to(static_cast<int>(layout.margin + column * (32 + layout.spacing)),
                                     static_cast<int>(layout.margin + row * (32 + layout.spacing)), 32, 32);
                // Unique: every rectangle is followed by " position".
                expected.push_back(rectText(from) + " position");
                expected.push_back(rectText(to) + " position");
            }
        }
        // `expected` holds pairs, the old rectangle at an even index and the new one after it. The
        // "@" marks a rectangle as already moved, so a later pair cannot match it and move it a
        // second time. The first entry of `rest` takes the mark off again.
        Substitutions rects;
        for (std::size_t i = 0; i < expected.size(); i += 2)
            rects.emplace_back("rect " + expected[i], "rect@ " + expected[i + 1]);
        // The margin counts on both sides, the spacing just between tiles. For margin 3 and
        // spacing 2 this gives 6 + 256 + 14 = 276 by 6 + 160 + 8 = 174.
        const std::string size = std::to_string(2 * layout.margin + 8 * 32 + 7 * layout.spacing) + " x "
            + std::to_string(2 * layout.margin + 5 * 32 + 4 * layout.spacing);
        Substitutions rest = {{"rect@ ", "rect "},
                              {"texture arena_tiles 256 x 160", "texture arena_tiles " + size},
                              {"filename: arena_tiles.png", "filename: spaced_tiles.png"}};
        // Only the tile sprites are cut from the tileset.
        std::vector<std::string> model = baseline.model;
        // The test for the prefix keeps the substitution away from other sprites, whose lines do
        // not start with it and whose rectangles must stay as they were.
        for (std::string& line : model) {
            if (line.rfind("    tile ", 0) == 0)
                line = substituted({line}, rects)[0];
        }
        model = substituted(model, rest);
        const std::vector<std::string> log = substituted(baseline.log, rest);

        struct Form {
            const char* name;
            bool inTsx;
            const char* tiledOptions;  // nullptr: loaded as written
        };
        // For `tiledOptions`, a null pointer and an empty string mean different things: null loads
        // the fixture as written, while "" has Tiled re-save it without options.
        std::vector<Form> forms = {{"embedded", false, nullptr}, {".tsx", true, nullptr}};
        // Without the editor the two plain forms are still checked, so the test is not skipped as
        // a whole.
        if (haveTiled()) {
            forms.push_back({"embedded, re-saved by Tiled", false, ""});
            forms.push_back({".tsx, re-saved by Tiled with --embed-tilesets", true, "--embed-tilesets"});
        }
        for (const Form& form : forms) {
            SCOPED_TRACE(form.name);
            TmxFixture fixture = TmxFixture::fromFile(shippedMap);
            // The new layout is applied while the tileset is still in the map; moving it to a .tsx
            // afterwards takes the layout along.
            fixture.setMarginAndSpacing(0, packed, layout.margin, layout.spacing, "spaced_tiles.png");
            if (form.inTsx)
                fixture.moveTilesetToFile(0, "tilesets/arena.tsx");
            Loaded loaded;
            if (form.tiledOptions) {
                clearMaps();
                fixture.writeTo(maps(), "in.tmx");
                resaveWithTiled(form.tiledOptions, "in.tmx", "out.tmx");
                loaded = loadFile("out.tmx");
            } else {
                loaded = load(fixture);
            }
            ASSERT_TRUE(loaded.ok) << (loaded.log.empty() ? "" : loaded.log.back());
            expectSameLines(model, loaded.model, what + ", " + form.name + ", model");
            expectSameLines(log, loaded.log, what + ", " + form.name + ", log");
        }
    }
}

// --- Flipped tiles ----------------------------------------------------------------------------

namespace {

// The top four bits of a gid are flags, the rest is the tile number. Tile 5 flipped horizontally
// is stored as 0x80000005, or 2147483653 in CSV. Such numbers do not fit a signed 32-bit integer,
// hence the unsigned type.
constexpr std::uint32_t flipH = 0x80000000u;
constexpr std::uint32_t flipV = 0x40000000u;
constexpr std::uint32_t flipD = 0x20000000u;
constexpr std::uint32_t hexBit = 0x10000000u;

// Every combination of the flip bits, and the hexagonal bit alone and with a flip.
const std::uint32_t flagCycle[] = {
    0, flipH, flipV, flipD, flipH | flipV, flipH | flipD, flipV | flipD, flipH | flipV | flipD, hexBit, hexBit | flipH};

// Puts flags on the tiles of the shipped map. Three neighbouring cells share a combination, and
// the second layer starts one further on. In layer 1, cell 7 gives 7 / 3 + 1 = 3, the diagonal
// flip. With ten entries in `flagCycle`, the pattern repeats after thirty cells.
TmxFixture flippedArena()
{
    TmxFixture fixture = TmxFixture::fromFile(shippedMap);
    for (std::size_t layer = 0; layer < fixture.layerCount(); ++layer) {
        std::vector<std::uint32_t> gids = fixture.layerGids(layer);
        for (std::size_t k = 0; k < gids.size(); ++k) {
            // Empty cells stay 0. A flag on them would make the raw value non-zero, and the tests
            // that walk the gids tell an empty cell by comparing the raw value with 0.
            if (gids[k] != 0)
                gids[k] |= flagCycle[(k / 3 + layer) % std::size(flagCycle)];
        }
        fixture.setLayerGids(layer, std::move(gids));
    }
    return fixture;
}

// A tile picture no flip maps onto itself: every pixel of every tile differs.
sf::Image asymmetricTiles(unsigned columns, unsigned rows, unsigned tileWidth, unsigned tileHeight)
{
    // Red grows from left to right, green from top to bottom, and blue tells the tiles apart. Both
    // tile sides must be at least 2 pixels, because the code divides by the side minus one. The
    // blue value fits a byte up to tile 4, with 40 + 4 * 50 = 240; a sixth tile would wrap round.
    sf::Image image;
    image.create(columns * tileWidth, rows * tileHeight);
    for (unsigned y = 0; y < rows * tileHeight; ++y) {
        for (unsigned x = 0; x < columns * tileWidth; ++x) {
            const unsigned tile = (y / tileHeight) * columns + x / tileWidth;
            image.setPixel(x, y,
                           sf::Color(static_cast<sf::Uint8>((x % tileWidth) * 255 / (tileWidth - 1)),
                                     static_cast<sf::Uint8>((y % tileHeight) * 255 / (tileHeight - 1)),
                                     static_cast<sf::Uint8>(40 + tile * 50)));
        }
    }
    return image;
}

// The tile of `tiles` at rect as Tiled shows it with `flags`: the diagonal
// flip (a transpose) first, then horizontal, then vertical.
sf::Image flippedTile(const sf::Image& tiles, const sf::IntRect& rect, std::uint32_t flags)
{
    // Does the flips on pixels, without any sprite transform, so the expected pictures do not
    // depend on the code under test. Diagonal plus horizontal is a quarter turn clockwise: the
    // pixel at (0, 0) stays there in the transpose and then moves to the top right corner.
    sf::Image tile;
    tile.create(static_cast<unsigned>(rect.width), static_cast<unsigned>(rect.height));
    tile.copy(tiles, 0, 0, rect);
    if (flags & flipD) {
        sf::Image transposed;
        // A transpose swaps the sides, so a 24 x 12 tile becomes 12 x 24. Callers must take the
        // size from the returned image and not from the rectangle they passed.
        transposed.create(tile.getSize().y, tile.getSize().x);
        for (unsigned y = 0; y < tile.getSize().y; ++y) {
            for (unsigned x = 0; x < tile.getSize().x; ++x)
                transposed.setPixel(y, x, tile.getPixel(x, y));
        }
        tile = transposed;
    }
    if (flags & flipH)
        tile.flipHorizontally();
    if (flags & flipV)
        tile.flipVertically();
    return tile;
}

}  // namespace

// Checks that the flags survive each tile format and a round through Tiled. The baseline has flags
// itself, so this proves that the forms agree with each other; whether the flips look right is
// left to the tests after it.
TEST_F(TiledMaps, FlippedArenaLoadsAndLooksTheSameInEveryForm)
{
    const Loaded baseline = load(flippedArena());
    ASSERT_TRUE(baseline.ok) << (baseline.log.empty() ? "" : baseline.log.back());
    const sf::Image expected = screenshot();

    // Without a substitutions member, since the tileset image stays beside the map in each of
    // these forms and the log lines must match as they are.
    struct Form {
        std::string name;
        std::function<void(TmxFixture&)> rewrite;
        const char* tiledOptions;  // nullptr: not re-saved
    };
    std::vector<Form> forms;
    for (TileFormat format : everyTileFormat())
        forms.push_back({tileFormatName(format), [format](TmxFixture& f) { f.setTileFormat(format); }, nullptr});
    forms.push_back({".tsx", [](TmxFixture& f) { f.moveTilesetToFile(0, "arena.tsx"); }, nullptr});
    if (haveTiled()) {
        for (TileFormat format : everyTileFormat())
            forms.push_back({tileFormatName(format) + " re-saved by Tiled",
                             [format](TmxFixture& f) { f.setTileFormat(format); }, ""});
        forms.push_back({".tsx re-saved by Tiled with --embed-tilesets",
                         [](TmxFixture& f) { f.moveTilesetToFile(0, "arena.tsx"); }, "--embed-tilesets"});
    }
    for (const Form& form : forms) {
        SCOPED_TRACE(form.name);
        // Built anew for each form, because `rewrite` changes it.
        TmxFixture fixture = flippedArena();
        form.rewrite(fixture);
        Loaded loaded;
        if (form.tiledOptions) {
            clearMaps();
            fixture.writeTo(maps(), "in.tmx");
            resaveWithTiled(form.tiledOptions, "in.tmx", "out.tmx");
            loaded = loadFile("out.tmx");
        } else {
            loaded = load(fixture);
        }
        EXPECT_TRUE(loaded.ok) << (loaded.log.empty() ? "" : loaded.log.back());
        expectSameLines(baseline.model, loaded.model, form.name + ", model");
        expectSameLines(baseline.log, loaded.log, form.name + ", log");
        // The loaded objects are still in the managers here, so the picture is taken of the very
        // load whose model was just compared.
        expectSameImage(expected, screenshot(), form.name);
    }
}

// Loads the arena without and then with flags and compares the sprites pair by pair. Equal texture
// rectangles show that the flags did not end up in the tile number, and equal bounds show that a
// flipped tile still covers its own cell.
TEST_F(TiledMaps, FlipFlagsAreClearedBeforeTheLookupAndKeepTheTileInItsCell)
{
    folder.copyIn(shippedMap, "assets/Maps/topdowntest01.tmx");
    ASSERT_TRUE(loadFile("topdowntest01.tmx").ok);
    // Returns the sprite lists of the tile layers in object order. The shared pointers keep the
    // sprites alive through the next load, which empties the object registry.
    const auto layerTiles = [this] {
        std::vector<std::vector<std::shared_ptr<sf::Sprite>>> tiles;
        for (const auto& object : objects.objects) {
            if (auto layer = object->getComponent<LayerComponent>())
                tiles.push_back(layer->tiles);
        }
        return tiles;
    };
    const auto plainTiles = layerTiles();
    // Kept alive: the plain sprites point at these textures.
    const auto plainTextures = assets.textures;
    ASSERT_EQ(plainTiles.size(), 2u);

    const TmxFixture fixture = flippedArena();
    ASSERT_TRUE(load(fixture).ok);
    const auto flippedTiles = layerTiles();
    ASSERT_EQ(flippedTiles.size(), 2u);
    for (std::size_t layer = 0; layer < 2; ++layer) {
        ASSERT_EQ(flippedTiles[layer].size(), plainTiles[layer].size());
        // A layer holds a sprite for each non-empty cell, in cell order. This index therefore
        // moves on only for a non-zero gid, while the loop walks through all cells.
        std::size_t tile = 0;
        for (std::uint32_t raw : fixture.layerGids(layer)) {
            if (raw == 0)
                continue;
            SCOPED_TRACE("layer " + std::to_string(layer) + ", tile " + std::to_string(tile));
            const sf::Sprite& flipped = *flippedTiles[layer][tile];
            const sf::Sprite& unflipped = *plainTiles[layer][tile];
            ++tile;
            // Each sprite is checked against the texture of its own load. The two textures have
            // the same name but are different objects, so comparing the sprites' pointers with
            // each other would fail.
            EXPECT_EQ(flipped.getTexture(), assets.textures.at("arena_tiles").get());
            EXPECT_EQ(unflipped.getTexture(), plainTextures.at("arena_tiles").get());
            EXPECT_EQ(flipped.getTextureRect(), unflipped.getTextureRect());
            // A quarter turn is not exact in float: the box may be off by a
            // few ten-millionths of a pixel, which draws the same pixels.
            const sf::FloatRect a = flipped.getGlobalBounds();
            const sf::FloatRect b = unflipped.getGlobalBounds();
            EXPECT_NEAR(a.left, b.left, 1e-3);
            EXPECT_NEAR(a.top, b.top, 1e-3);
            EXPECT_NEAR(a.width, b.width, 1e-3);
            EXPECT_NEAR(a.height, b.height, 1e-3);
            // Looks at the three flip bits alone. For cells without them the transform must be
            // equal bit for bit, which is stricter than the tolerance that the bounds above are
            // given.
            if ((raw & (flipH | flipV | flipD)) == 0) {
                // The hexagonal bit alone changes nothing.
                EXPECT_EQ(std::memcmp(flipped.getTransform().getMatrix(), unflipped.getTransform().getMatrix(),
                                      16 * sizeof(float)),
                          0);
            }
        }
    }
}

// Draws the same arena in two ways, once with flags in the gids and once with tiles that were
// flipped in the picture beforehand, and expects equal pixels. The second way uses no flags, so it
// can serve as the reference.
TEST_F(TiledMaps, FlippedArenaLooksLikeTheArenaWithTilesFlippedInTheImage)
{
    // Expected: a tileset holding every tile in every flip, made with image
    // operations, and a map that uses those tiles without flags.
    const sf::Image packed = arenaTiles();
    // 256 x 160 pixels give 8 * 5 = 40 tiles.
    const unsigned localTiles = (packed.getSize().x / 32) * (packed.getSize().y / 32);
    const std::uint32_t combos[] = {
        0, flipH, flipV, flipD, flipH | flipV, flipH | flipD, flipV | flipD, flipH | flipV | flipD};
    // One row per tile of the arena and one column per flip, which makes 8 columns and 40 rows, or
    // 256 x 1280 pixels.
    sf::Image baked;
    baked.create(32 * 8, 32 * localTiles);
    // Finds the column for a gid's flags. The mask drops the hexagonal bit, which has no column
    // because it must not change the picture. The eight entries cover the three flip bits
    // completely, so the 0 at the end is there for the compiler.
    const auto comboIndex = [&](std::uint32_t flags) {
        for (unsigned i = 0; i < std::size(combos); ++i) {
            if (combos[i] == (flags & (flipH | flipV | flipD)))
                return i;
        }
        return 0u;
    };
    for (unsigned local = 0; local < localTiles; ++local) {
        // Position of the tile in the packed image, 8 to a row. Tile 11, for example, is in column
        // 3 of row 1, at (96, 32).
        const sf::IntRect rect(static_cast<int>(local % 8 * 32), static_cast<int>(local / 8 * 32), 32, 32);
        for (unsigned c = 0; c < std::size(combos); ++c)
            baked.copy(flippedTile(packed, rect, combos[c]), c * 32, local * 32);
    }
    TmxFixture bakedMap = flippedArena();
    for (std::size_t layer = 0; layer < bakedMap.layerCount(); ++layer) {
        std::vector<std::uint32_t> gids = bakedMap.layerGids(layer);
        for (std::uint32_t& gid : gids) {
            // Turns tile number and flags into a tile of the baked set. Gid 3 with the diagonal
            // flip, whose index is 3, becomes 1 + (3 - 1) * 8 + 3 = 20. That is the local tile 19,
            // in row 2 and column 3, where the flipped picture of local tile 2 was copied. Empty
            // cells must stay 0.
            if (gid != 0)
                gid = 1 + ((gid & 0x0FFFFFFFu) - 1) * 8 + comboIndex(gid);
        }
        bakedMap.setLayerGids(layer, std::move(gids));
    }
    // Points the tileset at the baked picture. It still has 8 tiles to a row and starts at gid 1,
    // so just the tile count, the file name and the size have to change.
    TmxFixture::Element& tileset = *bakedMap.map().childrenNamed("tileset").at(0);
    tileset.set("tilecount", std::to_string(localTiles * 8));
    TmxFixture::Element& image = *tileset.childrenNamed("image").at(0);
    image.set("source", "baked.png");
    image.set("width", std::to_string(baked.getSize().x));
    image.set("height", std::to_string(baked.getSize().y));
    // `load` writes the fixture's images next to the map, so the picture has to be registered here
    // under the name used as the source.
    bakedMap.images["baked.png"] = baked;
    ASSERT_TRUE(load(bakedMap).ok);
    const sf::Image expected = screenshot();

    ASSERT_TRUE(load(flippedArena()).ok);
    expectSameImage(expected, screenshot(), "flipped arena");
}

namespace {

// One row per flag combination, one column per tile: cell (k, row) holds tile
// k of the tileset with flags flagCycle[row].
TmxFixture flipSampler(unsigned tileWidth, unsigned tileHeight, unsigned tiles)
{
    // Ten rows, one for each entry of `flagCycle`. The map has a single layer and no objects, so
    // the picture holds nothing but the tiles under test.
    const unsigned rows = static_cast<unsigned>(std::size(flagCycle));
    std::string csv;
    for (unsigned row = 0; row < rows; ++row) {
        // The gids are written row by row, with a comma before each but the first. Row 1, tile 2
        // becomes 3 | 0x80000000 = 2147483651. The number is printed as unsigned, as CSV layers
        // store it.
        for (unsigned k = 0; k < tiles; ++k)
            csv += std::string(row || k ? "," : "") + std::to_string((1u + k) | flagCycle[row]);
    }
    const std::string w = std::to_string(tileWidth);
    const std::string h = std::to_string(tileHeight);
    return TmxFixture("<map version=\"1.8\" tiledversion=\"1.8.2\" orientation=\"orthogonal\" "
                      "renderorder=\"right-down\" width=\""
                      + std::to_string(tiles) + "\" height=\"" + std::to_string(rows) + "\" tilewidth=\"" + w
                      + "\" tileheight=\"" + h
                      + "\" infinite=\"0\" nextlayerid=\"2\" nextobjectid=\"1\">"
                        "<tileset firstgid=\"1\" name=\"sampler\" tilewidth=\""
                      + w + "\" tileheight=\"" + h + "\" tilecount=\"" + std::to_string(tiles) + "\" columns=\""
                      + std::to_string(tiles) + "\"><image source=\"sampler.png\" width=\""
                      + std::to_string(tiles * tileWidth) + "\" height=\"" + h
                      + "\"/></tileset>"
                        "<layer id=\"1\" name=\"Background\" width=\""
                      + std::to_string(tiles) + "\" height=\"" + std::to_string(rows) + "\"><data encoding=\"csv\">"
                      + csv + "</data></layer></map>");
}

}  // namespace

// Compares the game's picture with tiles flipped as images, and with Tiled's rasterizer where that
// is installed. Both references are needed: the first works on any machine, and the second
// confirms that the first has the order of the flips and the anchor right.
TEST_F(TiledMaps, FlippedTilesLookAsTiledShowsThem)
{
    const unsigned tiles = 3;
    const unsigned rows = static_cast<unsigned>(std::size(flagCycle));
    // Square, wide and tall tiles. The diagonal flip swaps the sides, so a wrong anchor or a
    // mixed-up width and height stays hidden with square tiles and shows with the other two.
    for (const sf::Vector2u size : {sf::Vector2u(16, 16), sf::Vector2u(24, 12), sf::Vector2u(12, 24)}) {
        const std::string what = std::to_string(size.x) + " x " + std::to_string(size.y) + " tiles";
        SCOPED_TRACE(what);
        const sf::Image tileset = asymmetricTiles(tiles, 1, size.x, size.y);
        TmxFixture fixture = flipSampler(size.x, size.y, tiles);
        fixture.images["sampler.png"] = tileset;
        ASSERT_TRUE(load(fixture).ok);

        // Expected: each tile flipped in an image of its own and pasted, in
        // drawing order, with its bottom-left corner on the cell's (where
        // Tiled anchors a tile; it matters when the diagonal flip turns a
        // non-square tile).
        sf::Image expected;
        expected.create(1920, 1080, sf::Color::Black);
        for (unsigned row = 0; row < rows; ++row) {
            for (unsigned k = 0; k < tiles; ++k) {
                const sf::IntRect rect(static_cast<int>(k * size.x), 0, static_cast<int>(size.x),
                                       static_cast<int>(size.y));
                // Later tiles simply overwrite earlier ones where turned tiles reach into a
                // neighbouring cell. This equals drawing them one after another, since the pixels
                // of these tiles are opaque.
                const sf::Image tile = flippedTile(tileset, rect, flagCycle[row]);
                const int left = static_cast<int>(k * size.x);
                // Sets the tile's bottom edge on the bottom of its cell. A 24 x 12 tile turned to
                // 12 x 24 in row 3 starts at 4 * 12 - 24 = 24 and so also covers the cell above.
                const int top = static_cast<int>((row + 1) * size.y) - static_cast<int>(tile.getSize().y);
                for (unsigned y = 0; y < tile.getSize().y; ++y) {
                    for (unsigned x = 0; x < tile.getSize().x; ++x) {
                        // Skips rows above the picture. `setPixel` does not check its range, and a
                        // negative `top` cast to unsigned would point far outside.
                        if (top + static_cast<int>(y) >= 0)
                            expected.setPixel(static_cast<unsigned>(left) + x, static_cast<unsigned>(top) + y,
                                              tile.getPixel(x, y));
                    }
                }
            }
        }
        const sf::Image shot = screenshot();
        expectSameImage(expected, shot, what + " against flipped images");

        // Goes on to the next size and does not skip here, so that each size is at least compared
        // with the flipped images. The skip is reported once, after the loop.
        if (!haveRasterizer())
            continue;
        // Tiled's own rendering of the same file.
        const std::string command = "cd '" + maps().string()
            + "' && QT_QPA_PLATFORM=offscreen tmxrasterizer --no-smoothing map.tmx tiled.png >'"
            + (folder.root() / "raster.log").string() + "' 2>&1";
        // The command ran inside the maps folder, on the map.tmx that `load` wrote, so both
        // renderers read the same file.
        ASSERT_EQ(std::system(command.c_str()), 0) << folder.readFile("raster.log");
        sf::Image tiled;
        ASSERT_TRUE(tiled.loadFromFile((maps() / "tiled.png").string()));
        ASSERT_EQ(tiled.getSize(), sf::Vector2u(tiles * size.x, rows * size.y));
        // Tiled leaves uncovered pixels transparent; the game clears to black.
        for (unsigned y = 0; y < tiled.getSize().y; ++y) {
            for (unsigned x = 0; x < tiled.getSize().x; ++x) {
                if (tiled.getPixel(x, y).a == 0)
                    tiled.setPixel(x, y, sf::Color::Black);
            }
        }
        // The game's picture is the full field, Tiled's is as large as the map. The top left part
        // is cut out so that the sizes agree, which `expectSameImage` insists on.
        sf::Image ours;
        ours.create(tiled.getSize().x, tiled.getSize().y);
        ours.copy(shot, 0, 0,
                  sf::IntRect(0, 0, static_cast<int>(tiled.getSize().x), static_cast<int>(tiled.getSize().y)));
        expectSameImage(tiled, ours, what + " against tmxrasterizer", 1);
    }
    if (!haveRasterizer())
        GTEST_SKIP() << "tmxrasterizer (Tiled) is not installed; compared with flipped images only";
}

// Compares the whole arena with Tiled's rendering, first as shipped and then with flipped tiles.
// The game's picture leaves out the players, and the rasterizer is told to hide the layer that
// holds the objects.
TEST_F(TiledMaps, ArenaLooksAsTiledShowsIt)
{
    if (!haveRasterizer())
        GTEST_SKIP() << "tmxrasterizer (Tiled) is not installed";
    // Tile layers only: Tiled would draw the objects as outlines.
    for (std::size_t v = 0; v < 2; ++v) {
        TmxFixture fixture = v == 0 ? TmxFixture::fromFile(shippedMap) : flippedArena();
        ASSERT_TRUE(load(fixture).ok);
        const sf::Image ours = screenshot(false);
        const std::string command = "cd '" + maps().string()
            + "' && QT_QPA_PLATFORM=offscreen tmxrasterizer --no-smoothing --hide-layer Objects "
              "map.tmx tiled.png >'"
            + (folder.root() / "raster.log").string() + "' 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << folder.readFile("raster.log");
        sf::Image tiled;
        ASSERT_TRUE(tiled.loadFromFile((maps() / "tiled.png").string()));
        // The map is 34 rows of 32 pixels, 8 more than the field shows.
        ASSERT_EQ(tiled.getSize(), sf::Vector2u(1920, 1088));
        sf::Image shown;
        shown.create(1920, 1080);
        // Reads the first 1080 of the 1088 rows; the last 8 pixel rows lie below the visible field
        // and have no counterpart in the game's picture.
        for (unsigned y = 0; y < 1080; ++y) {
            for (unsigned x = 0; x < 1920; ++x) {
                // Tiled leaves uncovered pixels transparent; the game clears to black.
                const sf::Color t = tiled.getPixel(x, y);
                // Blends the channel onto black, and the added 127 rounds to the nearest value.
                // For channel 200 at alpha 128 this is (25600 + 127) / 255 = 100. At alpha 255 the
                // channel comes out unchanged, and at alpha 0 it becomes 0.
                const auto onBlack = [&t](sf::Uint8 c) { return static_cast<sf::Uint8>((c * t.a + 127) / 255); };
                shown.setPixel(x, y, sf::Color(onBlack(t.r), onBlack(t.g), onBlack(t.b)));
            }
        }
        expectSameImage(shown, ours,
                        v == 0 ? "shipped map against tmxrasterizer" : "flipped arena against tmxrasterizer", 1);
    }
}

// --- Refused maps -----------------------------------------------------------------------------

namespace {

// A change that makes the shipped map unacceptable, with the exact error text it must cause.
// `moreErrors` has a default, so the many cases with a single error can leave it out.
struct Refusal {
    std::string name;
    std::function<void(TmxFixture&)> rewrite;
    std::string error;                         // the first ERROR line
    std::vector<std::string> moreErrors = {};  // and every later one
};

// Raw layer data for `count` cells of four bytes each. The tests that use it are about the length
// or the compression name, so the value of the cells plays no part.
std::string gidBytes(std::size_t count)
{
    return std::string(count * 4, '\x01');
}

}  // namespace

// Breaks the shipped map in one way at a time and checks the complete list of error lines and that
// no object was created. The messages are compared word for word, so rewording one in the loader
// means changing it here too.
TEST_F(TiledMaps, RefusedMapsSayWhatToChange)
{
    const std::string map = "../assets/Maps/map.tmx";
    const std::string prefix = "[ERROR][AssetManager]Invalid map " + map + ": ";
    const std::string tsx = "../assets/Maps/tilesets/arena.tsx";
    // Start of the messages about the content of a .tsx that could be read. A .tsx that could not
    // be read is reported with other words, so those cases spell out their text from `prefix`.
    const std::string inTsx = prefix + "tileset #1 (firstgid 1): tileset file \"" + tsx + "\"";
    const std::string layer = prefix + "layer \"Background\": ";
    // Template instances take their name from the template, so they go by number.
    const std::string object = prefix + "object #1 in object group \"Objects\": ";
    const auto inFile = [](TmxFixture& f) { f.moveTilesetToFile(0, "tilesets/arena.tsx"); };
    // Both pipes are made outside the Maps folder, since `load` empties that folder before each
    // case and would delete them. The image is therefore reached from the map as "../pipe.png".
    const std::string fifo = (folder.root() / "pipe.tsx").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((folder.assets() / "pipe.png").c_str(), 0600), 0);
    const auto brokenTsx = [inFile](const std::string& text) {
        return [inFile, text](TmxFixture& f) {
            inFile(f);
            f.textFiles["tilesets/arena.tsx"] = text;
        };
    };
    // Replaces the data of the first layer. The layer has 60 x 34 = 2040 cells, so 8160 bytes are
    // expected, and one gid less gives 8156. Offsets in messages count the white space as well: in
    // the bad base64 text, a newline, three spaces and four letters come before the "*", which
    // puts it at offset 8.
    const auto background = [](const std::string& encoding, const std::string& compression, const std::string& text) {
        return [=](TmxFixture& f) { f.setRawLayerData(0, encoding, compression, text); };
    };
    // Has the fixture write its templates, then replaces the text of one of them. The expected
    // messages name object #1, so the first object of the group must be the one that uses
    // Player.tx.
    const auto withTemplate = [](const std::string& text) {
        return [text](TmxFixture& f) {
            f.useTemplates("templates");
            f.textFiles["templates/Player.tx"] = text;
        };
    };
    // Each entry holds the name, the change, the first error and, where there are more, the others
    // in the order they are logged. The lambdas copy what they capture, because they are called
    // later, in the loop below the table.
    const std::vector<Refusal> refusals = {
        {"infinite map", [](TmxFixture& f) { f.map().set("infinite", "1"); },
         prefix + "map: infinite maps are not supported (in Tiled: Map > Map Properties, untick \"Infinite\")"},
        {"isometric map", [](TmxFixture& f) { f.map().set("orientation", "isometric"); },
         prefix
             + "map: orientation \"isometric\" is not supported; only orthogonal maps are read (in Tiled: Map > "
               "Map Properties, set Orientation to Orthogonal)"},
        {"staggered map", [](TmxFixture& f) { f.map().set("orientation", "staggered"); },
         prefix
             + "map: orientation \"staggered\" is not supported; only orthogonal maps are read (in Tiled: Map > "
               "Map Properties, set Orientation to Orthogonal)"},
        {"hexagonal map", [](TmxFixture& f) { f.map().set("orientation", "hexagonal"); },
         prefix
             + "map: orientation \"hexagonal\" is not supported; only orthogonal maps are read (in Tiled: Map > "
               "Map Properties, set Orientation to Orthogonal)"},
        {"missing .tsx",
         [inFile](TmxFixture& f) {
             inFile(f);
             // Taken out after the move, so the map still names the file but the fixture does not
             // write it.
             f.textFiles.erase("tilesets/arena.tsx");
         },
         prefix + "tileset #1 (firstgid 1): the tileset file \"" + tsx
             + "\" could not be read (No such file or directory)"},
        // Special files are refused unopened: /dev/zero would never end, a
        // FIFO nobody writes would block start-up for ever.
        {".tsx is a device",
         [inFile](TmxFixture& f) {
             inFile(f);
             f.map().childrenNamed("tileset").at(0)->set("source", "/dev/zero");
         },
         prefix
             + "tileset #1 (firstgid 1): the tileset file \"/dev/zero\" could not be read (it is a device, not a "
               "regular file)"},
        {".tsx is a FIFO",
         [inFile, fifo](TmxFixture& f) {
             inFile(f);
             f.map().childrenNamed("tileset").at(0)->set("source", fifo);
         },
         prefix + "tileset #1 (firstgid 1): the tileset file \"" + fifo
             + "\" could not be read (it is a FIFO, not a regular file)"},
        {"image is a FIFO",
         [](TmxFixture& f) {
             // The map itself is in order here and the image is what cannot be read. The texture
             // loader therefore reports the error, and the message does not start with the
             // "Invalid map" prefix.
             f.map().childrenNamed("tileset").at(0)->childrenNamed("image").at(0)->set("source", "../pipe.png");
         },
         "[ERROR][AssetManager]Couldn't load texture at: ../assets/Maps/../pipe.png",
         {"[ERROR][AssetManager]image \"../assets/Maps/../pipe.png\" is not read: it is a FIFO, not a regular file"}},
        {"template is a device",
         [](TmxFixture& f) {
             f.useTemplates("templates");
             f.map().childrenNamed("objectgroup").at(0)->childrenNamed("object").at(0)->set("template", "/dev/zero");
         },
         object + "the template file \"/dev/zero\" could not be read (it is a device, not a regular file)"},
        {"malformed .tsx", brokenTsx("<?xml version=\"1.0\"?>\n<tileset name=\"arena_tiles\" tilewidth=\"32\"\n"),
         inTsx + ": malformed XML at line 3, byte 65: expected >"},
        {".tsx without a tileset", brokenTsx("<?xml version=\"1.0\"?>\n<map/>\n"), inTsx + ": no \"tileset\" element"},
        {".tsx without an image",
         brokenTsx("<?xml version=\"1.0\"?>\n<tileset name=\"arena_tiles\" tilewidth=\"32\" tileheight=\"32\"/>\n"),
         inTsx + ": missing required element \"image\""},
        {".tsx without a tile size",
         brokenTsx("<?xml version=\"1.0\"?>\n<tileset name=\"arena_tiles\"><image source=\"../arena_tiles.png\"/>"
                   "</tileset>\n"),
         inTsx + ": missing required attribute \"tilewidth\""},
        {".tsx naming a missing image",
         brokenTsx("<?xml version=\"1.0\"?>\n<tileset name=\"arena_tiles\" tilewidth=\"32\" tileheight=\"32\">"
                   "<image source=\"gone.png\"/></tileset>\n"),
         "[ERROR][AssetManager]Couldn't load texture at: ../assets/Maps/tilesets/gone.png",
         {"[ERROR][AssetManager]cannot open image \"../assets/Maps/tilesets/gone.png\" (No such file or directory)",
          prefix + "the tileset file \"" + tsx
              + "\" names the image \"../assets/Maps/tilesets/gone.png\", which "
                "cannot be loaded (in Tiled: open the tileset and set its image again)"}},
        {"bad base64", background("base64", "", "\n   AAAA*AAA\n  "),
         layer + "tile data is not valid base64 (bad character at offset 8 of the data text)"},
        {"base64 cut short", background("base64", "", "\n   AAAAAA\n  "),
         layer + "tile data decodes to 4 bytes, expected 8160 (60 x 34 tiles of 4 bytes)"},
        {"too few gids", background("base64", "", base64Encode(gidBytes(60 * 34 - 1))),
         layer + "tile data decodes to 8156 bytes, expected 8160 (60 x 34 tiles of 4 bytes)"},
        {"too many gids", background("base64", "", base64Encode(gidBytes(60 * 34 + 1))),
         layer + "tile data decodes to 8164 bytes, expected 8160 (60 x 34 tiles of 4 bytes)"},
        {"broken zlib", background("base64", "zlib", base64Encode("this is not a zlib stream")),
         layer + "zlib tile data could not be decompressed (incorrect header check)"},
        {"broken gzip", background("base64", "gzip", base64Encode("this is not a gzip member")),
         layer + "gzip tile data could not be decompressed (incorrect header check)"},
        {"broken zstd", background("base64", "zstd", base64Encode("this is not a zstd frame")),
         layer + "zstd tile data could not be decompressed (Unknown frame descriptor)"},
        {"zlib of too few gids",
         background("base64", "zlib",
                    encodeTileData(std::vector<std::uint32_t>(60 * 34 - 1, 1), TileFormat::Base64Zlib)),
         layer + "tile data decodes to 8156 bytes, expected 8160 (60 x 34 tiles of 4 bytes)"},
        {"zstd of too many gids",
         background("base64", "zstd",
                    encodeTileData(std::vector<std::uint32_t>(60 * 34 + 1, 1), TileFormat::Base64Zstd)),
         layer + "zstd tile data decompresses to more than 8160 bytes"},
        {"unknown compression", background("base64", "lz4", base64Encode(gidBytes(60 * 34))),
         layer + "tile data compression \"lz4\" is not supported; only zlib, gzip and zstd are read"},
        {"unknown encoding", background("hex", "", "00"),
         layer
             + "tile data encoding \"hex\" is not supported; only CSV or base64 tile data is read (in Tiled: Map > "
               "Map Properties > Tile Layer Format)"},
        {"too few CSV gids", background("csv", "", "1,2,3"),
         layer + "tile data has 3 numbers, expected 2040 (60 x 34)"},
        {"missing template",
         [](TmxFixture& f) {
             f.useTemplates("templates");
             // Just the reference is changed. The template files are still written, so the failure
             // comes from this one name.
             f.map()
                 .childrenNamed("objectgroup")
                 .at(0)
                 ->childrenNamed("object")
                 .at(0)
                 ->set("template", "templates/gone.tx");
         },
         object
             + "the template file \"../assets/Maps/templates/gone.tx\" could not be read (No such file or directory)"},
        {"malformed template", withTemplate("<?xml version=\"1.0\"?>\n<template><object name=\"Player\"\n"),
         object + "template file \"../assets/Maps/templates/Player.tx\": malformed XML at line 3, byte 54: expected >"},
        {"template without an object", withTemplate("<?xml version=\"1.0\"?>\n<template/>\n"),
         object + "template file \"../assets/Maps/templates/Player.tx\": missing required element \"object\""},
        {"template with a missing tileset",
         withTemplate("<?xml version=\"1.0\"?>\n<template><tileset firstgid=\"1\" source=\"../tilesets/gone.tsx\"/>"
                      "<object name=\"Player\" type=\"Player\" gid=\"3\" width=\"32\" height=\"32\"/></template>\n"),
         object
             + "its template's tileset: the tileset file \"../assets/Maps/tilesets/gone.tsx\" could not be read (No "
               "such file or directory)"},
        {"template with a tileset the map lacks",
         [withTemplate](TmxFixture& f) {
             // `withTemplate` returns a function, which is called at once with this fixture. The
             // second file is then added beside the template, because the template names its
             // tileset relative to itself.
             withTemplate("<?xml version=\"1.0\"?>\n<template><tileset firstgid=\"1\" source=\"props.tsx\"/>"
                          "<object name=\"Player\" type=\"Player\" gid=\"1\" width=\"32\" height=\"32\"/>"
                          "</template>\n")(f);
             // This tileset is well formed and can be read, so the one thing wrong is that the map
             // does not list it.
             f.textFiles["templates/props.tsx"]
                 = "<?xml version=\"1.0\"?>\n<tileset name=\"props\" tilewidth=\"32\" tileheight=\"32\">"
                   "<image source=\"props.png\"/></tileset>\n";
         },
         object
             + "its template uses the tileset \"templates/props.tsx\", which the map does not list (in Tiled: add "
               "that tileset to the map)"},
    };
    // Parsed once and copied for each case, so a change made for one refusal does not reach the
    // next.
    const TmxFixture shipped = TmxFixture::fromFile(shippedMap);
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        TmxFixture fixture = shipped;
        refusal.rewrite(fixture);
        const Loaded loaded = load(fixture);
        EXPECT_FALSE(loaded.ok);
        // Picks out the error lines alone, so what else the load may log does not matter. The
        // comparison below covers number and order, which means an additional error line fails the
        // case too.
        std::vector<std::string> errors;
        for (const std::string& line : loaded.log) {
            if (line.rfind("[ERROR]", 0) == 0)
                errors.push_back(line);
        }
        std::vector<std::string> expected = {refusal.error};
        expected.insert(expected.end(), refusal.moreErrors.begin(), refusal.moreErrors.end());
        EXPECT_EQ(errors, expected);
        // Refused before anything is built.
        EXPECT_TRUE(objects.objects.empty());
    }
}

// --- What else Tiled draws ----------------------------------------------------------------------

namespace {

// Builds an XML element in one expression, so that nested elements can be written in the shape
// they have in the file. The parts are taken by value and moved in.
TmxFixture::Element element(const std::string& name, std::vector<std::pair<std::string, std::string>> attributes,
                            std::vector<TmxFixture::Element> children = {})
{
    TmxFixture::Element e;
    e.name = name;
    e.attributes = std::move(attributes);
    e.children = std::move(children);
    return e;
}

// Index of the first child of the map named name (and, if given, with that "name").
std::size_t childIndex(TmxFixture::Element& map, const std::string& name, const std::string& layerName = "")
{
    // Looks at direct children only, so a layer inside a group is not found. It throws when
    // nothing fits, and no caller can insert at a wrong place by mistake. An index is out of date
    // as soon as something is inserted before it.
    for (std::size_t i = 0; i < map.children.size(); ++i) {
        const TmxFixture::Element& child = map.children[i];
        if (child.name == name
            && (layerName.empty() || (child.attribute("name") && *child.attribute("name") == layerName)))
            return i;
    }
    throw std::runtime_error("no " + name + " " + layerName);
}

// Adds a tileset in front of the first layer, where tilesets belong in a map file. The picture
// must already be in `f.images`, otherwise `at` throws. `firstGid` must lie beyond the gids in
// use: the arena has 40 tiles, so the next set starts at 41, and after four tiles the one
// following it at 45. Inserting can invalidate references to other children of the map.
void addTileset(TmxFixture& f, const std::string& name, const std::string& image, sf::Vector2u tile, unsigned count,
                unsigned columns, int firstGid, std::vector<TmxFixture::Element> children = {})
{
    const sf::Image& picture = f.images.at(image);
    std::vector<TmxFixture::Element> content = std::move(children);
    content.insert(content.begin(),
                   element("image",
                           {{"source", image},
                            {"width", std::to_string(picture.getSize().x)},
                            {"height", std::to_string(picture.getSize().y)}}));
    TmxFixture::Element& map = f.map();
    map.children.insert(map.children.begin() + static_cast<std::ptrdiff_t>(childIndex(map, "layer")),
                        element("tileset",
                                {{"firstgid", std::to_string(firstGid)},
                                 {"name", name},
                                 {"tilewidth", std::to_string(tile.x)},
                                 {"tileheight", std::to_string(tile.y)},
                                 {"tilecount", std::to_string(count)},
                                 {"columns", std::to_string(columns)}},
                                std::move(content)));
}

// Index of a cell in the shipped map's layers, which are 60 cells wide. Column 5 of row 5 is cell
// 305. The column must be below 60, or the index falls into the next row.
std::size_t at(std::size_t column, std::size_t row)
{
    return row * 60 + column;
}

// Describes an object that shows a tile. Tiled places such an object by its bottom left corner, so
// one at y = 400 with height 32 covers 368 to 400. Flags go into the gid as in a layer: 42 with
// the horizontal flip is written as 2147483690.
TmxFixture::Element tileObject(int id, std::uint32_t gid, float x, float y, float width, float height,
                               std::vector<std::pair<std::string, std::string>> more = {})
{
    // Six significant digits are plenty for the whole numbers used here, and "%g" writes them
    // without trailing zeros, as Tiled does.
    const auto text = [](float v) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(v));
        return std::string(buffer);
    };
    std::vector<std::pair<std::string, std::string>> attributes = {
        {"id", std::to_string(id)}, {"gid", std::to_string(gid)}, {"x", text(x)}, {"y", text(y)},
        {"width", text(width)},     {"height", text(height)}};
    attributes.insert(attributes.end(), more.begin(), more.end());
    return element("object", std::move(attributes));
}

// Paints the magenta key into every third pixel row of a copy of the tiles.
sf::Image keyed(const sf::Image& tiles)
{
    // Within the chosen rows, blocks of four pixels alternate. In row 0 the blocks at x = 0 to 3,
    // 8 to 11 and so on are painted, in row 3 the ones between them. The holes are spread over
    // each tile, and the untouched rows still show that the tile is the right one.
    sf::Image image = tiles;
    for (unsigned y = 0; y < image.getSize().y; y += 3) {
        for (unsigned x = 0; x < image.getSize().x; ++x) {
            if ((x / 4 + y) % 2 == 0)
                image.setPixel(x, y, sf::Color(255, 0, 255));
        }
    }
    return image;
}

// A group of things Tiled can draw, together with the times to compare at.
struct Feature {
    std::string name;
    std::function<void(TmxFixture&)> rewrite;
    // Times are counted from the start and must not go down. The test turns them into steps from
    // one to the next, and a smaller value would ask for a negative step.
    std::vector<int> advances = {0};  // milliseconds of animation to compare at
    // How far a channel may be off. Qt keeps a tinted tile as 8-bit
    // premultiplied pixels before the layer's opacity scales them again, so
    // stacked tints and opacities round up to two steps from OpenGL's one
    // rounding of the product.
    int tolerance = 2;
};

}  // namespace

// Sends each feature map through Tiled, loads the result in the game and compares the picture with
// tmxrasterizer's picture of the same file. Both programs read out.tmx, so a difference comes from
// reading or drawing and not from the input.
TEST_F(TiledMaps, FeaturesLookAsTiledShowsThem)
{
    if (!haveTiled() || !haveRasterizer())
        GTEST_SKIP() << "the Tiled editor or tmxrasterizer is not installed";
    const sf::Image arena = arenaTiles();
    constexpr std::uint32_t flipH = 0x80000000u;
    constexpr std::uint32_t flipV = 0x40000000u;
    constexpr std::uint32_t flipD = 0x20000000u;

    const auto transparent = [&](TmxFixture& f) {
        f.images["keyed_tiles.png"] = keyed(arena);
        TmxFixture::Element& image = *f.map().childrenNamed("tileset").at(0)->childrenNamed("image").at(0);
        image.set("source", "keyed_tiles.png");
        image.set("trans", "ff00ff");
    };
    // Puts tiles of 32 x 64 and 16 x 16 into a grid of 32 x 32. Gids 41 to 44 are the tall ones,
    // 45 to 48 the small ones. A tall tile in row 5 stands on the cell's bottom at 192 and reaches
    // up to 128; the tile offset then moves it by (3, -5).
    const auto sizes = [&](TmxFixture& f) {
        f.images["tall.png"] = asymmetricTiles(4, 1, 32, 64);
        f.images["small.png"] = asymmetricTiles(4, 1, 16, 16);
        addTileset(f, "tall", "tall.png", {32, 64}, 4, 4, 41, {element("tileoffset", {{"x", "3"}, {"y", "-5"}})});
        addTileset(f, "small", "small.png", {16, 16}, 4, 4, 45);
        std::vector<std::uint32_t> gids = f.layerGids(1);
        const std::pair<std::size_t, std::uint32_t> placed[] = {
            {at(5, 5), 41},  {at(6, 5), 42 | flipH},          {at(7, 6), 43 | flipD}, {at(8, 6), 44 | flipV},
            {at(10, 8), 45}, {at(11, 8), 46 | flipD | flipH}, {at(12, 9), 47},        {at(6, 4), 48},
        };
        // Replaces whatever the wall layer has in these cells; the rest of the layer stays as
        // shipped.
        for (const auto& [cell, gid] : placed)
            gids[cell] = gid;
        f.setLayerGids(1, gids);
    };
    // Sets the look of the layers directly and through a group. Offsets add up, opacities and
    // tints multiply: group and Background together move the floor by (5, 2) and tint it with
    // about (80, 160, 255), since the group's colour is written with alpha first.
    const auto attributes = [&](TmxFixture& f) {
        TmxFixture::Element& map = f.map();
        TmxFixture::Element& foreground = map.children[childIndex(map, "layer", "Foreground")];
        foreground.set("opacity", "0.6");
        foreground.set("offsetx", "7");
        foreground.set("offsety", "3");
        // Tinted only where the tiles are opaque: on partly transparent
        // pixels Qt's multiply also adds the tint times the missing
        // coverage, which the game does not copy.
        // Background inside a group whose look combines with its own.
        const std::size_t background = childIndex(map, "layer", "Background");
        TmxFixture::Element group = element(
            "group",
            {{"id", "50"}, {"name", "Floor"}, {"offsetx", "5"}, {"opacity", "0.8"}, {"tintcolor", "#ffa0a0ff"}});
        // The layer is copied into the group before the group takes its place at the same index,
        // so the floor is still drawn beneath the walls.
        group.children.push_back(map.children[background]);
        group.children.back().set("offsety", "2");
        group.children.back().set("tintcolor", "#80ffff");
        map.children[background] = std::move(group);
        // A hidden layer on top, and a shown one in a hidden group.
        f.addTileLayer(
            map, childIndex(map, "objectgroup"),
            element("layer",
                    {{"id", "51"}, {"name", "Foreground"}, {"width", "60"}, {"height", "34"}, {"visible", "0"}}),
            std::vector<std::uint32_t>(60 * 34, 9));
        // Both additional layers are filled with one tile over the whole map. If either were drawn
        // by mistake, it would cover the arena, so the comparison could not miss it.
        map.children.insert(map.children.begin() + static_cast<std::ptrdiff_t>(childIndex(map, "objectgroup")),
                            element("group", {{"id", "52"}, {"name", "Hidden"}, {"visible", "0"}}));
        // Looked up again after the insertion above, which may have moved the children in memory.
        TmxFixture::Element& hidden = map.children[childIndex(map, "group", "Hidden")];
        f.addTileLayer(hidden, 0,
                       element("layer", {{"id", "53"}, {"name", "Foreground"}, {"width", "60"}, {"height", "34"}}),
                       std::vector<std::uint32_t>(60 * 34, 10));
    };
    // Covers overlap, flips, stretching, quarter turns, a hidden object and one with a type.
    // Objects 100 and 101 overlap and are listed against their y order, so the picture shows
    // whether they were sorted: 101 at y = 290 has to be drawn before 100 at y = 300.
    const auto tileObjects = [&](TmxFixture& f) {
        f.images["props.png"] = asymmetricTiles(4, 1, 32, 32);
        addTileset(f, "props", "props.png", {32, 32}, 4, 4, 41, {element("tileoffset", {{"x", "2"}, {"y", "1"}})});
        TmxFixture::Element& map = f.map();
        // Out of y order: Tiled's default draw order sorts them.
        TmxFixture::Element props = element("objectgroup", {{"id", "60"}, {"name", "Props"}});
        props.children = {
            tileObject(100, 41, 200, 300, 32, 32),
            tileObject(101, 42 | flipH, 210, 290, 32, 32),
            tileObject(102, 43 | flipD, 300, 300, 32, 32),
            tileObject(103, 44 | flipV | flipD, 400, 300, 64, 96),
            tileObject(104, 41, 500, 300, 64, 32, {{"rotation", "90"}}),
            tileObject(105, 42, 600, 300, 32, 32, {{"rotation", "180"}}),
            tileObject(106, 43 | flipH, 700, 300, 32, 64, {{"rotation", "270"}}),
            tileObject(107, 44, 800, 300, 32, 32, {{"visible", "0"}}),
            tileObject(108, 41, 900, 400, 96, 32, {{"type", "Blocker"}, {"name", "Crate"}}),
            tileObject(109, 5, 150, 500, 32, 32),
        };
        map.children.push_back(std::move(props));
        // This group is drawn in index order, so 111 covers 110 although its y is smaller, the
        // opposite of what sorting by y would give. The group's opacity and offset have to reach
        // its objects.
        TmxFixture::Element faded = element("objectgroup",
                                            {{"id", "61"},
                                             {"name", "Faded"},
                                             {"draworder", "index"},
                                             {"opacity", "0.5"},
                                             {"offsetx", "11"},
                                             {"offsety", "6"}});
        faded.children = {tileObject(110, 42, 1000, 600, 64, 64), tileObject(111, 43, 1010, 590, 64, 64)};
        // Between the tile layers: over the floor, under the walls.
        map.children.insert(map.children.begin() + static_cast<std::ptrdiff_t>(childIndex(map, "layer", "Foreground")),
                            std::move(faded));
    };
    const auto imagesAndAnimations = [&](TmxFixture& f) {
        TmxFixture::Element& map = f.map();
        map.set("backgroundcolor", "#305070");
        // Holes in the floor show the background colour.
        std::vector<std::uint32_t> floor = f.layerGids(0);
        // Clears rows 10 to 15 of columns 20 to 29, sixty cells in all. The three animated and
        // plain pictures placed further down lie inside this hole, so their surroundings show the
        // background colour.
        for (std::size_t row = 10; row < 16; ++row)
            for (std::size_t column = 20; column < 30; ++column)
                floor[at(column, row)] = 0;
        f.setLayerGids(0, floor);
        // Tile 0 of the arena plays three frames.
        TmxFixture::Element& arenaSet = *map.childrenNamed("tileset").at(0);
        // The animation belongs to local tile 0, which is gid 1, and its frames last 100 + 200 +
        // 150 = 450 ms. Frame ids are local too, so the first one shows gid 4.
        arenaSet.children.push_back(element("tile", {{"id", "0"}},
                                            {element("animation", {},
                                                     {element("frame", {{"tileid", "3"}, {"duration", "100"}}),
                                                      element("frame", {{"tileid", "5"}, {"duration", "200"}}),
                                                      element("frame", {{"tileid", "7"}, {"duration", "150"}})})}));
        // An image collection with tiles of two sizes, the first animated
        // through the second, which is then stretched to the first's size
        // (twice: at other ratios Qt and OpenGL pick other source pixels).
        f.images["big.png"] = asymmetricTiles(1, 1, 40, 56);
        f.images["narrow.png"] = asymmetricTiles(1, 1, 20, 28);
        map.children.insert(
            map.children.begin() + static_cast<std::ptrdiff_t>(childIndex(map, "layer")),
            element("tileset",
                    {{"firstgid", "41"},
                     {"name", "pictures"},
                     {"tilewidth", "48"},
                     {"tileheight", "40"},
                     {"tilecount", "2"},
                     {"columns", "0"}},
                    {element("grid", {{"orientation", "orthogonal"}, {"width", "1"}, {"height", "1"}}),
                     element("tile", {{"id", "0"}},
                             {element("image", {{"width", "40"}, {"height", "56"}, {"source", "big.png"}}),
                              element("animation", {},
                                      {element("frame", {{"tileid", "0"}, {"duration", "300"}}),
                                       element("frame", {{"tileid", "1"}, {"duration", "300"}})})}),
                     element("tile", {{"id", "1"}},
                             {element("image", {{"width", "20"}, {"height", "28"}, {"source", "narrow.png"}})})}));
        std::vector<std::uint32_t> walls = f.layerGids(1);
        // Gid 41 is the large animated picture, 42 the small one. Besides its use as a frame, the
        // small one is also placed on its own, plain and flipped, where it must keep its own size.
        walls[at(22, 12)] = 41;
        walls[at(25, 12)] = 42;
        walls[at(27, 14)] = 42 | flipH;
        f.setLayerGids(1, walls);
        // A picture between floor and walls, offset and faded.
        f.images["poster.png"] = asymmetricTiles(2, 2, 40, 30);
        // The poster covers x from 612 to 692 and y from 330 to 390. The hole in the floor begins
        // at x = 640, so the faded picture is blended partly with floor tiles and partly with the
        // background colour.
        map.children.insert(
            map.children.begin() + static_cast<std::ptrdiff_t>(childIndex(map, "layer", "Foreground")),
            element("imagelayer",
                    {{"id", "70"}, {"name", "Poster"}, {"offsetx", "612"}, {"offsety", "330"}, {"opacity", "0.7"}},
                    {element("image", {{"source", "poster.png"}, {"width", "80"}, {"height", "60"}})}));
        TmxFixture::Element props = element("objectgroup", {{"id", "71"}, {"name", "Props"}});
        props.children = {tileObject(100, 42, 1200, 500, 40, 56), tileObject(101, 1, 1300, 500, 32, 32)};
        map.children.push_back(std::move(props));
    };
    const std::vector<Feature> features = {
        {"transparent colour", transparent},
        {"tiles larger and smaller than the grid, tile offset", sizes},
        {"layer visibility, opacity, tint and offsets, also through groups", attributes},
        {"tile objects", tileObjects},
        {"image layer, image collection, animations, background colour",
         imagesAndAnimations,
         {0, 250, 420, 1000, 1234}},
    };
    for (const Feature& feature : features) {
        SCOPED_TRACE(feature.name);
        TmxFixture fixture = TmxFixture::fromFile(shippedMap);
        feature.rewrite(fixture);
        clearMaps();
        fixture.writeTo(maps(), "in.tmx");
        resaveWithTiled("", "in.tmx", "out.tmx");
        const Loaded loaded = loadFile("out.tmx");
        ASSERT_TRUE(loaded.ok) << (loaded.log.empty() ? "" : loaded.log.back());
        // The colour is taken from the re-saved map through the parser, and is black if the map
        // sets none. It is needed because the rasterizer's picture is put onto this colour by hand
        // below.
        const TmxColor background = [&] {
            std::string text;
            folder.readFile("assets/Maps/out.tmx").swap(text);
            TmxMap model = parseTmx(text.c_str(), maps().string(), tmxReadFile);
            return model.backgroundColor.value_or(TmxColor{0, 0, 0, 255});
        }();
        int advanced = 0;
        // At these times the floor animation of 450 ms shows tiles 3, 5, 7, 5 and 7, since 1000
        // leaves 100 and 1234 leaves 334. The picture animation of 600 ms shows its first frame at
        // 0, 250 and 1234 ms and its second at 420 and 1000. Both are thus seen in each frame and
        // after starting over.
        for (const int advance : feature.advances) {
            const std::string what = feature.name + " at " + std::to_string(advance) + " ms";
            for (const auto& object : objects.objects) {
                // The game's layers keep their time from one comparison to the next, so they are
                // advanced by the difference: 250, 170, 580 and 234 ms. The rasterizer starts from
                // zero on each run and gets the whole time.
                if (auto layer = object->getComponent<LayerComponent>())
                    layer->advance(static_cast<float>(advance - advanced));
            }
            advanced = advance;
            const sf::Image ours = screenshot(false);
            const std::string command = "cd '" + maps().string()
                + "' && QT_QPA_PLATFORM=offscreen tmxrasterizer --no-smoothing --hide-layer Objects"
                  " --advance-animations "
                + std::to_string(advance) + " out.tmx tiled.png >'" + (folder.root() / "raster.log").string()
                + "' 2>&1";
            ASSERT_EQ(std::system(command.c_str()), 0) << folder.readFile("raster.log");
            sf::Image tiled;
            ASSERT_TRUE(tiled.loadFromFile((maps() / "tiled.png").string()));
            // At least the size of the field is enough, because just the top left 1920 x 1080
            // pixels are compared. The checks keep `getPixel` below within the image.
            ASSERT_GE(tiled.getSize().x, 1920u);
            ASSERT_GE(tiled.getSize().y, 1080u);
            // Tiled leaves uncovered pixels transparent; the game shows the
            // background colour there.
            sf::Image shown;
            shown.create(1920, 1080);
            for (unsigned y = 0; y < 1080; ++y) {
                for (unsigned x = 0; x < 1920; ++x) {
                    const sf::Color t = tiled.getPixel(x, y);
                    // Blends a channel over the background, rounded to the nearest value. Channel
                    // 200 at alpha 128 over 80 gives (25600 + 10160 + 127) / 255 = 140. At alpha 0
                    // the background comes out unchanged.
                    const auto over = [&t](sf::Uint8 c, sf::Uint8 under) {
                        return static_cast<sf::Uint8>((c * t.a + under * (255 - t.a) + 127) / 255);
                    };
                    shown.setPixel(
                        x, y, sf::Color(over(t.r, background.r), over(t.g, background.g), over(t.b, background.b)));
                }
            }
            expectSameImage(shown, ours, what + " against tmxrasterizer", feature.tolerance);
        }
    }
}

// Checks two things a picture cannot show: that a tile object with a type still becomes the game
// object of that type, and where the tiles of an object group are put in the draw order. It needs
// neither Tiled nor the rasterizer.
TEST_F(TiledMaps, TileObjectsKeepTheirMeaningAndSitAboveTheLayerBeforeThem)
{
    TmxFixture fixture = TmxFixture::fromFile(shippedMap);
    fixture.images["props.png"] = asymmetricTiles(4, 1, 32, 32);
    addTileset(fixture, "props", "props.png", {32, 32}, 4, 4, 41);
    TmxFixture::Element& map = fixture.map();
    TmxFixture::Element under = element("objectgroup", {{"id", "60"}, {"name", "Under"}, {"offsetx", "4"}});
    under.children = {tileObject(100, 41, 900, 400, 96, 32, {{"type", "Blocker"}, {"name", "Crate"}})};
    map.children.insert(map.children.begin() + static_cast<std::ptrdiff_t>(childIndex(map, "layer", "Foreground")),
                        std::move(under));
    TmxFixture::Element over = element("objectgroup", {{"id", "61"}, {"name", "Over"}});
    over.children = {tileObject(102, 43, 300, 300, 32, 32)};
    map.children.push_back(std::move(over));
    const Loaded loaded = load(fixture);
    ASSERT_TRUE(loaded.ok) << (loaded.log.empty() ? "" : loaded.log.back());

    // The crate is a wall where Tiled shows it: from (x, y - height), moved
    // by its layer's offset.
    bool crate = false;
    for (const auto& object : objects.objects) {
        // Searches by type and place. The built object is called "Blocker" after its type, not
        // "Crate". The position is (900 + 4, 400 - 32) = (904, 368), and the exact comparison
        // works because floats hold these whole numbers without rounding.
        if (object->name == "Blocker" && object->getPosition() == sf::Vector2f(904.f, 368.f)) {
            const auto box = object->getComponent<BoxCollisionComponent>();
            ASSERT_TRUE(box);
            EXPECT_EQ(box->size(), sf::Vector2f(96.f, 32.f));
            crate = true;
        }
    }
    // Without this check the test would pass even if no such object existed, because the checks on
    // the box run only when one is found.
    EXPECT_TRUE(crate);
    // Background at 0 with the crate's group right after it, Foreground at
    // 3 groups + index 1 + 1 background layer = 5 with the last group right
    // after it.
    std::vector<std::string> order;
    // Collects the tile layers alone, in the order they are drawn; other components in the list
    // are passed over. The number of tiles tells the entries apart, because an object group's
    // tiles carry the name of the tile layer before them: 2040 is the full floor of 60 x 34 cells,
    // and 1 is the single tile object.
    for (const auto& component : RenderManager::instance()->renderComponents) {
        if (auto layer = std::dynamic_pointer_cast<LayerComponent>(component))
            order.push_back(std::to_string(layer->layer) + " " + component->gameObject->name + " "
                            + std::to_string(layer->tiles.size()));
    }
    EXPECT_EQ(order,
              (std::vector<std::string>{"0 Background 2040", "0 Background 1", "5 Foreground 125", "5 Foreground 1"}));
}
