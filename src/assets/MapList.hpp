#pragma once

#include <string>
#include <vector>

// The maps a folder offers: every regular ".tmx" file in it whose name can be
// the `map` setting (SettingsManager::isPlainMapName), in byte order of the
// names. Empty when the folder cannot be read.
class MapList {
public:
    static std::vector<std::string> files(const std::string& folder);
    // What the map choice calls a map: its "name" property, else its file
    // name without ".tmx".
    static std::string title(const std::string& file, const std::string& nameProperty);
};
