// Start-up with one broken file among the shipped assets: pictures and music
// that cannot be used leave the game running with a warning; a map or
// tileset image that cannot be used stops it with an error naming the file.

#include "assets/AssetManager.hpp"

#include "objects/GameObject.hpp"
#include "objects/GameObjectManager.hpp"
#include "support/Registries.hpp"
#include "support/StartUp.hpp"
#include "support/TempDir.hpp"
#include "ui/Texture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Link targets are built from this path. A relative one would be resolved from each link's own
// folder, so it has to be absolute.
const fs::path shippedAssets = KORVATH_GAME_DIR "/assets";

// A file that can't be opened gives an empty string, not an error.
std::string shippedBytes(const std::string& relative)
{
    std::ifstream in(shippedAssets / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What goes in place of a shipped file.
enum class Damage { Empty, Truncated, NotAnImage, Missing };

// Builds the bytes that replace a shipped file. Missing gives the same empty string as Empty, so
// the caller has to tell the two apart by not writing a file at all.
std::string damaged(const std::string& relative, Damage damage)
{
    switch (damage) {
    case Damage::Empty:
    case Damage::Missing:
        return "";
    case Damage::Truncated: {
        // Keeps the first third, so a file of 9000 bytes becomes 3000. The start is still genuine,
        // which makes a reader accept the file type before it runs out of data.
        const std::string whole = shippedBytes(relative);
        return whole.substr(0, whole.size() / 3);
    }
    // Serves for music and maps as well as pictures, as the text is none of these.
    case Damage::NotAnImage:
        return "This is a text file that someone renamed.\n";
    }
    return "";
}

// The result becomes part of generated test names, so it must consist of letters and digits.
const char* damageName(Damage damage)
{
    switch (damage) {
    case Damage::Empty:
        return "Empty";
    case Damage::Truncated:
        return "Truncated";
    case Damage::NotAnImage:
        return "NotAnImage";
    case Damage::Missing:
        return "Missing";
    }
    return "";
}

// Each test gets its own temporary runtime folder and log capture, while the managers are
// singletons that live on from test to test. That is why they are reset on both sides of a test.
class AssetFault : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }

    // Also called in the middle of a test that starts the game more than once.
    void reset()
    {
        resetRegistries();
        resetCaches();
    }

    // The shipped assets, each file a link into the build's runtime folder,
    // except `relative`, which holds `bytes` (or is absent for Missing).
    void layOutAssetsWith(const std::string& relative, Damage damage)
    {
        // The iterator gives a folder before its contents, so the parent of a link exists by the
        // time the link is made.
        for (const auto& entry : fs::recursive_directory_iterator(shippedAssets)) {
            const fs::path inside = fs::relative(entry.path(), shippedAssets);
            if (entry.is_directory())
                fs::create_directories(folder.assets() / inside);
            else if (inside != fs::path(relative))
                fs::create_symlink(entry.path(), folder.assets() / inside);
        }
        // The loop left this path free, so the write makes a new file. Through a link it would
        // overwrite the shipped asset itself.
        if (damage != Damage::Missing)
            folder.writeFile(fs::path("assets") / relative, damaged(relative, damage));
    }

    // Picks the lines that begin with `level`, such as "[ERROR]"; the same text further along a
    // line doesn't count.
    std::vector<std::string> linesAt(const std::string& level) const
    {
        std::vector<std::string> result;
        for (const auto& line : log.lines()) {
            if (line.rfind(level, 0) == 0)
                result.push_back(line);
        }
        return result;
    }

    // The match is plain text, not a pattern, so dots and brackets in paths stand for themselves.
    static bool anyContains(const std::vector<std::string>& lines, const std::string& part)
    {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& line) { return line.find(part) != std::string::npos; });
    }

    AssetManager& assets = *AssetManager::instance();
    TempRuntimeFolder folder;
    LogCapture log;
};

// One damaged file that start-up must survive. The registry name is given separately because it
// need not resemble the file name: PlayButton.png is kept as playTexture.
struct SurvivableCase {
    const char* file;  // below assets/
    Damage damage;
    const char* checkName;  // the registry entry left empty or silent
};

// Adds the case parameter to the fixture, so each case runs as a test of its own with a new folder
// and log.
class SurvivableFault : public AssetFault, public ::testing::WithParamInterface<SurvivableCase> { };

}  // namespace

TEST_P(SurvivableFault, StartUpGoesOnWithAWarningNamingTheFile)
{
    const SurvivableCase& fault = GetParam();
    layOutAssetsWith(fault.file, fault.damage);

    ASSERT_TRUE(startUp());

    const auto warnings = linesAt("[WARNING]");
    // Exactly one warning means that the broken file is reported once and that no intact asset is
    // reported with it. It also has to hold before front() is used below.
    ASSERT_EQ(warnings.size(), 1u) << (warnings.empty() ? "" : warnings.front());
    EXPECT_TRUE(anyContains(warnings, std::string("../assets/") + fault.file)) << warnings.front();
    EXPECT_EQ(linesAt("[ERROR]"), std::vector<std::string>{});

    // The name is looked for among the textures, then the GUI textures, then the music. A name
    // found in none of them fails the count check in the last branch, so an entry that was dropped
    // altogether doesn't pass.
    const std::string name = fault.checkName;
    if (assets.textures.count(name)) {
        // The entry must still exist but hold no picture, so code that looks it up by name finds
        // an empty texture.
        EXPECT_EQ(assets.textures.at(name)->getSize(), sf::Vector2u(0, 0));
    } else if (assets.guiTextures.count(name)) {
        EXPECT_FALSE(assets.guiTextures.at(name)->isLoaded());
    } else {
        ASSERT_EQ(assets.music.count(name), 1u) << name;
        // Music that was never opened has no channels, which shows that the track is present but
        // silent.
        EXPECT_EQ(assets.music.at(name)->getChannelCount(), 0u);
    }
    // The rest of the start-up scene is still there.
    EXPECT_EQ(GameObjectManager::instance()->bullets.size(), 2000u);
    // Looked up even when a music track is the broken file, so one bad track must not cost the
    // game its jukebox.
    EXPECT_TRUE(GameObjectManager::instance()->getObject("Jukebox"));
    EXPECT_FALSE(GameObjectManager::instance()->players.empty());
}

// Covers each way a picture or track is loaded with the three kinds of damage that leave a file in
// place.
INSTANTIATE_TEST_SUITE_P(Files, SurvivableFault,
                         ::testing::Values(SurvivableCase{"Screens/Gameover.png", Damage::Empty, "Gameover"},
                                           SurvivableCase{"Screens/Gameover.png", Damage::Truncated, "Gameover"},
                                           SurvivableCase{"Screens/Gameover.png", Damage::NotAnImage, "Gameover"},
                                           SurvivableCase{"Buttons/PlayButton.png", Damage::Empty, "playTexture"},
                                           SurvivableCase{"Buttons/PlayButton.png", Damage::Truncated, "playTexture"},
                                           SurvivableCase{"Buttons/PlayButton.png", Damage::NotAnImage, "playTexture"},
                                           SurvivableCase{"Projectile/projectile.png", Damage::Empty, "Bullet"},
                                           SurvivableCase{"Projectile/projectile.png", Damage::Truncated, "Bullet"},
                                           SurvivableCase{"Projectile/projectile.png", Damage::NotAnImage, "Bullet"},
                                           SurvivableCase{"Audio/zelk02.wav", Damage::Empty, "Track02"},
                                           SurvivableCase{"Audio/zelk02.wav", Damage::Truncated, "Track02"},
                                           SurvivableCase{"Audio/zelk02.wav", Damage::NotAnImage, "Track02"}),
                         [](const ::testing::TestParamInfo<SurvivableCase>& param) {
                             // Joins the file's stem and the damage, which keeps the names unique:
                             // zelk02.wav with Empty becomes zelk02Empty.
                             std::string name = fs::path(param.param.file).stem().string()
                                 + damageName(param.param.damage);
                             // Test names may not hold characters such as dashes or dots, so
                             // whatever isn't a letter or digit is removed. The cast is needed
                             // because isalnum is undefined for negative char values.
                             name.erase(
                                 std::remove_if(name.begin(), name.end(),
                                                [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }),
                                 name.end());
                             return name;
                         });

TEST_F(AssetFault, MissingTilesetImageStopsStartUpNamingIt)
{
    // Neither a link nor a replacement is made, so the map still refers to an image that isn't
    // there.
    layOutAssetsWith("Maps/arena_tiles.png", Damage::Missing);

    EXPECT_FALSE(startUp());
    EXPECT_TRUE(log.contains("[ERROR][AssetManager]Couldn't load texture at: ../assets/Maps/arena_tiles.png"));
}

TEST_F(AssetFault, TruncatedTilesetImageStopsStartUpNamingIt)
{
    // The file exists and opens here, so this reaches the decoding failure; the error must read
    // the same as for an absent file.
    layOutAssetsWith("Maps/arena_tiles.png", Damage::Truncated);

    EXPECT_FALSE(startUp());
    EXPECT_TRUE(log.contains("[ERROR][AssetManager]Couldn't load texture at: ../assets/Maps/arena_tiles.png"));
}

TEST_F(AssetFault, MapThatIsNotXmlStopsStartUpNamingIt)
{
    // All three kinds of damage run in one test, so each pass has to undo what the one before left
    // in the managers, the log and the folder.
    for (const Damage damage : {Damage::Empty, Damage::NotAnImage, Damage::Truncated}) {
        SCOPED_TRACE(damageName(damage));
        reset();
        // Without this, an error line from the previous pass could satisfy the check below.
        log.clear();
        // Making a link fails where one already exists, so the folder is emptied first. This
        // removes the links themselves and leaves the shipped files they point to.
        fs::remove_all(folder.assets());
        fs::create_directories(folder.assets());
        layOutAssetsWith("Maps/topdowntest01.tmx", damage);

        EXPECT_FALSE(startUp());
        const auto errors = linesAt("[ERROR]");
        // Only the part up to the colon is compared, because the reason after it can differ with
        // the kind of damage.
        EXPECT_TRUE(anyContains(errors, "Invalid map ../assets/Maps/topdowntest01.tmx: "))
            << (errors.empty() ? "no error line" : errors.front());
    }
}
