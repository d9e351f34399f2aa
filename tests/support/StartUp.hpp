#pragma once

#include <string>

namespace ui {
class Texture;
}

// What the game's start-up does with the asset cache: initialises it, then
// builds the start-up scene (bullet pool, screens, jukebox, the chosen map,
// stars and effects) from the files in the working folder's ../assets/.
// False when the map cannot be loaded.
bool startUp();

// Builds one map file into the registries, as MapScene does for a map of the
// maps folder, for the players of the settings. False after an ERROR line.
bool buildMapFile(const std::string& mapFile);

// loadGuiTexture with the error kept in the texture only.
bool loadGuiFile(ui::Texture& texture, const std::string& file, bool smooth = true);
