#pragma once

#include "assets/tmx/TmxMap.hpp"
#include "gameplay/SpawnerTiming.hpp"

#include <SFML/Graphics/Rect.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/System/Vector2.hpp>

#include <cstdint>
#include <string>
#include <vector>

class AssetManager;
class GameObjectFactory;

// Turns one Tiled map file into registered textures, sprites and game objects
// (AssetManager::loadMap). Reports through the AssetManager log channel.
class MapLoader {
public:
    // players: how many players take part; a map player whose id is not
    // below it is not built.
    MapLoader(AssetManager& assets, GameObjectFactory& factory, std::uint32_t players);

    // Reads, parses and builds mapFile. False after an ERROR line; whatever was
    // registered before the failure stays registered.
    bool load(const std::string& mapFile);

    // The tileset a gid (flip flags cleared) belongs to: the last one, in
    // order, whose firstGid is not above gid, stopping at the first one above
    // it. Null when gid is below every firstGid.
    static const TmxTileset* findTileset(const std::vector<TmxTileset>& tilesets, std::uint32_t gid);

    // Where tile `local` of a tileset image of imageSize pixels lies, for tiles
    // of tileSize pixels laid out with margin and spacing (pixels). False, with
    // `error` saying why, when the image holds no whole column or row of tiles
    // or the rectangle cannot be represented.
    static bool tileRect(sf::Vector2u imageSize, sf::Vector2i tileSize, int margin, int spacing, std::uint32_t local,
                         sf::IntRect& rect, std::string& error);

    // Places a tile sprite (texture and rectangle already set) on the cell
    // whose top-left corner is cell, flipped as the Tiled flags in `flips` say:
    // diagonal first (x and y swapped), then horizontal, then vertical. The
    // flipped tile covers the same cell (for non-square tiles its swapped box
    // sits on the cell's bottom-left corner, as Tiled draws it). Without flags
    // only the position is set.
    static void placeTile(sf::Sprite& tile, sf::Vector2f cell, sf::Vector2f tileSize, std::uint32_t flips);

    // The timing properties of a Spawner object (ShotInterval, MinShotInterval,
    // RampTime, SwitchInterval, StartDelay; absent ones keep SpawnerTiming's
    // defaults, and MinShotInterval defaults to ShotInterval). False, with
    // `error` naming the object, the property, its value and the allowed
    // range, for a value that is not a number or lies outside that range.
    static bool readSpawnerTiming(const TmxObject& object, SpawnerTiming& timing, std::string& error);

private:
    bool fail(const std::string& what) const;
    bool loadTilesets(const TmxMap& map);
    bool buildLayers(const TmxMap& map);
    bool buildObjects(const TmxMap& map);

    AssetManager& assets;
    GameObjectFactory& factory;
    std::uint32_t players;
    std::string mapFile;
};
