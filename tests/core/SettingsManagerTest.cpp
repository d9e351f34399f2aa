/*
 * Checks how the settings file becomes typed game settings and how changes go back to it. load()
 * reads the file into entries, then turns them into numbers, flags, key bindings, bot levels and a
 * map name, replacing unusable values by defaults with a warning. save() writes what differs from
 * the loaded state into the file as it is on disk at that moment, so comments, refused text and
 * edits made meanwhile survive. The fixture collects log lines through Debug::capture, since
 * warnings are part of the expected result.
 */
#include "core/SettingsManager.hpp"

#include "core/Debug.hpp"
#include "core/InputNames.hpp"
#include "support/CerrCapture.hpp"
#include "support/TempDir.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Key = sf::Keyboard::Key;

// The order matters twice: it matches the columns of defaultKeys, and it is the order in which
// bindings are read, which decides which key name an absent binding repeats.
const std::array<const char*, 6> actions = {"up", "left", "down", "right", "deflect", "dash"};
// One row for each player, one column for each action, so defaultKeys[1][4] is player2.deflect,
// RControl.
const std::array<std::array<Key, 6>, 4> defaultKeys = {{
    {Key::W, Key::A, Key::S, Key::D, Key::Q, Key::LShift},
    {Key::Up, Key::Left, Key::Down, Key::Right, Key::RControl, Key::RShift},
    {Key::I, Key::J, Key::K, Key::L, Key::U, Key::O},
    {Key::Numpad8, Key::Numpad4, Key::Numpad5, Key::Numpad6, Key::Numpad7, Key::Numpad9},
}};

// Indexes count from 0 and names from 1, so index 0 gives "player1".
std::string player(std::size_t index)
{
    return "player" + std::to_string(index + 1);
}

// Each test works on a fresh SettingsManager whose "../config/settings.txt"
// lies in a throw-away runtime folder.
class SettingsManagerTest : public ::testing::Test {
protected:
    void SetUp() override { Debug::capture = &logLines; }
    // The pointer must be taken back before the fixture is destroyed, as logLines dies with it and
    // a later log call would write into a dead vector.
    void TearDown() override { Debug::capture = nullptr; }

    void writeSettings(const std::string& bytes) { folder.writeFile("config/settings.txt", bytes); }
    std::string settingsText() const { return folder.readFile("config/settings.txt"); }

    // Log lines without their time stamp, e.g. "[INFO][SettingsManager]Loaded settings file".
    std::vector<std::string> messages() const
    {
        std::vector<std::string> result;
        // The first ']' closes the time stamp, so the text after it starts at the level tag.
        for (const auto& line : logLines)
            result.push_back(line.substr(line.find(']') + 1));
        return result;
    }
    std::vector<std::string> messagesWith(const std::string& prefix) const
    {
        std::vector<std::string> result;
        for (const auto& message : messages())
            if (message.rfind(prefix, 0) == 0)
                result.push_back(message);
        return result;
    }
    std::vector<std::string> warnings() const { return messagesWith("[WARNING]"); }

    void expectDefaultBindings()
    {
        for (std::size_t index = 0; index < 4; ++index)
            for (std::size_t action = 0; action < 6; ++action) {
                SCOPED_TRACE(player(index) + "." + actions[action]);
                EXPECT_EQ(settings.keyBinding(player(index), actions[action]), defaultKeys[index][action]);
            }
    }

    // Members are destroyed in reverse order, so the settings, whose file may still write in its
    // destructor, go first, while the folder exists.
    TempRuntimeFolder folder;
    std::vector<std::string> logLines;
    SettingsManager settings;
};

TEST_F(SettingsManagerTest, StartsWithTheDocumentedDefaults)
{
    EXPECT_EQ(settings.filePath, "../config/settings.txt");
    EXPECT_EQ(settings.fps, 60u);
    EXPECT_EQ(settings.width, 1920u);
    EXPECT_EQ(settings.height, 1080u);
    EXPECT_FALSE(settings.fullscreen);
    // The flags and bindings have no entries before load(), which is why looking them up earlier
    // throws; the numbers can be used straight away.
    EXPECT_TRUE(settings.useController.empty());
    EXPECT_TRUE(settings.keyBindings.empty());
    EXPECT_EQ(settings.players, 1u);
    EXPECT_EQ(settings.volume, 1u);
    EXPECT_EQ(settings.effects, 70u);
    EXPECT_FALSE(settings.versus);
    EXPECT_TRUE(settings.file.entries.empty());
    EXPECT_FALSE(settings.file.dirty);
    EXPECT_EQ(SettingsManager::instance(), SettingsManager::instance());
}

TEST_F(SettingsManagerTest, LoadsTheShippedSettingsFile)
{
    folder.copyIn(KORVATH_SOURCE_DIR "/data/config/settings.txt", "config/settings.txt");
    ASSERT_TRUE(settings.load());

    EXPECT_EQ(settings.fps, 60u);
    EXPECT_EQ(settings.width, 1920u);
    EXPECT_EQ(settings.height, 1080u);
    EXPECT_FALSE(settings.fullscreen);
    // Two players and a volume of 50 differ from the built-in 1 and 1, so these values can only
    // have come from the file.
    EXPECT_EQ(settings.players, 2u);
    EXPECT_EQ(settings.volume, 50u);
    EXPECT_EQ(settings.effects, 70u);
    EXPECT_FALSE(settings.versus);
    EXPECT_EQ(settings.useController, std::vector<bool>(4, false));
    expectDefaultBindings();
    EXPECT_TRUE(warnings().empty());
    // The whole log is compared, so an additional message of whatever level fails the test too.
    EXPECT_EQ(messages(),
              (std::vector<std::string>{
                  "[INFO][SettingsManager]Player 1 uses Controller: FALSE",
                  "[INFO][SettingsManager]Player 2 uses Controller: FALSE",
                  "[INFO][SettingsManager]Player 3 uses Controller: FALSE",
                  "[INFO][SettingsManager]Player 4 uses Controller: FALSE",
                  "[INFO][SettingsManager]Loaded settings file",
              }));
    // Every entry line of the shipped file is already in "key = value" form.
    const std::string shipped = settingsText();
    // Nothing was changed, so the rewrite has to give back the same bytes.
    settings.save();
    EXPECT_EQ(settingsText(), shipped);
}

TEST_F(SettingsManagerTest, MissingFileFailsAndChangesNothing)
{
    // Values other than the defaults, so that a failed load() which reset the settings on its way
    // would be noticed.
    settings.width = 999;
    settings.fullscreen = true;
    CerrCapture errors;

    EXPECT_FALSE(settings.load());
    EXPECT_EQ(errors.text(), "Error: Unable to open settings file \"../config/settings.txt\" for reading!\n");
    EXPECT_EQ(messages(), (std::vector<std::string>{"[ERROR][SettingsManager]Couldn't load settings file!"}));
    EXPECT_EQ(settings.width, 999u);
    EXPECT_TRUE(settings.fullscreen);
    EXPECT_TRUE(settings.useController.empty());
    EXPECT_TRUE(settings.keyBindings.empty());
    EXPECT_FALSE(fs::exists(folder.path("config/settings.txt")));
}

TEST_F(SettingsManagerTest, LoadStartsFromEmptyEntries)
{
    writeSettings("width = 800\n");
    // SettingsFile::read() keeps entries it does not find in the file, so load() has to start from
    // an empty map or this one would stay.
    settings.file.entries["stale"] = "1";
    ASSERT_TRUE(settings.load());
    EXPECT_EQ(settings.file.path, "../config/settings.txt");
    EXPECT_EQ(settings.file.entries.count("stale"), 0u);
}

TEST_F(SettingsManagerTest, OnlyWidthKeepsOtherDefaultsAndFallsBackToDefaultKeys)
{
    writeSettings("width=800");
    ASSERT_TRUE(settings.load());

    EXPECT_EQ(settings.width, 800u);
    EXPECT_EQ(settings.fps, 60u);
    // No height line: the documented 1080, not a leftover of an older default.
    EXPECT_EQ(settings.height, 1080u);
    EXPECT_FALSE(settings.fullscreen);
    EXPECT_EQ(settings.players, 1u);
    EXPECT_EQ(settings.volume, 1u);
    EXPECT_EQ(settings.useController, std::vector<bool>(4, false));
    expectDefaultBindings();
    const auto warned = warnings();
    // 4 players times 6 actions. No key name was read before player1.up, so there is none to
    // repeat: the name stays empty through all 24 bindings, and each falls back to its own default
    // key.
    ASSERT_EQ(warned.size(), 24u);
    EXPECT_EQ(warned.front(),
              "[WARNING][SettingsManager]Unknown key name \"\" for player1.up; using the default key W");
    EXPECT_EQ(warned.back(),
              "[WARNING][SettingsManager]Unknown key name \"\" for player4.dash; using the default key Numpad9");
}

struct FullscreenCase {
    std::string line;
    bool expected;
};

TEST_F(SettingsManagerTest, FullscreenIsTrueOnlyForExactTRUE)
{
    const std::vector<FullscreenCase> cases = {
        {"fullscreen = TRUE", true},  {"fullscreen=TRUE", true}, {"fullscreen = TRUE ", false},
        {"fullscreen = true", false}, {"fullscreen = 1", false}, {"fullscreen", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        writeSettings(c.line + "\n");
        // Starts from the opposite value, so a load() that left the flag alone would fail.
        settings.fullscreen = !c.expected;
        ASSERT_TRUE(settings.load());
        EXPECT_EQ(settings.fullscreen, c.expected);
    }
}

struct NumberCase {
    std::string text;
    std::optional<std::uint32_t> expected;
};

TEST_F(SettingsManagerTest, ToUnsignedReadsAWholeNumberAndNothingElse)
{
    // Blanks around the digits are accepted, but the rest must be digits to the end: "1e3" is
    // refused, not read as 1, and "42 " gives 42. Signs are refused, leading zeros are allowed,
    // and 4294967295 is the last value that fits 32 bits, so 4294967296 gives no value instead of
    // wrapping to 0.
    const std::vector<NumberCase> cases = {
        {"720", 720u},
        {"  \t720", 720u},
        {"42 ", 42u},
        {"42 \t ", 42u},
        {"720abc", std::nullopt},
        {"1e3", std::nullopt},
        {"1280x720", std::nullopt},
        {"2.5", std::nullopt},
        {"50%", std::nullopt},
        {"50 %", std::nullopt},
        {"0", 0u},
        {"007", 7u},
        {"4294967295", 4294967295u},
        {"4294967296", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"-5", std::nullopt},
        {"+5", std::nullopt},
        {"abc", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"x720", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("text: \"" + c.text + "\"");
        EXPECT_EQ(SettingsManager::toUnsigned(c.text), c.expected);
    }
}

struct RangeCase {
    std::string key;
    std::string text;
    std::uint32_t expected;
    // The range the warning names; empty when the value is accepted.
    std::string range;
};

TEST_F(SettingsManagerTest, NumbersOutsideTheirRangeWarnAndUseTheDefault)
{
    // The upper bounds for the window come from these two fields, so the test fixes them and does
    // not depend on the display it runs on.
    settings.maxWidth = 2560;
    settings.maxHeight = 1440;
    // Both ends of a range are accepted: width 320 and 2560 pass, 319 and 2561 do not. The same
    // manager loads every case, so fps 1001 giving 60 right after 1000 was accepted also shows
    // that the fallback is the default and not the value loaded before.
    const std::vector<RangeCase> cases = {
        {"fps", "0", 0u, ""},
        {"fps", "1000", 1000u, ""},
        {"fps", "1001", 60u, "0 to 1000"},
        {"fps", "4294967295", 60u, "0 to 1000"},
        {"fps", "fast", 60u, "0 to 1000"},
        {"width", "320", 320u, ""},
        {"width", "2560", 2560u, ""},
        {"width", "319", 1920u, "320 to 2560"},
        {"width", "0", 1920u, "320 to 2560"},
        {"width", "2561", 1920u, "320 to 2560"},
        {"width", "32768", 1920u, "320 to 2560"},
        {"width", "-5", 1920u, "320 to 2560"},
        {"height", "240", 240u, ""},
        {"height", "1080px", 1080u, "240 to 1440"},
        {"fps", "1e3", 60u, "0 to 1000"},
        {"width", "1280x720", 1920u, "320 to 2560"},
        {"players", "2.5", 1u, "1 to 4"},
        {"volume", "50%", 1u, "0 to 100"},
        {"height", "1", 1080u, "240 to 1440"},
        {"height", "65536", 1080u, "240 to 1440"},
        {"players", "1", 1u, ""},
        {"players", "4", 4u, ""},
        {"players", "0", 1u, "1 to 4"},
        {"players", "1000", 1u, "1 to 4"},
        {"players", "4294967296", 1u, "1 to 4"},
        {"volume", "0", 0u, ""},
        {"volume", "100", 100u, ""},
        {"volume", "101", 1u, "0 to 100"},
        {"volume", "1000", 1u, "0 to 100"},
        {"volume", "", 1u, "0 to 100"},
        {"effects", "0", 0u, ""},
        {"effects", "30", 30u, ""},
        {"effects", "100", 100u, ""},
        {"effects", "101", 70u, "0 to 100"},
        {"effects", "loud", 70u, "0 to 100"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key + " = " + c.text);
        writeSettings(c.key + " = " + c.text + "\n");
        logLines.clear();
        ASSERT_TRUE(settings.load());
        // Picks the field that belongs to the key under test; a key not named here is taken as
        // volume, so a new key in the table needs a branch of its own.
        const std::uint32_t value = c.key == "fps" ? settings.fps
            : c.key == "width"                     ? settings.width
            : c.key == "height"                    ? settings.height
            : c.key == "players"                   ? settings.players
            : c.key == "effects"                   ? settings.effects
                                                   : settings.volume;
        EXPECT_EQ(value, c.expected);
        // Filtered by its text, because the file holds a single line and the missing key bindings
        // log warnings as well.
        const auto warned = messagesWith("[WARNING][SettingsManager]Invalid value");
        if (c.range.empty()) {
            EXPECT_TRUE(warned.empty());
        } else {
            EXPECT_EQ(warned,
                      (std::vector<std::string>{"[WARNING][SettingsManager]Invalid value \"" + c.text + "\" for "
                                                + c.key + ": it must be a whole number from " + c.range + "; using "
                                                + std::to_string(c.expected)}));
        }
    }
}

// Written back in its own line; a file from before the setting stays as it
// was until the effects volume leaves its default, which then adds the line.
TEST_F(SettingsManagerTest, EffectsVolumeIsWrittenBack)
{
    {
        SCOPED_TRACE("a line of its own");
        writeSettings("# Effects\neffects=30\nvolume = 20\n");
        SettingsManager fresh;
        ASSERT_TRUE(fresh.load());
        EXPECT_EQ(fresh.effects, 30u);
        fresh.effects = 55;
        fresh.save();
        EXPECT_EQ(settingsText(), "# Effects\neffects = 55\nvolume = 20\n");
    }
    {
        SCOPED_TRACE("an older file, unchanged");
        // The last line has no line feed. The save adds it, which matters in the next block, where
        // the new line would otherwise be glued to the comment.
        writeSettings("volume = 20\n# the end");
        SettingsManager fresh;
        ASSERT_TRUE(fresh.load());
        fresh.save();
        EXPECT_EQ(settingsText(), "volume = 20\n# the end\n");
    }
    {
        SCOPED_TRACE("an older file, changed");
        writeSettings("volume = 20\n# the end");
        SettingsManager fresh;
        ASSERT_TRUE(fresh.load());
        fresh.effects = 40;
        fresh.save();
        EXPECT_EQ(settingsText(), "volume = 20\n# the end\neffects = 40\n");
        SettingsManager again;
        ASSERT_TRUE(again.load());
        EXPECT_EQ(again.effects, 40u);
        again.save();
        // The second save finds the line added by the first and must not add another.
        EXPECT_EQ(settingsText(), "volume = 20\n# the end\neffects = 40\n");
    }
}

// Like the effects volume: a file without the line gets one once versus is on.
TEST_F(SettingsManagerTest, VersusIsTrueOnlyForExactTRUEAndWrittenBack)
{
    // Each text gets a fresh manager, so a TRUE from one round cannot pass for the result of the
    // next.
    const std::pair<const char*, bool> values[] = {{"TRUE", true}, {"FALSE", false}, {"true", false}, {"1", false}};
    for (const auto& [text, expected] : values) {
        SCOPED_TRACE(text);
        writeSettings(std::string("versus = ") + text + "\n");
        SettingsManager fresh;
        ASSERT_TRUE(fresh.load());
        EXPECT_EQ(fresh.versus, expected);
    }
    {
        SCOPED_TRACE("a line of its own");
        writeSettings("# Versus\nversus = FALSE\nvolume = 20\n");
        SettingsManager fresh;
        ASSERT_TRUE(fresh.load());
        fresh.versus = true;
        fresh.save();
        EXPECT_EQ(settingsText(), "# Versus\nversus = TRUE\nvolume = 20\n");
    }
    {
        SCOPED_TRACE("an older file, unchanged");
        writeSettings("volume = 20\n");
        SettingsManager fresh;
        ASSERT_TRUE(fresh.load());
        fresh.save();
        EXPECT_EQ(settingsText(), "volume = 20\n");
    }
    {
        SCOPED_TRACE("an older file, versus switched on");
        writeSettings("volume = 20\n");
        SettingsManager fresh;
        ASSERT_TRUE(fresh.load());
        fresh.versus = true;
        fresh.save();
        EXPECT_EQ(settingsText(), "volume = 20\nversus = TRUE\n");
        SettingsManager again;
        ASSERT_TRUE(again.load());
        EXPECT_TRUE(again.versus);
        // Back at its default, the setting keeps its line and is written as FALSE: once the file
        // has a line it is updated, not removed.
        again.versus = false;
        again.save();
        EXPECT_EQ(settingsText(), "volume = 20\nversus = FALSE\n");
    }
}

TEST_F(SettingsManagerTest, ADefaultWindowLargerThanTheDisplayIsBroughtDownToIt)
{
    // Both file values are out of range and fall back to the defaults of 1920 by 1080. Neither
    // fits this display, so they are cut to the smaller bound: 1920 becomes 1280, and 1080 becomes
    // 1024.
    settings.maxWidth = 1280;
    settings.maxHeight = 1024;
    writeSettings("width = 99999\nheight = 1\n");
    ASSERT_TRUE(settings.load());
    EXPECT_EQ(settings.width, 1280u);
    EXPECT_EQ(settings.height, 1024u);
}

TEST_F(SettingsManagerTest, RefusedNumbersKeepTheUsersTextUntilChanged)
{
    writeSettings("# mine\nvolume = 1000\nplayers = 0\nfps = 4294967295\nwidth = 1x1\n");
    ASSERT_TRUE(settings.load());
    // The numbers in use are defaults by now, but saving compares with what load() produced. They
    // have not changed since, so the refused text stays in the file.
    settings.save();
    EXPECT_EQ(settingsText(), "# mine\nvolume = 1000\nplayers = 0\nfps = 4294967295\nwidth = 1x1\n");

    // The options screen moves the slider: now the setting is the user's choice.
    settings.volume = 30;
    settings.save();
    EXPECT_EQ(settingsText(), "# mine\nvolume = 30\nplayers = 0\nfps = 4294967295\nwidth = 1x1\n");
}

// The user edits the file while the game runs; at quit only what the game
// changed is written, into the file as the user left it.
TEST_F(SettingsManagerTest, AnEditMadeWhileTheGameRunsSurvivesTheQuit)
{
    // One run of the game: what the player changes between load and save, and the file expected
    // afterwards. The lambdas capture nothing, so they convert to the plain function pointer.
    struct Case {
        const char* name;
        void (*play)(SettingsManager&);
        std::string expected;
    };
    // In the last case both sides changed the volume, the user to 35 and the game to 80, and the
    // game's value wins. In the others the user's 35 stays, because the game still holds the 20 it
    // loaded and so has nothing to write. The fps line changes from "fps=30" to "fps = 30" even
    // when its value does not.
    const std::vector<Case> cases = {
        {"nothing changed in the game", [](SettingsManager&) {},
         "volume = 35\nfps = 30\n# mine\nplayer1.up = I\nplayers = 3\n"},
        {"the game changed other settings",
         [](SettingsManager& s) {
             s.fps = 120;
             s.keyBinding("player1", "left") = Key::Z;
         },
         "volume = 35\nfps = 120\n# mine\nplayer1.up = I\nplayers = 3\nplayer1.left = Z\n"},
        {"the game changed the edited setting too", [](SettingsManager& s) { s.volume = 80; },
         "volume = 80\nfps = 30\n# mine\nplayer1.up = I\nplayers = 3\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeSettings("volume = 20\nfps=30\n# mine\nplayer1.up = W\n");
        SettingsManager game;
        ASSERT_TRUE(game.load());
        // Replaces the file behind the manager's back: volume and player1.up are edited and a
        // players line is added.
        writeSettings("volume = 35\nfps=30\n# mine\nplayer1.up = I\nplayers = 3\n");
        c.play(game);
        game.save();
        EXPECT_EQ(settingsText(), c.expected);
    }
}

TEST_F(SettingsManagerTest, DuplicateKeysLoadTheLastAndSaveRewritesBoth)
{
    // Later lines win on reading. On saving both lines get the new value, so whichever one a
    // reader takes, the result is 50.
    writeSettings("fps = 30\nfps = 45\n");
    ASSERT_TRUE(settings.load());
    EXPECT_EQ(settings.fps, 45u);

    settings.fps = 50;
    settings.save();
    EXPECT_EQ(settingsText(), "fps = 50\nfps = 50\n");
}

TEST_F(SettingsManagerTest, SaveUpdatesExistingLinesOnly)
{
    // The indented note is an entry with the key "#", "player2.useController TRUE" does without
    // '=', and Foo names no key. The custom line is unknown to the manager and has to pass through
    // with its trailing blanks.
    writeSettings("# Window\n"
                  "width=800\n"
                  "\n"
                  "  # note\n"
                  "player2.useController TRUE\n"
                  "player1.up = Foo\n"
                  "player1.left=J\n"
                  "player1.down =  J\n"
                  "custom = kept as it is  \n");
    ASSERT_TRUE(settings.load());
    settings.width = 1024;
    settings.fps = 144;
    settings.useController[1] = false;
    settings.keyBinding("player1", "left") = Key::Z;
    // Changed and changed back: as read.
    settings.keyBinding("player1", "down") = Key::X;
    // The comparison is with the key that was loaded, not with a record of assignments, so this
    // line keeps the text from the file and is merely put into the usual form.
    settings.keyBinding("player1", "down") = Key::J;

    settings.save();
    // No "fps" line was there, so none is added. A rebound key is written by
    // name; the others keep the text read, even one that named no key.
    EXPECT_EQ(settingsText(),
              "# Window\n"
              "width = 1024\n"
              "\n"
              "# = note\n"
              "player2.useController = FALSE\n"
              "player1.up = Foo\n"
              "player1.left = Z\n"
              "player1.down = J\n"
              "custom = kept as it is  \n");
    // Cleared by the save, so the destructor will not write a second time.
    EXPECT_FALSE(settings.file.dirty);
}

TEST_F(SettingsManagerTest, SaveAfterTheFileWasDeletedWritesEveryEntryInByteOrder)
{
    folder.copyIn(KORVATH_SOURCE_DIR "/data/config/settings.txt", "config/settings.txt");
    // Three keys the manager does not know. They have to be kept among the entries, or they would
    // be lost when the file is written from memory below.
    folder.writeFile("config/settings.txt", settingsText() + "alpha = 1\nplayer1.zoom = 3\nZed = 9\n");
    ASSERT_TRUE(settings.load());
    // With no file to go through line by line, the save has nothing but its entries to write. They
    // come out in byte order, which puts "Zed" before "alpha" because capitals have the smaller
    // codes.
    fs::remove(folder.path("config/settings.txt"));
    settings.fps = 144;
    settings.fullscreen = true;
    settings.useController[2] = true;
    settings.keyBinding("player1", "up") = Key::Z;

    settings.save();
    EXPECT_EQ(settingsText(),
              "Zed = 9\n"
              "alpha = 1\n"
              "effects = 70\n"
              "fps = 144\n"
              "fullscreen = TRUE\n"
              "height = 1080\n"
              "map = topdowntest01.tmx\n"
              "player1.dash = LShift\n"
              "player1.deflect = Q\n"
              "player1.down = S\n"
              "player1.left = A\n"
              "player1.right = D\n"
              "player1.up = Z\n"
              "player1.useController = FALSE\n"
              "player1.zoom = 3\n"
              "player2.dash = RShift\n"
              "player2.deflect = RControl\n"
              "player2.down = Down\n"
              "player2.left = Left\n"
              "player2.right = Right\n"
              "player2.up = Up\n"
              "player2.useController = FALSE\n"
              "player3.dash = O\n"
              "player3.deflect = U\n"
              "player3.down = K\n"
              "player3.left = J\n"
              "player3.right = L\n"
              "player3.up = I\n"
              "player3.useController = TRUE\n"
              "player4.dash = Numpad9\n"
              "player4.deflect = Numpad7\n"
              "player4.down = Numpad5\n"
              "player4.left = Numpad4\n"
              "player4.right = Numpad6\n"
              "player4.up = Numpad8\n"
              "player4.useController = FALSE\n"
              "players = 2\n"
              "versus = FALSE\n"
              "volume = 50\n"
              "width = 1920\n");
}

TEST_F(SettingsManagerTest, SaveWritesOnceSoDestructionDoesNotRewrite)
{
    writeSettings("fps = 30\n");
    {
        SettingsManager local;
        ASSERT_TRUE(local.load());
        local.save();
        EXPECT_EQ(settingsText(), "fps = 30\n");
        // Written without blanks around '=': a second write at the end of the scope would at least
        // turn it into "fps = 99", even if it kept the value.
        writeSettings("fps=99\n");
    }
    EXPECT_EQ(settingsText(), "fps=99\n");
}

TEST_F(SettingsManagerTest, SaveBeforeLoadWritesNothing)
{
    // Given a usable path, so a missing file shows that save() had nothing to write and not that
    // it had nowhere to write it.
    settings.file.path = settings.filePath;
    settings.save();
    EXPECT_FALSE(fs::exists(folder.path("config/settings.txt")));
}

TEST_F(SettingsManagerTest, AbsentControllerFlagRepeatsThePreviousPlayers)
{
    // Players are read in order, and an absent flag takes over the one before it: player 2 repeats
    // TRUE from player 1, and player 4 repeats FALSE from player 3.
    writeSettings("player1.useController = TRUE\n"
                  "player3.useController = FALSE\n");
    ASSERT_TRUE(settings.load());

    EXPECT_EQ(settings.useController, (std::vector<bool>{true, true, false, false}));
    EXPECT_EQ(messagesWith("[INFO][SettingsManager]Player"),
              (std::vector<std::string>{
                  "[INFO][SettingsManager]Player 1 uses Controller: TRUE",
                  "[INFO][SettingsManager]Player 2 uses Controller: TRUE",
                  "[INFO][SettingsManager]Player 3 uses Controller: FALSE",
                  "[INFO][SettingsManager]Player 4 uses Controller: FALSE",
              }));
    EXPECT_EQ(messages().back(), "[INFO][SettingsManager]Loaded settings file");
}

TEST_F(SettingsManagerTest, AbsentBindingRepeatsTheKeyNameReadBeforeIt)
{
    // Five of the six actions have a line. "left" is read right after "up", so it repeats Space
    // although the file's next line is "down".
    writeSettings("player1.up = Space\n"
                  "player1.down = Num1\n"
                  "player1.right = F12\n"
                  "player1.deflect = Enter\n"
                  "player1.dash = Numpad0\n");
    ASSERT_TRUE(settings.load());

    EXPECT_EQ(settings.keyBinding("player1", "up"), Key::Space);
    EXPECT_EQ(settings.keyBinding("player1", "left"), Key::Space);
    EXPECT_EQ(settings.keyBinding("player1", "down"), Key::Num1);
    EXPECT_EQ(settings.keyBinding("player1", "right"), Key::F12);
    EXPECT_EQ(settings.keyBinding("player1", "deflect"), Key::Enter);
    EXPECT_EQ(settings.keyBinding("player1", "dash"), Key::Numpad0);
    // The last name carries on through the players without any binding lines.
    for (std::size_t index = 1; index < 4; ++index)
        for (const char* action : actions)
            EXPECT_EQ(settings.keyBinding(player(index), action), Key::Numpad0) << player(index) << "." << action;
    // A repeated name that is a valid key counts as a normal binding, so nothing is reported for
    // the 19 absent ones.
    EXPECT_TRUE(warnings().empty());
}

TEST_F(SettingsManagerTest, UnknownKeyNamesWarnAndUseTheActionsDefault)
{
    folder.copyIn(KORVATH_SOURCE_DIR "/data/config/settings.txt", "config/settings.txt");
    std::string text = settingsText();
    const auto replace = [&text](const std::string& from, const std::string& to) {
        const auto at = text.find(from);
        // In a lambda a fatal assertion leaves only the lambda, but it still marks the test as
        // failed and keeps replace() from being called with npos.
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    };
    replace("player1.up = W\n", "player1.up = Foo\n");
    // Key names are case-sensitive, so the lower-case spelling is unknown.
    replace("player2.deflect = RControl\n", "player2.deflect = rcontrol\n");
    // A trailing blank is part of the value, and "O " is a different name from "O".
    replace("player3.dash = O\n", "player3.dash = O \n");
    // player4.up is absent: it repeats player3.dash's text "O ", which is no key either.
    replace("player4.up = Numpad8\n", "");
    // A line with an empty value is not an absent line: its name is "", and the name read before
    // it is not repeated.
    replace("player4.left = Numpad4\n", "player4.left = \n");
    writeSettings(text);

    ASSERT_TRUE(settings.load());
    // The shipped file uses the default keys, so after five broken lines the full set must still
    // be the default one.
    expectDefaultBindings();
    EXPECT_EQ(warnings(),
              (std::vector<std::string>{
                  "[WARNING][SettingsManager]Unknown key name \"Foo\" for player1.up; "
                  "using the default key W",
                  "[WARNING][SettingsManager]Unknown key name \"rcontrol\" for player2.deflect; "
                  "using the default key RControl",
                  "[WARNING][SettingsManager]Unknown key name \"O \" for player3.dash; "
                  "using the default key O",
                  "[WARNING][SettingsManager]Unknown key name \"O \" for player4.up; "
                  "using the default key Numpad8",
                  "[WARNING][SettingsManager]Unknown key name \"\" for player4.left; "
                  "using the default key Numpad4",
              }));

    settings.save();
    // The lines keep the user's text, though the game runs with the default keys. The empty
    // binding loses its '=' because an empty value is written as the key alone.
    EXPECT_NE(settingsText().find("player1.up = Foo\n"), std::string::npos);
    EXPECT_NE(settingsText().find("player3.dash = O \n"), std::string::npos);
    EXPECT_NE(settingsText().find("\nplayer4.left\n"), std::string::npos);
}

TEST_F(SettingsManagerTest, FindBindingNamesWhoHasAKey)
{
    folder.copyIn(KORVATH_SOURCE_DIR "/data/config/settings.txt", "config/settings.txt");
    ASSERT_TRUE(settings.load());
    // A key to look up and the owner expected for it. When bound is false, player and action are
    // not compared.
    struct Case {
        Key key;
        bool bound;
        std::size_t player;
        const char* action;
    };
    const Case cases[] = {
        {Key::W, true, 0, "up"},   {Key::RControl, true, 1, "deflect"},
        {Key::K, true, 2, "down"}, {Key::Numpad9, true, 3, "dash"},
        {Key::Z, false, 0, ""},    {Key::Escape, false, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.key));
        const auto owner = settings.findBinding(c.key);
        ASSERT_EQ(owner.has_value(), c.bound);
        // An unbound key gives an empty optional, which must not be dereferenced below.
        if (!owner)
            continue;
        EXPECT_EQ(owner->player, c.player);
        EXPECT_STREQ(owner->action, c.action);
    }
    // A rebinding moves the key to its new owner at once.
    settings.keyBinding("player3", "down") = Key::Z;
    // K belonged to player3.down until the line above gave that action Z. The lookup must
    // therefore follow the current bindings and find the second player, index 1.
    settings.keyBinding("player2", "dash") = Key::K;
    const auto moved = settings.findBinding(Key::K);
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->player, 1u);
    EXPECT_STREQ(moved->action, "dash");
}

TEST_F(SettingsManagerTest, LookupsOfAbsentEntriesThrow)
{
    // Before load() there are no flags at all, so even the first player's lookup throws.
    EXPECT_THROW(settings.usesController(0), std::out_of_range);
    writeSettings("player4.useController = TRUE\n");
    ASSERT_TRUE(settings.load());

    EXPECT_TRUE(settings.usesController(3));
    // No flag comes before player 1's, so an absent line there means false and not the TRUE given
    // for player 4.
    EXPECT_FALSE(settings.usesController(0));
    try {
        // Index 4 is one past the last of the four players.
        settings.usesController(4);
        ADD_FAILURE() << "no exception";
    } catch (const std::out_of_range& error) {
        EXPECT_STREQ(error.what(), "invalid vector<bool> subscript");
    }
    // Player numbers run from 1 to 4, and both parts of the name are case-sensitive. A lookup must
    // throw for a wrong name and not create a binding for it.
    for (const auto& [playerName, action] : std::vector<std::pair<std::string, std::string>>{
             {"player5", "up"}, {"player0", "up"}, {"Player1", "up"}, {"player1", "jump"}, {"player1", "Up"}}) {
        SCOPED_TRACE(playerName + "." + action);
        try {
            settings.keyBinding(playerName, action);
            ADD_FAILURE() << "no exception";
        } catch (const std::out_of_range& error) {
            EXPECT_STREQ(error.what(), "invalid unordered_map<K, T> key");
        }
    }
}

TEST_F(SettingsManagerTest, KeyBindingIsAModifiableReference)
{
    writeSettings("player2.dash = Space\n");
    ASSERT_TRUE(settings.load());
    settings.keyBinding("player2", "dash") = Key::Tab;
    EXPECT_EQ(settings.keyBinding("player2", "dash"), Key::Tab);
    // Read from the map directly to show that the assignment changed the stored binding and not a
    // copy.
    EXPECT_EQ(settings.keyBindings.at("player2").at("dash"), Key::Tab);
}

TEST_F(SettingsManagerTest, TheSingletonCanBeResetByAssigningAFreshManager)
{
    SettingsManager& shared = *SettingsManager::instance();
    shared.width = 1234;
    // Leaves an entry and the dirty mark behind, which the assignment has to wipe out as well. A
    // mark that stayed would make the shared manager write this width later on.
    shared.file.setUnsigned("width", 1234);
    shared = SettingsManager();
    EXPECT_EQ(shared.width, 1920u);
    EXPECT_TRUE(shared.file.entries.empty());
    EXPECT_FALSE(shared.file.dirty);
}

}  // namespace

// A settings path that load() refuses to read, with the reason it is expected to put in its
// warning.
struct SpecialFileCase {
    std::string what;
    // Puts something that is not a plain settings file at config/settings.txt.
    std::function<void(const TempRuntimeFolder&)> make;
    std::string reason;
};

TEST_F(SettingsManagerTest, ASettingsPathThatIsNoRegularFileIsNeitherReadNorWritten)
{
    const std::vector<SpecialFileCase> cases = {
        {"FIFO",
         [](const TempRuntimeFolder& f) { ASSERT_EQ(::mkfifo(f.path("config/settings.txt").c_str(), 0644), 0); },
         "it is a FIFO, not a regular file"},
        {"link to a device",
         [](const TempRuntimeFolder& f) { fs::create_symlink("/dev/zero", f.path("config/settings.txt")); },
         "it is a device, not a regular file"},
        {"file too large",
         [](const TempRuntimeFolder& f) {
             // The first line is 11 bytes, so the file exceeds the limit by exactly that much. Its
             // volume of 7 would show up if part of the file were read anyway.
             f.writeFile("config/settings.txt", "volume = 7\n" + std::string(SettingsFile::maxSize, '#'));
         },
         "it is larger than " + std::to_string(SettingsFile::maxSize) + " bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes a link and not the device it points to, and does no harm in the first round,
        // when there is nothing to remove yet.
        fs::remove(folder.path("config/settings.txt"));
        c.make(folder);
        // symlink_status() does not follow the link, so a link replaced by a regular file would be
        // seen after the save.
        const auto before = fs::symlink_status(folder.path("config/settings.txt")).type();
        logLines.clear();
        SettingsManager local;
        // load() must put the default of 1 here. Keeping 9 would mean that a refused file leaves
        // old values standing.
        local.volume = 9;
        CerrCapture errors;

        // Returns at once (a FIFO with no writer would block an ordinary open).
        ASSERT_TRUE(local.load());
        EXPECT_EQ(local.volume, 1u);
        EXPECT_EQ(local.width, 1920u);
        EXPECT_EQ(local.useController, std::vector<bool>(4, false));
        EXPECT_EQ(local.keyBinding("player1", "up"), Key::W);
        const auto warned = warnings();
        // One warning covers the whole file. The 24 missing key bindings are not reported one by
        // one, as they are for a file that was read but names no keys.
        ASSERT_EQ(warned.size(), 1u);
        EXPECT_EQ(warned[0],
                  "[WARNING][SettingsManager]Settings file \"../config/settings.txt\" was not read: " + c.reason
                      + ". Using the default settings; the file will not be written. Replace it with a plain "
                        "text file to keep your settings");

        // A real change, which an ordinary save would write; here it must be held back without an
        // error message.
        local.volume = 80;
        local.save();
        EXPECT_EQ(fs::symlink_status(folder.path("config/settings.txt")).type(), before);
        EXPECT_EQ(errors.text(), "");
    }
    // The device itself must still be there, since a write through the link could have replaced it
    // when the tests run as root.
    EXPECT_TRUE(fs::is_character_file("/dev/zero"));
}

TEST_F(SettingsManagerTest, LoadRemovesTheLeftoversOfInterruptedSaves)
{
    writeSettings("volume = 20\n");
    // Only names made of this file's name, ".tmp-" and digits count as leftovers, whether or not
    // they hold something. "tmp-notes" has no number, and the last file belongs to another one.
    folder.writeFile("config/settings.txt.tmp-123", "half a file");
    folder.writeFile("config/settings.txt.tmp-99999", "");
    folder.writeFile("config/settings.txt.tmp-notes", "not ours");
    folder.writeFile("config/other.txt.tmp-5", "not ours either");
    ASSERT_TRUE(settings.load());

    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.config()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"other.txt.tmp-5", "settings.txt", "settings.txt.tmp-notes"}));
}

TEST_F(SettingsManagerTest, AFailedSaveSaysWhyOnStandardErrorAndInTheLog)
{
    writeSettings("volume = 20\n");
    ASSERT_TRUE(settings.load());
    // Root ignores permissions: a file where the folder should be makes the
    // write fail dependably.
    folder.writeFile("config/blocker", "");
    // Both copies of the path are changed, the manager's and the file's, so the save cannot fall
    // back to the old place. No setting was changed, yet save() still tries to write and therefore
    // has a failure to report.
    settings.filePath = settings.file.path = "../config/blocker/settings.txt";
    CerrCapture errors;
    settings.save();
    EXPECT_EQ(
        errors.text(),
        "Error: Unable to open settings file \"../config/blocker/settings.txt\" for writing! (Not a directory)\n");
    EXPECT_EQ(messagesWith("[ERROR]"),
              (std::vector<std::string>{"[ERROR][SettingsManager]Couldn't save settings file "
                                        "\"../config/blocker/settings.txt\": Not a directory"}));
}

TEST_F(SettingsManagerTest, TheMapSettingTakesAPlainMapFileNameAndRefusesPaths)
{
    struct Case {
        const char* line;  // empty: no map line
        const char* map;
        bool warned;
    };
    // A name must end in ".tmx" with something before it and may contain neither a slash, a
    // backslash nor "..", so even the harmless-looking "a..b.tmx" is refused. An absent line gives
    // the default silently, whereas "map =" is present but empty and warns.
    const Case cases[] = {
        {"", "topdowntest01.tmx", false},
        {"map = crossfire.tmx", "crossfire.tmx", false},
        {"map = my arena.tmx", "my arena.tmx", false},
        {"map = ../crossfire.tmx", "topdowntest01.tmx", true},
        {"map = Maps/crossfire.tmx", "topdowntest01.tmx", true},
        {"map = Maps\\crossfire.tmx", "topdowntest01.tmx", true},
        {"map = /etc/passwd.tmx", "topdowntest01.tmx", true},
        {"map = a..b.tmx", "topdowntest01.tmx", true},
        {"map = crossfire.txt", "topdowntest01.tmx", true},
        {"map = .tmx", "topdowntest01.tmx", true},
        {"map =", "topdowntest01.tmx", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        logLines.clear();
        // A new manager for each case, so the map chosen in one cannot pass for the result of the
        // next.
        settings = SettingsManager();
        writeSettings(std::string("players = 2\n") + c.line + "\n");
        ASSERT_TRUE(settings.load());
        EXPECT_EQ(settings.map, c.map);
        // (The bindings missing from this file have warnings of their own.)
        const auto warned = messagesWith("[WARNING][SettingsManager]Setting \"map\"");
        ASSERT_EQ(warned.size(), c.warned ? 1u : 0u);
        if (c.warned) {
            EXPECT_NE(warned[0].find("using topdowntest01.tmx"), std::string::npos) << warned[0];
        }
    }
}

TEST_F(SettingsManagerTest, TheMapIsWrittenBackOnceAnotherIsChosen)
{
    // Unchanged: nothing is added, and a refused name keeps the user's text.
    writeSettings("volume = 5\nmap = ../x.tmx\n");
    // The refused name leaves the default map in use, and that counts as unchanged because it is
    // what load() ended up with.
    ASSERT_TRUE(settings.load());
    settings.save();
    EXPECT_EQ(settingsText(), "volume = 5\nmap = ../x.tmx\n");

    settings = SettingsManager();
    writeSettings("volume = 5\n");
    ASSERT_TRUE(settings.load());
    settings.save();
    EXPECT_EQ(settingsText(), "volume = 5\n");

    // Chosen: the line is rewritten, or added to a file without one.
    settings = SettingsManager();
    writeSettings("map = topdowntest01.tmx\nvolume = 5\n");
    ASSERT_TRUE(settings.load());
    settings.map = "crossfire.tmx";
    settings.save();
    EXPECT_EQ(settingsText(), "map = crossfire.tmx\nvolume = 5\n");

    settings = SettingsManager();
    writeSettings("volume = 5\n");
    ASSERT_TRUE(settings.load());
    settings.map = "crossfire.tmx";
    settings.save();
    EXPECT_EQ(settingsText(), "volume = 5\nmap = crossfire.tmx\n");

    // Reads the added line back, which shows that the saved form is one load() accepts.
    settings = SettingsManager();
    ASSERT_TRUE(settings.load());
    EXPECT_EQ(settings.map, "crossfire.tmx");
}

TEST_F(SettingsManagerTest, BotLevelsAreReadPerPlayerAndAbsentMeansAPerson)
{
    struct Case {
        const char* value;  // nullptr: no line
        BotLevel level;
        bool warns;
    };
    // Levels are matched without regard to case, but the whole word has to fit: "hard!" is
    // refused. An empty value means a person and, unlike a misspelt one, gives no warning.
    const Case cases[] = {
        {nullptr, BotLevel::None, false}, {"easy", BotLevel::Easy, false}, {"Normal", BotLevel::Normal, false},
        {"HARD", BotLevel::Hard, false},  {"none", BotLevel::None, false}, {"", BotLevel::None, false},
        {"expert", BotLevel::None, true}, {"hard!", BotLevel::None, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(no line)");
        logLines.clear();
        // Player 2 uses a gamepad: a bot level still makes it a bot, with its keys.
        writeSettings(std::string("player2.useController = TRUE\n")
                      + (c.value ? std::string("player2.bot = ") + c.value + "\n" : std::string()));
        SettingsManager fresh;
        ASSERT_TRUE(fresh.load());
        EXPECT_EQ(fresh.bots[1], c.level);
        EXPECT_EQ(fresh.isBot(1), c.level != BotLevel::None);
        // An absent line does not carry over to the players after it.
        EXPECT_FALSE(fresh.isBot(2));
        EXPECT_FALSE(fresh.isBot(3));
        // Players 3 and 4 have no controller line and repeat player 2's TRUE, even when player 2
        // is a bot. Being a bot takes only player 2 itself off the list of gamepads.
        EXPECT_EQ(fresh.gamepadPlayers(), (std::vector<bool>{false, c.level == BotLevel::None, true, true}));
        // The file names no keys, which gives warnings of its own.
        const std::vector<std::string> warned = messagesWith("[WARNING][SettingsManager]Invalid value");
        if (c.warns) {
            // Fatal, because the next check reads warned[0].
            ASSERT_EQ(warned.size(), 1u);
            EXPECT_EQ(warned[0],
                      std::string("[WARNING][SettingsManager]Invalid value \"") + c.value
                          + "\" for player2.bot: it must be easy, normal, hard or none; player 2 is played by a "
                            "person");
        } else {
            EXPECT_TRUE(warned.empty());
        }
    }
}

TEST_F(SettingsManagerTest, BotLevelsAreWrittenOnlyOnceChanged)
{
    // "Hard" is a valid level in other capitals, and "pilot" is refused and read as None. Neither
    // spelling may be tidied up by a save that changes nothing.
    writeSettings("player1.bot = Hard\nplayer3.bot = pilot\nvolume = 20\n");
    {
        SCOPED_TRACE("unchanged: every line keeps its text, none is added");
        SettingsManager fresh;
        ASSERT_TRUE(fresh.load());
        fresh.save();
        EXPECT_EQ(settingsText(), "player1.bot = Hard\nplayer3.bot = pilot\nvolume = 20\n");
    }
    {
        SCOPED_TRACE("changed: the line is rewritten, or added at the end");
        SettingsManager fresh;
        ASSERT_TRUE(fresh.load());
        fresh.bots[0] = BotLevel::None;
        // Player 3 goes from the None that stood in for "pilot" to Easy, so the refused text is
        // replaced now. Player 2 is not touched and gets no line.
        fresh.bots[2] = BotLevel::Easy;
        fresh.bots[3] = BotLevel::Normal;
        fresh.save();
        EXPECT_EQ(settingsText(), "player1.bot = none\nplayer3.bot = easy\nvolume = 20\nplayer4.bot = normal\n");
        SettingsManager again;
        ASSERT_TRUE(again.load());
        // The lower-case words written by the save have to read back as the same levels.
        EXPECT_EQ(again.bots,
                  (std::array<BotLevel, 4>{BotLevel::None, BotLevel::None, BotLevel::Easy, BotLevel::Normal}));
    }
}
