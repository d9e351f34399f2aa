#pragma once

#include "core/SceneSize.hpp"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <SFML/System/Vector2.hpp>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// The one map whose objects are in the registries. Every other object exists
// from start-up to exit; a map's objects, textures and sprites come and go
// with the map, so choosing another map never leaves the old one behind and
// only the played map costs memory and frame time.
class MapScene {
public:
    static MapScene* instance();

    // Start-up, into registries that hold no map (whatever this knew of an
    // earlier scene is forgotten): loads the `map` setting's file from the
    // maps folder, or the default map (with a WARNING naming the map and why)
    // when the folder holds no such file or it cannot be played. The setting
    // keeps its value, so a mended map plays again at the next start.
    bool loadChosen();

    // Loads `file` (a name in the maps folder) into the registries, after
    // whatever was loaded is unloaded. Sets the field's size: the bullets'
    // bounds and the map view. False after the loader's ERROR lines (an
    // allocation failure while loading is one), with nothing of `file` left
    // registered.
    bool load(const std::string& file);
    // Takes the map's objects out of every registry and releases them, and
    // puts the texture and sprite registries back as they were before it.
    void unload();
    // Plays `file` from the next match on: loads it and initialises its
    // components. When it cannot be loaded the map before it is loaded
    // again and the result is false.
    bool change(const std::string& file);

    struct Preview {
        std::string file;
        std::string title;  // MapList::title
        sf::Vector2f size;  // pixels; zero when the map did not load
        sf::Image image;    // the map drawn whole into at most maxSize; empty when it did not load
        bool loaded = false;
        int spawners = 0;            // Spawner objects of the map
        float shotsPerSecond = 0.f;  // of all spawners together, each at the end of its ramp
    };
    // Draws each map, as a match would show it, into an image of at most
    // maxSize pixels (the map's shape kept). Loads each in turn and then the
    // current map again, initialised; the log gets each load's lines. A map
    // that runs out of memory on the way gets an ERROR and is not loaded.
    std::vector<Preview> makePreviews(const std::vector<std::string>& files, sf::Vector2u maxSize);

    // Test seam: when set, runs at the start of each preview with its file.
    std::function<void(const std::string& file)> previewFault;

    // The field a map of `pixels` (whole tiles of `tile`) is seen and played
    // on: the map's own size, except that a map covering the 1920 x 1080
    // screen with less than a tile to spare on each side (1080 is no whole
    // number of 32-pixel rows) keeps the 1920 x 1080 field it was made for.
    static sf::Vector2f fieldSize(sf::Vector2f pixels, sf::Vector2f tile);

    std::string file;  // the map loaded; empty when none
    std::string title;
    sf::Vector2f size{sceneWidth, sceneHeight};  // fieldSize of the map loaded

private:
    MapScene() = default;
    bool loadObjects(const std::string& file);
    void drawPreview(Preview& preview, sf::Vector2u maxSize);
    // Runs init on the map's components, and again on those of the match's
    // other objects (the hit effects watch the map's players).
    bool initObjects() const;

    // The map's objects are objects[firstObject, endObject) of the registry;
    // objects made after the map at start-up (the effects) follow them.
    std::size_t firstObject = 0;
    std::size_t endObject = 0;
    // The registries just before the map was loaded.
    std::unordered_map<std::string, std::shared_ptr<sf::Texture>> texturesBefore;
    std::unordered_map<std::string, std::shared_ptr<sf::Sprite>> spritesBefore;
    std::size_t replacedBefore = 0;
    bool hasObjects = false;
    // Why the last load was refused.
    std::string refusal;
};
