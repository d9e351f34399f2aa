#include "assets/AssetManager.hpp"

#include "assets/WavCheck.hpp"
#include "core/Debug.hpp"

#include <malloc.h>

#include <utility>

namespace {
constexpr int mmapThreshold = 128 * 1024;  // bytes, glibc's initial value
// The WAVE format tag of uncompressed integer samples.
constexpr unsigned plainPcm = 1;
}  // namespace

AssetManager* AssetManager::instance()
{
    static AssetManager manager;
    return &manager;
}

AssetManager::AssetManager()
{
    Debug::log<AssetManager>("Constructed", LogLevel::Info);
}

void AssetManager::init(Game* value)
{
    Debug::log<AssetManager>("Initializing", LogLevel::Info);
    game = value;
    keepLargeBlocksMapped();
}

void AssetManager::keepLargeBlocksMapped()
{
    // Decoded pictures are large and short-lived. A fixed threshold keeps
    // every block that size in a mapping of its own, given back when freed;
    // glibc's own threshold rises once the first one is freed, and the later
    // ones would stay in the heap as resident memory for good.
    mallopt(M_MMAP_THRESHOLD, mmapThreshold);
}

void AssetManager::registerTexture(const std::string& name, std::shared_ptr<sf::Texture> texture)
{
    auto& slot = textures[name];
    if (slot && slot != texture)
        replacedTextures.push_back(std::move(slot));
    slot = std::move(texture);
}

std::shared_ptr<sf::Sprite> AssetManager::addPicture(const std::string& name, const std::string& file,
                                                     DecodedPicture picture)
{
    auto texture = std::make_shared<sf::Texture>();
    registerTexture(name, texture);
    std::string error;
    if (!uploadPicture(*texture, picture, assetPath + file, error))
        Debug::log<AssetManager>("Couldn't load " + name + ": " + error, LogLevel::Warning);
    auto sprite = std::make_shared<sf::Sprite>();
    sprites[name] = sprite;
    sprite->setTexture(*texture);
    return sprite;
}

void AssetManager::addGuiTexture(const std::string& name, std::shared_ptr<ui::Texture> texture,
                                 const std::string& error)
{
    guiTextures[name] = std::move(texture);
    if (!error.empty())
        Debug::log<AssetManager>("Couldn't load " + name + ": " + error, LogLevel::Warning);
}

std::shared_ptr<sf::Music> AssetManager::openTrack(const std::string& name, const std::string& file, bool withSound)
{
    // Without a sound device no stream is made at all: each one would call
    // into the sound API, and the jukebox skips the empty entries.
    if (!withSound) {
        music[name] = nullptr;
        return nullptr;
    }
    auto stream = std::make_shared<sf::Music>();
    music[name] = stream;
    const std::string path = assetPath + file;
    std::string error;
    // A track that is refused or fails to open stays registered and silent.
    if (!checkWavHeader(path, error))
        Debug::log<AssetManager>("Couldn't open " + name + ": " + error, LogLevel::Warning);
    else if (!stream->openFromFile(path))
        Debug::log<AssetManager>("Couldn't open " + name + ": music file \"" + path + "\" cannot be decoded",
                                 LogLevel::Warning);
    return stream;
}

std::shared_ptr<sf::SoundBuffer> AssetManager::loadSound(const std::string& name, const std::string& file,
                                                         std::shared_ptr<sf::SoundBuffer> loaded)
{
    if (loaded) {
        soundBuffers[name] = loaded;
        return loaded;
    }
    const std::string path = assetPath + file;
    std::string error;
    if (!checkWavHeader(path, error)) {
        Debug::log<AssetManager>("Couldn't load the sound " + name + ": " + error, LogLevel::Warning);
        return nullptr;
    }
    auto buffer = std::make_shared<sf::SoundBuffer>();
    if (!buffer->loadFromFile(path)) {
        Debug::log<AssetManager>("Couldn't load the sound " + name + ": sound file \"" + path + "\" cannot be decoded",
                                 LogLevel::Warning);
        return nullptr;
    }
    soundBuffers[name] = buffer;
    return buffer;
}

std::shared_ptr<sf::SoundBuffer> AssetManager::loadPlainSound(const std::string& path)
{
    std::string error;
    WavLayout layout;
    if (!checkWavHeader(path, error, &layout) || layout.formatTag != plainPcm || layout.channels > 2
        || layout.dataBytes < layout.channels * layout.bitsPerSample / 8)
        return nullptr;
    auto buffer = std::make_shared<sf::SoundBuffer>();
    if (!buffer->loadFromFile(path))
        return nullptr;
    return buffer;
}

std::shared_ptr<ui::Texture> AssetManager::getGuiTexture(const std::string& name) const
{
    return guiTextures.at(name);
}
