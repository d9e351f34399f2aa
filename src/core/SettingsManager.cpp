/*
 * Turns the text entries of the settings file into checked fields and hands back to the file the
 * ones that changed. load() reads the entries, settles each value and keeps a second copy of the
 * result in started, mapRead, readBindings and readBots. save() compares the live fields with
 * those copies, so a value the user never touched keeps its text, even one that was refused. Both
 * pass through `file`, and save() needs an earlier load() that returned true.
 */
#include "core/SettingsManager.hpp"

#include "core/Debug.hpp"
#include "core/InputNames.hpp"

#include <algorithm>
#include <array>
#include <limits>
#include <sstream>
#include <stdexcept>

namespace {

constexpr std::size_t playerCount = SettingsManager::playerCount;
constexpr std::size_t actionCount = SettingsManager::actionNames.size();
constexpr auto& actionNames = SettingsManager::actionNames;

// Used when the file names no known key for an action, in action order.
const std::array<std::array<const char*, actionCount>, playerCount> defaultKeyNames = {{
    {"W", "A", "S", "D", "Q", "LShift"},
    {"Up", "Left", "Down", "Right", "RControl", "RShift"},
    {"I", "J", "K", "L", "U", "O"},
    {"Numpad8", "Numpad4", "Numpad5", "Numpad6", "Numpad7", "Numpad9"},
}};

// Turns a 0-based index into the 1-based name: index 0 gives "player1", which is both the prefix
// of the file's keys and the key into keyBindings.
std::string playerName(std::size_t index)
{
    return "player" + std::to_string(index + 1);
}

}  // namespace

// The static is built on the first call and lives until the program ends; the pointer is not the
// caller's to delete.
SettingsManager* SettingsManager::instance()
{
    static SettingsManager settings;
    return &settings;
}

std::optional<std::uint32_t> SettingsManager::toUnsigned(const std::string& text)
{
    std::istringstream in(text);
    // The stream's own locale, so that this loop skips the same whitespace as >> does and
    // text[first] is the character extraction starts on.
    const auto& ctype = std::use_facet<std::ctype<char>>(in.getloc());
    std::size_t first = 0;
    while (first < text.size() && ctype.is(std::ctype_base::space, text[first]))
        ++first;
    // Extraction would also take a sign, and "-5" would wrap round.
    if (first == text.size() || text[first] < '0' || text[first] > '9')
        return std::nullopt;

    // Wider than the result, so 4294967296, one past the 32-bit maximum, is read and then refused.
    // A number too large even for this type makes the extraction itself fail.
    unsigned long long number = 0;
    if (!(in >> number) || number > std::numeric_limits<std::uint32_t>::max())
        return std::nullopt;
    // "1e3", "1280x720", "2.5" and "50%" are not whole numbers: no part of
    // them is taken.
    in >> std::ws;
    // Only eof() is tested: after "60" the extraction has already reached the end, and std::ws on
    // such a stream may set failbit, which says nothing about the number.
    if (!in.eof())
        return std::nullopt;
    return static_cast<std::uint32_t>(number);
}

void SettingsManager::loadUnsigned(const std::string& key, std::uint32_t& field, Range range, std::uint32_t fallback)
{
    const auto entry = file.entries.find(key);
    // An absent key leaves the field holding what it held before the call, without a warning; the
    // fallback is for values that are present but refused.
    if (entry == file.entries.end())
        return;
    const auto number = toUnsigned(entry->second);
    if (number && *number >= range.minimum && *number <= range.maximum) {
        field = *number;
        return;
    }
    // The fallback can lie outside the range, as maxWidth and maxHeight are set at run time: with
    // maxWidth 1280, a width of "wide" falls back to 1920 and is brought down to 1280. std::clamp
    // needs minimum <= maximum, so callers must not pass an inverted range.
    field = std::clamp(fallback, range.minimum, range.maximum);
    Debug::log<SettingsManager>("Invalid value \"" + entry->second + "\" for " + key
                                    + ": it must be a whole number from " + std::to_string(range.minimum) + " to "
                                    + std::to_string(range.maximum) + "; using " + std::to_string(field),
                                LogLevel::Warning);
}

void SettingsManager::loadBindings()
{
    // An absent key repeats the value read just before it, so both carry over
    // from one player to the next.
    bool flag = false;
    std::string keyText;
    // The flags are appended below, so without this a second load would leave eight of them.
    useController.clear();
    for (std::size_t index = 0; index < playerCount; ++index) {
        const std::string player = playerName(index);
        file.getBool(player + ".useController", flag);
        Debug::log<SettingsManager>(
            "Player " + std::to_string(index + 1) + " uses Controller: " + (flag ? "TRUE" : "FALSE"), LogLevel::Info);
        useController.push_back(flag);

        auto& bindings = keyBindings[player];
        for (std::size_t action = 0; action < actionCount; ++action) {
            const std::string key = player + "." + actionNames[action];
            const char* fallback = defaultKeyNames[index][action];
            // A file that was not read names no keys; its defaults need no warning each.
            if (!writeBack)
                keyText = fallback;
            // keyText holds the text, not the key it led to. With "player1.up = W" and no line for
            // left, left is bound to W too; after an unknown name, an absent key looks that name
            // up again and gets its own action's default.
            file.getString(key, keyText);
            const auto named = keysByName.find(keyText);
            if (named == keysByName.end()) {
                Debug::log<SettingsManager>("Unknown key name \"" + keyText + "\" for " + key
                                                + "; using the default key " + fallback,
                                            LogLevel::Warning);
            }
            // at() throws for a name the table lacks, so each entry of defaultKeyNames must be a
            // name found in keysByName.
            const sf::Keyboard::Key bound = named != keysByName.end() ? named->second : keysByName.at(fallback);
            bindings[actionNames[action]] = bound;
            // The key settled on, not the text: an unknown name that gave the default does not
            // count as a change when save() compares.
            readBindings[index][action] = bound;
        }
    }
}

bool SettingsManager::load()
{
    file.entries.clear();
    file.path = filePath;
    // Set before loadBindings runs, which reads it to choose between carried-over names and the
    // defaults.
    writeBack = true;
    // We are the only game in this runtime folder: whatever temporary file
    // is there was left by a rewrite that was cut short.
    file.removeLeftovers();
    if (!file.read()) {
        // An empty refusal means the file could not be read at all; returning here comes before
        // any setting has been touched.
        if (file.refusal.empty()) {
            Debug::log<SettingsManager>("Couldn't load settings file!", LogLevel::Error);
            return false;
        }
        Debug::log<SettingsManager>("Settings file \"" + filePath + "\" was not read: " + file.refusal
                                        + ". Using the default settings; the file will not be written. Replace it "
                                          "with a plain text file to keep your settings",
                                    LogLevel::Warning);
        writeBack = false;
        fps = defaultFps;
        // Capped here because loadUnsigned does not clamp a field whose key is absent: with
        // maxWidth 1280 the default 1920 becomes 1280.
        width = std::min(defaultWidth, maxWidth);
        height = std::min(defaultHeight, maxHeight);
        fullscreen = false;
        players = defaultPlayers;
        volume = defaultVolume;
        map = defaultMap;
        effects = defaultEffects;
        versus = false;
    }

    loadUnsigned("fps", fps, {0, maxFps}, defaultFps);
    // std::max keeps the range from being inverted: if maxWidth were 200, the range would be 320
    // to 320.
    loadUnsigned("width", width, {minWidth, std::max(minWidth, maxWidth)}, defaultWidth);
    loadUnsigned("height", height, {minHeight, std::max(minHeight, maxHeight)}, defaultHeight);
    file.getBool("fullscreen", fullscreen);
    loadUnsigned("players", players, {1, maxPlayers}, defaultPlayers);
    loadUnsigned("volume", volume, {0, maxVolume}, defaultVolume);
    loadMapName();
    loadUnsigned("effects", effects, {0, maxVolume}, defaultEffects);
    loadUnsigned("replays.keep", replaysKept, {0, maxReplaysKept}, defaultReplaysKept);
    file.getBool("versus", versus);
    loadBindings();
    loadBots();
    // Must come after loadBindings, which fills useController. The order follows the members of
    // Values; most share a type, so two swapped values would still compile.
    started = {fps, width, height, fullscreen, players, volume, effects, versus, useController};

    loaded = true;
    Debug::log<SettingsManager>("Loaded settings file", LogLevel::Info);
    return true;
}

void SettingsManager::loadBots()
{
    for (std::size_t index = 0; index < playerCount; ++index) {
        bots[index] = BotLevel::None;
        // New for each player, so unlike in loadBindings an absent line does not repeat the level
        // of the player before.
        std::string text;
        const std::string key = playerName(index) + ".bot";
        file.getString(key, text);
        if (const auto level = parseBotLevel(text)) {
            bots[index] = *level;
        } else if (!text.empty()) {
            Debug::log<SettingsManager>("Invalid value \"" + text + "\" for " + key
                                            + ": it must be easy, normal, hard or none; player "
                                            + std::to_string(index + 1) + " is played by a person",
                                        LogLevel::Warning);
        }
        if (bots[index] != BotLevel::None)
            Debug::log<SettingsManager>(
                "Player " + std::to_string(index + 1) + " is a bot: " + botLevelName(bots[index]), LogLevel::Info);
        // After a refused value this is None as well, so save() sees no change and the user's text
        // stays.
        readBots[index] = bots[index];
    }
}

bool SettingsManager::isPlainMapName(const std::string& name)
{
    const std::string suffix = ".tmx";
    // The length test comes first because the subtraction would wrap round for a shorter name. It
    // also refuses ".tmx" alone. The comparison is case-sensitive: "arena.TMX" fails.
    if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    // Refused anywhere in the name, so "a..b.tmx" fails too, though it names no parent folder.
    if (name.find("..") != std::string::npos)
        return false;
    for (const char c : name) {
        // Where char is signed, the bytes of a UTF-8 letter such as "é" are negative and would
        // count as below 0x20; the cast lets them through.
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return false;
    }
    return true;
}

void SettingsManager::loadMapName()
{
    // Starts as the default, so an absent line passes the check below and gives the default
    // without a warning.
    std::string text = defaultMap;
    file.getString("map", text);
    if (isPlainMapName(text)) {
        map = text;
        mapRead = map;
        return;
    }
    Debug::log<SettingsManager>("Setting \"map\" is \"" + text
                                    + "\", which is not the file name of a map in "
                                      "assets/Maps (a plain name ending in .tmx, without folders); using "
                                    + defaultMap,
                                LogLevel::Warning);
    map = defaultMap;
    mapRead = map;
}

void SettingsManager::save()
{
    // Before a load there is nothing read to write back.
    if (!writeBack || !loaded)
        return;
    // Compares with what load settled on, not with the file's text: for "fps = abc" both values
    // are 60, so nothing is set and "abc" stays.
    const auto saveUnsigned = [this](const char* key, std::uint32_t value, std::uint32_t before) {
        if (value != before)
            file.setUnsigned(key, value);
    };
    saveUnsigned("fps", fps, started.fps);
    saveUnsigned("width", width, started.width);
    saveUnsigned("height", height, started.height);
    if (fullscreen != started.fullscreen)
        file.setBool("fullscreen", fullscreen);
    saveUnsigned("players", players, started.players);
    saveUnsigned("volume", volume, started.volume);
    if (map != mapRead)
        file.setString("map", map);
    // The setting is newer than many files: one without the line gets it
    // only once the volume changes.
    if (effects != started.effects) {
        if (file.entries.count("effects") != 0)
            file.setUnsigned("effects", effects);
        else
            file.setString("effects", std::to_string(effects));
    }
    // The same for versus.
    if (versus != started.versus) {
        if (file.entries.count("versus") != 0)
            file.setBool("versus", versus);
        else
            file.setString("versus", versus ? "TRUE" : "FALSE");
    }
    // A load leaves four flags, and started has them too.
    for (std::size_t index = 0; index < useController.size() && index < started.useController.size(); ++index) {
        if (useController[index] != started.useController[index])
            file.setBool(playerName(index) + ".useController", useController[index]);
    }
    // An absent line stays absent, a refused one keeps its text.
    for (std::size_t index = 0; index < playerCount; ++index) {
        if (bots[index] != readBots[index])
            file.setString(playerName(index) + ".bot", botLevelName(bots[index]));
    }
    // Callers change bindings through the reference keyBinding() returns, which leaves no mark, so
    // each key is compared with the one load stored.
    for (std::size_t index = 0; index < playerCount; ++index) {
        const auto bindings = keyBindings.find(playerName(index));
        if (bindings == keyBindings.end())
            continue;
        for (std::size_t action = 0; action < actionCount; ++action) {
            const auto bound = bindings->second.find(actionNames[action]);
            if (bound != bindings->second.end() && bound->second != readBindings[index][action])
                file.setString(playerName(index) + "." + actionNames[action], keyName(bound->second));
        }
    }

    // Written even when nothing changed, so every entry line reads "key = value".
    file.dirty = false;
    if (!file.write())
        Debug::log<SettingsManager>("Couldn't save settings file \"" + filePath + "\": " + file.writeError,
                                    LogLevel::Error);
}

// Walks actionNames rather than the inner map, which has no order of its own, so the first holder
// wins: a key bound to both player1.down and player2.up gives {0, "down"}. The returned action
// points into actionNames and stays valid.
std::optional<SettingsManager::BindingOwner> SettingsManager::findBinding(sf::Keyboard::Key key) const
{
    for (std::size_t index = 0; index < playerCount; ++index) {
        const auto bindings = keyBindings.find(playerName(index));
        if (bindings == keyBindings.end())
            continue;
        for (const char* action : actionNames) {
            const auto bound = bindings->second.find(action);
            if (bound != bindings->second.end() && bound->second == key)
                return BindingOwner{index, action};
        }
    }
    return std::nullopt;
}

// The flags are filled by load(), so before one this throws for index 0 too.
bool SettingsManager::usesController(std::size_t index) const
{
    // Thrown as callers are promised (see the header): a player index past
    // the flags is a caller's error, not a setting to make up.
    if (index >= useController.size())
        throw std::out_of_range("invalid vector<bool> subscript");
    return useController[index];
}

bool SettingsManager::isBot(std::size_t index) const
{
    return index < bots.size() && bots[index] != BotLevel::None;
}

// Has one entry per flag in useController, so it is empty before a load. A player with the flag
// set who is also a bot gets false.
std::vector<bool> SettingsManager::gamepadPlayers() const
{
    std::vector<bool> gamepads(useController.size(), false);
    for (std::size_t index = 0; index < gamepads.size(); ++index)
        gamepads[index] = useController[index] && !isBot(index);
    return gamepads;
}

// Assigning through the returned reference rebinds the key at once, and save() later finds the
// difference. Uses find() rather than operator[], which would add an entry for a misspelt name.
// Before a load there are no bindings, so every name throws.
sf::Keyboard::Key& SettingsManager::keyBinding(const std::string& player, const std::string& action)
{
    // Thrown as callers are promised (see the header): a name outside the
    // players and actions is a caller's error, not a setting to make up.
    const auto bindings = keyBindings.find(player);
    if (bindings == keyBindings.end())
        throw std::out_of_range("invalid unordered_map<K, T> key");
    const auto key = bindings->second.find(action);
    if (key == bindings->second.end())
        throw std::out_of_range("invalid unordered_map<K, T> key");
    return key->second;
}
