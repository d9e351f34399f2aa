/*
 * Checks that a player's best time, score and medal for each map survive being written to a text
 * file and read back, and that a bad or missing file costs no more than a warning. A test loads a
 * book, enters matches through enter(), which reports what was broken and writes the file, then
 * loads a second book to see what reached the disk. The log is the other witness: tests count the
 * warnings, so they clear it before any step whose warnings must be counted alone.
 */
#include "gameplay/RecordBook.hpp"

#include "support/Registries.hpp"
#include "support/TempDir.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class Records : public ::testing::Test {
protected:
    // Returns copies of the matching lines, so a result stays usable after log.clear().
    std::vector<std::string> warnings() const
    {
        std::vector<std::string> found;
        for (const std::string& line : log.lines()) {
            // With position 0, rfind can match only at the start of the line, so the same text
            // further inside a message does not count.
            if (line.rfind("[WARNING]", 0) == 0)
                found.push_back(line);
        }
        return found;
    }

    // Builds a new book from the file each time, so a check on loaded() proves what was written
    // rather than what an earlier book still holds in memory.
    RecordBook loaded() const
    {
        RecordBook book;
        book.load();
        return book;
    }

    TempRuntimeFolder folder;
    LogCapture log;
};

}  // namespace

TEST_F(Records, StartEmptyWithoutAFileAndSayNothing)
{
    const RecordBook book = loaded();
    EXPECT_TRUE(book.maps.empty());
    EXPECT_EQ(book.of("topdowntest01.tmx").bestScore, 0);
    EXPECT_TRUE(warnings().empty());
    EXPECT_FALSE(fs::exists(folder.path("records.txt")));
}

TEST_F(Records, AFallenRecordIsWrittenAndReadBack)
{
    RecordBook book = loaded();
    const BrokenRecords first = book.enter("topdowntest01.tmx", 48, 48.337f, true);
    EXPECT_TRUE(first.time && first.score && first.medal);  // 48 s alone: bronze
    ASSERT_TRUE(fs::exists(folder.path("records.txt")));

    const RecordBook again = loaded();
    const MapRecords records = again.of("topdowntest01.tmx");
    // The file keeps two decimals, so the 48.337 that went in comes back as 48.34.
    EXPECT_FLOAT_EQ(records.longestSeconds, 48.34f);
    EXPECT_EQ(records.bestScore, 48);
    EXPECT_EQ(records.medal, Medal::Bronze);
    EXPECT_TRUE(warnings().empty());
    // No half-written temporary file beside it.
    for (const auto& entry : fs::directory_iterator(folder.root()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
}

TEST_F(Records, OnlyABetterMatchBreaksARecordAndOnlyASoloMatchWinsAMedal)
{
    struct Match {
        const char* what;
        int score;
        float seconds;
        bool solo;
        BrokenRecords expected;
        Medal medalAfter;
    };
    // The rows share one book and build on each other, so their order matters. The two-player
    // match raises the time record to 95 s but leaves the medal at bronze; the later 61 s alone is
    // below that record and still earns silver, because a medal is judged by the match's own time.
    // The last row would be worth only bronze at 40 s, and the gold stays.
    const Match matches[] = {
        {"a first solo match of 31 s: bronze", 31, 31.f, true, {true, true, true}, Medal::Bronze},
        {"a shorter one breaks nothing", 20, 20.f, true, {false, false, false}, Medal::Bronze},
        {"the same time again breaks nothing", 31, 31.f, true, {false, false, false}, Medal::Bronze},
        {"95 s with two players: time and score, no medal", 140, 95.f, false, {true, true, false}, Medal::Bronze},
        {"61 s alone: silver, though time and score stand", 60, 61.f, true, {false, false, true}, Medal::Silver},
        {"exactly 90 s alone: gold", 90, 90.f, true, {false, false, true}, Medal::Gold},
        {"a better score alone at 40 s keeps the gold", 400, 40.f, true, {false, true, false}, Medal::Gold},
    };
    RecordBook book = loaded();
    for (const Match& match : matches) {
        SCOPED_TRACE(match.what);
        const BrokenRecords broken = book.enter("crossfire.tmx", match.score, match.seconds, match.solo);
        EXPECT_EQ(broken.time, match.expected.time);
        EXPECT_EQ(broken.score, match.expected.score);
        EXPECT_EQ(broken.medal, match.expected.medal);
        EXPECT_EQ(book.of("crossfire.tmx").medal, match.medalAfter);
    }
    // These read the file again: the gold came from the 90 s match, the 400 points from the last
    // one and the 95 s from the match with two players, so each record is kept on its own.
    EXPECT_EQ(loaded().of("crossfire.tmx").medal, Medal::Gold);
    EXPECT_EQ(loaded().of("crossfire.tmx").bestScore, 400);
    EXPECT_FLOAT_EQ(loaded().of("crossfire.tmx").longestSeconds, 95.f);
    // Another map's records are its own.
    EXPECT_EQ(loaded().of("topdowntest01.tmx").bestScore, 0);
}

TEST_F(Records, MedalsAreReachedAtThirtySixtyAndNinetySeconds)
{
    // Each limit belongs to the higher medal: 30 s is already bronze, while 29.99 s earns nothing.
    EXPECT_EQ(RecordBook::medalFor(29.99f), Medal::None);
    EXPECT_EQ(RecordBook::medalFor(30.f), Medal::Bronze);
    EXPECT_EQ(RecordBook::medalFor(59.99f), Medal::Bronze);
    EXPECT_EQ(RecordBook::medalFor(60.f), Medal::Silver);
    EXPECT_EQ(RecordBook::medalFor(89.99f), Medal::Silver);
    EXPECT_EQ(RecordBook::medalFor(90.f), Medal::Gold);
}

TEST_F(Records, ADamagedLineIsWarnedAboutAndOnlyThatMapStartsFresh)
{
    struct Damage {
        const char* what;
        const char* line;
    };
    // Each line has a single kind of damage, and several still hold a readable score, such as the
    // 3 before "platinum". That score must not be taken over.
    const Damage damages[] = {
        {"no equals sign", "crossfire.tmx 12 3 none"},
        {"a word for the time", "crossfire.tmx = long 3 none"},
        {"a negative time", "crossfire.tmx = -4 3 none"},
        {"infinite time", "crossfire.tmx = inf 3 none"},
        {"a fraction of a point", "crossfire.tmx = 12 3.5 none"},
        {"an unknown medal", "crossfire.tmx = 12 3 platinum"},
        {"a value missing", "crossfire.tmx = 12 3"},
        {"a value too many", "crossfire.tmx = 12 3 none 7"},
        {"no map name", " = 12 3 none"},
        {"binary noise", "\x01\xff\xfe = \x80"},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.what);
        log.clear();
        folder.writeFile("records.txt",
                         std::string("# records\ntopdowntest01.tmx = 61.50 77 silver\n") + damage.line + "\n");
        RecordBook book = loaded();
        const auto warned = warnings();
        // Has to be an ASSERT, since warned[0] is read next and would not exist in an empty list.
        ASSERT_EQ(warned.size(), 1u);
        EXPECT_NE(warned[0].find("Line 3 of the records file ../records.txt is damaged"), std::string::npos)
            << warned[0];
        EXPECT_EQ(book.of("crossfire.tmx").bestScore, 0);
        EXPECT_EQ(book.of("topdowntest01.tmx").bestScore, 77);
        EXPECT_EQ(book.of("topdowntest01.tmx").medal, Medal::Silver);
        // The next record rewrites the file whole, without the damaged line.
        book.enter("crossfire.tmx", 5, 5.f, false);
        // Drops the warning from the first load, so the check below sees only what the rewritten
        // file causes.
        log.clear();
        EXPECT_EQ(loaded().of("crossfire.tmx").bestScore, 5);
        EXPECT_TRUE(warnings().empty());
    }
}

TEST_F(Records, AFileThatCannotBeReadGivesFreshRecordsAndIsLeftAlone)
{
    // Opening a FIFO for reading normally blocks until something opens it for writing, so a load
    // that tried would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(folder.path("records.txt").c_str(), 0644), 0);
    RecordBook book = loaded();  // returns at once: a FIFO is never opened
    ASSERT_EQ(warnings().size(), 1u);
    EXPECT_NE(warnings()[0].find("it is a FIFO, not a regular file"), std::string::npos) << warnings()[0];
    const BrokenRecords broken = book.enter("crossfire.tmx", 5, 5.f, false);
    EXPECT_TRUE(broken.score);  // the match still has its record while the game runs
    // enter() keeps the new record in memory but must not replace what it could not read.
    EXPECT_TRUE(fs::is_fifo(folder.path("records.txt")));

    fs::remove(folder.path("records.txt"));
    // One byte over the limit. A line starting with # draws no warning in the damage test, so the
    // size is all that can be complained about here.
    folder.writeFile("records.txt", std::string(RecordBook::maxSize + 1, '#'));
    log.clear();
    loaded();
    ASSERT_EQ(warnings().size(), 1u);
    EXPECT_NE(warnings()[0].find("larger than"), std::string::npos) << warnings()[0];
}

TEST_F(Records, AFailedWriteIsAWarningAndTheGameGoesOn)
{
    RecordBook book;
    // The path has to be set before load(), which is why loaded() is not used. A missing file
    // loads silently, so the single warning expected below comes from the write in enter().
    book.path = "../no such folder/records.txt";
    book.load();
    const BrokenRecords broken = book.enter("crossfire.tmx", 9, 9.f, false);
    EXPECT_TRUE(broken.score);
    EXPECT_EQ(book.of("crossfire.tmx").bestScore, 9);
    ASSERT_EQ(warnings().size(), 1u);
    EXPECT_NE(warnings()[0].find("The records could not be written to ../no such folder/records.txt ("),
              std::string::npos)
        << warnings()[0];
}
