// The settings file under faults: the writing process killed at random
// moments, and values whose blanks and bytes must survive a rewrite.

#include "core/SettingsFile.hpp"

#include "support/TempDir.hpp"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>

namespace {

std::string slurp(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

constexpr std::size_t valueSize = 5000;

// A file in the form write() produces, every value `fill` repeated: few
// lines, so reading is quick, and long ones, so writing takes a while.
std::string version(char fill)
{
    std::string text = "# settings\n\n";
    for (int index = 0; index < 20; ++index)
        text += "key" + std::to_string(index) + " = " + std::string(valueSize, fill) + "\n";
    return text;
}

}  // namespace

TEST(SettingsFileFault, KilledWhileRewritingLeavesTheOldOrTheNewFileWhole)
{
    TempRuntimeFolder folder;
    const std::filesystem::path path = folder.path("config/settings.txt");
    const std::string first = version('a');
    const std::string second = version('b');
    folder.writeFile("config/settings.txt", first);

    std::mt19937 random(20261220);
    std::uniform_int_distribution<int> delayMicroseconds(0, 3000);
    int killedMidRewrite = 0;
    for (int round = 0; round < 100; ++round) {
        int progress[2];
        ASSERT_EQ(::pipe(progress), 0);
        const pid_t child = ::fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            // Rewrites the file with the two versions in turn until killed,
            // reporting each finished rewrite.
            ::close(progress[0]);
            SettingsFile file;
            file.path = path.string();
            file.read();
            for (;;) {
                const char fill = file.entries.at("key0").front() == 'a' ? 'b' : 'a';
                for (auto& entry : file.entries)
                    entry.second.assign(valueSize, fill);
                file.write();
                const char done = 1;
                if (::write(progress[1], &done, 1) != 1)
                    ::_exit(1);
            }
        }
        ::close(progress[1]);
        // Kill at a random moment after the first finished rewrite.
        char done = 0;
        const bool rewrote = ::read(progress[0], &done, 1) == 1;
        ::close(progress[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(rewrote) << "the writer finished no rewrite in round " << round;
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself in round " << round;

        const std::string now = slurp(path);
        ASSERT_TRUE(now == first || now == second)
            << "round " << round << ": the file holds " << now.size() << " bytes that are neither version";
        // A temporary file left behind means the kill came in the middle of a rewrite.
        const std::filesystem::path leftover = path.string() + ".tmp-" + std::to_string(child);
        if (std::filesystem::exists(leftover)) {
            ++killedMidRewrite;
            std::filesystem::remove(leftover);
        }
    }
    RecordProperty("killedMidRewrite", killedMidRewrite);
    EXPECT_GT(killedMidRewrite, 0) << "no kill landed inside a rewrite";

    // A killed writer's temporary file does not stand in the way of the next one.
    SettingsFile file;
    file.path = path.string();
    ASSERT_TRUE(file.read());
    file.set("key0", "done");
    ASSERT_TRUE(file.write());
    EXPECT_NE(slurp(path).find("key0 = done\n"), std::string::npos);
}

TEST(SettingsFileFault, TrailingBlanksAndOddBytesOfValuesSurviveARewrite)
{
    TempRuntimeFolder folder;
    const std::string oneMegabyte(1 << 20, '\xe9');
    std::string text = "blanks = value \t \n"
                       "inner = a  =  b\n"
                       "bytes = \x01\x7f\x80\xff\n"
                       "big = "
        + oneMegabyte + "\n";
    for (int index = 0; index < 10000; ++index)
        text += "k" + std::to_string(index) + " = " + std::to_string(index) + " \n";
    folder.writeFile("config/settings.txt", text);

    SettingsFile file;
    file.path = folder.path("config/settings.txt").string();
    ASSERT_TRUE(file.read());
    EXPECT_EQ(file.entries.at("blanks"), "value \t ");
    EXPECT_EQ(file.entries.at("inner"), "a  =  b");
    EXPECT_EQ(file.entries.at("bytes"), "\x01\x7f\x80\xff");
    EXPECT_EQ(file.entries.at("k9999"), "9999 ");
    ASSERT_TRUE(file.write());
    // Already in the written form: nothing changes.
    EXPECT_EQ(slurp(folder.path("config/settings.txt")), text);

    SettingsFile again;
    again.path = file.path;
    ASSERT_TRUE(again.read());
    EXPECT_EQ(again.entries, file.entries);
}
