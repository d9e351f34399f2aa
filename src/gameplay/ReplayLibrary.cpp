/*
 * Keeps a folder of replay files and works on it by name. files() is the base: it gives the names
 * in ascending order, prune removes from its front and list goes through it from the back. That
 * works because nameFor starts a name with the local time, year first, so order by name is order
 * by time, to the second. The filesystem calls take an error_code, so a folder that cannot be used
 * is logged, reported or skipped instead of throwing.
 */
#include "gameplay/ReplayLibrary.hpp"

#include "assets/MapFingerprint.hpp"
#include "core/Debug.hpp"
#include "core/RegularFile.hpp"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The ending alone is not a name; the size test also keeps the subtraction from wrapping and
// front() from an empty string.
bool isReplayName(const std::string& name)
{
    const std::string ending = ReplayFile::extension;
    // Temporary files of an interrupted write end otherwise and are left out.
    return name.size() > ending.size() && name.compare(name.size() - ending.size(), ending.size(), ending) == 0
        && name.front() != '.';
}

}  // namespace

std::vector<std::string> ReplayLibrary::files() const
{
    std::vector<std::string> names;
    std::error_code error;
    // A folder that is missing or cannot be opened leaves the list empty; an error on the way ends
    // it with the names found so far.
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        std::error_code ignored;
        if (isReplayName(name) && entry->is_regular_file(ignored))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string ReplayLibrary::nameFor(const std::tm& localTime) const
{
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H-%M-%S", &localTime);
    std::string name = std::string(stamp) + ReplayFile::extension;
    std::error_code error;
    // A second replay in the same second gets -2, the next -3. An error from exists counts as not
    // there and ends the loop.
    for (int copy = 2; fs::exists(fs::path(folder) / name, error); ++copy)
        name = std::string(stamp) + "-" + std::to_string(copy) + ReplayFile::extension;
    return name;
}

std::string ReplayLibrary::save(const Replay& replay, const std::tm& localTime, unsigned keep) const
{
    std::error_code error;
    fs::create_directories(folder, error);
    const std::string path = (fs::path(folder) / nameFor(localTime)).string();
    std::string why = error ? error.message() : "";
    if (error || !ReplayFile::write(path, replay, why)) {
        Debug::log<ReplayLibrary>("The replay could not be written to " + folder + " (" + why
                                      + "); the game goes on without it",
                                  LogLevel::Warning);
        return "";
    }
    Debug::log<ReplayLibrary>("Replay saved as " + path, LogLevel::Info);
    // Pruned after the write, so the new file counts toward `keep` and a failed save removes
    // nothing.
    prune(keep);
    return path;
}

void ReplayLibrary::prune(unsigned keep) const
{
    const std::vector<std::string> names = files();
    if (names.size() <= keep)
        return;
    // With 12 names and a keep of 10 this removes the first two. A file that cannot be removed is
    // logged and the rest still go.
    for (std::size_t i = 0; i + keep < names.size(); ++i) {
        std::error_code error;
        fs::remove(fs::path(folder) / names[i], error);
        if (error)
            Debug::log<ReplayLibrary>("The old replay " + folder + names[i] + " could not be removed ("
                                          + error.message() + ")",
                                      LogLevel::Warning);
    }
}

std::vector<ReplayLibrary::Entry> ReplayLibrary::list(const std::string& mapFolder,
                                                      const std::string& assetFolder) const
{
    std::vector<std::string> names = files();
    std::reverse(names.begin(), names.end());
    // Each map is read once, however many replays were played on it.
    std::map<std::string, std::pair<bool, std::uint64_t>> fingerprints;
    std::vector<Entry> entries;
    entries.reserve(names.size());
    for (const std::string& name : names) {
        Entry entry;
        entry.file = name;
        Replay replay;
        entry.status = ReplayFile::read((fs::path(folder) / name).string(), replay, entry.reason);
        if (entry.status == ReplayFile::Status::Ok) {
            auto known = fingerprints.find(replay.header.mapFile);
            if (known == fingerprints.end()) {
                std::uint64_t hash = 0;
                std::string ignored;
                const bool read = MapFingerprint::of(mapFolder, assetFolder, replay.header.mapFile, hash, ignored);
                // A failed read is remembered too, so the other replays on that map get a null
                // fingerprint without another try.
                known = fingerprints.emplace(replay.header.mapFile, std::make_pair(read, hash)).first;
            }
            entry.status = ReplayFile::compareMap(replay.header, known->second.first ? &known->second.second : nullptr,
                                                  entry.reason);
        }
        // Has to follow compareMap, which still needs the header. For a refused file the header is
        // passed on as far as decode filled it.
        if (entry.status != ReplayFile::Status::Unreadable && entry.status != ReplayFile::Status::NotAReplay)
            entry.header = std::move(replay.header);
        entries.push_back(std::move(entry));
    }
    return entries;
}

ReplayFile::Status ReplayLibrary::load(const std::string& file, const std::string& mapFolder,
                                       const std::string& assetFolder, Replay& replay, std::string& why) const
{
    if (!isReplayName(file) || file.find('/') != std::string::npos) {
        why = "it is not a replay file";
        return ReplayFile::Status::NotAReplay;
    }
    const ReplayFile::Status status = ReplayFile::read((fs::path(folder) / file).string(), replay, why);
    if (status != ReplayFile::Status::Ok)
        return status;
    // `replay` is fully decoded by now, even if the map's status is then not Ok.
    return ReplayFile::checkMap(replay.header, mapFolder, assetFolder, why);
}

bool ReplayLibrary::remove(const std::string& file, std::string& why) const
{
    std::error_code error;
    // fs::remove gives false without an error when the file is not there, so that case and a
    // refused name both end as "no such replay".
    if (!isReplayName(file) || file.find('/') != std::string::npos || !fs::remove(fs::path(folder) / file, error)) {
        why = error ? error.message() : "no such replay";
        return false;
    }
    return true;
}
