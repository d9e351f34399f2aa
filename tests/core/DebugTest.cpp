/*
 * Checks the log's line format, its short class names and the file behind it: creating the folder,
 * truncating at each start, flushing on warnings and errors, and stopping at a size limit. The
 * file tests set up a temporary runtime folder, set Debug::logPath, call init(), log, and read
 * Release.log back through a stream of their own. The path, the limits and the stream are static
 * state shared by the tests, so the path has to be set before init() and changed values put back
 * afterwards.
 */
#include "core/Debug.hpp"
#include "support/TempDir.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::tm at(int hour, int minute, int second)
{
    std::tm time{};
    time.tm_hour = hour;
    time.tm_min = minute;
    time.tm_sec = second;
    return time;
}

class Sample { };
namespace inner {
class Nested { };
}  // namespace inner

struct FormatCase {
    std::tm time;
    LogLevel level;
    const char* message;
    const char* expected;
};

}  // namespace

TEST(DebugFormat, LinesHaveTimeTagClassAndMessage)
{
    // Hours, minutes and seconds are padded to two digits, so 9:05:03 gives [09:05:03]. The level
    // value 7 gets no level tag, yet its line is still formatted, and an empty message leaves just
    // the prefix.
    const FormatCase cases[] = {
        {at(9, 5, 3), LogLevel::Info, "Shutdown", "[09:05:03][INFO][Game]Shutdown"},
        {at(0, 0, 0), LogLevel::Warning, "w", "[00:00:00][WARNING][Game]w"},
        {at(23, 59, 59), LogLevel::Error, "e", "[23:59:59][ERROR][Game]e"},
        {at(12, 30, 10), static_cast<LogLevel>(7), "odd", "[12:30:10][Game]odd"},
        {at(1, 2, 3), LogLevel::Info, "", "[01:02:03][INFO][Game]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Debug::formatLine(c.time, c.level, "Game", c.message), c.expected);
}

TEST(DebugFormat, ClassNameIsPlainWhateverTheScope)
{
    EXPECT_EQ(Debug::className(typeid(Sample)), "Sample");
    EXPECT_EQ(Debug::className(typeid(inner::Nested)), "Nested");
    EXPECT_EQ(Debug::className(typeid(Debug)), "Debug");
}

TEST(DebugFile, InitCreatesFolderAndTruncatesEachRun)
{
    TempRuntimeFolder dir;
    // With the folder gone, init() has to create it before it can open the file.
    std::filesystem::remove_all(dir.logs());
    const std::string folder = "../logs/";
    for (int run = 0; run < 2; ++run) {
        Debug::logPath = folder;
        ASSERT_TRUE(Debug::init());
        Debug::log<Sample>("run " + std::to_string(run), LogLevel::Info);
        Debug::logFile.close();
    }
    ASSERT_TRUE(std::filesystem::is_directory(dir.logs()));
    std::ifstream in(dir.logs() / "Release.log");
    std::stringstream text;
    text << in.rdbuf();
    const std::string log = text.str();
    EXPECT_EQ(log.find("run 0"), std::string::npos);
    EXPECT_NE(log.find("[INFO][Sample]run 1"), std::string::npos);
    // The time stamp "[hh:mm:ss]" takes 10 characters, so the text starts at offset 10; the
    // expected line is 28 characters plus its line feed, hence 29.
    EXPECT_EQ(log.substr(10, 29), "[INFO][Debug]Loaded log file\n");
    Debug::logPath = "../logs/";
}

TEST(DebugFile, FileInTheWayOfTheFolderFailsInit)
{
    TempRuntimeFolder dir;
    std::filesystem::remove_all(dir.logs());
    dir.writeFile("logs", "not a folder");
    Debug::logPath = "../logs/";
    EXPECT_FALSE(Debug::init());
    EXPECT_FALSE(Debug::logFile.is_open());
    Debug::logPath = "../logs/";
}

TEST(DebugFile, WarningsAndErrorsReachTheFileAtOnce)
{
    TempRuntimeFolder dir;
    Debug::logPath = "../logs/";
    ASSERT_TRUE(Debug::init());
    // Opens the file anew at each call, so it sees what has left the logger's buffer and nothing
    // still waiting in it.
    const auto fileText = [&dir] {
        std::ifstream in(dir.logs() / "Release.log");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    Debug::log<Sample>("buffered", LogLevel::Info);
    EXPECT_EQ(fileText().find("buffered"), std::string::npos);
    Debug::log<Sample>("careful", LogLevel::Warning);
    EXPECT_NE(fileText().find("[WARNING][Sample]careful"), std::string::npos);
    // Whatever came before the warning is on disk with it.
    EXPECT_NE(fileText().find("[INFO][Sample]buffered"), std::string::npos);
    Debug::log<Sample>("broken", LogLevel::Error);
    EXPECT_NE(fileText().find("[ERROR][Sample]broken"), std::string::npos);
    Debug::logFile.close();
    Debug::logPath = "../logs/";
}

// A held key logs a line a frame: the file stops at its limit with one line
// saying so, and warnings and errors still get in, within their own room.
TEST(DebugFile, TheLogIsCutAtItsLimitButKeepsLaterWarningsAndErrors)
{
    TempRuntimeFolder dir;
    Debug::logPath = "../logs/";
    const std::size_t maxBytes = Debug::maxBytes;
    const std::size_t errorRoom = Debug::errorRoom;
    Debug::maxBytes = 4000;
    Debug::errorRoom = 200;
    ASSERT_TRUE(Debug::init());
    // A line here is 33 bytes with its time and line feed, so 1000 of them make 33000 and run far
    // past the limit of 4000; about 120 fit.
    for (int frame = 0; frame < 1000; ++frame)
        Debug::log<Sample>("Key held", LogLevel::Info);
    Debug::log<Sample>("late", LogLevel::Error);
    // 100 warnings of 32 bytes make 3200, more than the 200 bytes of errorRoom, so the later ones
    // have to be dropped for the file to stay within 4000 + 200.
    for (int frame = 0; frame < 100; ++frame)
        Debug::log<Sample>("many", LogLevel::Warning);
    Debug::logFile.close();
    Debug::maxBytes = maxBytes;
    Debug::errorRoom = errorRoom;
    Debug::logPath = "../logs/";

    std::ifstream in(dir.logs() / "Release.log");
    std::vector<std::string> lines;
    std::size_t bytes = 0;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line.substr(10));  // without the time
        bytes += line.size() + 1;
    }
    EXPECT_LE(bytes, 4200u);
    ASSERT_GT(lines.size(), 100u);
    EXPECT_EQ(lines[0], "[INFO][Debug]Loaded log file");
    const auto cutAt = std::find(lines.begin(), lines.end(),
                                 "[WARNING][Debug]The log reached its limit of 4000 bytes; later lines are left out, "
                                 "except warnings and errors");
    ASSERT_NE(cutAt, lines.end());
    EXPECT_TRUE(std::all_of(lines.begin() + 1, cutAt,
                            [](const std::string& line) { return line == "[INFO][Sample]Key held"; }));
    // The notice, the error and the first warning must be there before cutAt[1] and cutAt[2] are
    // read.
    ASSERT_GE(lines.end() - cutAt, 3);
    EXPECT_EQ(cutAt[1], "[ERROR][Sample]late");
    EXPECT_EQ(cutAt[2], "[WARNING][Sample]many");
}
