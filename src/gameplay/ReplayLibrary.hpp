#pragma once

#include "gameplay/Replay.hpp"
#include "gameplay/ReplayFile.hpp"

#include <ctime>
#include <string>
#include <vector>

// The kept replays: the files of "../replays/" in the runtime folder, named
// after the local time of the match ("2026-12-21 18-05-32.kvr"), so their
// names sort oldest first. Saving one removes the oldest beyond the number
// kept.
class ReplayLibrary {
public:
    static constexpr const char* defaultFolder = "../replays/";

    struct Entry {
        std::string file;  // the file's name in the folder
        ReplayFile::Status status = ReplayFile::Status::Ok;
        std::string reason;   // why it cannot be played; empty when it can
        ReplayHeader header;  // as far as it could be read
        bool playable() const { return status == ReplayFile::Status::Ok; }
    };

    // The file name for a match that started at `localTime`, with "-2",
    // "-3"... when the folder already has one of that second.
    std::string nameFor(const std::tm& localTime) const;
    // Writes the replay into the folder (made when missing) and then removes
    // the oldest files beyond `keep`. Returns the path written, or "" after a
    // WARNING naming the folder and the reason (full disk, read-only folder).
    std::string save(const Replay& replay, const std::tm& localTime, unsigned keep) const;
    // Every replay file, newest first, each read and checked against the maps
    // in mapFolder (fingerprints taken once a map). Frames are not kept.
    std::vector<Entry> list(const std::string& mapFolder, const std::string& assetFolder) const;
    // The whole replay of `file`, checked as list() checks it.
    ReplayFile::Status load(const std::string& file, const std::string& mapFolder, const std::string& assetFolder,
                            Replay& replay, std::string& why) const;
    // Deletes one replay; false with `why` when it cannot.
    bool remove(const std::string& file, std::string& why) const;
    // The names of the replay files in the folder, oldest first.
    std::vector<std::string> files() const;

    std::string folder = defaultFolder;

private:
    void prune(unsigned keep) const;
};
