/*
 * Loads a key/value text file into a map, lets setters change entries and merges the changes back
 * into the file. Reading and rewriting share forEachLine() and parseLine(), so both agree on what
 * counts as an entry. write() reads the file again and uses `changed` and `required` to decide
 * which values come from memory, then hands the merged text to RegularFile::replace(). Set `path`
 * before calling read(), write() or removeLeftovers().
 */
#include "core/SettingsFile.hpp"

#include "core/RegularFile.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <iostream>
#include <sstream>
#include <system_error>

namespace {

namespace fs = std::filesystem;

void printOpenError(const std::string& path, const char* purpose, const std::string& reason = {})
{
    std::cerr << "Error: Unable to open settings file \"" << path << "\" for " << purpose << "!";
    if (!reason.empty())
        std::cerr << " (" << reason << ")";
    std::cerr << '\n';
}

// Calls `visit` with every line of `in`: split at LF, a CR right before the LF
// dropped, a last line without LF included.
template <class Visit> void forEachLine(std::istream& in, Visit visit)
{
    std::string line;
    while (std::getline(in, line)) {
        // getline sets eof only when the text ran out before a LF, so a CR at the very end of such
        // a last line stays part of it.
        const bool endedWithLineFeed = !in.eof();
        if (endedWithLineFeed && !line.empty() && line.back() == '\r')
            line.pop_back();
        visit(line);
    }
}

// An empty value is written as the bare key, which parseLine() reads back as the same key with an
// empty value.
void appendEntry(std::string& text, const std::string& key, const std::string& value)
{
    text += key;
    if (!value.empty()) {
        text += " = ";
        text += value;
    }
    text += '\n';
}

// Follows symbolic links so a linked settings file is updated where it lives
// instead of having its link replaced by a plain file.
fs::path resolveLinks(fs::path path)
{
    // Links that point at each other would loop for ever without this limit. The path returned is
    // then still a link, which replace() refuses.
    constexpr int maxLinkHops = 40;
    std::error_code error;
    for (int hop = 0; hop < maxLinkHops && fs::is_symlink(path, error); ++hop) {
        const fs::path link = fs::read_symlink(path, error);
        if (error)
            break;
        // A relative link counts from the folder it lies in: "cfg/a" pointing to "b" becomes
        // "cfg/b".
        path = link.is_absolute() ? link : path.parent_path() / link;
    }
    return path;
}

}  // namespace

SettingsFile::SettingsFile() = default;

// A failure here shows only on standard error, since writeError goes away with the object.
SettingsFile::~SettingsFile()
{
    if (dirty) {
        dirty = false;
        write();
    }
}

std::pair<std::string, std::string> SettingsFile::parseLine(const std::string& line) const
{
    if (line.empty() || line.front() == '#')
        return {};

    const auto& ctype = std::use_facet<std::ctype<char>>(locale);
    const auto isSpace = [&ctype](char c) { return ctype.is(std::ctype_base::space, c); };
    const std::size_t size = line.size();

    std::size_t pos = 0;
    while (pos < size && isSpace(line[pos]))
        ++pos;
    const std::size_t keyStart = pos;
    while (pos < size && !isSpace(line[pos]) && line[pos] != '=')
        ++pos;
    std::string key = line.substr(keyStart, pos - keyStart);
    // Takes the whole run of blanks and '=' signs: in "volume = 80" the key ends at 6, the value
    // starts at 9. Blanks after the value are kept.
    while (pos < size && (isSpace(line[pos]) || line[pos] == '='))
        ++pos;
    return {std::move(key), line.substr(pos)};
}

bool SettingsFile::read()
{
    refusal.clear();
    std::string text;
    std::string why;
    const RegularFile::Result result = RegularFile::read(path, maxSize, text, why);
    if (result == RegularFile::Result::Unopenable) {
        printOpenError(path, "reading");
        return false;
    }
    if (result == RegularFile::Result::Refused) {
        refusal = why;
        return false;
    }
    std::istringstream in(text);
    forEachLine(in, [this](const std::string& line) {
        auto [key, value] = parseLine(line);
        if (!key.empty())
            entries[std::move(key)] = std::move(value);
    });
    dirty = false;
    // `required` is kept, so a key set with setString before a reload is still added if the file
    // lacks it.
    changed.clear();
    return true;
}

bool SettingsFile::write()
{
    writeError.clear();
    const fs::path target = resolveLinks(path);

    std::string old;
    std::string why;
    const RegularFile::Result result = RegularFile::read(target, maxSize, old, why);
    // Stop before building any text: without the old content its comments and unknown entries
    // could not be carried over.
    if (result == RegularFile::Result::Refused) {
        writeError = why;
        printOpenError(path, "writing", writeError);
        return false;
    }

    std::string text;
    if (result == RegularFile::Result::Read) {
        std::istringstream in(old);
        std::set<std::string> written;
        forEachLine(in, [this, &text, &written](const std::string& line) {
            const auto [key, value] = parseLine(line);
            // Lines without a key pass through as text, but each now ends in a plain LF, even if
            // it had CR LF or no line end.
            if (key.empty()) {
                text += line;
                text += '\n';
                return;
            }
            // With 50 in memory and 70 in the file, an unchanged key keeps 70; after set() to 80
            // it becomes 80, on every line that repeats the key.
            const auto entry = changed.count(key) != 0 ? entries.find(key) : entries.end();
            appendEntry(text, key, entry != entries.end() ? entry->second : value);
            written.insert(key);
        });
        // Runs after the whole file was seen, so a key that has a line is not added twice.
        for (const std::string& key : required) {
            if (written.count(key) == 0)
                appendEntry(text, key, entries.at(key));
        }
    } else {
        for (const auto& [key, value] : entries)
            appendEntry(text, key, value);
    }

    if (!RegularFile::replace(target.string(), text, writeError)) {
        printOpenError(path, "writing", writeError);
        return false;
    }
    return true;
}

void SettingsFile::removeLeftovers() const
{
    // write() puts its temporary file beside the link's target, so that folder is searched as well
    // as the one of `path`. Without a link the second pass covers the same folder again.
    for (const fs::path& file : {fs::path(path), resolveLinks(path)}) {
        const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
        const std::string prefix = file.filename().string() + tempMark;
        std::error_code error;
        for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
            const std::string name = entry->path().filename().string();
            // Only the prefix followed by digits alone matches: "a.ini.tmp-123" goes,
            // "a.ini.tmp-old" stays.
            if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0
                || name.find_first_not_of("0123456789", prefix.size()) != std::string::npos)
                continue;
            std::error_code ignored;
            if (entry->is_regular_file(ignored))
                fs::remove(entry->path(), ignored);
        }
    }
}

void SettingsFile::getBool(const std::string& key, bool& out) const
{
    const auto entry = entries.find(key);
    // Only the exact text "TRUE" is true; "true" or "1" gives false.
    if (entry != entries.end())
        out = entry->second == "TRUE";
}

void SettingsFile::getString(const std::string& key, std::string& out) const
{
    const auto entry = entries.find(key);
    if (entry != entries.end())
        out = entry->second;
}

void SettingsFile::set(const std::string& key, const std::string& value)
{
    entries[key] = value;
    changed.insert(key);
    dirty = true;
}

void SettingsFile::setUnsigned(const std::string& key, unsigned int number)
{
    set(key, std::to_string(number));
}

void SettingsFile::setBool(const std::string& key, bool flag)
{
    set(key, flag ? "TRUE" : "FALSE");
}

void SettingsFile::setString(const std::string& key, const std::string& value)
{
    set(key, value);
    // Keys given only to set(), setUnsigned() or setBool() are not listed here, so an existing
    // file without a line for them gets none.
    required.insert(key);
}
