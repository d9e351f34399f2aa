#pragma once

#include <cstddef>
#include <map>
#include <string>

// A solo player's medal: the time survived alone on a map.
enum class Medal : int { None = 0, Bronze = 1, Silver = 2, Gold = 3 };

// The records of one map.
struct MapRecords {
    float longestSeconds = 0.f;  // longest time any player survived, seconds to the hundredth
    int bestScore = 0;           // best score of any player
    Medal medal = Medal::None;   // best medal of a solo match
};

// Which records a match broke.
struct BrokenRecords {
    bool time = false;
    bool score = false;
    bool medal = false;
    bool any() const { return time || score || medal; }
};

// Every map's records, kept in "../records.txt" in the runtime folder, one
// line a map: "<map file> = <seconds> <score> <medal>". A missing file means
// no records yet; a file that cannot be read or a damaged line gives a
// WARNING and fresh records for what was lost, never a failure. The file is
// rewritten (atomically, as the settings are) when a record falls.
class RecordBook {
public:
    static constexpr const char* defaultPath = "../records.txt";
    static constexpr std::size_t maxSize = 1 << 20;  // bytes; a larger file is not read
    static constexpr float bronzeSeconds = 30.f;
    static constexpr float silverSeconds = 60.f;
    static constexpr float goldSeconds = 90.f;

    // The game's book, read from defaultPath on first use.
    static RecordBook* instance();

    static Medal medalFor(float seconds);
    // "bronze", "silver", "gold", or "none".
    static const char* medalName(Medal medal);

    // Reads `path` in place of what is held.
    void load();
    // Rewrites `path` with every map's records; false, with a WARNING naming
    // the file and the reason (full disk, read-only folder), when it cannot.
    bool save();

    // The records of `map` (a file name in the maps folder); all zero before any.
    MapRecords of(const std::string& map) const;
    // A finished match on `map`: its best score, its longest time survived,
    // and whether one player played alone (only then a medal counts). Saves
    // the book when a record fell.
    BrokenRecords enter(const std::string& map, int bestScore, float longestSeconds, bool solo);

    std::string path = defaultPath;
    std::map<std::string, MapRecords> maps;

private:
    // A file that is there but could not be read is never overwritten.
    bool writable = true;
};
