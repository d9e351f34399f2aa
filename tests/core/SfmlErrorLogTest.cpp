/*
 * Checks how text meant for SFML's error stream becomes warnings in the log, and how a flood of it
 * is held back. The first three tests hand text to a local SfmlErrorLog through take() with
 * explicit times, so they need no waiting; the last two go through install(), sf::err() and
 * finishInstalled() with real threads. Either way the output reaches the fixture's lines through
 * Debug::capture, and messages() strips the time stamps before anything is compared.
 */
#include "core/SfmlErrorLog.hpp"

#include "core/Debug.hpp"

#include <SFML/System/Err.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = SfmlErrorLog::Clock;

class SfmlErrorLogTest : public ::testing::Test {
protected:
    void SetUp() override { Debug::capture = &lines; }
    // The capture pointer leads into this fixture, so it is cleared before lines is destroyed.
    void TearDown() override { Debug::capture = nullptr; }

    // Log lines without their time stamp.
    std::vector<std::string> messages() const
    {
        std::vector<std::string> result;
        // Cuts after the first ']', so the level and class tags stay. A line without ']' is kept
        // whole, because npos + 1 wraps to 0.
        for (const auto& line : lines)
            result.push_back(line.substr(line.find(']') + 1));
        return result;
    }

    std::vector<std::string> lines;
};

}  // namespace

TEST_F(SfmlErrorLogTest, EachLineBecomesAWarningAndAFloodIsCounted)
{
    SfmlErrorLog errors;
    const Clock::time_point start{};
    const std::string one = "An internal OpenAL call failed\n";
    // Times 0 to 24 ms share one second. With 10 lines let through, 15 are dropped, the number in
    // the text expected below, so a change of linesPerSecond must change that text too.
    for (int i = 0; i < 25; ++i)
        errors.take(one.data(), one.size(), start + std::chrono::milliseconds(i));
    const auto firstSecond = messages();
    ASSERT_EQ(firstSecond.size(), static_cast<std::size_t>(SfmlErrorLog::linesPerSecond));
    EXPECT_EQ(firstSecond[0], "[WARNING][SfmlErrorLog]An internal OpenAL call failed");

    // A second later the count of what was dropped comes first.
    const std::string later = "Later\n";
    errors.take(later.data(), later.size(), start + std::chrono::milliseconds(1100));
    const auto all = messages();
    ASSERT_EQ(all.size(), firstSecond.size() + 2);
    EXPECT_EQ(all[all.size() - 2], "[WARNING][SfmlErrorLog]15 more lines from SFML were not logged");
    EXPECT_EQ(all.back(), "[WARNING][SfmlErrorLog]Later");
}

TEST_F(SfmlErrorLogTest, AFinishedFloodDoesNotSilenceWhatComesAfter)
{
    SfmlErrorLog errors;
    const Clock::time_point start{};
    const std::string one = "An internal OpenAL call failed\n";
    for (int i = 0; i < 25; ++i)
        errors.take(one.data(), one.size(), start + std::chrono::milliseconds(i));
    errors.finish();
    const std::string next = "Next\n";
    // 30 ms is still within the flood's second, so this line passes only if finish() also ends the
    // limit.
    errors.take(next.data(), next.size(), start + std::chrono::milliseconds(30));
    const auto logged = messages();
    ASSERT_FALSE(logged.empty());
    EXPECT_EQ(logged.back(), "[WARNING][SfmlErrorLog]Next");
}

TEST_F(SfmlErrorLogTest, PiecesMakeOneLineAndLongLinesAreCut)
{
    SfmlErrorLog errors;
    const Clock::time_point now{};
    errors.take("Failed to ", 10, now);
    errors.take("open\n", 5, now);
    const std::string endless(5000, 'x');
    // There is no newline here, so finish() has to end the line. Two messages in total means the
    // rest beyond maxLineLength is dropped, not logged as further lines.
    errors.take(endless.data(), endless.size(), now);
    errors.finish();
    const auto logged = messages();
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_EQ(logged[0], "[WARNING][SfmlErrorLog]Failed to open");
    EXPECT_EQ(logged[1], "[WARNING][SfmlErrorLog]" + std::string(SfmlErrorLog::maxLineLength, 'x'));
}

TEST_F(SfmlErrorLogTest, SfmlsStreamCanBeWrittenFromManyThreads)
{
    SfmlErrorLog::install();
    std::vector<std::thread> writers;
    for (int t = 0; t < 8; ++t)
        writers.emplace_back([] {
            for (int i = 0; i < 2000; ++i)
                sf::err() << "An internal OpenAL call failed in SoundSource.cpp (" << i << ")" << std::endl;
        });
    for (auto& writer : writers)
        writer.join();
    SfmlErrorLog::finishInstalled();
    // 16 000 lines in well under a second: the first few and one count.
    const auto logged = messages();
    // Leaves room for three seconds' worth of lines with a count for each, in case the threads run
    // slowly.
    EXPECT_LE(logged.size(), static_cast<std::size_t>(3 * SfmlErrorLog::linesPerSecond + 3));
    EXPECT_TRUE(std::any_of(logged.begin(), logged.end(), [](const std::string& line) {
        return line.find("more lines from SFML were not logged") != std::string::npos;
    }));
}

// A font load mutes its own thread only: what an audio thread writes at the
// same moment is still logged, and sf::err() keeps pointing at the log.
TEST_F(SfmlErrorLogTest, AMuteDropsOnlyItsOwnThreadsLines)
{
    SfmlErrorLog::install();
    std::streambuf* const stream = sf::err().rdbuf();
    {
        const SfmlErrorLog::Mute mute;
        EXPECT_EQ(sf::err().rdbuf(), stream);
        sf::err() << "Failed to load font \"x.ttf\"" << std::endl;
        // Joined inside the block, so the line is written while the mute is still alive.
        std::thread audio([] { sf::err() << "An audio thread's line" << std::endl; });
        audio.join();
    }
    sf::err() << "After the mute" << std::endl;
    SfmlErrorLog::finishInstalled();
    const auto logged = messages();
    EXPECT_EQ(std::count(logged.begin(), logged.end(), "[WARNING][SfmlErrorLog]An audio thread's line"), 1);
    EXPECT_EQ(std::count(logged.begin(), logged.end(), "[WARNING][SfmlErrorLog]After the mute"), 1);
    EXPECT_TRUE(std::none_of(logged.begin(), logged.end(),
                             [](const std::string& line) { return line.find("x.ttf") != std::string::npos; }));
}
