#include "core/Debug.hpp"
#include "support/TempDir.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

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
