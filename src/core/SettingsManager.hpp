#pragma once

#include "core/SettingsFile.hpp"

#include <SFML/Window/Keyboard.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

// The user's settings, read from "../config/settings.txt" at start-up and
// written back at shutdown.
class SettingsManager {
public:
    static SettingsManager* instance();

    // The game always goes through instance(); the constructor is public so
    // tests can build a fresh one, or reset the singleton by assigning one.
    SettingsManager() = default;

    // Reads `filePath` into the fields. Returns false, leaving every field as
    // it was, when the file cannot be opened. Bad numbers keep the field's
    // value and unknown key names fall back to the action's default key, each
    // with a warning in the log.
    bool load();
    // Writes the window, volume, player count and gamepad flags back into the
    // file, and each key binding that differs from the key it was read as
    // (as its key name); unchanged bindings keep the text they were read with.
    void save();

    static constexpr std::size_t playerCount = 4;
    // In the order they are read and shown.
    static constexpr std::array<const char*, 6> actionNames = {"up", "left", "down", "right", "deflect", "dash"};

    struct BindingOwner {
        std::size_t player;  // 0-based
        const char* action;  // one of actionNames
    };
    // Who has `key` bound, players and actions in order; empty if nobody.
    std::optional<BindingOwner> findBinding(sf::Keyboard::Key key) const;

    // Player index is 0-based; throws std::out_of_range past the flags.
    bool usesController(std::size_t index) const;
    // Player name "player1".."player4", action "up", "left", "down", "right",
    // "deflect" or "dash"; throws std::out_of_range for other names.
    sf::Keyboard::Key& keyBinding(const std::string& player, const std::string& action);

    // Stream extraction of an unsigned decimal number: leading whitespace is
    // skipped and reading stops at the first non-digit ("720px" gives 720).
    // Empty when the text does not start with a digit or the number does not
    // fit in 32 bits.
    static std::optional<std::uint32_t> toUnsigned(const std::string& text);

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
    // The bindings as load found them, to tell which ones the user changed.
    std::array<std::array<sf::Keyboard::Key, actionNames.size()>, playerCount> readBindings{};
    bool bindingsRead = false;

    // Reads key into field; a value that is no number, or below minimum, is
    // reported and leaves field as it is.
    void loadUnsigned(const std::string& key, std::uint32_t& field, std::uint32_t minimum = 0);
};
