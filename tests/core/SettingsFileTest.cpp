/*
 * Checks how a "key = value" file is parsed, read into a map of entries, changed through setters
 * and written back. A read merges the lines into the entries and clears the dirty mark; a setter
 * stores text and sets the mark; a write goes through the file on disk line by line, replacing the
 * values that were set and keeping the rest. The failure tests make sure that a write which cannot
 * finish leaves the old file as it was and reports the reason. The destructor writes too, but only
 * while the mark is set.
 */
#include "core/SettingsFile.hpp"

#include "support/CerrCapture.hpp"
#include "support/TempDir.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Relative to the working directory, and it has to name the same file as "config/settings.txt"
// inside the temporary folder, through which the tests prepare and inspect it.
const std::string settingsPath = "../config/settings.txt";

std::string readingError(const std::string& path)
{
    return "Error: Unable to open settings file \"" + path + "\" for reading!\n";
}

// A failed write says why.
std::string writingError(const std::string& path, const std::string& reason)
{
    return "Error: Unable to open settings file \"" + path + "\" for writing! (" + reason + ")\n";
}

class SettingsFileTest : public ::testing::Test {
protected:
    SettingsFileTest() { file.path = settingsPath; }

    void writeSettings(const std::string& bytes) { folder.writeFile("config/settings.txt", bytes); }
    std::string settingsText() const { return folder.readFile("config/settings.txt"); }

    // Declared before the file so that it is destroyed after it: a SettingsFile that is still
    // dirty writes in its destructor and needs the folder to exist then.
    TempRuntimeFolder folder;
    SettingsFile file;
};

struct ParseCase {
    std::string line;
    std::string key;
    std::string value;
};

TEST_F(SettingsFileTest, ParseLineSplitsKeyAndValue)
{
    // The key ends at the first whitespace or '='. The whole run of blanks and '=' after it is
    // skipped, and what is left is the value: "key= = =\t value" gives "key" and "value", while in
    // "a=b=c" the second '=' comes after the value has begun and stays in it.
    const std::vector<ParseCase> cases = {
        {"width = 720", "width", "720"},
        {"width=720", "width", "720"},
        {"width 720", "width", "720"},
        {"  width ==  720", "width", "720"},
        {"fullscreen", "fullscreen", ""},
        {"  \t \t", "", ""},
        {"", "", ""},
        {"# any text", "", ""},
        {"#", "", ""},
        {"#key = value", "", ""},
        // Only a '#' in the first column makes a comment.
        {"  # note", "#", "note"},
        // The value is the rest of the line, trailing blanks and '=' included.
        {"name = two words  ", "name", "two words  "},
        {"a=b=c", "a", "b=c"},
        {"key= = =\t value", "key", "value"},
        {"key\t=\tvalue\t", "key", "value\t"},
        {"=value", "", "value"},
        // Vertical tab, form feed and carriage return are whitespace too.
        {"\v\fkey\r=\rvalue\r", "key", "value\r"},
        {"key\n", "key", ""},
        // Bytes above 0x7F are never whitespace in the default locale.
        {"caf\xc3\xa9 = \xc3\xa9t\xc3\xa9", "caf\xc3\xa9", "\xc3\xa9t\xc3\xa9"},
        {"k\xa0v = x", "k\xa0v", "x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("line: \"" + c.line + "\"");
        const auto [key, value] = file.parseLine(c.line);
        EXPECT_EQ(key, c.key);
        EXPECT_EQ(value, c.value);
    }
}

TEST_F(SettingsFileTest, ReadStoresEntriesAndSkipsCommentsAndBlanks)
{
    // The second fps line replaces the first, so 45 remains. A carriage return is dropped only
    // right before a line feed; the one inside "mid\rline = x" is whitespace that ends the key,
    // leaving "line = x" as the value.
    writeSettings("# comment = 1\n"
                  "\n"
                  "   \n"
                  "fps = 30\r\n"
                  "  # note\n"
                  "width=800\n"
                  "fps = 45\n"
                  "name = a b \r\n"
                  "mid\rline = x\n"
                  "last = 7");
    // An entry the file does not mention survives, because read() adds to the map and does not
    // clear it first.
    file.entries["kept"] = "from before";
    file.dirty = true;

    ASSERT_TRUE(file.read());

    const std::map<std::string, std::string> expected = {
        {"#", "note"},       {"fps", "45"},    {"kept", "from before"}, {"last", "7"},
        {"mid", "line = x"}, {"name", "a b "}, {"width", "800"},
    };
    EXPECT_EQ(file.entries, expected);
    EXPECT_FALSE(file.dirty);
}

TEST_F(SettingsFileTest, ReadKeepsCarriageReturnOfLastLineWithoutLineFeed)
{
    // The first carriage return belongs to a line end and goes; the last one has no line feed
    // after it, so it counts as part of the value.
    writeSettings("a = 1\r\nb = 2\r");
    ASSERT_TRUE(file.read());
    EXPECT_EQ(file.entries.at("a"), "1");
    EXPECT_EQ(file.entries.at("b"), "2\r");
}

TEST_F(SettingsFileTest, ReadFailsForMissingFileOrFolder)
{
    for (const std::string& path : {settingsPath, std::string("../config")}) {
        SCOPED_TRACE(path);
        file.path = path;
        // Set beforehand to show that a failed read does not clear the mark, which would lose
        // changes still waiting to be written.
        file.dirty = true;
        CerrCapture errors;
        EXPECT_FALSE(file.read());
        EXPECT_EQ(errors.text(), readingError(path));
        EXPECT_TRUE(file.entries.empty());
        EXPECT_TRUE(file.dirty);
    }
}

struct BoolCase {
    std::string value;
    bool expected;
};

TEST_F(SettingsFileTest, GetBoolIsTrueOnlyForExactTRUE)
{
    const std::vector<BoolCase> cases = {
        {"TRUE", true},   {"true", false}, {"True", false},  {"TRUE ", false},
        {" TRUE", false}, {"1", false},    {"FALSE", false}, {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("value: \"" + c.value + "\"");
        file.entries["flag"] = c.value;
        // Tried from both starting values, so a present key is seen to overwrite the target with
        // false as well as with true.
        for (const bool before : {false, true}) {
            bool out = before;
            file.getBool("flag", out);
            EXPECT_EQ(out, c.expected);
        }
    }
}

TEST_F(SettingsFileTest, GettersLeaveTargetUntouchedForAbsentKey)
{
    // An unrelated entry holding TRUE would show up in the flags if a getter looked at the wrong
    // key.
    file.entries["other"] = "TRUE";
    bool flagFalse = false;
    bool flagTrue = true;
    std::string text = "unchanged";
    file.getBool("flag", flagFalse);
    file.getBool("flag", flagTrue);
    file.getString("name", text);
    EXPECT_FALSE(flagFalse);
    EXPECT_TRUE(flagTrue);
    EXPECT_EQ(text, "unchanged");

    file.entries["name"] = " spaced ";
    file.getString("name", text);
    EXPECT_EQ(text, " spaced ");
}

TEST_F(SettingsFileTest, SettersStoreTextAndMarkDirty)
{
    // 4294967295 is the largest 32-bit unsigned value; it must be stored without turning negative
    // or being cut.
    file.setUnsigned("max", 4294967295u);
    EXPECT_TRUE(file.dirty);
    // Cleared between calls, since otherwise the mark left by the previous setter would hide one
    // that sets none.
    file.dirty = false;
    file.setUnsigned("zero", 0);
    EXPECT_TRUE(file.dirty);
    file.dirty = false;
    file.setBool("on", true);
    EXPECT_TRUE(file.dirty);
    file.setBool("off", false);
    file.setUnsigned("max", 12);

    const std::map<std::string, std::string> expected = {
        {"max", "12"}, {"off", "FALSE"}, {"on", "TRUE"}, {"zero", "0"}};
    EXPECT_EQ(file.entries, expected);
}

TEST_F(SettingsFileTest, WriteRewritesInPlaceKeepingCommentsAndOrder)
{
    writeSettings("# Window\n"
                  "width=800\n"
                  "\n"
                  "   \t\n"
                  "  height   ==   600  \n"
                  "#fps = 10\n"
                  "  # note\n"
                  "unknown   thing  \n"
                  "fullscreen\n"
                  "width 1024\n");
    ASSERT_TRUE(file.read());
    file.set("width", "1920");
    file.set("fullscreen", "TRUE");
    // The indented "  # note" is no comment but an entry with the key "#", so it can be changed
    // like the others.
    file.set("#", "changed");
    file.set("newKey", "never written");
    // Erasing the entry does not remove its line: the write takes the text from the file for keys
    // that were not set.
    file.entries.erase("unknown");
    // Not changed through a setter: the line keeps the file's own value.
    file.entries["height"] = "not written";

    ASSERT_TRUE(file.write());
    // Entry lines come out as "key = value" with the value's trailing blanks kept, while comments
    // and blank lines stay byte for byte. Both width lines get the new value, and newKey, stored
    // with set(), gets no line.
    EXPECT_EQ(settingsText(),
              "# Window\n"
              "width = 1920\n"
              "\n"
              "   \t\n"
              "height = 600  \n"
              "#fps = 10\n"
              "# = changed\n"
              "unknown = thing  \n"
              "fullscreen = TRUE\n"
              "width = 1920\n");
}

// A binding rebound in the game reaches the file even when the file has no
// line for it; numbers set for a key the file lacks stay out, as before.
TEST_F(SettingsFileTest, WriteAddsAStringSetForAKeyTheFileLacks)
{
    writeSettings("# Keys\n"
                  "player1.up = W\n");
    ASSERT_TRUE(file.read());
    file.setString("player2.dash", "K");
    file.setString("player1.up", "I");
    file.setUnsigned("volume", 30);

    ASSERT_TRUE(file.write());
    EXPECT_EQ(settingsText(),
              "# Keys\n"
              "player1.up = I\n"
              "player2.dash = K\n");
}

TEST_F(SettingsFileTest, WriteOfMissingFileListsEntriesInByteOrder)
{
    // The order is that of std::string comparison, which treats bytes as unsigned: 'B' (0x42)
    // comes before 'a' (0x61), "a" before the longer "a.b", and the byte 0xC3 last. An empty value
    // leaves the key alone on its line, without " = ".
    file.entries = {{"b", "2"}, {"B", "upper"}, {"a", "1"}, {"a.b", "x"}, {"empty", ""}, {"\xc3\xa9", "e"}};
    ASSERT_TRUE(file.write());
    EXPECT_EQ(settingsText(),
              "B = upper\n"
              "a = 1\n"
              "a.b = x\n"
              "b = 2\n"
              "empty\n"
              "\xc3\xa9 = e\n");
}

TEST_F(SettingsFileTest, ReadThenWriteNormalisesLineEndsAndKeepsLongAndNonAsciiLines)
{
    const std::string longValue(200000, 'x');
    std::string manyLines;
    for (int index = 0; index < 5000; ++index)
        manyLines += "key" + std::to_string(index) + " = " + std::to_string(index) + "\r\n";
    writeSettings("# caf\xc3\xa9\r\n"
                  "name = \xe5\x90\x8d\xff\x80\r\n"
                  "long = "
                  + longValue + "\r\n" + manyLines + "last=end");
    ASSERT_TRUE(file.read());
    // 5000 numbered keys plus name, long and last; the comment line makes no entry.
    EXPECT_EQ(file.entries.size(), 5003u);
    EXPECT_EQ(file.entries.at("long"), longValue);

    ASSERT_TRUE(file.write());
    std::string expectedLines;
    for (int index = 0; index < 5000; ++index)
        expectedLines += "key" + std::to_string(index) + " = " + std::to_string(index) + "\n";
    EXPECT_EQ(settingsText(),
              "# caf\xc3\xa9\n"
              "name = \xe5\x90\x8d\xff\x80\n"
              "long = "
                  + longValue + "\n" + expectedLines + "last = end\n");
}

TEST_F(SettingsFileTest, WriteLeavesNoTemporaryFileBehind)
{
    writeSettings("fps = 30\n");
    ASSERT_TRUE(file.read());
    file.set("fps", "60");
    ASSERT_TRUE(file.write());
    // The second write creates a file that was not there, so both ways of writing are covered by
    // the listing below.
    file.path = "../config/second.txt";
    ASSERT_TRUE(file.write());

    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.config()))
        names.push_back(entry.path().filename().string());
    // directory_iterator gives names in no fixed order.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"second.txt", "settings.txt"}));
    EXPECT_EQ(settingsText(), "fps = 60\n");
}

TEST_F(SettingsFileTest, WriteFailsWhenTheFolderIsAFile)
{
    // Root ignores permissions, so a regular file where the folder should be
    // is the dependable way to make creating the file fail.
    folder.writeFile("config/blocker", "not a folder\n");
    file.path = "../config/blocker/settings.txt";
    file.set("fps", "60");

    CerrCapture errors;
    EXPECT_FALSE(file.write());
    EXPECT_EQ(errors.text(), writingError(file.path, "Not a directory"));
    EXPECT_EQ(file.writeError, "Not a directory");
    EXPECT_EQ(folder.readFile("config/blocker"), "not a folder\n");
}

TEST_F(SettingsFileTest, FailedWriteLeavesTheOldFileIntact)
{
    const std::string original = "# keep me\nfps = 30\n";
    writeSettings(original);
    ASSERT_TRUE(file.read());
    file.set("fps", "60");
    // Something that cannot be replaced stands where the temporary file goes.
    const fs::path blocker = folder.path("config/settings.txt.tmp-" + std::to_string(::getpid()));
    // A folder with something in it can neither be opened as a file nor be removed by a plain
    // delete. Its name carries this process's id, as the temporary file's name does, so the two
    // collide.
    fs::create_directories(blocker / "inside");

    CerrCapture errors;
    EXPECT_FALSE(file.write());
    EXPECT_EQ(errors.text(), writingError(settingsPath, "File exists"));
    EXPECT_EQ(settingsText(), original);
    EXPECT_TRUE(fs::is_directory(blocker / "inside"));
}

TEST_F(SettingsFileTest, WriteFailsWhenTheSettingsPathIsAFolder)
{
    fs::create_directories(folder.path("config/settings.txt/inside"));
    file.set("fps", "60");

    CerrCapture errors;
    EXPECT_FALSE(file.write());
    EXPECT_EQ(errors.text(), writingError(settingsPath, "it is a folder, not a regular file"));
    EXPECT_TRUE(fs::is_directory(folder.path("config/settings.txt/inside")));
    // The folder at the settings path is the one entry left, so the refused write dropped no
    // temporary file beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.config()), fs::directory_iterator()), 1);
}

TEST_F(SettingsFileTest, WriteGoesThroughASymbolicLink)
{
    folder.writeFile("config/real/settings.txt", "fps = 30\n");
    // The target is relative to the link's own folder, so it leads to config/real/settings.txt.
    fs::create_symlink("real/settings.txt", folder.path("config/settings.txt"));
    ASSERT_TRUE(file.read());
    file.set("fps", "60");

    ASSERT_TRUE(file.write());
    EXPECT_TRUE(fs::is_symlink(folder.path("config/settings.txt")));
    EXPECT_EQ(folder.readFile("config/real/settings.txt"), "fps = 60\n");
}

TEST_F(SettingsFileTest, WriteKeepsTheFilePermissions)
{
    writeSettings("fps = 30\n");
    // Read and write for the owner alone, which differs from what a new file usually gets, so a
    // replacement that did not copy the permissions would show.
    fs::permissions(folder.path("config/settings.txt"), fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(file.read());
    ASSERT_TRUE(file.write());
    EXPECT_EQ(fs::status(folder.path("config/settings.txt")).permissions() & fs::perms::mask,
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(SettingsFileTest, DestructorWritesOnlyWhenDirty)
{
    writeSettings("width=800\n");
    {
        SettingsFile clean;
        clean.path = settingsPath;
        ASSERT_TRUE(clean.read());
    }
    // A clean file is not rewritten, so the line keeps its original form.
    EXPECT_EQ(settingsText(), "width=800\n");

    {
        SettingsFile changed;
        changed.path = settingsPath;
        ASSERT_TRUE(changed.read());
        changed.setUnsigned("width", 1024);
    }
    EXPECT_EQ(settingsText(), "width = 1024\n");
}

}  // namespace
