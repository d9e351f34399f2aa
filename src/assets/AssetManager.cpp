#include "assets/AssetManager.hpp"

#include "assets/MapLoader.hpp"
#include "assets/TextureFile.hpp"
#include "assets/WavCheck.hpp"
#include "audio/AudioComponent.hpp"
#include "audio/AudioDevice.hpp"
#include "audio/SoundEffects.hpp"
#include "core/Debug.hpp"
#include "core/SettingsManager.hpp"
#include "objects/GameObjectManager.hpp"
#include "objects/ObjectFlag.hpp"
#include "objects/UpdateManager.hpp"
#include "physics/PhysicsManager.hpp"
#include "render/RenderManager.hpp"
#include "scene/GameObjectFactory.hpp"
#include "scene/MapScene.hpp"
#include "ui/Texture.hpp"

#include <malloc.h>

#include <future>
#include <iterator>
#include <utility>
#include <vector>

namespace {
constexpr int bulletPoolSize = 2000;
constexpr unsigned bulletLookCells = 4;    // straight, sweeping, aimed, scattered
constexpr int mmapThreshold = 128 * 1024;  // bytes, glibc's initial value
const sf::Vector2f fieldSize{1920.f, 1080.f};

struct Screen {
    const char* name;
    const char* file;
    int flags;
};

const Screen screens[] = {
    {"Mainmenu", "Screens/Mainscreen.png", ObjectFlag::MenuScene},
    {"Gameover", "Screens/Gameover.png", 0},
    {"Credits", "Screens/Credits.png", 0},
    {"Options", "Screens/Options.png", 0},
};

struct NamedFile {
    const char* name;
    const char* file;
};

const NamedFile guiImages[] = {
    {"playTexture", "Buttons/PlayButton.png"},
    {"playTextureHover", "Buttons/PlayButtonHover.png"},
    {"optionsTexture", "Buttons/OptionsButton.png"},
    {"optionsTextureHover", "Buttons/OptionsButtonHover.png"},
    {"creditsTexture", "Buttons/CreditsButton.png"},
    {"creditsTextureHover", "Buttons/CreditsButtonHover.png"},
    {"quitTexture", "Buttons/QuitButton.png"},
    {"quitTextureHover", "Buttons/QuitButtonHover.png"},
    {"backTexture", "Buttons/BackButton.png"},
    {"backTextureHover", "Buttons/BackButtonHover.png"},
    {"retryTexture", "Buttons/RetryButton.png"},
    {"retryTextureHover", "Buttons/RetryButtonHover.png"},
    {"resumeTexture", "Buttons/ResumeButton.png"},
    {"resumeTextureHover", "Buttons/ResumeButtonHover.png"},
    {"menuTexture", "Buttons/MenuButton.png"},
    {"menuTextureHover", "Buttons/MenuButtonHover.png"},
    {"replayTexture", "Buttons/ReplayButton.png"},
    {"replayTextureHover", "Buttons/ReplayButtonHover.png"},
    {"replaysTexture", "Buttons/ReplaysButton.png"},
    {"replaysTextureHover", "Buttons/ReplaysButtonHover.png"},
    {"fullscreenLabel", "Labels/Fullscreen.png"},
    {"fullscreenHoverLabel", "Labels/FullscreenHover.png"},
    {"checkbox_unchecked", "Other/Checkbox_unchecked.png"},
    {"checkbox_checked", "Other/Checkbox_checked.png"},
    {"volumeLabel", "Labels/Volume.png"},
    {"volumeHoverLabel", "Labels/VolumeHover.png"},
    {"effectsLabel", "Labels/Effects.png"},
    {"versusLabel", "Labels/Versus.png"},
    {"sliderTrack", "Other/SliderTrack.png"},
    {"sliderThumb", "Other/SliderThumb.png"},
    {"controllerLabel", "Labels/Controller.png"},
    {"controllerHoverLabel", "Labels/ControllerHover.png"},
    {"emptyKey", "Other/Key_empty.png"},
    {"emptyButton", "Other/Gamepad_button.png"},
    {"emptyStick", "Other/Gamepad_stick.png"},
};

const NamedFile tracks[] = {
    {"Track00", "Audio/zelk00.wav"}, {"Track01", "Audio/zelk01.wav"}, {"Track02", "Audio/zelk02.wav"},
    {"Track03", "Audio/zelk03.wav"}, {"Track04", "Audio/zelk04.wav"},
};

// The jukebox plays the last track first.
const char* const jukeboxOrder[] = {"Track04", "Track03", "Track02", "Track01", "Track00"};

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

bool AssetManager::init(Game* value)
{
    Debug::log<AssetManager>("Initializing", LogLevel::Info);
    game = value;
    // Decoded pictures are large and short-lived. A fixed threshold keeps
    // every block that size in a mapping of its own, given back when freed;
    // glibc's own threshold rises once the first one is freed, and the later
    // ones would stay in the heap as resident memory for good.
    mallopt(M_MMAP_THRESHOLD, mmapThreshold);
    return loadAssets();
}

void AssetManager::registerTexture(const std::string& name, std::shared_ptr<sf::Texture> texture)
{
    auto& slot = textures[name];
    if (slot && slot != texture)
        replacedTextures.push_back(std::move(slot));
    slot = std::move(texture);
}

bool AssetManager::loadAssets()
{
    GameObjectFactory factory(*GameObjectManager::instance(), *PhysicsManager::instance(), *RenderManager::instance(),
                              *UpdateManager::instance());

    // The screens are by far the largest pictures: they are decoded on
    // threads of their own while the bullet pool is built, then uploaded, and
    // a failure logged, in their order, just as if loaded one by one.
    std::vector<std::future<DecodedPicture>> screenPictures;
    for (const Screen& screen : screens)
        screenPictures.push_back(std::async(std::launch::async, decodeTextureFile, assetPath + screen.file));

    // A picture or track that fails to load does not stop the game: it stays
    // registered, empty or silent, and the reason goes to the log.
    const auto loadPicture = [this](const std::string& name, const std::string& file, DecodedPicture picture) {
        auto texture = std::make_shared<sf::Texture>();
        registerTexture(name, texture);
        std::string error;
        if (!uploadPicture(*texture, picture, assetPath + file, error))
            Debug::log<AssetManager>("Couldn't load " + name + ": " + error, LogLevel::Warning);
        auto sprite = std::make_shared<sf::Sprite>();
        sprites[name] = sprite;
        sprite->setTexture(*texture);
        return std::make_pair(texture, sprite);
    };

    const std::string bulletFile = "Projectile/projectile.png";
    const auto [bulletTexture, bulletSprite] = loadPicture("Bullet", bulletFile,
                                                           decodeTextureFile(assetPath + bulletFile));
    const sf::Vector2f bulletSize(bulletTexture->getSize());
    // The looks of the pattern families, one bullet-sized cell each, side by
    // side in one texture so the barrage still draws as one batch. Without
    // them every bullet keeps the one image.
    const std::string looksFile = "Projectile/bullet-looks.png";
    const auto [looksTexture, looksSprite] = loadPicture("BulletLooks", looksFile,
                                                         decodeTextureFile(assetPath + looksFile));
    const sf::Vector2u cell = bulletTexture->getSize();
    const sf::Vector2u looksSize = looksTexture->getSize();
    std::shared_ptr<sf::Sprite> pooledSprite = bulletSprite;
    if (cell.x > 0 && looksSize == sf::Vector2u(cell.x * bulletLookCells, cell.y)) {
        looksSprite->setTextureRect(sf::IntRect(0, 0, static_cast<int>(cell.x), static_cast<int>(cell.y)));
        pooledSprite = looksSprite;
    } else if (cell.x > 0 && looksSize.x > 0) {
        Debug::log<AssetManager>("Couldn't use BulletLooks: \"" + assetPath + looksFile + "\" is "
                                     + std::to_string(looksSize.x) + " x " + std::to_string(looksSize.y)
                                     + " pixels, not " + std::to_string(bulletLookCells) + " cells the size of \""
                                     + assetPath + bulletFile + "\"; every bullet keeps that one look",
                                 LogLevel::Warning);
    }
    // The field's bounds until the map gives its own size (MapScene::load).
    for (int i = 0; i < bulletPoolSize; ++i)
        factory.createBullet(bulletSize, fieldSize, std::make_shared<sf::Sprite>(*pooledSprite));

    for (std::size_t i = 0; i < std::size(screens); ++i) {
        const Screen& screen = screens[i];
        factory.createScreen(screen.name, screen.flags,
                             loadPicture(screen.name, screen.file, screenPictures[i].get()).second, fieldSize);
    }

    for (const NamedFile& image : guiImages) {
        auto texture = std::make_shared<ui::Texture>();
        guiTextures[image.name] = texture;
        if (!texture->load(assetPath + image.file))
            Debug::log<AssetManager>(std::string("Couldn't load ") + image.name + ": " + texture->getError(),
                                     LogLevel::Warning);
    }

    // Without a sound device no stream is made at all: each one would call
    // into the sound API, and the jukebox skips the empty entries.
    const bool withSound = AudioDevice::available();
    for (const NamedFile& track : tracks) {
        if (!withSound) {
            music[track.name] = nullptr;
            continue;
        }
        auto stream = std::make_shared<sf::Music>();
        music[track.name] = stream;
        const std::string file = assetPath + track.file;
        std::string error;
        // A track that is refused or fails to open stays registered and silent.
        if (!checkWavHeader(file, error))
            Debug::log<AssetManager>(std::string("Couldn't open ") + track.name + ": " + error, LogLevel::Warning);
        else if (!stream->openFromFile(file))
            Debug::log<AssetManager>(std::string("Couldn't open ") + track.name + ": music file \"" + file
                                         + "\" cannot be decoded",
                                     LogLevel::Warning);
    }

    std::vector<std::shared_ptr<sf::Music>> playList;
    for (const char* name : jukeboxOrder)
        playList.push_back(music.at(name));
    jukebox = factory.createJukebox(playList);
    // Without a sound device every effect stays silent, never loaded.
    if (withSound)
        loadSoundEffects();

    // The map comes and goes with the map choice; the scene keeps track of it.
    if (!MapScene::instance()->loadChosen())
        return false;
    // After the map, so the registry starts as it always has; the hit
    // effects find the players at init.
    factory.createStarfield(fieldSize);
    factory.createHitEffects();
    factory.createVersus();
    return true;
}

void AssetManager::loadSoundEffects()
{
    SoundEffects& effects = *SoundEffects::instance();
    for (const SoundEffects::Kind& kind : SoundEffects::kinds()) {
        const std::string file = assetPath + kind.file;
        std::string error;
        // A sound that is refused or fails to load stays silent.
        if (!checkWavHeader(file, error)) {
            Debug::log<AssetManager>(std::string("Couldn't load the sound ") + kind.name + ": " + error,
                                     LogLevel::Warning);
            continue;
        }
        auto buffer = std::make_shared<sf::SoundBuffer>();
        if (!buffer->loadFromFile(file)) {
            Debug::log<AssetManager>(std::string("Couldn't load the sound ") + kind.name + ": sound file \"" + file
                                         + "\" cannot be decoded",
                                     LogLevel::Warning);
            continue;
        }
        soundBuffers[kind.name] = buffer;
        effects.attach(kind.effect, buffer);
    }
    effects.applyVolumeSetting();
}

bool AssetManager::loadMap(const std::string& mapFile)
{
    GameObjectFactory factory(*GameObjectManager::instance(), *PhysicsManager::instance(), *RenderManager::instance(),
                              *UpdateManager::instance());
    MapLoader loader(*this, factory, SettingsManager::instance()->players);
    return loader.load(mapFile);
}

std::shared_ptr<ui::Texture> AssetManager::getGuiTexture(const std::string& name) const
{
    return guiTextures.at(name);
}
