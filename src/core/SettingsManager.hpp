#pragma once

#include "core/SettingsFile.hpp"

#include <SFML/Window/Keyboard.hpp>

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
    // file; key bindings keep the text they were read with. An effects volume
    // other than the default is added to a file that has no line for it.
    void save();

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
    // Sound effects volume, 0..100; a file without the key keeps the default.
    static constexpr std::uint32_t defaultEffects = 70;
    static constexpr std::uint32_t maxEffects = 100;
    std::uint32_t effects = defaultEffects;

private:
    // Reads key into field; a value that is no number, or outside minimum to
    // maximum, is reported and leaves field as it is.
    void loadUnsigned(const std::string& key, std::uint32_t& field, std::uint32_t minimum = 0,
                      std::uint32_t maximum = UINT32_MAX);
};
