#pragma once

#include "assets/MapDescription.hpp"
#include "assets/tmx/TmxMap.hpp"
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

// The building half of loading a map: reads the file, has MapReader check
// it, and turns the description into textures and sprites registered with
// the asset cache and game objects built by the factory (MapScene::load loads
// a map through it). Reports through the AssetManager log channel, the
// reader's refusals included.
class MapLoader {
public:
    // players: how many players take part; a map player whose id is not
    // below it is not built.
    MapLoader(AssetManager& assets, GameObjectFactory& factory, std::uint32_t players);

    // Reads, checks (MapReader) and builds mapFile. False after an ERROR line:
    // a map the reader refuses loads nothing; one whose images fail keeps
    // what was registered before the failure.
    bool load(const std::string& mapFile);

    // Of the map read by the last load, once it parsed: its size in pixels
    // (tiles times tile size), its tile size and its custom property "name",
    // empty if none.
    sf::Vector2f pixelSize;
    sf::Vector2f tileSize;
    std::string mapName;
    // Why the last load was refused: the text of its last ERROR line.
    std::string failure;

    // Where tile `local` of a tileset image of imageSize pixels lies, for tiles
    // of tileSize pixels laid out with margin and spacing (pixels). False, with
    // `error` saying why, when the image holds no whole column or row of tiles
    // or the rectangle cannot be represented.
    static bool tileRect(sf::Vector2u imageSize, sf::Vector2i tileSize, int margin, int spacing, std::uint32_t local,
                         sf::IntRect& rect, std::string& error);

    // The texture key of tile `id` of an image-collection tileset.
    static std::string collectionTileKey(const TmxTileset& tileset, int id);

private:
    struct TileImage {
        const sf::Texture* texture = nullptr;
        sf::IntRect rect;
    };
    struct LayerBuild;

    bool fail(const std::string& what);
    // The texture of `file`, with `transparent` (if any) made transparent,
    // decoded at most once per map load however often the map names it (by
    // any path to the same file); null after an ERROR when it cannot be loaded.
    std::shared_ptr<sf::Texture> imageFile(const std::string& file, const std::optional<TmxColor>& transparent);
    bool loadTilesets(const TmxMap& map);
    bool tileImage(const TmxMap& map, const TmxTileset& tileset, std::uint32_t local, TileImage& image);
    bool addTile(const TmxMap& map, const MapTile& tile, TilePlacement placement, bool sizeFromTile,
                 const TmxLayerLook& look, LayerBuild& build);
    bool buildLayers(const MapDescription& description);
    bool buildTileLayer(const TmxMap& map, const MapLayer& entry, int& glueLayer, int& glueFlags);
    bool buildTileObjects(const TmxMap& map, const MapLayer& entry, int glueLayer, int glueFlags);
    bool buildImageLayer(const TmxImageLayer& layer, int glueLayer, int glueFlags);
    void buildBackgroundColor(const TmxMap& map);
    bool buildObjects(const MapDescription& description);

    AssetManager& assets;
    GameObjectFactory& factory;
    std::uint32_t players;
    std::string mapFile;
    // The texture of each tileset's image, in map order (null for image collections).
    std::vector<const sf::Texture*> tilesetTextures;
    // Decoded images of this load, by canonical path (and transparent colour).
    std::map<std::string, std::shared_ptr<sf::Texture>> textureFiles;
};
