/*
 * Finds the map files of a folder and picks the title a map is shown under. Neither function keeps
 * state or opens a map, so the caller has to pass title() the name property it read itself.
 */
#include "assets/MapList.hpp"

#include "core/SettingsManager.hpp"

#include <algorithm>
#include <filesystem>
#include <system_error>

std::vector<std::string> MapList::files(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    std::filesystem::directory_iterator entry(folder, error);
    // A failed open or step ends the loop; names gathered before a failed step are still sorted
    // and returned.
    for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        std::error_code kindError;
        if (SettingsManager::isPlainMapName(name) && entry->is_regular_file(kindError))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string MapList::title(const std::string& file, const std::string& nameProperty)
{
    if (nameProperty.find_first_not_of(" \t") != std::string::npos)
        return nameProperty;
    const std::string suffix = ".tmx";
    if (file.size() > suffix.size() && file.compare(file.size() - suffix.size(), suffix.size(), suffix) == 0)
        return file.substr(0, file.size() - suffix.size());
    return file;
}
