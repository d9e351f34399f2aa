/*
 * Keeps at most one map loaded and swaps it for another without disturbing the rest of the game.
 * Before loading, it records how many objects exist and copies the asset cache; whatever is added
 * after that belongs to the map, so unload() can remove exactly that range and put the cache back.
 * Loading creates the objects, and initObjects() is a separate step afterwards. A failed change
 * reloads the map played before, and previews borrow the same loading path, drawing each map off
 * screen before the current one is brought back.
 */
#include "scene/MapScene.hpp"

#include "assets/AssetManager.hpp"
#include "assets/MapList.hpp"
#include "core/Debug.hpp"
#include "core/SceneSize.hpp"
#include "core/SettingsManager.hpp"
#include "display/GuiContext.hpp"
#include "display/Letterbox.hpp"
#include "gameplay/BotPilot.hpp"
#include "gameplay/ProjectileController.hpp"
#include "gameplay/SpawnerController.hpp"
#include "input/InputManager.hpp"
#include "objects/Component.hpp"
#include "objects/GameObject.hpp"
#include "objects/GameObjectManager.hpp"
#include "objects/ObjectFlag.hpp"
#include "objects/UpdateManager.hpp"
#include "physics/PhysicsManager.hpp"
#include "render/RenderManager.hpp"
#include "scene/GameObjectFactory.hpp"
#include "scene/MapLoader.hpp"

#include <SFML/Graphics/RenderTexture.hpp>

#include <algorithm>
#include <filesystem>
#include <new>
#include <unordered_set>

MapScene* MapScene::instance()
{
    static MapScene scene;
    return &scene;
}

// A map that covers the screen with less than one tile to spare each way counts as filling it. If
// the scene is 1080 high and tiles are 32, then 34 rows make 1088, only 8 over, and the field is
// cut to the screen. A map smaller than the screen, or larger by a tile or more, keeps its own
// size.
sf::Vector2f MapScene::fieldSize(sf::Vector2f pixels, sf::Vector2f tile)
{
    const sf::Vector2f screen(sceneWidth, sceneHeight);
    const bool fills = pixels.x >= screen.x && pixels.x - screen.x < tile.x && pixels.y >= screen.y
        && pixels.y - screen.y < tile.y;
    return fills ? screen : pixels;
}

bool MapScene::loadChosen()
{
    // Forgets an earlier map without removing its objects, so the unload() inside load() does
    // nothing. This suits a start at which no objects of a former map are left.
    hasObjects = false;
    file.clear();
    texturesBefore.clear();
    spritesBefore.clear();
    const AssetManager& assets = *AssetManager::instance();
    const std::string& chosen = SettingsManager::instance()->map;
    if (chosen == SettingsManager::defaultMap)
        return load(chosen);
    // Passing an error code makes the check return false on a file system error instead of
    // throwing.
    std::error_code error;
    if (!std::filesystem::is_regular_file(assets.mapPath + chosen, error)) {
        Debug::log<MapScene>("The map \"" + chosen + "\" of the setting \"map\" is not in " + assets.mapPath
                                 + "; playing " + SettingsManager::defaultMap
                                 + " (choose a map after Play, or put the file there)",
                             LogLevel::Warning);
        return load(SettingsManager::defaultMap);
    }
    if (load(chosen))
        return true;
    // Has to be logged before the default map is loaded, since that load overwrites the refusal
    // text.
    Debug::log<MapScene>("The map \"" + chosen + "\" of the setting \"map\" cannot be played (" + refusal
                             + "); playing " + SettingsManager::defaultMap
                             + " (mend the map, or choose another after Play)",
                         LogLevel::Warning);
    return load(SettingsManager::defaultMap);
}

bool MapScene::loadObjects(const std::string& name)
{
    AssetManager& assets = *AssetManager::instance();
    GameObjectManager& objects = *GameObjectManager::instance();
    firstObject = objects.objects.size();
    endObject = firstObject;
    texturesBefore = assets.textures;
    spritesBefore = assets.sprites;
    replacedBefore = assets.replacedTextures.size();
    // Set before the loading starts, so that unload() also clears up after a load that fails
    // halfway.
    hasObjects = true;

    GameObjectFactory factory;
    MapLoader loader(assets, factory, SettingsManager::instance()->players);
    bool loaded = false;
    try {
        loaded = loader.load(assets.mapPath + name);
        refusal = loader.failure;
    } catch (const std::bad_alloc&) {
        refusal = "out of memory while loading it; it is too large to be played";
        Debug::log<MapScene>("The map \"" + name + "\": " + refusal, LogLevel::Error);
    }
    // Taken after the catch, so objects created before a failure or a lack of memory are inside
    // the range that unload() removes.
    endObject = objects.objects.size();
    if (!loaded) {
        unload();
        return false;
    }
    file = name;
    title = MapList::title(name, loader.mapName);
    size = fieldSize(loader.pixelSize, loader.tileSize);
    return true;
}

bool MapScene::load(const std::string& name)
{
    // The old map must go first: loadObjects records the present state as the one to return to,
    // and would otherwise count the old map as part of it.
    unload();
    if (!loadObjects(name))
        return false;
    // Bullets leave the field at the map's edges: the map is the field.
    for (const auto& bullet : GameObjectManager::instance()->bullets) {
        if (const auto projectile = bullet->getComponent<ProjectileController>())
            projectile->bounds = size;
    }
    for (const auto& player : GameObjectManager::instance()->players) {
        if (const auto pilot = player->getComponent<BotPilot>())
            pilot->field = size;
    }
    GuiContext::instance()->setMapSize(size);
    return true;
}

void MapScene::unload()
{
    if (!hasObjects)
        return;
    hasObjects = false;
    file.clear();
    title.clear();
    GameObjectManager& objects = *GameObjectManager::instance();
    // The list may have become shorter since the load, so both ends are clamped to its present
    // size.
    const std::size_t end = std::min(endObject, objects.objects.size());
    const std::size_t first = std::min(firstObject, end);
    // These shared pointers keep the objects alive while each manager drops them, so the raw
    // pointers in the set stay valid until release() has run.
    const std::vector<std::shared_ptr<GameObject>> gone(objects.objects.begin() + static_cast<long>(first),
                                                        objects.objects.begin() + static_cast<long>(end));
    std::unordered_set<const GameObject*> set;
    for (const auto& object : gone)
        set.insert(object.get());
    // The players' input callbacks point into the objects about to go.
    InputManager::instance()->reset();
    objects.remove(set);
    UpdateManager::instance()->remove(set);
    RenderManager::instance()->remove(set);
    PhysicsManager::instance()->remove(set);
    for (const auto& object : gone)
        object->release();

    AssetManager& assets = *AssetManager::instance();
    // The cache is put back only after the objects are gone, because their sprites point at the
    // map's textures.
    assets.sprites = std::move(spritesBefore);
    assets.textures = std::move(texturesBefore);
    // Textures set aside while this map was loaded are dropped; the size check keeps resize from
    // ever lengthening the list.
    if (assets.replacedTextures.size() > replacedBefore)
        assets.replacedTextures.resize(replacedBefore);
    // A moved-from container has no guaranteed content, so both are emptied explicitly.
    spritesBefore.clear();
    texturesBefore.clear();
}

bool MapScene::initObjects() const
{
    const auto& objects = GameObjectManager::instance()->objects;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const bool ofMap = i >= firstObject && i < endObject;
        // Besides the map's own range, this picks objects with the PlayScene flag but without the
        // Bullet flag. The mask keeps both bits, so an object with both does not compare equal and
        // is skipped.
        const bool ofMatch = (objects[i]->flags & (ObjectFlag::PlayScene | ObjectFlag::Bullet))
            == ObjectFlag::PlayScene;
        if (!ofMap && !ofMatch)
            continue;
        for (const auto& component : objects[i]->components) {
            if (!component->init())
                return false;
        }
    }
    return true;
}

bool MapScene::change(const std::string& name)
{
    if (name == file && hasObjects)
        return true;
    // A copy is needed, because load() unloads the current map and that clears the file name.
    const std::string before = file;
    if (load(name) && initObjects())
        return true;
    Debug::log<MapScene>("The map \"" + name + "\" cannot be played (the lines above say why); "
                             + (before.empty() ? std::string("no map is loaded") : "keeping \"" + before + "\""),
                         LogLevel::Error);
    // Loading the former map also removes the new one if it loaded but could not be initialised.
    if (!before.empty() && load(before))
        initObjects();
    return false;
}

void MapScene::drawPreview(Preview& preview, sf::Vector2u maxSize)
{
    if (previewFault)
        previewFault(preview.file);
    if (!loadObjects(preview.file))
        return;
    preview.title = title;
    preview.size = size;
    GameObjectManager& objects = *GameObjectManager::instance();
    for (std::size_t i = firstObject; i < endObject && i < objects.objects.size(); ++i) {
        const auto spawner = objects.objects[i]->getComponent<SpawnerController>();
        if (!spawner)
            continue;
        ++preview.spawners;
        // Adds up the fastest rate of each spawner: a minimum interval of 0.25 s counts as 4 shots
        // per second.
        preview.shotsPerSecond += 1.f / spawner->timing.minShotInterval;
    }
    const sf::IntRect pixels = letterboxPixels(maxSize, size);
    sf::RenderTexture canvas;
    // On this return the title, size and spawner figures stay filled in, but the preview is not
    // marked as loaded and has no image.
    if (pixels.width <= 0 || pixels.height <= 0
        || !canvas.create(static_cast<unsigned>(pixels.width), static_cast<unsigned>(pixels.height)))
        return;
    // Only this map's objects are drawn: the screens and bullets stay off.
    GameObjectManager& registry = *GameObjectManager::instance();
    for (std::size_t i = 0; i < registry.objects.size(); ++i)
        registry.objects[i]->setActive(i >= firstObject && i < endObject);
    // The view spans the whole map in its own coordinates, so the drawing is scaled down to the
    // canvas.
    canvas.setView(sf::View(sf::FloatRect(0.f, 0.f, size.x, size.y)));
    canvas.clear(sf::Color::Black);
    RenderManager::instance()->draw(canvas);
    // A render texture must be finished with display() before it is read. The copy then holds the
    // pixels itself and outlasts the canvas.
    canvas.display();
    preview.image = canvas.getTexture().copyToImage();
    preview.loaded = true;
}

std::vector<MapScene::Preview> MapScene::makePreviews(const std::vector<std::string>& files, sf::Vector2u maxSize)
{
    const std::string current = file;
    std::vector<Preview> previews;
    previews.reserve(files.size());
    for (const std::string& name : files) {
        Preview preview;
        preview.file = name;
        preview.title = MapList::title(name, "");
        // Removes the current map on the first pass and the previous preview's map on later ones,
        // before loadObjects takes its new record.
        unload();
        try {
            drawPreview(preview, maxSize);
        } catch (const std::bad_alloc&) {
            // What the map asked for is given back; the card says it cannot be loaded.
            Debug::log<MapScene>("Out of memory while drawing the preview of the map \"" + name
                                     + "\"; it is too large to be played",
                                 LogLevel::Error);
            preview.image = sf::Image();
            preview.size = {};
            preview.loaded = false;
        }
        previews.push_back(std::move(preview));
    }
    unload();
    if (!current.empty() && load(current))
        initObjects();
    return previews;
}
