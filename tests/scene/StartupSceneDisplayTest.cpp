/*
 * Runs the whole start-up against a temporary runtime folder and then inspects the objects,
 * textures, sounds and log lines it leaves in the game's singletons. A case first puts files and
 * settings in place, optionally decodes ahead, and only then calls startUp(). Some cases link the
 * shipped assets into the folder; others write a few tiny files to see what happens when the rest
 * is missing or broken. As the singletons outlive a case, the fixture empties them before and
 * after each one, and cases that start up several times also do so between rounds. Screen pictures
 * are followed further, through showing, hiding and releasing.
 */
#include "assets/AssetManager.hpp"

#include "assets/ImageDecoder.hpp"
#include "audio/AudioComponent.hpp"
#include "audio/AudioDevice.hpp"
#include "audio/SoundEffects.hpp"
#include "core/SettingsManager.hpp"
#include "objects/GameObject.hpp"
#include "objects/GameObjectManager.hpp"
#include "objects/UpdateManager.hpp"
#include "physics/CircleCollisionComponent.hpp"
#include "physics/RigidBodyComponent.hpp"
#include "render/RenderManager.hpp"
#include "render/SpriteComponent.hpp"
#include "scene/ScreenPicture.hpp"
#include "scene/StartupScene.hpp"
#include "support/Registries.hpp"
#include "support/ScopedSettings.hpp"
#include "support/StartUp.hpp"
#include "support/TempDir.hpp"
#include "support/WavBytes.hpp"
#include "ui/Texture.hpp"

#include <SFML/Graphics/Image.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// In the order in which the screens are registered. The index is shared with screenFiles, so both
// arrays must change together.
const char* const screenNames[] = {"Mainmenu", "Gameover", "Credits", "Options"};
// Relative to the assets folder; entry i is the picture of screenNames[i].
const char* const screenFiles[] = {"Screens/Mainscreen.png", "Screens/Gameover.png", "Screens/Credits.png",
                                   "Screens/Options.png"};
// The order of the jukebox's track list, highest number first.
const char* const jukeboxOrder[] = {"Track04", "Track03", "Track02", "Track01", "Track00"};
// The bullets are registered first, so this is also the index of the first screen: the screens
// take 2000 to 2003, the jukebox 2004, and the map's objects start at 2005.
constexpr std::size_t poolSize = 2000;

// Base of all cases here. GoogleTest builds a new fixture object for each case, but the registries
// it refers to are singletons and would carry objects and textures over without reset().
class Registry : public ::testing::Test {
protected:
    // The log is cleared last, so that lines written while resetting are not counted by the case.
    void SetUp() override
    {
        reset();
        log.clear();
    }

    void TearDown() override { reset(); }

    // Also called by the cases that start up more than once, since SetUp() and TearDown() run once
    // per case and not once per round.
    void reset()
    {
        // Also breaks the object/component and body/collider cycles, so
        // streams and textures go away.
        resetRegistries();
        resetCaches();
    }

    // Writes a plain white PNG, creating the folders above it. The path is relative to the
    // temporary root and so includes "assets/". It returns void because ASSERT_TRUE can only be
    // used in such functions.
    void writePng(const TempRuntimeFolder& folder, const std::string& relative, unsigned width, unsigned height)
    {
        std::filesystem::create_directories(folder.path(relative).parent_path());
        sf::Image image;
        image.create(width, height, sf::Color::White);
        ASSERT_TRUE(image.saveToFile(folder.path(relative).string()));
    }

    // Matches only at the start of a line: "[WARNING]" collects the warnings of every source,
    // "[WARNING][AssetManager]" those of the asset manager alone. The order of the log is kept,
    // which lets callers take back() as the latest.
    std::vector<std::string> linesAt(const std::string& level) const
    {
        std::vector<std::string> result;
        for (const auto& line : log.lines()) {
            if (line.rfind(level, 0) == 0)
                result.push_back(line);
        }
        return result;
    }

    // Finds the part anywhere in a line, so a file can be looked for without spelling out the
    // whole message.
    bool anyLineContains(const std::vector<std::string>& lines, const std::string& part) const
    {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& line) { return line.find(part) != std::string::npos; });
    }

    // Bound once, when the fixture is built, and used again after each reset(). Resetting
    // therefore has to empty these instances in place rather than replace them.
    AssetManager& assets = *AssetManager::instance();
    GameObjectManager& objects = *GameObjectManager::instance();
    // Put back after every case.
    ScopedSettings scopedSettings;
    // Refers into scopedSettings, which must stay declared above it because members are
    // initialised in order of declaration.
    SettingsManager& settings = *scopedSettings;
    LogCapture log;
};

// Compares pointers, so it looks for this very object and not for one with the same name.
bool contains(const std::vector<std::shared_ptr<GameObject>>& list, const std::shared_ptr<GameObject>& object)
{
    return std::find(list.begin(), list.end(), object) != list.end();
}

}  // namespace

TEST_F(Registry, ShippedAssetsBuildTheStartUpSceneInOrder)
{
    TempRuntimeFolder folder;
    // The link below needs this path to be free. remove() deletes a directory only when it is
    // empty, so this has to come before anything is written there.
    std::filesystem::remove(folder.assets());
    std::filesystem::create_directory_symlink(KORVATH_GAME_DIR "/assets", folder.assets());
    // Set before startUp(), which reads them. The two volumes differ so that a mix-up of music and
    // effects would show in the checks for 35 and 45 below.
    settings.volume = 35;
    settings.effects = 45;
    settings.players = 4;

    ASSERT_TRUE(startUp());
    EXPECT_TRUE(log.contains("[INFO][AssetManager]Initializing"));
    EXPECT_EQ(linesAt("[WARNING]"), std::vector<std::string>{});
    EXPECT_EQ(linesAt("[ERROR]"), std::vector<std::string>{});

    // Registry order: the pool, the screens, the jukebox, the map, then the
    // menu's stars, the hit effects and the versus rules with the turrets.
    ASSERT_GT(objects.objects.size(), poolSize + 7);
    for (std::size_t i = 0; i < poolSize; ++i)
        ASSERT_EQ(objects.objects[i]->name, "Bullet") << i;
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(objects.objects[poolSize + i]->name, screenNames[i]);
    EXPECT_EQ(objects.objects[poolSize + 4]->name, "Jukebox");
    // A set, because only the kinds of the map's objects are checked here, not their order or
    // number.
    const std::set<std::string> mapKinds = {"Background", "Foreground", "Player", "Spawner", "Blocker"};
    // The last three objects come after the map. The size check above guarantees at least 2008
    // objects, so this is at least 2005 and the range below cannot run backwards, even for a map
    // without objects.
    const std::size_t mapEnd = objects.objects.size() - 3;
    for (std::size_t i = poolSize + 5; i < mapEnd; ++i)
        EXPECT_EQ(mapKinds.count(objects.objects[i]->name), 1u) << objects.objects[i]->name;
    EXPECT_EQ(objects.objects[mapEnd]->name, "Starfield");
    EXPECT_EQ(objects.objects[mapEnd + 1]->name, "Effects");
    EXPECT_EQ(objects.objects[mapEnd + 2]->name, "Versus");
    EXPECT_FALSE(objects.players.empty());

    // Bullets: copies of the sprite of the family looks, showing the first
    // cell, the size of the bullet image; radius from the bullet image.
    ASSERT_EQ(objects.bullets.size(), poolSize);
    const sf::Texture& bulletTexture = *assets.textures.at("Bullet");
    const sf::Texture& looksTexture = *assets.textures.at("BulletLooks");
    ASSERT_GT(bulletTexture.getSize().x, 0u);
    // The looks image holds four cells side by side, each exactly as large as the single bullet
    // image.
    EXPECT_EQ(looksTexture.getSize(), sf::Vector2u(4 * bulletTexture.getSize().x, bulletTexture.getSize().y));
    const auto bulletSprite = objects.bullets[0]->getComponent<SpriteComponent>()->sprite;
    // Each bullet must have a sprite of its own, or moving one would move all; the texture behind
    // it is shared.
    EXPECT_NE(bulletSprite, assets.sprites.at("BulletLooks"));
    EXPECT_EQ(bulletSprite->getTexture(), &looksTexture);
    EXPECT_EQ(
        bulletSprite->getTextureRect(),
        sf::IntRect(0, 0, static_cast<int>(bulletTexture.getSize().x), static_cast<int>(bulletTexture.getSize().y)));
    EXPECT_EQ(objects.bullets[0]->getComponent<CircleCollisionComponent>()->radius(),
              static_cast<float>(bulletTexture.getSize().x) / 2.f);

    // Screens: drawn, never updated, stretched over the field.
    const auto& drawn = RenderManager::instance()->renderComponents;
    const auto& updated = UpdateManager::instance()->objects;
    // Taken by reference on purpose: the address of name minus the start of the array gives the
    // index into screenFiles further down. A copy would break that.
    for (const char* const& name : screenNames) {
        SCOPED_TRACE(name);
        const auto screen = objects.getObject(name);
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->flags, std::string(name) == "Mainmenu" ? 0x1 : 0);
        // Exactly the sprite and the ScreenPicture that are fetched below.
        ASSERT_EQ(screen->components.size(), 2u);
        const auto component = screen->getComponent<SpriteComponent>();
        EXPECT_EQ(component->layer, 0);
        EXPECT_EQ(component->sprite, assets.sprites.at(name));
        EXPECT_NE(std::find(drawn.begin(), drawn.end(), component), drawn.end());
        EXPECT_FALSE(contains(updated, screen));
        // Only the main menu's picture is uploaded at start-up; the others
        // wait for their screen, cut to their size already.
        const auto picture = screen->getComponent<ScreenPicture>();
        ASSERT_TRUE(picture);
        // The watcher is how the picture learns that its screen was switched on or off, which is
        // what loads it and marks it for release.
        EXPECT_EQ(screen->activityWatcher, picture.get());
        const bool first = std::string(name) == "Mainmenu";
        EXPECT_EQ(picture->state(), first ? ScreenPicture::State::Held : ScreenPicture::State::Released);
        // A released picture leaves its texture registered but empty, at 0 x 0.
        EXPECT_EQ(assets.textures.at(name)->getSize().x > 0, first);
        sf::Vector2u size;
        std::string sizeError;
        // The size comes from the file, as the texture of a released picture cannot tell it.
        ASSERT_TRUE(
            readImageSize(std::string(KORVATH_GAME_DIR "/assets/") + screenFiles[&name - screenNames], size, sizeError))
            << sizeError;
        EXPECT_EQ(component->sprite->getTextureRect(),
                  sf::IntRect(0, 0, static_cast<int>(size.x), static_cast<int>(size.y)));
        EXPECT_EQ(component->sprite->getScale(),
                  sf::Vector2f(1920.f / static_cast<float>(size.x), 1080.f / static_cast<float>(size.y)));
        // The position is the middle of the 1920 x 1080 field while the bounds start at 0, 0, so
        // the sprite's origin has to be the centre of the picture.
        EXPECT_EQ(component->sprite->getPosition(), sf::Vector2f(960.f, 540.f));
        EXPECT_EQ(component->sprite->getGlobalBounds(), sf::FloatRect(0.f, 0.f, 1920.f, 1080.f));
    }

    // GUI images: all loaded; lookups of unknown names throw.
    EXPECT_EQ(assets.guiTextures.size(), 37u);
    for (const auto& [name, texture] : assets.guiTextures)
        EXPECT_TRUE(texture->isLoaded()) << name << ": " << texture->getError();
    const auto play = assets.getGuiTexture("playTexture");
    // The lookup hands out the registered texture itself, not a second one.
    EXPECT_EQ(play, assets.guiTextures.at("playTexture"));
    sf::Image playImage;
    std::string error;
    // Decoded separately, so that the size is compared with the file and not with the manager's
    // own record.
    ASSERT_TRUE(decodeImage(KORVATH_GAME_DIR "/assets/Buttons/PlayButton.png", playImage, error)) << error;
    EXPECT_EQ(play->getImageSize(), playImage.getSize());
    EXPECT_THROW(assets.getGuiTexture("noSuchTexture"), std::out_of_range);

    // Jukebox: the last track first, volume from the settings, looping.
    const auto jukebox = objects.getObject("Jukebox");
    ASSERT_TRUE(jukebox);
    EXPECT_EQ(jukebox->flags, 0x3);
    EXPECT_TRUE(contains(updated, jukebox));
    const auto audio = jukebox->getComponent<AudioComponent>();
    ASSERT_TRUE(audio);
    ASSERT_EQ(audio->tracks.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(jukeboxOrder[i]);
        const auto& track = audio->tracks[i];
        // The jukebox plays the asset manager's own streams; the list is in jukeboxOrder while the
        // map is keyed by track name.
        EXPECT_EQ(track, assets.music.at(jukeboxOrder[i]));
        EXPECT_FLOAT_EQ(track->getVolume(), 35.f);
        EXPECT_TRUE(track->getLoop());
        // A plausible length of one to two minutes also proves that a stream really opened, since
        // an unopened one has a duration of zero.
        EXPECT_GE(track->getDuration().asSeconds(), 60.f);
        EXPECT_LE(track->getDuration().asSeconds(), 120.f);
    }

    // Sound effects: every one loaded, handed to SoundEffects at the
    // settings' effects volume.
    EXPECT_EQ(assets.soundBuffers.size(), SoundEffects::effectCount);
    for (const SoundEffects::Kind& kind : SoundEffects::kinds()) {
        SCOPED_TRACE(kind.name);
        ASSERT_EQ(assets.soundBuffers.count(kind.name), 1u);
        EXPECT_GT(assets.soundBuffers.at(kind.name)->getSampleCount(), 0u);
    }
    EXPECT_FLOAT_EQ(SoundEffects::instance()->getVolume(), 45.f);
    // Playing one effect shows that the buffers reached SoundEffects and are not merely held by
    // the asset manager.
    SoundEffects::instance()->play(SoundEffect::Hit);
    EXPECT_EQ(SoundEffects::instance()->playing(SoundEffect::Hit), 1u);
}

TEST_F(Registry, MissingAndOddAssetsDoNotStopStartUp)
{
    TempRuntimeFolder folder;
    // A size other than the field's, so that the scale has to be worked out: 1920 / 1280 and 1080
    // / 720 both give 1.5.
    writePng(folder, "assets/Screens/Mainscreen.png", 1280, 720);
    // 16 pixels wide, for the radius of 8 expected below.
    writePng(folder, "assets/Projectile/projectile.png", 16, 16);
    folder.writeFile("assets/Audio/zelk00.wav", wavBytes());
    std::string huge = wavBytes();
    // Makes the header claim 4294967040 bytes of samples, the number the warning has to quote,
    // while the file stays as short as before.
    patchLe32(huge, wavDataSizeOffset, 0xFFFFFF00u);
    folder.writeFile("assets/Audio/zelk01.wav", huge);
    // The smallest map that loads, with neither layers nor objects. A map is needed because
    // start-up fails without one, as MissingMapStopsStartUp shows.
    folder.writeFile("assets/Maps/topdowntest01.tmx",
                     "<map width=\"1\" height=\"1\" tilewidth=\"32\" tileheight=\"32\"></map>");

    ASSERT_TRUE(startUp());

    const auto mainmenu = assets.sprites.at("Mainmenu");
    EXPECT_EQ(mainmenu->getScale(), sf::Vector2f(1.5f, 1.5f));
    EXPECT_EQ(mainmenu->getPosition(), sf::Vector2f(960.f, 540.f));

    // A screen whose image is missing stays registered, empty and unscaled.
    EXPECT_EQ(assets.textures.at("Gameover")->getSize(), sf::Vector2u(0, 0));
    // No scale can be worked out from an empty texture, as that would divide the field by zero, so
    // the sprite keeps its default of 1.
    EXPECT_EQ(assets.sprites.at("Gameover")->getScale(), sf::Vector2f(1.f, 1.f));
    EXPECT_TRUE(objects.getObject("Gameover"));

    EXPECT_EQ(objects.bullets.size(), poolSize);
    EXPECT_EQ(objects.bullets.back()->getComponent<CircleCollisionComponent>()->radius(), 8.f);

    // Tracks: the plain one opens, the corrupt and missing ones stay silent.
    EXPECT_FLOAT_EQ(assets.music.at("Track00")->getDuration().asSeconds(), 1.f);
    for (const char* name : {"Track01", "Track02"}) {
        // A music stream that was never opened reports no channels.
        EXPECT_EQ(assets.music.at(name)->getChannelCount(), 0u) << name;
        EXPECT_EQ(assets.music.at(name)->getDuration(), sf::Time::Zero) << name;
    }
    // Silent tracks keep their place in the list, so the jukebox still has all five.
    EXPECT_EQ(objects.getObject("Jukebox")->getComponent<AudioComponent>()->tracks.size(), 5u);

    EXPECT_EQ(assets.guiTextures.size(), 37u);
    EXPECT_FALSE(assets.getGuiTexture("playTexture")->isLoaded());
    // No sound effect is there: all stay silent.
    EXPECT_TRUE(assets.soundBuffers.empty());

    // Each failure is reported once, naming the file.
    const auto warnings = linesAt("[WARNING][AssetManager]");
    EXPECT_TRUE(anyLineContains(warnings, "../assets/Screens/Gameover.png"));
    EXPECT_TRUE(anyLineContains(warnings, "../assets/Buttons/PlayButton.png"));
    // The declared size is part of the message, which tells this refusal from that of a file that
    // is not there.
    EXPECT_TRUE(anyLineContains(warnings, "\"../assets/Audio/zelk01.wav\" declares 4294967040 bytes"));
    EXPECT_TRUE(anyLineContains(warnings, "../assets/Audio/zelk02.wav"));
    EXPECT_FALSE(anyLineContains(warnings, "zelk00.wav"));
    EXPECT_FALSE(anyLineContains(warnings, "Mainscreen.png"));
    EXPECT_TRUE(anyLineContains(warnings, "Couldn't load the sound hit: "));
    // Without the family looks every bullet keeps the one image.
    EXPECT_TRUE(anyLineContains(warnings, "../assets/Projectile/bullet-looks.png"));
    EXPECT_EQ(objects.bullets[0]->getComponent<SpriteComponent>()->sprite->getTexture(),
              assets.textures.at("Bullet").get());
    // Without the number badges the ships fly without them.
    EXPECT_TRUE(anyLineContains(warnings, "../assets/Player/markers.png"));
    // The sum accounts for every warning: 5 images (the Gameover, Credits and Options screens, the
    // bullet looks and the number badges), 37 GUI images, 4 tracks (the corrupt one and the three
    // missing) and one for each sound effect. A file reported twice, or not at all, would change
    // it.
    EXPECT_EQ(warnings.size(), 5u + 37u + 4u + SoundEffects::effectCount);
}

TEST_F(Registry, ScreenPicturesAreInTheirTexturesOnlyWhileShown)
{
    TempRuntimeFolder folder;
    std::filesystem::remove(folder.assets());
    std::filesystem::create_directory_symlink(KORVATH_GAME_DIR "/assets", folder.assets());
    ASSERT_TRUE(startUp());

    for (std::size_t i = 0; i < std::size(screenNames); ++i) {
        SCOPED_TRACE(screenNames[i]);
        const auto screen = objects.getObject(screenNames[i]);
        ASSERT_TRUE(screen);
        const auto picture = screen->getComponent<ScreenPicture>();
        // References to the registered texture and sprite, valid through the whole loop because
        // loading and releasing change the texture's contents and not the object.
        const sf::Texture& texture = *assets.textures.at(screenNames[i]);
        const sf::Sprite& sprite = *assets.sprites.at(screenNames[i]);
        sf::Image image;
        std::string error;
        // The reference for size and pixels, decoded straight from the file and not through the
        // picture under test.
        ASSERT_TRUE(decodeImage(std::string(KORVATH_GAME_DIR "/assets/") + screenFiles[i], image, error)) << error;
        // Shown twice, to see the picture come back after it was let go.
        for (int show = 0; show < 2; ++show) {
            screen->setActive(true);
            EXPECT_EQ(picture->state(), ScreenPicture::State::Held);
            // ASSERT, since the pixel comparison below reads both images at the same positions.
            ASSERT_EQ(texture.getSize(), image.getSize());
            EXPECT_EQ(sprite.getTexture(), &texture);
            EXPECT_EQ(sprite.getGlobalBounds(), sf::FloatRect(0.f, 0.f, 1920.f, 1080.f));
            // The pixels are the file's (a corner and the middle).
            const sf::Image shown = texture.copyToImage();
            // Two points are enough to tell the right picture from an empty or a wrong one without
            // comparing every pixel.
            for (const sf::Vector2u at : {sf::Vector2u(0, 0), image.getSize() / 2u})
                EXPECT_EQ(shown.getPixel(at.x, at.y).toInteger(), image.getPixel(at.x, at.y).toInteger());
            // Hidden and shown again within one screen change: the same
            // texture, not loaded again.
            const unsigned handle = texture.getNativeHandle();
            screen->setActive(false);
            screen->setActive(true);
            // Called here while the screen is shown again, so it must leave this picture alone;
            // the call further down finds it hidden and empties it.
            ScreenPicture::releaseHidden();
            EXPECT_EQ(texture.getNativeHandle(), handle);
            EXPECT_EQ(picture->state(), ScreenPicture::State::Held);
            // Hidden: kept until the change is done, then let go.
            screen->setActive(false);
            EXPECT_EQ(texture.getSize(), image.getSize());
            // Hiding alone frees nothing. The size is checked just before and just after this call
            // to show that it is the one that lets the texture go.
            ScreenPicture::releaseHidden();
            EXPECT_EQ(picture->state(), ScreenPicture::State::Released);
            EXPECT_EQ(texture.getSize(), sf::Vector2u(0, 0));
        }
    }
    // Covers start-up and all eight showings, two for each of the four screens.
    EXPECT_EQ(linesAt("[WARNING]"), std::vector<std::string>{});
}

TEST_F(Registry, AScreenPictureThatFailsWhenShownIsReportedThenOnceAndShowsNothing)
{
    // Each picture passes the start-up check (a PNG of a sane size whose
    // chunks fit the file) and fails to decode when its screen opens.
    enum class Fault { BrokenData, RemovedAfterStartUp };
    // Each fault gets its own folder and a complete start-up.
    for (const Fault fault : {Fault::BrokenData, Fault::RemovedAfterStartUp}) {
        SCOPED_TRACE(fault == Fault::BrokenData ? "broken data" : "removed after start-up");
        TempRuntimeFolder folder;
        // Keeps the main menu's picture, which is uploaded at start-up, out of the warnings, so
        // that Credits is the one under test.
        writePng(folder, "assets/Screens/Mainscreen.png", 64, 36);
        writePng(folder, "assets/Screens/Credits.png", 64, 36);
        writePng(folder, "assets/Projectile/projectile.png", 16, 16);
        folder.writeFile("assets/Maps/topdowntest01.tmx",
                         "<map width=\"1\" height=\"1\" tilewidth=\"32\" tileheight=\"32\"></map>");
        const std::filesystem::path credits = folder.path("assets/Screens/Credits.png");
        if (fault == Fault::BrokenData) {
            std::string bytes = folder.readFile("assets/Screens/Credits.png");
            // A PNG chunk is a four-byte length, a four-byte type and then its data, so the
            // compressed stream begins four bytes after the start of "IDAT".
            const std::size_t data = bytes.find("IDAT");
            ASSERT_NE(data, std::string::npos);
            // A zlib header naming no known compression method.
            bytes[data + 4] = 0;
            bytes[data + 5] = 0;
            // Two bytes were overwritten and none added or removed, so the chunk lengths still fit
            // the file and the start-up check passes.
            folder.writeFile("assets/Screens/Credits.png", bytes);
        }
        ASSERT_TRUE(startUp());
        // The baseline: the other missing files have already been reported, so only what is added
        // after this point belongs to the opened screen.
        const auto startUpWarnings = linesAt("[WARNING][AssetManager]");
        EXPECT_FALSE(anyLineContains(startUpWarnings, "Credits.png"));
        // Removed only now, because a file missing during startUp() would be reported there and
        // never reach the failure on showing.
        if (fault == Fault::RemovedAfterStartUp)
            std::filesystem::remove(credits);

        const auto screen = objects.getObject("Credits");
        ASSERT_TRUE(screen);
        // Opened twice, yet one warning is expected below: a picture that failed once is not tried
        // or reported again.
        for (int show = 0; show < 2; ++show) {
            screen->setActive(true);
            screen->setActive(false);
            ScreenPicture::releaseHidden();
        }
        const auto warnings = linesAt("[WARNING][AssetManager]");
        ASSERT_EQ(warnings.size(), startUpWarnings.size() + 1);
        // rfind() with position 0 matches only at the start, so the message must begin with this
        // text and name the picture.
        EXPECT_EQ(warnings.back().rfind("[WARNING][AssetManager]Couldn't load Credits: ", 0), 0u) << warnings.back();
        EXPECT_TRUE(anyLineContains({warnings.back()}, "\"../assets/Screens/Credits.png\""));
        EXPECT_EQ(screen->getComponent<ScreenPicture>()->state(), ScreenPicture::State::Broken);
        EXPECT_EQ(assets.textures.at("Credits")->getSize(), sf::Vector2u(0, 0));
        // Cut to nothing, so the open screen draws no white sheet.
        EXPECT_EQ(assets.sprites.at("Credits")->getTextureRect(), sf::IntRect());
        // Everything must be gone before the next fault, or its start-up would add to these
        // objects and its log would begin with these warnings.
        reset();
        log.clear();
    }
}

TEST_F(Registry, ScreensDecodedAheadAreUsedOnlyFromTheRegistrysOwnFolder)
{
    // The main menu's picture differs between the two folders; start-up
    // uploads the one of the registry's folder whichever was decoded ahead.
    for (const char* ahead : {"../assets/", "../elsewhere/"}) {
        SCOPED_TRACE(ahead);
        TempRuntimeFolder folder;
        writePng(folder, "assets/Screens/Mainscreen.png", 1280, 720);
        // Half the size of the right one. If it were used by mistake, the texture would be 640 x
        // 360 and the scale 3 instead of 1.5.
        writePng(folder, "elsewhere/Screens/Mainscreen.png", 640, 360);
        writePng(folder, "assets/Projectile/projectile.png", 16, 16);
        folder.writeFile("assets/Maps/topdowntest01.tmx",
                         "<map width=\"1\" height=\"1\" tilewidth=\"32\" tileheight=\"32\"></map>");
        // Has to come before startUp(), which picks up what was decoded.
        StartupScene::instance()->decodeAhead(ahead);
        ASSERT_TRUE(startUp());
        EXPECT_EQ(assets.textures.at("Mainmenu")->getSize(), sf::Vector2u(1280, 720));
        EXPECT_EQ(assets.sprites.at("Mainmenu")->getScale(), sf::Vector2f(1.5f, 1.5f));
        // A missing screen is reported at start-up as without decoding ahead.
        EXPECT_TRUE(anyLineContains(linesAt("[WARNING][AssetManager]"), "../assets/Screens/Gameover.png"));
        reset();
        log.clear();
    }
}

TEST_F(Registry, SoundsLoadedAheadAreTheOnesLoadedInTurn)
{
    // A float file and a three-channel one are left to start-up, which
    // reports them in their turn; every other effect is loaded ahead.
    struct Loaded {
        std::vector<std::pair<std::string, sf::Uint64>> samples;  // by effect, in table order
        std::vector<std::string> warnings;
    };
    // Index 0 is the round loaded in turn, index 1 the one loaded ahead.
    Loaded results[2];
    for (const bool ahead : {false, true}) {
        SCOPED_TRACE(ahead ? "loaded ahead" : "loaded in turn");
        TempRuntimeFolder folder;
        writePng(folder, "assets/Projectile/projectile.png", 16, 16);
        folder.writeFile("assets/Maps/topdowntest01.tmx",
                         "<map width=\"1\" height=\"1\" tilewidth=\"32\" tileheight=\"32\"></map>");
        std::filesystem::create_directories(folder.path("assets/Audio/Effects"));
        // Each effect of another length, so one taken for another shows.
        std::uint32_t rate = 8000;
        for (const SoundEffects::Kind& kind : SoundEffects::kinds()) {
            // All files last a quarter of a second at rates that rise by 100, so their sample
            // counts differ. Dash gets three channels and is one of the two that must be refused.
            std::string bytes = wavBytes({rate, kind.effect == SoundEffect::Dash ? 3u : 1u, 16, 0.25f});
            if (kind.effect == SoundEffect::Hit)
                patchLe16(bytes, wavFormatTagOffset, 3);
            folder.writeFile(std::string("assets/") + kind.file, bytes);
            rate += 100;
        }
        if (ahead) {
            // Both calls come before startUp(), so that it finds the work already begun; the other
            // round skips them and does everything itself.
            AudioDevice::probeAhead();
            StartupScene::instance()->decodeAhead("../assets/");
        }
        ASSERT_TRUE(startUp());
        ASSERT_TRUE(AudioDevice::available());
        Loaded& loaded = results[ahead ? 1 : 0];
        for (const SoundEffects::Kind& kind : SoundEffects::kinds()) {
            const auto entry = assets.soundBuffers.find(kind.name);
            // An effect that was not loaded is entered with 0 samples and not left out, so that
            // both lists have one entry for each effect in the same order.
            loaded.samples.emplace_back(kind.name,
                                        entry == assets.soundBuffers.end() ? 0 : entry->second->getSampleCount());
        }
        loaded.warnings = linesAt("[WARNING][AssetManager]");
        reset();
        log.clear();
    }
    // Names, counts and the order of the warnings all have to match, so loading ahead may not
    // change what is reported or when.
    EXPECT_EQ(results[1].samples, results[0].samples);
    EXPECT_EQ(results[1].warnings, results[0].warnings);
    // Each plain file a quarter of a second of mono samples; the two others not loaded, and said so.
    sf::Uint64 rate = 8000;
    for (const auto& [name, count] : results[1].samples) {
        // The first effect has 8000 / 4 = 2000 samples, the second 8100 / 4 = 2025, and so on. The
        // rate also goes up for the two refused files, so those after them stay in step.
        EXPECT_EQ(count, name == "hit" || name == "dash" ? 0u : rate / 4) << name;
        rate += 100;
    }
    EXPECT_TRUE(anyLineContains(results[1].warnings, "Couldn't load the sound hit: "));
    EXPECT_TRUE(anyLineContains(results[1].warnings, "Couldn't load the sound dash: "));
}

TEST_F(Registry, MissingMapStopsStartUp)
{
    // Left without any files, so the images and sounds are missing as well; yet only the missing
    // map makes startUp() return false.
    TempRuntimeFolder folder;
    EXPECT_FALSE(startUp());
    EXPECT_TRUE(log.contains("[ERROR][AssetManager]Couldn't load map at: ../assets/Maps/"));
    // Everything built before the map stays.
    EXPECT_EQ(objects.objects.size(), poolSize + 5);
}
