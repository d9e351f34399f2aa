#pragma once

#include "assets/TextureFile.hpp"

#include <future>
#include <memory>
#include <string>
#include <vector>

class AssetManager;
class AudioComponent;
namespace sf {
class SoundBuffer;
}

// The objects that live from start-up to exit, built from the files the
// asset cache loads: the bullet pool, the four full-screen pictures (each
// held only while its screen is shown, see ScreenPicture), the
// jukebox, the chosen map (MapScene), the menu's stars, the hit effects and
// the versus rules (Versus).
// The GUI's images and the sound effects are loaded here too.
class StartupScene {
public:
    static StartupScene* instance();

    // Starts decoding the main menu's full-screen picture and the GUI's
    // images under `assetPath` on threads of their own, so that they are
    // ready when build() uploads them: the window and its OpenGL context take
    // a long time to come up, and decoding needs neither. With a sound device
    // (AudioDevice::probeAhead, called before this) the sound effects that
    // surely load are loaded on a third. Logs nothing; build() logs any
    // failure in its place, as if it had loaded them itself.
    void decodeAhead(const std::string& assetPath);

    // Loads the files into `assets` and builds the objects, in an order that
    // fixes the objects' ids and the registries' order. False only when the
    // map cannot be loaded (after its ERROR lines); what was built stays.
    bool build(AssetManager& assets);
    // The jukebox built at start-up; its object owns it.
    std::weak_ptr<AudioComponent> jukebox;

private:
    StartupScene() = default;
    // decodeAhead's work and the folder it read from; build() takes it when
    // that is the asset registry's folder, and decodes the pictures itself
    // otherwise.
    std::future<DecodedPicture> screenAhead;
    std::future<std::vector<DecodedPicture>> guiAhead;
    // In the order of SoundEffects::kinds(); null where build() loads it itself.
    std::future<std::vector<std::shared_ptr<sf::SoundBuffer>>> soundsAhead;
    std::string screenAheadPath;
};
