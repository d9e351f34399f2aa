#include "core/SettingsFile.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <system_error>

namespace {

namespace fs = std::filesystem;

void printOpenError(const std::string& path, const char* purpose)
{
    std::cerr << "Error: Unable to open settings file \"" << path << "\" for " << purpose << "!\n";
}

// Opens a file for reading; a directory under that name counts as not opening.
bool openForReading(std::ifstream& in, const fs::path& path)
{
    std::error_code error;
    if (fs::is_directory(path, error))
        return false;
    in.open(path, std::ios::in | std::ios::binary);
    return in.is_open();
}

// Calls `visit` with every line of `in`: split at LF, a CR right before the LF
// dropped, a last line without LF included.
template <class Visit> void forEachLine(std::istream& in, Visit visit)
{
    std::string line;
    while (std::getline(in, line)) {
        const bool endedWithLineFeed = !in.eof();
        if (endedWithLineFeed && !line.empty() && line.back() == '\r')
            line.pop_back();
        visit(line);
    }
}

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
    constexpr int maxLinkHops = 40;
    std::error_code error;
    for (int hop = 0; hop < maxLinkHops && fs::is_symlink(path, error); ++hop) {
        const fs::path link = fs::read_symlink(path, error);
        if (error)
            break;
        path = link.is_absolute() ? link : path.parent_path() / link;
    }
    return path;
}

bool writeAll(int fd, const std::string& text)
{
    const char* data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

// Flushing the folder makes the rename itself survive a power cut; the new
// file is complete either way, so a failure here is not an error.
void syncFolder(const fs::path& file)
{
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// Replaces `target` with `text` through a temporary file in the same folder:
// the old file stays whole until the complete new one takes its place.
bool replaceFile(const fs::path& target, const std::string& text)
{
    const std::string tempPath = target.string() + ".tmp-" + std::to_string(::getpid());

    // A leftover from an earlier run with the same process id is stale.
    ::unlink(tempPath.c_str());
    const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;

    // Keep the permissions the player gave the old file.
    struct stat old { };
    if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        ::fchmod(fd, old.st_mode & 07777);

    bool ok = writeAll(fd, text);
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && std::rename(tempPath.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(tempPath.c_str());
        return false;
    }
    syncFolder(target);
    return true;
}

}  // namespace

SettingsFile::SettingsFile() = default;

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
    while (pos < size && (isSpace(line[pos]) || line[pos] == '='))
        ++pos;
    return {std::move(key), line.substr(pos)};
}

bool SettingsFile::read()
{
    std::ifstream in;
    if (!openForReading(in, path)) {
        printOpenError(path, "reading");
        return false;
    }
    forEachLine(in, [this](const std::string& line) {
        auto [key, value] = parseLine(line);
        if (!key.empty())
            entries[std::move(key)] = std::move(value);
    });
    in.close();
    dirty = false;
    return true;
}

bool SettingsFile::write()
{
    const fs::path target = resolveLinks(path);

    std::string text;
    std::ifstream in;
    if (openForReading(in, target)) {
        std::set<std::string> missing = appendedKeys;
        forEachLine(in, [this, &text, &missing](const std::string& line) {
            const auto [key, value] = parseLine(line);
            if (key.empty()) {
                text += line;
                text += '\n';
                return;
            }
            missing.erase(key);
            const auto entry = entries.find(key);
            appendEntry(text, key, entry != entries.end() ? entry->second : value);
        });
        in.close();
        for (const std::string& key : missing) {
            const auto entry = entries.find(key);
            if (entry != entries.end())
                appendEntry(text, key, entry->second);
        }
    } else {
        for (const auto& [key, value] : entries)
            appendEntry(text, key, value);
    }

    if (!replaceFile(target, text)) {
        printOpenError(path, "writing");
        return false;
    }
    return true;
}

void SettingsFile::getBool(const std::string& key, bool& out) const
{
    const auto entry = entries.find(key);
    if (entry != entries.end())
        out = entry->second == "TRUE";
}

void SettingsFile::getString(const std::string& key, std::string& out) const
{
    const auto entry = entries.find(key);
    if (entry != entries.end())
        out = entry->second;
}

void SettingsFile::setUnsigned(const std::string& key, unsigned int number)
{
    entries[key] = std::to_string(number);
    dirty = true;
}

void SettingsFile::setBool(const std::string& key, bool flag)
{
    entries[key] = flag ? "TRUE" : "FALSE";
    dirty = true;
}
