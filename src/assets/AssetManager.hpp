#pragma once

#include "assets/TextureFile.hpp"

#include <SFML/Audio/Music.hpp>
#include <SFML/Audio/SoundBuffer.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Texture.hpp>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class Game;
namespace ui {
class Texture;
}

// The cache of loaded files, each under its name: textures with a sprite of
// each, the GUI's images, music streams and sound samples. It builds no game
// object: the start-up scene (StartupScene) and the map builder (MapLoader)
// ask it for files and make the objects. A file that fails to load stays
// registered, empty or silent, with a WARNING naming it; the game goes on.
class AssetManager {
public:
    static AssetManager* instance();

    // Logs "Initializing" and keeps `game`; start-up then builds the
    // start-up scene, which loads the files through the calls below.
    void init(Game* game);
    // Makes the C library give every large block (a decoded picture) back to
    // the system when it is freed; init does it, and so does whatever
    // decodes pictures before init.
    static void keepLargeBlocksMapped();

    // Uploads `picture` (decodeTextureFile of assetPath + file) and registers
    // its texture and a sprite showing it, both under `name`.
    std::shared_ptr<sf::Sprite> addPicture(const std::string& name, const std::string& file, DecodedPicture picture);
    // Registers a GUI image under `name`; `error` (empty when it loaded) is
    // the reason it did not load.
    void addGuiTexture(const std::string& name, std::shared_ptr<ui::Texture> texture, const std::string& error);
    // Opens assetPath + file as a music stream under `name`. Without a sound
    // device no stream is made and the entry is an empty pointer.
    std::shared_ptr<sf::Music> openTrack(const std::string& name, const std::string& file, bool withSound);
    // Loads assetPath + file as the sound sample `name`, or takes `loaded`,
    // that file as loadPlainSound gave it; null (no entry) when it is refused
    // or cannot be decoded.
    std::shared_ptr<sf::SoundBuffer> loadSound(const std::string& name, const std::string& file,
                                               std::shared_ptr<sf::SoundBuffer> loaded = nullptr);
    // Loads the file at `path` as a sound sample, on any thread and logging
    // nothing, when it is one the audio library reads without complaint
    // (plain PCM, one or two channels, at least one sample); null for any
    // other, which loadSound then loads and reports in its turn.
    static std::shared_ptr<sf::SoundBuffer> loadPlainSound(const std::string& path);
    // Throws std::out_of_range for a name that was never registered.
    std::shared_ptr<ui::Texture> getGuiTexture(const std::string& name) const;

    // Where the runtime folder keeps the assets, seen from bin/.
    static constexpr const char* defaultAssetPath = "../assets/";
    std::string assetPath = defaultAssetPath;
    std::string mapPath = assetPath + "Maps/";
    std::unordered_map<std::string, std::shared_ptr<sf::Texture>> textures;
    std::unordered_map<std::string, std::shared_ptr<ui::Texture>> guiTextures;
    std::unordered_map<std::string, std::shared_ptr<sf::Sprite>> sprites;
    // Empty pointers when the machine has no sound device.
    std::unordered_map<std::string, std::shared_ptr<sf::Music>> music;
    // The sound effects' samples under their names ("dash", "hit", ...); a
    // file that failed to load has no entry.
    std::unordered_map<std::string, std::shared_ptr<sf::SoundBuffer>> soundBuffers;
    Game* game = nullptr;

    // Registers texture under name. A texture it replaces is kept alive until
    // process exit, since sprites built from it refer to it without owning it.
    void registerTexture(const std::string& name, std::shared_ptr<sf::Texture> texture);
    // Textures replaced in `textures`; never read, only kept alive.
    std::vector<std::shared_ptr<sf::Texture>> replacedTextures;

private:
    AssetManager();
};
