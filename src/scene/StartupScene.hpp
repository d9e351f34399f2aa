#pragma once

#include <memory>

class AssetManager;
class AudioComponent;

// The objects that live from start-up to exit, built from the files the
// asset cache loads: the bullet pool, the four full-screen pictures, the
// jukebox, the chosen map (MapScene), the menu's stars, the hit effects and
// the versus rules (Versus).
// The GUI's images and the sound effects are loaded here too.
class StartupScene {
public:
    static StartupScene* instance();

    // Loads the files into `assets` and builds the objects, in an order that
    // fixes the objects' ids and the registries' order. False only when the
    // map cannot be loaded (after its ERROR lines); what was built stays.
    bool build(AssetManager& assets);
    // The jukebox built at start-up; its object owns it.
    std::weak_ptr<AudioComponent> jukebox;

private:
    StartupScene() = default;
};
