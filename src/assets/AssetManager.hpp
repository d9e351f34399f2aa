#pragma once

#include <SFML/Audio/Music.hpp>
#include <SFML/Audio/SoundBuffer.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Texture.hpp>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class AudioComponent;
class Game;
namespace ui {
class Texture;
}

// Loads every image and music track, builds the start-up objects and the map.
class AssetManager {
public:
    static AssetManager* instance();

    bool init(Game* game);
    bool loadAssets();
    bool loadMap(const std::string& mapFile);
    // Loads every sound effect into soundBuffers and hands it to SoundEffects.
    // The one place sound effects touch the audio device: skipping it leaves
    // every effect silent.
    void loadSoundEffects();
    // Throws std::out_of_range for a name that was never registered.
    std::shared_ptr<ui::Texture> getGuiTexture(const std::string& name) const;

    std::string assetPath = "../assets/";
    std::string mapPath = assetPath + "Maps/";
    std::unordered_map<std::string, std::shared_ptr<sf::Texture>> textures;
    std::unordered_map<std::string, std::shared_ptr<ui::Texture>> guiTextures;
    std::unordered_map<std::string, std::shared_ptr<sf::Sprite>> sprites;
    // Empty pointers when the machine has no sound device.
    std::unordered_map<std::string, std::shared_ptr<sf::Music>> music;
    // The sound effects' samples under their names ("dash", "hit", ...),
    // shared with SoundEffects; a file that failed to load has no entry.
    std::unordered_map<std::string, std::shared_ptr<sf::SoundBuffer>> soundBuffers;
    // The jukebox built by loadAssets; its object owns it.
    std::weak_ptr<AudioComponent> jukebox;
    Game* game = nullptr;

    // Registers texture under name. A texture it replaces is kept alive until
    // process exit, since sprites built from it refer to it without owning it.
    void registerTexture(const std::string& name, std::shared_ptr<sf::Texture> texture);
    // Textures replaced in `textures`; never read, only kept alive.
    std::vector<std::shared_ptr<sf::Texture>> replacedTextures;

private:
    AssetManager();
};
