#pragma once

#include "gameplay/Replay.hpp"

#include <cstddef>
#include <cstdint>
#include <string>

// A replay on disk: "KVRP", the format version, the header (game version,
// map and its fingerprint, the settings that shape a match, the state the
// simulation started from, the results), the frame stream, and an FNV-1a
// checksum of everything before it. Reading checks every part and refuses a
// file with the reason a player can act on; nothing it reads can make it
// allocate more than the file's size.
class ReplayFile {
public:
    static constexpr std::uint16_t formatVersion = 1;
    // Larger files are not read, longer matches not kept: an hour at
    // 1000 frames a second is below both.
    static constexpr std::size_t maxFileSize = 32u << 20;
    static constexpr std::uint32_t maxFrames = 1u << 22;
    static constexpr std::size_t maxSpawners = 65536;
    static constexpr std::size_t maxBullets = 65536;
    // The file name's ending.
    static constexpr const char* extension = ".kvr";

    // The game's version, as the build names it.
    static const char* gameVersion();

    static std::string encode(const Replay& replay);

    enum class Status {
        Ok,
        NotAReplay,   // no magic: some other file
        OtherFormat,  // written by another format version
        OtherGame,    // recorded by another version of the game
        Damaged,      // checksum or contents wrong
        Truncated,    // ends early
        TooLarge,     // file or frame count above the caps
        MapMissing,   // its map is not in the maps folder
        MapChanged,   // the map or a file it loads differs
        Unreadable,   // the file could not be read
    };
    // Decodes `bytes`; on anything but Ok, `why` says what is wrong in words
    // for the Replays list ("recorded on another version of the map") and
    // `replay` is unspecified. The map is not looked at here (see checkMap).
    static Status decode(const std::string& bytes, Replay& replay, std::string& why);
    // Reads and decodes the file at `path` (a regular file of at most maxFileSize).
    static Status read(const std::string& path, Replay& replay, std::string& why);
    // Compares the replay's map with the one in the maps folder now.
    static Status checkMap(const ReplayHeader& header, const std::string& mapFolder, const std::string& assetFolder,
                           std::string& why);
    // The same with the map's fingerprint already taken: `current` is null
    // when the map could not be read.
    static Status compareMap(const ReplayHeader& header, const std::uint64_t* current, std::string& why);
    // Writes atomically (temporary file and rename); false with `why` when it cannot.
    static bool write(const std::string& path, const Replay& replay, std::string& why);
};
