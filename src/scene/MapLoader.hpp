#pragma once

#include "assets/tmx/TmxMap.hpp"
#include "gameplay/PlayerHandling.hpp"
#include "gameplay/SpawnerTiming.hpp"
#include "render/TilePlacement.hpp"

#include <SFML/Graphics/Rect.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/System/Vector2.hpp>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sf {
class Texture;
}

class AssetManager;
class GameObjectFactory;

// Turns one Tiled map file into textures and sprites registered with the
// asset cache and game objects built by the factory (MapScene::load loads a
// map through it). Reports through the AssetManager log channel.
class MapLoader {
public:
    // players: how many players take part; a map player whose id is not
    // below it is not built.
    MapLoader(AssetManager& assets, GameObjectFactory& factory, std::uint32_t players);

    // Reads, parses and builds mapFile. False after an ERROR line; whatever was
    // registered before the failure stays registered.
    bool load(const std::string& mapFile);

    // Of the map read by the last load, once it parsed: its size in pixels
    // (tiles times tile size), its tile size and its custom property "name",
    // empty if none.
    sf::Vector2f pixelSize;
    sf::Vector2f tileSize;
    std::string mapName;
    // Why the last load was refused: the text of its last ERROR line.
    std::string failure;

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

    // Where a tile object of the map shows its box, as Tiled draws it: a tile
    // object's x and y are its bottom-left corner, any other object's its
    // top-left corner; the offsets of its layer move it. Fractions of x and y
    // are dropped.
    static sf::Vector2f objectPosition(const TmxObjectGroup& group, const TmxObject& object);

    // The texture key of tile `id` of an image-collection tileset.
    static std::string collectionTileKey(const TmxTileset& tileset, int id);

    // Render layer of what is drawn before the first Background or
    // Foreground tile layer, and of the map's background colour below it.
    static constexpr int bottomRenderLayer = -1;
    static constexpr int backgroundColorRenderLayer = -2;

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

private:
    struct TileImage {
        const sf::Texture* texture = nullptr;
        sf::IntRect rect;
    };
    struct LayerBuild;

    bool fail(const std::string& what);
    // Where a file the map names (relative to the maps folder, or absolute) is read from.
    std::string inMapFolder(const std::string& file) const;
    // Refuses the map when its images hold more than maxImagePixels, before
    // any is decoded. An image that cannot be read is left to its loader.
    bool checkImagePixels(const TmxMap& map);
    // Refuses the map when it would draw more than maxDrawnTiles or
    // maxTileObjects, before anything is built.
    bool checkDrawnTiles(const TmxMap& map);
    // The texture of `file`, with `transparent` (if any) made transparent,
    // decoded at most once per map load however often the map names it (by
    // any path to the same file); null after an ERROR when it cannot be loaded.
    std::shared_ptr<sf::Texture> imageFile(const std::string& file, const std::optional<TmxColor>& transparent);
    // The value of a numeric property, range-checked; false after an ERROR.
    bool readNumber(const TmxObject& object, const TmxProperty& property, const NumberProperty& row, double& value);
    bool loadTilesets(const TmxMap& map);
    bool tileImage(const TmxMap& map, const TmxTileset& tileset, std::uint32_t local, TileImage& image,
                   const std::string& where);
    bool addTile(const TmxMap& map, std::uint32_t raw, TilePlacement placement, bool sizeFromTile,
                 const TmxLayerLook& look, LayerBuild& build, const std::string& where);
    bool buildLayers(const TmxMap& map);
    bool buildTileLayer(const TmxMap& map, std::size_t index, int& glueLayer, int& glueFlags);
    bool buildTileObjects(const TmxMap& map, const TmxObjectGroup& group, int glueLayer, int glueFlags);
    bool buildImageLayer(const TmxImageLayer& layer, int glueLayer, int glueFlags);
    void buildBackgroundColor(const TmxMap& map);
    bool buildObjects(const TmxMap& map);

    AssetManager& assets;
    GameObjectFactory& factory;
    std::uint32_t players;
    std::string mapFile;
    // The texture of each tileset's image, in map order (null for image collections).
    std::vector<const sf::Texture*> tilesetTextures;
    // Decoded images of this load, by canonical path (and transparent colour).
    std::map<std::string, std::shared_ptr<sf::Texture>> textureFiles;
};
