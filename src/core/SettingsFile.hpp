#pragma once

#include "core/RegularFile.hpp"

#include <cstddef>
#include <locale>
#include <map>
#include <set>
#include <string>
#include <utility>

// A general key/value text file: "key = value" lines and "#" comments.
// Rewriting keeps comment and blank lines where they were.
class SettingsFile {
public:
    SettingsFile();
    // Writes once more if a setter changed something since the last write.
    ~SettingsFile();

    // Largest file read; a bigger one is refused.
    static constexpr std::size_t maxSize = 16 << 20;
    // A temporary file of write() is `path` + tempMark + the process id.
    static constexpr const char* tempMark = RegularFile::tempMark;

    // Adds every entry line of `path` to `entries` (a later line with the same
    // key wins); does not empty `entries` first. Clears `dirty` and
    // `changed`. Returns false
    // when the file is missing or a folder (with one line on standard error),
    // and when it is refused: not a regular file (a device, FIFO or socket is
    // never opened, so nothing hangs) or larger than maxSize; `refusal` then
    // says why and nothing is printed.
    bool read();

    // Rewrites `path` as it is now: comment and blank lines unchanged and in
    // place, entry lines as "key = value", with the value from `entries` for
    // the keys a setter changed and the line's own value for every other, so
    // an edit made to the file since it was read survives. When the file is
    // gone, writes every entry in key byte order instead.
    // The new text goes to a temporary file beside it that then replaces the
    // old one, so an interrupted write never leaves a truncated file. A
    // symbolic link is written through to its target. Only a regular file is
    // ever replaced. On failure prints one line to standard error, leaves the
    // old file as it was, sets `writeError` to the reason and returns false.
    bool write();

    // Removes the temporary files that an interrupted write() left beside
    // `path` (and beside the file a link at `path` points to).
    void removeLeftovers() const;

    // Splits one line (without its line end) into key and value. Comment lines
    // (first character '#') and blank lines give an empty key.
    std::pair<std::string, std::string> parseLine(const std::string& line) const;

    // Leave `out` untouched when the key is absent.
    void getBool(const std::string& key, bool& out) const;
    void getString(const std::string& key, std::string& out) const;
    // Insert or replace the key, mark it changed and set `dirty`.
    void set(const std::string& key, const std::string& value);
    void setUnsigned(const std::string& key, unsigned int number);
    void setBool(const std::string& key, bool flag);
    // Like the setters above, and the key is added at the end of an existing
    // file that has no line for it, so a value the player chose is not lost.
    void setString(const std::string& key, const std::string& value);

    bool dirty = false;
    std::string path;
    // Why the last read() refused the file; empty after a read that worked.
    std::string refusal;
    // Why the last write() failed; empty after one that worked.
    std::string writeError;
    std::map<std::string, std::string> entries;
    // Keys a setter gave a value since the last read: the ones write() takes from `entries`.
    std::set<std::string> changed;
    // Keys set with setString, in byte order: written even where the file has no line for them.
    std::set<std::string> required;
    // Only classifies whitespace; the process's default locale.
    std::locale locale;
};
