#pragma once

#include "app/SettingsFile.hpp"

#include <SFML/Window/Keyboard.hpp>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

// The user's settings, read from "../config/settings.txt" at start-up and
// written back at shutdown.
class SettingsManager {
public:
    static SettingsManager* instance();

    bool load();
    void save();

    // Player index is 0-based; throws std::out_of_range past the flags.
    bool usesController(std::size_t index) const;
    // Player name "player1".."player4", action "up", "left", "down", "right",
    // "deflect" or "dash"; throws std::out_of_range for other names.
    sf::Keyboard::Key& keyBinding(const std::string& player, const std::string& action);

    std::string filePath = "../config/settings.txt";
    SettingsFile file;
    std::uint32_t fps = 60;
    std::uint32_t width = 720;
    std::uint32_t height = 480;
    bool fullscreen = false;
    std::vector<bool> useController;
    std::unordered_map<std::string, std::unordered_map<std::string, sf::Keyboard::Key>> keyBindings;
    std::uint32_t players = 1;
    std::uint32_t volume = 1;

private:
    SettingsManager() = default;
};
