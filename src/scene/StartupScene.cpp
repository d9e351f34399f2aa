#include "scene/StartupScene.hpp"

#include "assets/AssetManager.hpp"
#include "assets/ImageDecoder.hpp"
#include "assets/TextureFile.hpp"
#include "audio/AudioComponent.hpp"
#include "audio/AudioDevice.hpp"
#include "audio/SoundEffects.hpp"
#include "core/Debug.hpp"
#include "core/SceneSize.hpp"
#include "objects/GameObject.hpp"
#include "objects/ObjectFlag.hpp"
#include "scene/GameObjectFactory.hpp"
#include "scene/GuiTextureFile.hpp"
#include "scene/MapScene.hpp"
#include "scene/ScreenPicture.hpp"
#include "ui/Texture.hpp"

#include <SFML/Audio/SoundBuffer.hpp>

#include <future>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {
constexpr int bulletPoolSize = 2000;
constexpr unsigned bulletLookCells = 4;  // straight, sweeping, aimed, scattered
// The menus' field, and the bullets' bounds until the map gives its own.
const sf::Vector2f fieldSize{sceneWidth, sceneHeight};

struct Screen {
    const char* name;
    const char* file;
    int flags;
};

// The first is the one the first frame shows: it is decoded ahead and
// uploaded at start-up. The others are only checked then, and loaded when
// their screen opens (ScreenPicture).
const Screen screens[] = {
    {"Mainmenu", "Screens/Mainscreen.png", ObjectFlag::MenuScene},
    {"Gameover", "Screens/Gameover.png", 0},
    {"Credits", "Screens/Credits.png", 0},
    {"Options", "Screens/Options.png", 0},
};
const Screen& firstScreen = screens[0];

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
    {"quitGameTexture", "Buttons/QuitGameButton.png"},
    {"quitGameTextureHover", "Buttons/QuitGameButtonHover.png"},
    {"howToPlayTexture", "Buttons/HowToPlayButton.png"},
    {"howToPlayTextureHover", "Buttons/HowToPlayButtonHover.png"},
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

// Loads every sound effect and hands it to SoundEffects, at the effects
// volume, taking those in `loaded` (by kind, null where not loaded ahead) as
// they are. The one place sound effects touch the audio device: skipping it
// leaves every effect silent.
void loadSoundEffects(AssetManager& assets, const std::vector<std::shared_ptr<sf::SoundBuffer>>& loaded);

// The sound effects under `assetPath` that load without complaint, by kind;
// none without a sound device.
std::vector<std::shared_ptr<sf::SoundBuffer>> loadSoundsAhead(const std::string& assetPath);

// Every GUI image decoded, in the table's order.
std::vector<DecodedPicture> decodeGuiImages(const std::string& assetPath);

// What decodeAhead started, when it was for the folder being loaded; for
// another folder it is waited for and dropped, and nothing is given.
template <typename Result> std::future<Result> takeAhead(std::future<Result>& ahead, bool sameFolder)
{
    std::future<Result> taken;
    if (ahead.valid() && sameFolder)
        taken = std::move(ahead);
    if (ahead.valid())
        ahead.get();
    return taken;
}

// Registers an empty texture and its sprite under the screen's name, cut to
// the picture's size so the screen is scaled before it is loaded; a file that
// fails the check is reported now, as a picture failing to load, and left
// uncut.
std::shared_ptr<sf::Sprite> checkScreenFile(AssetManager& assets, const Screen& screen, bool& usable);

}  // namespace

StartupScene* StartupScene::instance()
{
    static StartupScene scene;
    return &scene;
}

void StartupScene::decodeAhead(const std::string& assetPath)
{
    AssetManager::keepLargeBlocksMapped();
    screenAheadPath = assetPath;
    screenAhead = std::async(std::launch::async, decodeTextureFile, assetPath + firstScreen.file);
    guiAhead = std::async(std::launch::async, decodeGuiImages, assetPath);
    soundsAhead = std::async(std::launch::async, loadSoundsAhead, assetPath);
}

bool StartupScene::build(AssetManager& assets)
{
    GameObjectFactory factory;

    // The first screen is by far the largest picture shown at start-up: it is
    // decoded on a thread of its own (from decodeAhead, or from here while the
    // bullet pool is built), then uploaded and any failure logged in its
    // place, just as if loaded in turn.
    const bool aheadHere = screenAheadPath == assets.assetPath;
    std::future<DecodedPicture> firstPicture = takeAhead(screenAhead, aheadHere);
    if (!firstPicture.valid())
        firstPicture = std::async(std::launch::async, decodeTextureFile, assets.assetPath + firstScreen.file);
    // The GUI's images likewise, all on one thread: each is small.
    std::future<std::vector<DecodedPicture>> guiPictures = takeAhead(guiAhead, aheadHere);
    if (!guiPictures.valid())
        guiPictures = std::async(std::launch::async, decodeGuiImages, assets.assetPath);

    // A picture or track that fails to load does not stop the game: it stays
    // registered, empty or silent, and the reason goes to the log.
    const std::string bulletFile = "Projectile/projectile.png";
    const auto bulletSprite = assets.addPicture("Bullet", bulletFile, decodeTextureFile(assets.assetPath + bulletFile));
    const sf::Texture& bulletTexture = *assets.textures.at("Bullet");
    const sf::Vector2f bulletSize(bulletTexture.getSize());
    // The looks of the pattern families, one bullet-sized cell each, side by
    // side in one texture so the barrage still draws as one batch. Without
    // them every bullet keeps the one image.
    const std::string looksFile = "Projectile/bullet-looks.png";
    const auto looksSprite = assets.addPicture("BulletLooks", looksFile,
                                               decodeTextureFile(assets.assetPath + looksFile));
    const sf::Vector2u cell = bulletTexture.getSize();
    const sf::Vector2u looksSize = assets.textures.at("BulletLooks")->getSize();
    std::shared_ptr<sf::Sprite> pooledSprite = bulletSprite;
    if (cell.x > 0 && looksSize == sf::Vector2u(cell.x * bulletLookCells, cell.y)) {
        looksSprite->setTextureRect(sf::IntRect(0, 0, static_cast<int>(cell.x), static_cast<int>(cell.y)));
        pooledSprite = looksSprite;
    } else if (cell.x > 0 && looksSize.x > 0) {
        Debug::log<AssetManager>("Couldn't use BulletLooks: \"" + assets.assetPath + looksFile + "\" is "
                                     + std::to_string(looksSize.x) + " x " + std::to_string(looksSize.y)
                                     + " pixels, not " + std::to_string(bulletLookCells) + " cells the size of \""
                                     + assets.assetPath + bulletFile + "\"; every bullet keeps that one look",
                                 LogLevel::Warning);
    }
    // Before the map, whose ships take their number badges from it.
    const std::string markersFile = "Player/markers.png";
    assets.addPicture("ShipMarkers", markersFile, decodeTextureFile(assets.assetPath + markersFile));
    // The field's bounds until the map gives its own size (MapScene::load).
    for (int i = 0; i < bulletPoolSize; ++i)
        factory.createBullet(bulletSize, fieldSize, std::make_shared<sf::Sprite>(*pooledSprite));

    for (const Screen& screen : screens) {
        bool usable = false;
        std::shared_ptr<sf::Sprite> sprite;
        if (&screen == &firstScreen) {
            sprite = assets.addPicture(screen.name, screen.file, firstPicture.get());
            usable = sprite->getTexture()->getSize().x > 0;
        } else {
            sprite = checkScreenFile(assets, screen, usable);
        }
        const auto object = factory.createScreen(screen.name, screen.flags, sprite, fieldSize);
        const ScreenPicture::State state = !usable ? ScreenPicture::State::Broken
            : &screen == &firstScreen              ? ScreenPicture::State::Held
                                                   : ScreenPicture::State::Released;
        object->addComponent(std::make_shared<ScreenPicture>(object, screen.name, assets.assetPath + screen.file,
                                                             assets.textures.at(screen.name), sprite, state));
    }

    std::vector<DecodedPicture> decodedGui = guiPictures.get();
    for (std::size_t i = 0; i < std::size(guiImages); ++i) {
        auto texture = std::make_shared<ui::Texture>();
        std::string error;
        loadGuiTexture(*texture, decodedGui[i], assets.assetPath + guiImages[i].file, error);
        assets.addGuiTexture(guiImages[i].name, texture, error);
    }

    std::vector<std::shared_ptr<sf::SoundBuffer>> loadedSounds;
    if (auto sounds = takeAhead(soundsAhead, aheadHere); sounds.valid())
        loadedSounds = sounds.get();
    const bool withSound = AudioDevice::available();
    for (const NamedFile& track : tracks)
        assets.openTrack(track.name, track.file, withSound);
    std::vector<std::shared_ptr<sf::Music>> playList;
    for (const char* name : jukeboxOrder)
        playList.push_back(assets.music.at(name));
    jukebox = factory.createJukebox(playList);
    // Without a sound device every effect stays silent, never loaded.
    if (withSound)
        loadSoundEffects(assets, loadedSounds);
    // The tracks and effects keep the sound device open from here on.
    AudioDevice::releaseAhead();

    // The map comes and goes with the map choice; the scene keeps track of it.
    if (!MapScene::instance()->loadChosen())
        return false;
    // After the map, so the map's objects follow the jukebox in the
    // registry; the hit effects find the players at init.
    factory.createStarfield(fieldSize);
    factory.createHitEffects();
    factory.createVersus();
    return true;
}

namespace {

std::vector<DecodedPicture> decodeGuiImages(const std::string& assetPath)
{
    std::vector<DecodedPicture> pictures;
    pictures.reserve(std::size(guiImages));
    for (const NamedFile& image : guiImages)
        pictures.push_back(decodeTextureFile(assetPath + image.file));
    return pictures;
}

std::shared_ptr<sf::Sprite> checkScreenFile(AssetManager& assets, const Screen& screen, bool& usable)
{
    auto texture = std::make_shared<sf::Texture>();
    assets.registerTexture(screen.name, texture);
    auto sprite = std::make_shared<sf::Sprite>(*texture);
    assets.sprites[screen.name] = sprite;
    sf::Vector2u size;
    std::string error;
    usable = readImageSize(assets.assetPath + screen.file, size, error);
    if (usable)
        sprite->setTextureRect(sf::IntRect(0, 0, static_cast<int>(size.x), static_cast<int>(size.y)));
    else
        Debug::log<AssetManager>("Couldn't load " + std::string(screen.name) + ": " + error, LogLevel::Warning);
    return sprite;
}

void loadSoundEffects(AssetManager& assets, const std::vector<std::shared_ptr<sf::SoundBuffer>>& loaded)
{
    SoundEffects& effects = *SoundEffects::instance();
    std::size_t i = 0;
    for (const SoundEffects::Kind& kind : SoundEffects::kinds()) {
        std::shared_ptr<sf::SoundBuffer> ahead = i < loaded.size() ? loaded[i] : nullptr;
        ++i;
        // A sound that is refused or fails to load stays silent.
        if (const auto buffer = assets.loadSound(kind.name, kind.file, std::move(ahead)))
            effects.attach(kind.effect, buffer);
    }
    effects.applyVolumeSetting();
}

std::vector<std::shared_ptr<sf::SoundBuffer>> loadSoundsAhead(const std::string& assetPath)
{
    std::vector<std::shared_ptr<sf::SoundBuffer>> sounds;
    if (!AudioDevice::foundAhead())
        return sounds;
    for (const SoundEffects::Kind& kind : SoundEffects::kinds())
        sounds.push_back(AssetManager::loadPlainSound(assetPath + kind.file));
    return sounds;
}

}  // namespace
