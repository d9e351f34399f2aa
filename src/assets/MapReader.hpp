#pragma once

#include "assets/MapDescription.hpp"
#include "assets/tmx/TmxParser.hpp"
#include "core/PlayerHandling.hpp"
#include "core/Result.hpp"
#include "core/SpawnerTiming.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Why a map is refused: the reason the match reports, and the ERROR line to
// log when it is not "Invalid map <file>: <reason>".
struct MapRefusal {
    std::string reason;
    std::string logLine;
};

// The reading half of loading a map: Tiled text in, a checked MapDescription
// out. Builds no texture, sprite or object and logs nothing; MapLoader turns
// the description into objects and reports a refusal.
class MapReader {
public:
    // mapFolder: where the map's own files are (external tilesets, templates,
    // images), as a path prefix; assetFolder: where a "Texture" property's
    // file is. Image files are only looked at for their size (the budget of
    // maxImagePixels); one that cannot be read is left to the builder.
    // players: how many players the match has; a map player whose id is not
    // below it is left out of the match, and only its PlayerID is checked.
    static Result<MapDescription, MapRefusal> read(const std::string& text, const std::string& mapFolder,
                                                   const std::string& assetFolder, std::uint32_t players,
                                                   const TmxFileReader& readFile);

    // The tileset a gid (flip flags cleared) belongs to: the last one, in
    // order, whose firstGid is not above gid, stopping at the first one above
    // it. Null when gid is below every firstGid.
    static const TmxTileset* findTileset(const std::vector<TmxTileset>& tilesets, std::uint32_t gid);

    // Where a file the map names (relative to the maps folder, or absolute) is read from.
    static std::string inFolder(const std::string& folder, const std::string& file);
    // One key per file, whatever path names it.
    static std::string fileKey(const std::string& file);
    // "\"text\"", as messages quote names and values.
    static std::string quoted(const std::string& text);

    // A numeric object property and the values it may take; a value outside
    // [low, high], with a fraction where `whole`, or that is not a plain
    // decimal number refuses the map. Every numeric property is listed here.
    struct NumberProperty {
        const char* name;
        bool whole;
        double low;
        double high;
    };
    // The row for `name`, or null when the property is not numeric.
    static const NumberProperty* numberProperty(const std::string& name);

    // Decoded pixels a map's images (tilesets and "Texture" properties, each
    // file counted once) may hold in all.
    static constexpr unsigned long long maxImagePixels = 8192ull * 8192ull;
    // What a match draws every frame, set so that a four-player match at the
    // limit still runs at 60 frames a second under Mesa's software renderer
    // (see README): the tiles of the shown tile layers and the shown tile
    // objects together, and the tile objects alone (each is drawn turned and
    // stretched on its own). The arena draws 4 080 and 0.
    static constexpr std::size_t maxDrawnTiles = 16384;
    static constexpr std::size_t maxTileObjects = 2048;

    // The timing properties of a Spawner object (ShotInterval, MinShotInterval,
    // RampTime, SwitchInterval, StartDelay; absent ones keep SpawnerTiming's
    // defaults, and MinShotInterval defaults to ShotInterval). False, with
    // `error` naming the object, the property, its value and the allowed
    // range, for a value that is not a number or lies outside that range.
    static bool readSpawnerTiming(const TmxObject& object, SpawnerTiming& timing, std::string& error);
    // The handling properties of a Player object (TopSpeed, Acceleration,
    // StopTime): any of them turns tight handling on, the absent ones keep
    // PlayerHandling's defaults. False, with `error` as above, for a value
    // that is not a number or lies outside its range.
    static bool readPlayerHandling(const TmxObject& object, PlayerHandling& handling, std::string& error);
    // A Blocker object's StopsBullets property: TRUE or FALSE in any case
    // (Tiled writes a bool property as "true" or "false"); false when absent,
    // the last one when listed twice. False, with `error` naming the object
    // and the value, for any other value.
    static bool readStopsBullets(const TmxObject& object, bool& stops, std::string& error);
    // "object "Spawner"", or where an unnamed object lies.
    static std::string describe(const TmxObject& object);
};
