/*
 * Builds a playable map from its file. The text is read and checked by MapReader first, and only
 * an accepted description goes on to the three building steps: tileset textures, then drawn
 * layers, then game objects. Textures pass through one cache per load and are registered with the
 * AssetManager, which keeps them alive for the sprites pointing at them. Each step returns false
 * at its first failure, which ends the load with the reason left in the failure field; nothing
 * already registered or created is taken back here.
 */
#include "scene/MapLoader.hpp"

#include "assets/AssetManager.hpp"
#include "assets/MapReader.hpp"
#include "assets/TextureFile.hpp"
#include "assets/tmx/TmxParser.hpp"
#include "core/Debug.hpp"
#include "objects/ObjectFlag.hpp"
#include "render/RenderLayer.hpp"
#include "scene/GameObjectFactory.hpp"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/Texture.hpp>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <sstream>
#include <utility>

namespace {
constexpr float playerSpeed = 500.f;  // pixels per second

// Counts exact name matches, hidden layers included, so the render layers worked out from the
// count do not shift when a layer is hidden.
int countLayers(const TmxMap& map, const std::string& name)
{
    int count = 0;
    for (const TmxLayer& layer : map.layers) {
        if (layer.name == name)
            ++count;
    }
    return count;
}

std::string quoted(const std::string& text)
{
    return MapReader::quoted(text);
}

// Shortest form for numbers in messages: 0.1, 600.
std::string number(float value)
{
    // A stream drops trailing zeros and rounds to six significant digits, where
    // std::to_string(0.1f) would give 0.100000.
    std::ostringstream out;
    out << value;
    return out.str();
}
}  // namespace

// Both references are kept, not copied, so the asset manager and the factory must outlive the
// loader.
MapLoader::MapLoader(AssetManager& assets, GameObjectFactory& factory, std::uint32_t players)
    : assets(assets)
    , factory(factory)
    , players(players)
{
}

// Returns false in every case so that callers can write "return fail(...)". It overwrites an
// earlier failure text, which is how a caller of imageFile puts its fuller message in place of the
// decoder's.
bool MapLoader::fail(const std::string& what)
{
    failure = what;
    Debug::log<AssetManager>("Invalid map " + mapFile + ": " + what, LogLevel::Error);
    return false;
}

// Tile 7 of a tileset named "props" gives "props/7". loadTilesets registers textures under this
// key and tileImage looks them up by it, so both have to build it here.
std::string MapLoader::collectionTileKey(const TmxTileset& tileset, int id)
{
    return tileset.name + "/" + std::to_string(id);
}

bool MapLoader::load(const std::string& file)
{
    mapFile = file;
    std::string text;
    std::string why;
    if (!tmxReadFile(mapFile, text, why)) {
        Debug::log<AssetManager>("Couldn't load map at: " + assets.mapPath, LogLevel::Error);
        Debug::log<AssetManager>("Couldn't read map file " + mapFile + " (" + why + ")", LogLevel::Error);
        failure = "the file cannot be read (" + why + ")";
        return false;
    }
    const Result<MapDescription, MapRefusal> read = MapReader::read(text, assets.mapPath, assets.assetPath, players,
                                                                    tmxReadFile);
    if (!read.ok()) {
        const MapRefusal& refusal = read.error();
        // A refusal without a log line of its own gets the common "Invalid map" wording from
        // fail(). Otherwise its line is logged as it stands and only the bare reason is kept in
        // the failure field.
        if (refusal.logLine.empty())
            return fail(refusal.reason);
        Debug::log<AssetManager>(refusal.logLine, LogLevel::Error);
        failure = refusal.reason;
        return false;
    }
    const MapDescription& description = read.value();
    const TmxMap& map = description.map;
    // Each factor becomes a float before the multiplication, so a huge map cannot overflow an int
    // here.
    pixelSize = {static_cast<float>(map.width) * static_cast<float>(map.tileWidth),
                 static_cast<float>(map.height) * static_cast<float>(map.tileHeight)};
    tileSize = {static_cast<float>(map.tileWidth), static_cast<float>(map.tileHeight)};
    mapName = description.name;
    // The cache holds for one load only, so an image file changed since the last load is decoded
    // afresh.
    textureFiles.clear();

    Debug::log<AssetManager>("Loading tilemap with size: " + std::to_string(map.width) + ", "
                                 + std::to_string(map.height) + " and tile size: " + std::to_string(map.tileWidth)
                                 + ", " + std::to_string(map.tileHeight),
                             LogLevel::Info);
    // Tilesets have to come first: the layers find their tile images through tilesetTextures and
    // the registered collection textures.
    if (!loadTilesets(map))
        return false;
    if (!buildLayers(description))
        return false;
    return buildObjects(description);
}

bool MapLoader::tileRect(sf::Vector2u imageSize, sf::Vector2i tileSize, int margin, int spacing, std::uint32_t local,
                         sf::IntRect& rect, std::string& error)
{
    // Worked example: a 70 x 36 image with 16 x 16 tiles, margin 1 and spacing 2 has a stride of
    // 18, so 70 / 18 gives 3 columns and 36 / 18 gives 2 rows. Tile 4 is then in column 1, row 1,
    // and its rectangle starts at 1 + 18 = 19 both ways. The sums use long long so that large
    // margins or ids do not overflow.
    const long long strideX = static_cast<long long>(tileSize.x) + spacing;
    const long long strideY = static_cast<long long>(tileSize.y) + spacing;
    // One spacing is added back because the last tile of a row needs no gap after it: three tiles
    // of 16 with spacing 2 take 52 pixels, not 54.
    const long long usableX = static_cast<long long>(imageSize.x) - 2LL * margin + spacing;
    const long long usableY = static_cast<long long>(imageSize.y) - 2LL * margin + spacing;
    const long long columns = strideX > 0 && usableX > 0 ? usableX / strideX : 0;
    const long long rows = strideY > 0 && usableY > 0 ? usableY / strideY : 0;
    const std::string image = std::to_string(imageSize.x) + " x " + std::to_string(imageSize.y) + " pixel image";
    if (columns <= 0) {
        error = image + " is narrower than one tile of " + std::to_string(tileSize.x) + " pixels";
        return false;
    }
    if (rows <= 0) {
        error = image + " is lower than one tile of " + std::to_string(tileSize.y) + " pixels";
        return false;
    }
    // The id is not compared with the number of rows, so a large one gives a rectangle below the
    // image and still returns true. A caller that cares has to compare the rectangle with the
    // image, as addTile does for animation frames.
    const long long left = margin + strideX * (static_cast<long long>(local) % columns);
    const long long top = margin + strideY * (static_cast<long long>(local) / columns);
    // Only the top can grow without bound with the id. The column is always below the column
    // count, which keeps the left edge within the image's width.
    if (top > std::numeric_limits<int>::max() - static_cast<long long>(tileSize.y)) {
        error = "tile " + std::to_string(local) + " lies far outside the " + image;
        return false;
    }
    rect = sf::IntRect(static_cast<int>(left), static_cast<int>(top), tileSize.x, tileSize.y);
    return true;
}

std::shared_ptr<sf::Texture> MapLoader::imageFile(const std::string& file, const std::optional<TmxColor>& transparent)
{
    // One file with one transparent colour is decoded once, however often it is named.
    std::string key = MapReader::fileKey(file);
    // Magenta adds a line break and "255,0,255" to the key, so the same file with and without a
    // transparent colour makes two separate textures. Alpha takes no part, neither in the key nor
    // in the loading.
    if (transparent)
        key += "\n" + std::to_string(transparent->r) + "," + std::to_string(transparent->g) + ","
            + std::to_string(transparent->b);
    const auto found = textureFiles.find(key);
    if (found != textureFiles.end())
        return found->second;
    auto texture = std::make_shared<sf::Texture>();
    std::string error;
    const bool loaded = transparent
        ? loadTextureFile(*texture, file, sf::Color(transparent->r, transparent->g, transparent->b), error)
        : loadTextureFile(*texture, file, error);
    if (!loaded) {
        Debug::log<AssetManager>("Couldn't load texture at: " + file, LogLevel::Error);
        Debug::log<AssetManager>(error, LogLevel::Error);
        // This text stands when the caller adds nothing, as for object textures and for the image
        // of a tileset kept in the map itself. The other callers replace it through fail(), naming
        // what asked for the image.
        failure = error;
        return nullptr;
    }
    textureFiles.emplace(key, texture);
    return texture;
}

bool MapLoader::loadTilesets(const TmxMap& map)
{
    // Refilled at the end of this method, once every texture is registered, with one entry for
    // each tileset. The null entries of collections keep its indices in step with map.tilesets,
    // which tileImage relies on.
    tilesetTextures.clear();
    for (const TmxTileset& tileset : map.tilesets) {
        Debug::log<AssetManager>("Loading tileset: " + tileset.name + ", filename: " + tileset.imageSource
                                     + ", tile size: " + std::to_string(tileset.tileWidth) + ", "
                                     + std::to_string(tileset.tileHeight),
                                 LogLevel::Info);
        // The image paths come from the .tsx, when there is one: the file to mend.
        const std::string owner = tileset.source.empty()
            ? "the map"
            : "the tileset file " + quoted(MapReader::inFolder(assets.mapPath, tileset.source));
        if (!tileset.imageSource.empty()) {
            const std::string path = MapReader::inFolder(assets.mapPath, tileset.imageSource);
            std::shared_ptr<sf::Texture> texture = imageFile(path, tileset.transparentColor);
            if (!texture) {
                // A tileset in its own file gets a second message naming that file, since the path
                // has to be mended there and not in the map.
                if (!tileset.source.empty())
                    fail(owner + " names the image " + quoted(path)
                         + ", which cannot be loaded (in Tiled: open the tileset and set its image again)");
                return false;
            }
            assets.registerTexture(tileset.name, std::move(texture));
        }
        for (const TmxTile& tile : tileset.tiles) {
            // A tile can be listed for other data, such as an animation, without having an image
            // of its own.
            if (tile.imageSource.empty())
                continue;
            const std::string path = MapReader::inFolder(assets.mapPath, tile.imageSource);
            std::shared_ptr<sf::Texture> texture = imageFile(path, tile.transparentColor);
            if (!texture)
                return fail(owner + ": tile " + std::to_string(tile.id) + " of the tileset " + quoted(tileset.name)
                            + " names the image " + quoted(path)
                            + ", which cannot be loaded (in Tiled: open the tileset and add that image again)");
            assets.registerTexture(collectionTileKey(tileset, tile.id), std::move(texture));
        }
    }
    // Tilesets sharing a name share the texture registered last under it.
    for (const TmxTileset& tileset : map.tilesets)
        tilesetTextures.push_back(tileset.imageSource.empty() ? nullptr : assets.textures.at(tileset.name).get());
    return true;
}

// The sprites of one drawn layer and the animations they show.
struct MapLoader::LayerBuild {
    // The three lists belong together: an animated tile names its sprite and its animation by
    // index, so entries may be appended but not removed or reordered.
    std::vector<std::shared_ptr<sf::Sprite>> sprites;
    std::vector<LayerComponent::Animation> animations;
    std::vector<LayerComponent::AnimatedTile> animatedTiles;
    // (tileset index, local id) -> index into animations
    std::map<std::pair<std::size_t, std::uint32_t>, std::size_t> animationOf;
};

bool MapLoader::tileImage(const TmxMap& map, const TmxTileset& tileset, std::uint32_t local, TileImage& image)
{
    // The index comes from the address, so the tileset passed in must be the element of
    // map.tilesets itself. A copy would give a meaningless index.
    const std::size_t index = static_cast<std::size_t>(&tileset - map.tilesets.data());
    if (tileset.imageSource.empty()) {
        // The reader made sure the collection has the tile.
        image.texture = assets.textures.at(collectionTileKey(tileset, static_cast<int>(local))).get();
        // In a collection the whole image is the tile, so no margin, spacing or tile size is
        // applied.
        const sf::Vector2u size = image.texture->getSize();
        image.rect = sf::IntRect(0, 0, static_cast<int>(size.x), static_cast<int>(size.y));
        return true;
    }
    image.texture = tilesetTextures[index];
    std::string error;
    if (!tileRect(image.texture->getSize(), {static_cast<int>(tileset.tileWidth), static_cast<int>(tileset.tileHeight)},
                  tileset.margin, tileset.spacing, local, image.rect, error))
        return fail("tileset " + quoted(tileset.name) + ": " + error);
    return true;
}

// One tile sprite, placed as placement says (its size, when sizeFromTile, is
// the tile's own), coloured by the layer's tint and opacity.
bool MapLoader::addTile(const TmxMap& map, const MapTile& tile, TilePlacement placement, bool sizeFromTile,
                        const TmxLayerLook& look, LayerBuild& build)
{
    const TmxTileset* tileset = &map.tilesets[tile.tileset];
    const std::uint32_t local = tile.local;
    TileImage image;
    if (!tileImage(map, *tileset, local, image))
        return false;
    // A tile object with a width or height of zero takes both sides from the tile. The rectangle
    // is still the tile's own at this point, before an animation puts its first frame there, which
    // is what keeps the drawn size that of the tile.
    if (sizeFromTile || placement.size.x <= 0.f || placement.size.y <= 0.f)
        placement.size = sf::Vector2f(static_cast<float>(image.rect.width), static_cast<float>(image.rect.height));
    placement.tileOffset = sf::Vector2f(static_cast<float>(tileset->tileOffsetX),
                                        static_cast<float>(tileset->tileOffsetY));
    placement.flips = tmxFlips(tile.raw);

    // An animated tile starts on its first frame, drawn at the tile's size.
    const auto animated = std::find_if(tileset->tiles.begin(), tileset->tiles.end(), [local](const TmxTile& candidate) {
        // A tile whose animation has no frames counts as a still one, so front() below always
        // finds a frame.
        return static_cast<std::uint32_t>(candidate.id) == local && !candidate.animation.empty();
    });
    std::size_t animation = 0;
    if (animated != tileset->tiles.end()) {
        const std::size_t tilesetIndex = tile.tileset;
        // The frames are worked out when a tile kind is first met in this layer. Hundreds of equal
        // water tiles then share one animation and differ only in their sprites.
        auto known = build.animationOf.find({tilesetIndex, local});
        if (known == build.animationOf.end()) {
            LayerComponent::Animation frames;
            for (const TmxFrame& frame : animated->animation) {
                TileImage frameImage;
                if (!tileImage(map, *tileset, static_cast<std::uint32_t>(frame.tileId), frameImage))
                    return false;
                // A cut beyond the image would show nothing, with no word why.
                const sf::Vector2u frameSize = frameImage.texture->getSize();
                // tileRect accepts ids past the last row, so the check is made here. In a 64 x 64
                // image of 16 pixel tiles the last id is 15; a frame with id 16 starts at top 64,
                // and 64 + 16 = 80 exceeds 64, so the map is refused.
                if (static_cast<long long>(frameImage.rect.left) + frameImage.rect.width > frameSize.x
                    || static_cast<long long>(frameImage.rect.top) + frameImage.rect.height > frameSize.y)
                    return fail("tileset " + quoted(tileset->name) + ", tile " + std::to_string(local)
                                + ": its animation shows tile " + std::to_string(frame.tileId)
                                + ", which the tileset does not have (in Tiled: open the tileset and set the "
                                  "animation's frames again)");
                frames.frames.push_back({frameImage.texture, frameImage.rect, static_cast<float>(frame.duration)});
            }
            build.animations.push_back(std::move(frames));
            known = build.animationOf.emplace(std::make_pair(tilesetIndex, local), build.animations.size() - 1).first;
        }
        animation = known->second;
        const LayerComponent::Frame& first = build.animations[animation].frames.front();
        image.texture = first.texture;
        image.rect = first.rect;
    }

    auto sprite = std::make_shared<sf::Sprite>();
    // sf::Sprite stores a pointer to the texture, not a copy, so the texture must stay in the
    // asset cache for as long as the layer is drawn.
    sprite->setTexture(*image.texture);
    sprite->setTextureRect(image.rect);
    placement.place(*sprite);
    // The layer's opacity scales the tint's alpha: 255 at opacity 0.5 is 127.5, which lround makes
    // 128. A plain cast would cut it to 127.
    const sf::Color tint(look.tint.r, look.tint.g, look.tint.b,
                         static_cast<sf::Uint8>(std::lround(look.tint.a * look.opacity)));
    if (tint != sf::Color::White)
        sprite->setColor(tint);
    // Must come before the sprite is appended, because the current size of the list is the index
    // the sprite is about to get.
    if (animated != tileset->tiles.end())
        build.animatedTiles.push_back({build.sprites.size(), animation, placement});
    build.sprites.push_back(std::move(sprite));
    return true;
}

// What is drawn, in document order: the background colour, then each tile
// layer named Background or Foreground at the render layer its name gives
// it, and each object group's tile objects and each image layer right above
// the drawn tile layer before it in the document (at its render layer,
// added after it), or at the bottom before any.
bool MapLoader::buildLayers(const MapDescription& description)
{
    const TmxMap& map = description.map;
    buildBackgroundColor(map);

    int glueLayer = RenderLayer::mapBottom;
    int glueFlags = ObjectFlag::PlayScene | ObjectFlag::Background;
    for (const MapLayer& entry : description.layers) {
        // Only buildTileLayer takes the glue values by reference and moves them on. Objects and
        // image layers just read them, so several in a row all land on the same render layer, in
        // the order they are added.
        const bool built = entry.kind == MapLayer::Kind::Tiles ? buildTileLayer(map, entry, glueLayer, glueFlags)
            : entry.kind == MapLayer::Kind::TileObjects
            ? buildTileObjects(map, entry, glueLayer, glueFlags)
            : buildImageLayer(map.imageLayers[entry.index], glueLayer, glueFlags);
        if (!built)
            return false;
    }
    return true;
}

void MapLoader::buildBackgroundColor(const TmxMap& map)
{
    if (!map.backgroundColor)
        return;
    // One white pixel stretched over the map and coloured.
    sf::Image pixel;
    pixel.create(1, 1, sf::Color::White);
    auto texture = std::make_shared<sf::Texture>();
    texture->loadFromImage(pixel);
    // Registering the texture keeps it alive after this method returns; the sprite holds only a
    // pointer to it.
    assets.registerTexture("Map background", texture);
    auto sprite = std::make_shared<sf::Sprite>(*texture);
    // The sprite is one pixel in size, so its scale equals the map's size in pixels: 40 x 30 tiles
    // of 32 pixels give a scale of 1280 x 960.
    sprite->setScale(static_cast<float>(map.width) * static_cast<float>(map.tileWidth),
                     static_cast<float>(map.height) * static_cast<float>(map.tileHeight));
    const TmxColor& color = *map.backgroundColor;
    sprite->setColor(sf::Color(color.r, color.g, color.b, color.a));
    factory.createLayer(ObjectFlag::PlayScene | ObjectFlag::Background, {std::move(sprite)},
                        RenderLayer::mapBackgroundColour);
}

bool MapLoader::buildTileLayer(const TmxMap& map, const MapLayer& entry, int& glueLayer, int& glueFlags)
{
    const TmxLayer& layer = map.layers[entry.index];
    const int index = static_cast<int>(entry.index);
    Debug::log<AssetManager>("Loading layer: " + layer.name + " with width: " + std::to_string(layer.width)
                                 + " and height: " + std::to_string(layer.height),
                             LogLevel::Info);
    // Leaving here keeps the glue values as they are, so objects and images after a hidden layer
    // go with the last drawn one before it.
    if (!layer.look.visible) {
        Debug::log<AssetManager>("Layer " + layer.name + " is hidden and not drawn", LogLevel::Info);
        return true;
    }

    int flags = ObjectFlag::PlayScene;
    int renderLayer = 0;
    const int backgroundCount = countLayers(map, "Background");
    if (layer.name == "Foreground") {
        flags |= ObjectFlag::Foreground;
        // With two object groups, a Background at index 0 and a Foreground at index 1, the
        // Background gets render layer 0 and the Foreground 2 + 1 + 1 = 4. The index counts tile
        // layers only. The gap leaves room in between; buildObjects hands the same background
        // count to createPlayer.
        renderLayer = static_cast<int>(map.objectGroups.size()) + index + backgroundCount;
    } else if (layer.name == "Background") {
        flags |= ObjectFlag::Background;
        renderLayer = index;
    }

    const int tw = map.tileWidth;
    const int th = map.tileHeight;
    const auto width = static_cast<std::size_t>(layer.width);
    LayerBuild build;
    for (const MapTile& tile : entry.tiles) {
        // Tiles of any size sit on their cell's bottom-left corner.
        TilePlacement placement;
        // The cell number runs row by row. In a layer 10 cells wide with 32 pixel tiles, cell 13
        // is column 3, row 1, so the anchor is x = 96 and y = (1 + 1) * 32 = 64, the bottom edge
        // of that cell. The layer's offset is added on top.
        placement.anchor = sf::Vector2f(
            static_cast<float>(static_cast<long long>(tile.at % width) * tw) + layer.look.offsetX,
            static_cast<float>(static_cast<long long>(tile.at / width + 1) * th) + layer.look.offsetY);
        if (!addTile(map, tile, placement, true, layer.look, build))
            return false;
    }
    factory.createLayer(flags, std::move(build.sprites), renderLayer, std::move(build.animations),
                        std::move(build.animatedTiles));
    // A layer with another name has neither flag, stays at render layer 0 and does not become the
    // one that later objects and images are glued to.
    if (flags & (ObjectFlag::Background | ObjectFlag::Foreground)) {
        glueLayer = renderLayer;
        glueFlags = flags;
    }
    return true;
}

bool MapLoader::buildTileObjects(const TmxMap& map, const MapLayer& entry, int glueLayer, int glueFlags)
{
    // A group without tile objects creates no empty layer.
    if (entry.tiles.empty())
        return true;
    const TmxObjectGroup& group = map.objectGroups[entry.index];
    LayerBuild build;
    for (const MapTile& tile : entry.tiles) {
        // Here the tile's position number is an index into the group's objects, not a cell of a
        // grid as in buildTileLayer.
        const TmxObject& object = group.objects[tile.at];
        TilePlacement placement;
        placement.anchor = sf::Vector2f(object.exactX + group.look.offsetX, object.exactY + group.look.offsetY);
        // Passed on with sizeFromTile false, so the object's own size stretches the tile, unless a
        // side is zero or less and addTile falls back to the tile's size.
        placement.size = sf::Vector2f(object.exactWidth, object.exactHeight);
        placement.rotation = object.rotation;
        if (!addTile(map, tile, placement, false, group.look, build))
            return false;
    }
    factory.createLayer(glueFlags, std::move(build.sprites), glueLayer, std::move(build.animations),
                        std::move(build.animatedTiles));
    return true;
}

bool MapLoader::buildImageLayer(const TmxImageLayer& layer, int glueLayer, int glueFlags)
{
    if (!layer.look.visible || layer.imageSource.empty())
        return true;
    const std::string path = MapReader::inFolder(assets.mapPath, layer.imageSource);
    // Going through the shared cache means an image already used by a tileset with the same
    // transparent colour is not decoded again.
    const std::shared_ptr<sf::Texture> texture = imageFile(path, layer.transparentColor);
    if (!texture)
        return fail("image layer " + quoted(layer.name) + " names the image " + quoted(path)
                    + ", which cannot be loaded (in Tiled: select the layer and set its Image again)");
    const std::string key = "image layer " + layer.name;
    assets.registerTexture(key, texture);
    auto sprite = std::make_shared<sf::Sprite>(*texture);
    // An image layer is placed by its top-left corner, with no cell or bottom-left anchor
    // involved.
    sprite->setPosition(layer.look.offsetX, layer.look.offsetY);
    const sf::Color tint(layer.look.tint.r, layer.look.tint.g, layer.look.tint.b,
                         static_cast<sf::Uint8>(std::lround(layer.look.tint.a * layer.look.opacity)));
    if (tint != sf::Color::White)
        sprite->setColor(tint);
    factory.createLayer(glueFlags, {std::move(sprite)}, glueLayer);
    return true;
}

bool MapLoader::buildObjects(const MapDescription& description)
{
    const TmxMap& map = description.map;
    const int backgroundCount = countLayers(map, "Background");
    // Runs on across all objects, so that two objects both named "Crate", with one texture each,
    // get different keys such as "Crate0" and "Crate1".
    unsigned textureCounter = 0;
    for (const MapThing& thing : description.things) {
        const TmxObject& object = map.objectGroups[thing.group].objects[thing.object];
        const sf::Vector2f position(thing.x, thing.y);
        sf::Vector2f size(0.f, 0.f);
        std::shared_ptr<sf::Sprite> sprite;
        // Every object's textures are loaded; a second "Texture" replaces the first.
        for (const std::string& path : thing.textures) {
            std::shared_ptr<sf::Texture> texture = imageFile(path, std::nullopt);
            if (!texture)
                return false;
            const std::string key = object.name + std::to_string(textureCounter++);
            // Taken from each texture in turn, so the size that remains belongs to the last one,
            // the same texture the sprite ends up showing.
            size = sf::Vector2f(texture->getSize());
            assets.registerTexture(key, texture);
            sprite = std::make_shared<sf::Sprite>();
            assets.sprites[key] = sprite;
            sprite->setTexture(*assets.textures.at(key));
        }

        switch (thing.kind) {
        case MapThing::Kind::Player:
            // The player's textures are loaded by now even if it is not in the match, so a broken
            // image fails the load for any number of players.
            if (!thing.inMatch)
                break;
            assert(sprite && "the reader refuses a player of the match without a texture");
            // The player gets its own copy of the sprite, so moving or colouring it leaves the one
            // in the asset cache unchanged.
            factory.createPlayer(position, size, thing.playerId, playerSpeed, backgroundCount,
                                 std::make_shared<sf::Sprite>(*sprite), thing.handling);
            break;
        case MapThing::Kind::Blocker:
            // The size comes from the object's rectangle in the map, not from a texture it may
            // name.
            factory.createBlocker(position,
                                  sf::Vector2f(static_cast<float>(object.width), static_cast<float>(object.height)),
                                  thing.stopsBullets);
            break;
        case MapThing::Kind::Spawner:
            // For example, a shot interval of 0.5 with a minimum of 0.1 and no ramp time logs this
            // warning. The map is still accepted and the spawner is built with the timing as
            // given.
            if (thing.timing.rampTime == 0.f && thing.timing.minShotInterval < thing.timing.shotInterval) {
                Debug::log<AssetManager>("Map " + mapFile + ": spawner object " + quoted(object.name) + " at "
                                             + std::to_string(object.x) + ", " + std::to_string(object.y)
                                             + " has a MinShotInterval but no RampTime, so it keeps firing every "
                                             + number(thing.timing.shotInterval) + " s",
                                         LogLevel::Warning);
            }
            factory.createSpawner(position, sf::Vector2f(thing.facingX, thing.facingY), thing.fullAngle, thing.timing);
            break;
        // Nothing is built for such an object, though its textures were loaded and registered
        // above.
        case MapThing::Kind::Other:
            break;
        }
    }
    return true;
}
