// Fuzz target "keynames": binding values and numbers through
// SettingsManager::load on a generated settings file, and the name-to-key
// table directly.
//
// Input: up to 34 values separated by LF: the 24 bindings (player 1 to 4,
// actions up, left, down, right, deflect, dash), then fps, width, height,
// fullscreen, players, volume and the four useController flags.

#include "FuzzHarness.hpp"
#include "core/InputNames.hpp"
#include "core/SettingsManager.hpp"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using fuzz::check;

namespace fs = std::filesystem;

const char* const players[] = {"player1", "player2", "player3", "player4"};
const char* const actions[] = {"up", "left", "down", "right", "deflect", "dash"};
const char* const numberKeys[] = {"fps", "width", "height", "fullscreen", "players", "volume"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    // The table itself: any text either names a key whose name is that text,
    // or names none.
    const auto direct = keysByName.find(bytes);
    if (direct != keysByName.end())
        check(keyName(direct->second) == bytes, "a key's name differs from the name that found it");
    SettingsManager::toUnsigned(bytes);

    std::vector<std::string> values;
    std::size_t start = 0;
    while (values.size() < 34) {
        const std::size_t end = bytes.find('\n', start);
        values.push_back(bytes.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }

    std::string text = "# generated\n";
    std::size_t next = 0;
    for (const char* player : players) {
        for (const char* action : actions) {
            text += std::string(player) + "." + action;
            if (next < values.size())
                text += " = " + values[next];
            ++next;
            text += '\n';
        }
    }
    for (const char* key : numberKeys) {
        if (next < values.size())
            text += std::string(key) + " = " + values[next] + '\n';
        ++next;
    }
    for (const char* player : players) {
        if (next < values.size())
            text += std::string(player) + ".useController = " + values[next] + '\n';
        ++next;
    }

    const fs::path path = fuzz::scratchFolder("keynames") / "settings.txt";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
    }

    SettingsManager settings;
    settings.filePath = path.string();
    check(settings.load(), "load failed on a readable file");
    check(settings.useController.size() == 4, "load did not keep four controller flags");
    for (std::size_t p = 0; p < 4; ++p) {
        for (std::size_t a = 0; a < 6; ++a) {
            const sf::Keyboard::Key key = settings.keyBinding(players[p], actions[a]);
            check(key >= sf::Keyboard::A && key < sf::Keyboard::KeyCount, "a binding outside the key table");
            // What the file holds for this binding, as the reader splits it.
            const std::string line = std::string(players[p]) + "." + actions[a] + " = "
                + (p * 6 + a < values.size() ? values[p * 6 + a] : std::string());
            const std::string value = settings.file.parseLine(line).second;
            const auto named = keysByName.find(value);
            if (p * 6 + a < values.size() && named != keysByName.end() && value.find('\r') == std::string::npos)
                check(key == named->second, "a known key name was not bound");
        }
    }
    return 0;
}
