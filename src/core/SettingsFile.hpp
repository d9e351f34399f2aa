#pragma once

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

    // Adds every entry line of `path` to `entries` (a later line with the same
    // key wins); does not empty `entries` first. Clears `dirty`. On failure
    // prints one line to standard error and returns false.
    bool read();

    // Rewrites `path`: comment and blank lines unchanged and in place, entry
    // lines as "key = value" with the value from `entries` when it has the key.
    // Keys of `appendedKeys` the file has no line for follow at its end.
    // When the file is gone, writes every entry in key byte order instead.
    // The new text goes to a temporary file beside it that then replaces the
    // old one, so an interrupted write never leaves a truncated file. A
    // symbolic link is written through to its target. On failure prints one
    // line to standard error, leaves the old file as it was and returns false.
    bool write();

    // Splits one line (without its line end) into key and value. Comment lines
    // (first character '#') and blank lines give an empty key.
    std::pair<std::string, std::string> parseLine(const std::string& line) const;

    // Leave `out` untouched when the key is absent.
    void getBool(const std::string& key, bool& out) const;
    void getString(const std::string& key, std::string& out) const;
    // Insert or replace the key and set `dirty`.
    void setUnsigned(const std::string& key, unsigned int number);
    void setBool(const std::string& key, bool flag);

    bool dirty = false;
    std::string path;
    std::map<std::string, std::string> entries;
    // Keys that write adds to an existing file lacking them (settings newer
    // than the file); any other key reaches only a file written anew.
    std::set<std::string> appendedKeys;
    // Only classifies whitespace; the process's default locale.
    std::locale locale;
};
