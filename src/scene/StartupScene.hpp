#pragma once

#include "assets/TextureFile.hpp"

#include <future>
#include <memory>
#include <string>
#include <vector>

class AssetManager;
class AudioComponent;

// The objects that live from start-up to exit, built from the files the
// asset cache loads: the bullet pool, the four full-screen pictures (each
// held only while its screen is shown, see ScreenPicture), the
// jukebox, the chosen map (MapScene), the menu's stars, the hit effects and
// the versus rules (Versus).
// The GUI's images and the sound effects are loaded here too.
class StartupScene {
public:
    static StartupScene* instance();

    // Starts decoding the main menu's full-screen picture under `assetPath`
    // on a thread of its own, so that it is ready when build() uploads it:
    // the window and its OpenGL context take a long time to come up, and
    // decoding needs neither. Logs nothing; build() logs any failure in its
    // place, as if it had decoded it itself.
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
    // that is the asset registry's folder, and decodes the picture itself
    // otherwise.
    std::future<DecodedPicture> screenAhead;
    std::string screenAheadPath;
};
