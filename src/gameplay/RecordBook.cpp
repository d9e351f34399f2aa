/*
 * Keeps the best time, score and solo medal of each map in memory and in a small text file.
 * Loading replaces the map table with the lines that parse, and a finished match is compared with
 * its entry, the file being rewritten only when something was beaten. The checks on reading and on
 * entering share the same limits, so what is entered can be read back. A failed read blocks saving
 * until a later load succeeds.
 */
#include "gameplay/RecordBook.hpp"

#include "core/Debug.hpp"
#include "core/RegularFile.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <system_error>

namespace {

// Upper limit on both paths: a longer time in the file damages its line, a longer one from a match
// is cut down to this.
constexpr float maxSeconds = 10000000.f;
const char* const header
    = "# Korvath records, one line a map: the longest time survived (seconds), the best score, the best solo medal\n";

// Hundredths of a second, as the file keeps them.
float toHundredths(float seconds)
{
    // For example 12.347 becomes 1234.7, rounds to 1235 and gives 12.35.
    return std::round(seconds * 100.f) / 100.f;
}

bool readMedal(const std::string& word, Medal& medal)
{
    for (const Medal candidate : {Medal::None, Medal::Bronze, Medal::Silver, Medal::Gold}) {
        if (word == RecordBook::medalName(candidate)) {
            medal = candidate;
            return true;
        }
    }
    return false;
}

bool readNumber(const std::string& word, double& number)
{
    // The whole word must be a number, so "12x" fails. from_chars also accepts "inf" and "nan",
    // hence the finite check.
    const char* end = word.data() + word.size();
    const auto [stop, error] = std::from_chars(word.data(), end, number);
    return error == std::errc() && stop == end && std::isfinite(number);
}

// One line's values: "<seconds> <score> <medal>".
bool readRecords(const std::string& values, MapRecords& records)
{
    std::istringstream in(values);
    std::string seconds, score, medal, extra;
    // A fourth word makes the line invalid, just as a missing one does.
    if (!(in >> seconds >> score >> medal) || (in >> extra))
        return false;
    double time = 0.0;
    double points = 0.0;
    // The score is parsed as a double, so the range and whole-number tests must come before the
    // cast to int; 12.5 is refused. The medal is read last, so a failure leaves `records`
    // untouched.
    if (!readNumber(seconds, time) || time < 0.0 || time > maxSeconds || !readNumber(score, points) || points < 0.0
        || points > 2147483647.0 || points != std::floor(points) || !readMedal(medal, records.medal))
        return false;
    records.longestSeconds = toHundredths(static_cast<float>(time));
    records.bestScore = static_cast<int>(points);
    return true;
}

std::string trim(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// A name that the file can give back as it was.
bool storable(const std::string& map)
{
    // A leading # would read as a comment, a newline would split the entry, and outer blanks would
    // be trimmed away on loading.
    return !map.empty() && map == trim(map) && map.find_first_of("=#\n") == std::string::npos;
}

}  // namespace

RecordBook* RecordBook::instance()
{
    static RecordBook book = [] {
        RecordBook fresh;
        fresh.load();
        return fresh;
    }();
    return &book;
}

Medal RecordBook::medalFor(float seconds)
{
    // Tested from the highest down, each threshold included: 75 seconds misses gold and gives
    // silver.
    if (seconds >= goldSeconds)
        return Medal::Gold;
    if (seconds >= silverSeconds)
        return Medal::Silver;
    if (seconds >= bronzeSeconds)
        return Medal::Bronze;
    return Medal::None;
}

// These words are also the file's format: save writes them and readMedal matches against them, so
// changing one makes existing lines with it unreadable.
const char* RecordBook::medalName(Medal medal)
{
    switch (medal) {
    case Medal::Bronze:
        return "bronze";
    case Medal::Silver:
        return "silver";
    case Medal::Gold:
        return "gold";
    case Medal::None:
        break;
    }
    return "none";
}

void RecordBook::load()
{
    maps.clear();
    writable = true;
    std::error_code error;
    // symlink_status doesn't follow links, so a dangling link counts as present and goes on to the
    // read.
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, error)))
        return;
    std::string text;
    std::string why;
    if (RegularFile::read(path, maxSize, text, why) != RegularFile::Result::Read) {
        writable = false;
        Debug::log<RecordBook>("The records file " + path + " cannot be read (" + why
                                   + "); the records start fresh and the file is left alone",
                               LogLevel::Warning);
        return;
    }
    std::istringstream in(text);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        const std::string content = trim(line);
        if (content.empty() || content.front() == '#')
            continue;
        // Splits at the last equals sign, since the values never hold one.
        const auto equals = content.rfind('=');
        MapRecords records;
        const std::string map = equals == std::string::npos ? "" : trim(content.substr(0, equals));
        if (map.empty() || !readRecords(content.substr(equals + 1), records)) {
            Debug::log<RecordBook>("Line " + std::to_string(number) + " of the records file " + path + " is damaged (\""
                                       + content.substr(0, 80) + "\"); that map's records start fresh",
                                   LogLevel::Warning);
            continue;
        }
        // When a map appears twice, the later line wins.
        maps[map] = records;
    }
}

bool RecordBook::save()
{
    if (!writable)
        return false;
    std::string text = header;
    for (const auto& [map, records] : maps) {
        char values[96];
        std::snprintf(values, sizeof values, " = %.2f %d %s\n", static_cast<double>(records.longestSeconds),
                      records.bestScore, medalName(records.medal));
        text += map;
        text += values;
    }
    std::string why;
    if (!RegularFile::replace(path, text, why)) {
        Debug::log<RecordBook>("The records could not be written to " + path + " (" + why
                                   + "); they are kept until the game quits",
                               LogLevel::Warning);
        return false;
    }
    return true;
}

MapRecords RecordBook::of(const std::string& map) const
{
    // A lookup with find, because operator[] would add an entry for a map that was merely asked
    // about.
    const auto found = maps.find(map);
    return found == maps.end() ? MapRecords() : found->second;
}

BrokenRecords RecordBook::enter(const std::string& map, int bestScore, float longestSeconds, bool solo)
{
    BrokenRecords broken;
    if (!storable(map) || !std::isfinite(longestSeconds))
        return broken;
    MapRecords& records = maps[map];
    // Rounded before comparing, so 12.351 doesn't beat a stored 12.35.
    const float seconds = toHundredths(std::min(std::max(longestSeconds, 0.f), maxSeconds));
    if (seconds > records.longestSeconds) {
        records.longestSeconds = seconds;
        broken.time = true;
    }
    if (bestScore > records.bestScore) {
        records.bestScore = bestScore;
        broken.score = true;
    }
    // Judged on the unrounded time: 89.996 is stored as 90.00 but earns silver.
    const Medal medal = solo ? medalFor(longestSeconds) : Medal::None;
    // Relies on the enum values rising from None to Gold; an equal medal breaks nothing.
    if (static_cast<int>(medal) > static_cast<int>(records.medal)) {
        records.medal = medal;
        broken.medal = true;
    }
    if (broken.any())
        save();
    return broken;
}
