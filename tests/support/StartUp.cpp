/*
 * Forwards to the game's own loading code, with the shared AssetManager supplying the assets for
 * the start-up scene and for single maps.
 */
#include "support/StartUp.hpp"

#include "assets/AssetManager.hpp"
#include "core/SettingsManager.hpp"
#include "scene/GameObjectFactory.hpp"
#include "scene/GuiTextureFile.hpp"
#include "scene/MapLoader.hpp"
#include "scene/StartupScene.hpp"

bool startUp()
{
    AssetManager& assets = *AssetManager::instance();
    assets.init(nullptr);
    return StartupScene::instance()->build(assets);
}

bool buildMapFile(const std::string& mapFile)
{
    GameObjectFactory factory;
    MapLoader loader(*AssetManager::instance(), factory, SettingsManager::instance()->players);
    return loader.load(mapFile);
}

bool loadGuiFile(ui::Texture& texture, const std::string& file, bool smooth)
{
    // Discarded on return; the caller gets the bool and the texture.
    std::string error;
    return loadGuiTexture(texture, file, error, smooth);
}
