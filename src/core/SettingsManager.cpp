#include "core/SettingsManager.hpp"

#include "core/Debug.hpp"
#include "core/InputNames.hpp"

#include <array>
#include <limits>
#include <sstream>
#include <stdexcept>

namespace {

constexpr std::size_t playerCount = 4;
constexpr std::size_t actionCount = 6;

const std::array<const char*, actionCount> actionNames = {"up", "left", "down", "right", "deflect", "dash"};

// Used when the file names no known key for an action, in action order.
const std::array<std::array<const char*, actionCount>, playerCount> defaultKeyNames = {{
    {"W", "A", "S", "D", "Q", "LShift"},
    {"Up", "Left", "Down", "Right", "RControl", "RShift"},
    {"I", "J", "K", "L", "U", "O"},
    {"Numpad8", "Numpad4", "Numpad5", "Numpad6", "Numpad7", "Numpad9"},
}};

std::string playerName(std::size_t index)
{
    return "player" + std::to_string(index + 1);
}

}  // namespace

SettingsManager* SettingsManager::instance()
{
    static SettingsManager settings;
    return &settings;
}

std::optional<std::uint32_t> SettingsManager::toUnsigned(const std::string& text)
{
    std::istringstream in(text);
    const auto& ctype = std::use_facet<std::ctype<char>>(in.getloc());
    std::size_t first = 0;
    while (first < text.size() && ctype.is(std::ctype_base::space, text[first]))
        ++first;
    // Extraction would also take a sign, and "-5" would wrap round.
    if (first == text.size() || text[first] < '0' || text[first] > '9')
        return std::nullopt;

    unsigned long long number = 0;
    if (!(in >> number) || number > std::numeric_limits<std::uint32_t>::max())
        return std::nullopt;
    return static_cast<std::uint32_t>(number);
}

void SettingsManager::loadUnsigned(const std::string& key, std::uint32_t& field, std::uint32_t minimum,
                                   std::uint32_t maximum)
{
    const auto entry = file.entries.find(key);
    if (entry == file.entries.end())
        return;
    if (const auto number = toUnsigned(entry->second)) {
        if (*number >= minimum && *number <= maximum) {
            field = *number;
            return;
        }
        const std::string range = maximum == UINT32_MAX
            ? "at least " + std::to_string(minimum)
            : "from " + std::to_string(minimum) + " to " + std::to_string(maximum);
        Debug::log<SettingsManager>("Invalid value \"" + entry->second + "\" for " + key + ": it must be " + range
                                        + "; keeping " + std::to_string(field),
                                    LogLevel::Warning);
        return;
    }
    Debug::log<SettingsManager>("Invalid number \"" + entry->second + "\" for " + key + "; keeping "
                                    + std::to_string(field),
                                LogLevel::Warning);
}

bool SettingsManager::load()
{
    file.entries.clear();
    file.path = filePath;
    if (!file.read()) {
        Debug::log<SettingsManager>("Couldn't load settings file!", LogLevel::Error);
        return false;
    }

    loadUnsigned("fps", fps);
    // A window of zero pixels cannot be created at all.
    loadUnsigned("width", width, 1);
    loadUnsigned("height", height, 1);
    file.getBool("fullscreen", fullscreen);
    loadUnsigned("players", players);
    loadUnsigned("volume", volume);
    loadUnsigned("effects", effects, 0, maxEffects);

    // An absent key repeats the value read just before it, so both carry over
    // from one player to the next.
    bool flag = false;
    std::string keyText;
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
            file.getString(key, keyText);
            const auto named = keysByName.find(keyText);
            if (named != keysByName.end()) {
                bindings[actionNames[action]] = named->second;
                continue;
            }
            const char* fallback = defaultKeyNames[index][action];
            Debug::log<SettingsManager>("Unknown key name \"" + keyText + "\" for " + key + "; using the default key "
                                            + fallback,
                                        LogLevel::Warning);
            bindings[actionNames[action]] = keysByName.at(fallback);
        }
    }

    Debug::log<SettingsManager>("Loaded settings file", LogLevel::Info);
    return true;
}

void SettingsManager::save()
{
    file.setUnsigned("fps", fps);
    file.setUnsigned("width", width);
    file.setUnsigned("height", height);
    file.setBool("fullscreen", fullscreen);
    file.setUnsigned("players", players);
    file.setUnsigned("volume", volume);
    file.setUnsigned("effects", effects);
    // Files from before the setting have no line for it; one is added only
    // once the player has changed the volume, so such a file otherwise stays
    // exactly as it was.
    if (effects != defaultEffects)
        file.appendedKeys.insert("effects");
    // A successful load always leaves four flags; without one there is
    // nothing read to write back.
    for (std::size_t index = 0; index < playerCount && index < useController.size(); ++index)
        file.setBool(playerName(index) + ".useController", useController[index]);

    if (file.dirty) {
        file.dirty = false;
        file.write();
    }
}

bool SettingsManager::usesController(std::size_t index) const
{
    if (index >= useController.size())
        throw std::out_of_range("invalid vector<bool> subscript");
    return useController[index];
}

sf::Keyboard::Key& SettingsManager::keyBinding(const std::string& player, const std::string& action)
{
    const auto bindings = keyBindings.find(player);
    if (bindings == keyBindings.end())
        throw std::out_of_range("invalid unordered_map<K, T> key");
    const auto key = bindings->second.find(action);
    if (key == bindings->second.end())
        throw std::out_of_range("invalid unordered_map<K, T> key");
    return key->second;
}
