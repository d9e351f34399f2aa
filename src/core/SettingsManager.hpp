#pragma once

#include "core/BotLevel.hpp"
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

    // The documented defaults: what a missing key, or a value outside its
    // range, gives.
    static constexpr std::uint32_t defaultFps = 60;
    static constexpr std::uint32_t defaultWidth = 1920;
    static constexpr std::uint32_t defaultHeight = 1080;
    static constexpr std::uint32_t defaultPlayers = 1;
    static constexpr std::uint32_t defaultVolume = 1;
    static constexpr const char* defaultMap = "topdowntest01.tmx";
    static constexpr std::uint32_t defaultEffects = 70;
    static constexpr std::uint32_t defaultReplaysKept = 50;
    static constexpr std::uint32_t maxReplaysKept = 10000;
    // The ranges: fps 0 (no limit) to maxFps; players 1 to 4; volume and
    // effects 0 to 100; the window from minWidth x minHeight, the smallest the screens
    // can be used in, to maxWidth x maxHeight.
    static constexpr std::uint32_t maxFps = 1000;
    static constexpr std::uint32_t maxPlayers = 4;
    static constexpr std::uint32_t maxVolume = 100;
    static constexpr std::uint32_t minWidth = 320;
    static constexpr std::uint32_t minHeight = 240;

    // Reads `filePath` into the fields, after removing the temporary files an
    // interrupted save left. Returns false, leaving every field as it was,
    // when the file cannot be opened. A file that is not a regular one (a
    // device, FIFO or socket) or is too large is not read: a warning, every
    // setting at its default, and save() leaves it alone. A number that is no
    // number or outside its range gives the default; an unknown key name the
    // action's default key; a bot level other than easy, normal, hard or none
    // a person at the controls; each with a warning in the log.
    bool load();
    // Rewrites the file as it is now, with only the settings that changed
    // since load: the window, volumes, versus, player count and gamepad flags, the
    // map (adding its line if the file has none), each bot level (adding its
    // line too) and each key binding (as its key name). Everything else keeps the text the file has when the
    // game quits, an edit made while it ran and a number load refused
    // included. A file without an "effects" line gets one only once the
    // effects volume changes. A failed write is logged with its reason.
    // Before a load that worked, writes nothing.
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
    // Whether a computer pilot flies this player (0-based; false past the
    // players). A bot flies with the player's keys, whatever useController says.
    bool isBot(std::size_t index) const;
    // Per player, whether a match gives it a gamepad: useController, and not a bot.
    std::vector<bool> gamepadPlayers() const;
    // Player name "player1".."player4", action "up", "left", "down", "right",
    // "deflect" or "dash"; throws std::out_of_range for other names.
    sf::Keyboard::Key& keyBinding(const std::string& player, const std::string& action);

    // An unsigned decimal number, with whitespace before and after it allowed.
    // Empty when the text holds anything else ("720px", "1e3", "2.5", "-5")
    // or the number does not fit in 32 bits.
    static std::optional<std::uint32_t> toUnsigned(const std::string& text);

    // Whether `name` can be the `map` setting: a plain ".tmx" file name, with
    // no folder in it (no "/" or "\\", no "..") and no control characters.
    // Whether that file is in the maps folder is the asset side's question.
    static bool isPlainMapName(const std::string& name);

    std::string filePath = "../config/settings.txt";
    SettingsFile file;
    std::uint32_t fps = defaultFps;
    std::uint32_t width = defaultWidth;
    std::uint32_t height = defaultHeight;
    bool fullscreen = false;
    std::vector<bool> useController;
    // playerN.bot; None (a person plays) when the line is absent or refused.
    std::array<BotLevel, playerCount> bots{};
    std::unordered_map<std::string, std::unordered_map<std::string, sf::Keyboard::Key>> keyBindings;
    std::uint32_t players = defaultPlayers;
    std::uint32_t volume = defaultVolume;
    // The map file played, in the maps folder; the map choice changes it.
    std::string map = defaultMap;
    // Sound effects volume on the same scale as `volume`.
    std::uint32_t effects = defaultEffects;
    // Players can put each other out: deflected bullets and turret shots hit
    // other ships. Off, both pass through ships.
    bool versus = false;
    // How many replays "../replays/" keeps, newest first; 0 records none.
    // Read only: the game never writes this key.
    std::uint32_t replaysKept = defaultReplaysKept;
    // The largest window the display and its GL driver allow; the application
    // sets them before load. X11 cannot make a window of 32768 pixels or more.
    std::uint32_t maxWidth = 16384;
    std::uint32_t maxHeight = 16384;
    // Set by a load that worked.
    bool loaded = false;

private:
    // The bindings as load found them, to tell which ones the user changed.
    std::array<std::array<sf::Keyboard::Key, actionNames.size()>, playerCount> readBindings{};
    // The bot levels as load found them: save writes only the ones changed since.
    std::array<BotLevel, playerCount> readBots{};

    struct Range {
        std::uint32_t minimum;
        std::uint32_t maximum;
    };
    // Reads key into field; a value that is no number or outside range is
    // reported and gives fallback (brought into range).
    void loadUnsigned(const std::string& key, std::uint32_t& field, Range range, std::uint32_t fallback);
    void loadBindings();
    void loadBots();
    void loadMapName();

    // The values load settled on, to tell which ones changed since.
    struct Values {
        std::uint32_t fps = 0;
        std::uint32_t width = 0;
        std::uint32_t height = 0;
        bool fullscreen = false;
        std::uint32_t players = 0;
        std::uint32_t volume = 0;
        std::uint32_t effects = 0;
        bool versus = false;
        std::vector<bool> useController;
    };
    Values started;
    // The map load settled on: save writes `map` only once it differs, so a
    // refused name stays as the user wrote it until a map is chosen.
    std::string mapRead = defaultMap;
    // False when the file was not read, so it is never written either.
    bool writeBack = true;
};
