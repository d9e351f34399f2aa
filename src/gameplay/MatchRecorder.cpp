/*
 * Turns a running match into a replay. The header is filled once at the start from the settings,
 * the key bindings and the simulation state; each captured frame then packs the held keys and pad
 * states into bit masks and hands them to the writer. The `recording` flag gates it: begin()
 * raises it last, and a full writer, end() or cancel() lowers it, after which frames are ignored
 * until the next begin().
 */
#include "gameplay/MatchRecorder.hpp"

#include "core/Debug.hpp"
#include "core/SettingsManager.hpp"
#include "gameplay/MatchSnapshot.hpp"
#include "gameplay/ReplayFile.hpp"
#include "input/InputManager.hpp"

MatchRecorder* MatchRecorder::instance()
{
    static MatchRecorder recorder;
    return &recorder;
}

void MatchRecorder::begin(const std::string& mapFile, const std::string& mapTitle, std::uint64_t mapFingerprint,
                          std::int64_t recordedAt)
{
    input = InputManager::instance();
    // Starts from an empty header so that nothing of the previous match stays in it; the snapshot
    // further down writes into this same header and so has to come later.
    header = ReplayHeader();
    header.gameVersion = ReplayFile::gameVersion();
    header.recordedAt = recordedAt;
    header.mapFile = mapFile;
    header.mapTitle = mapTitle;
    header.mapFingerprint = mapFingerprint;

    SettingsManager& settings = *SettingsManager::instance();
    header.players = static_cast<std::uint8_t>(settings.players);
    for (std::size_t player = 0; player < ReplayFrame::players; ++player) {
        // A bot flies with its player's keys: the keys it held are recorded
        // as any player's, and the replay plays them without a bot.
        header.useController[player] = player < settings.useController.size() && settings.useController[player]
            && !settings.isBot(player);
        // A player without bindings (tests) has no key to press.
        header.bindings[player].fill(static_cast<std::int16_t>(sf::Keyboard::Unknown));
        // Sections count from 1 while players count from 0: player 0 reads "player1".
        const auto section = settings.keyBindings.find("player" + std::to_string(player + 1));
        if (section == settings.keyBindings.end())
            continue;
        // The position in actionNames becomes the bit number in each frame's key mask, so the
        // order of that list is part of what a recording means. An action missing from the section
        // stays Unknown.
        for (std::size_t action = 0; action < SettingsManager::actionNames.size(); ++action) {
            const auto key = section->second.find(SettingsManager::actionNames[action]);
            if (key != section->second.end())
                header.bindings[player][action] = static_cast<std::int16_t>(key->second);
        }
    }
    MatchSnapshot::take(header);
    writer.begin(reservedBytes);
    overflowed = false;
    recording = true;
}

void MatchRecorder::capture(float step, bool paused)
{
    if (!recording)
        return;
    frame.step = step;
    frame.paused = paused;
    // What the input manager made of the keys: each player's bound keys that
    // it holds down for that player.
    for (std::size_t player = 0; player < ReplayFrame::players; ++player) {
        std::uint8_t bits = 0;
        // Holding actions 0 and 4 gives 1 + 16 = 17. The mask has eight bits, so an action
        // numbered 8 or higher would be lost.
        for (std::size_t action = 0; action < header.bindings[player].size(); ++action) {
            const auto key = static_cast<sf::Keyboard::Key>(header.bindings[player][action]);
            const auto owner = input->keyOwners.find(key);
            // A key that several players have bound counts only for the one the input manager
            // lists as its owner.
            if (owner != input->keyOwners.end() && owner->second == static_cast<int>(player)
                && input->heldKeys.count(key) != 0)
                bits = static_cast<std::uint8_t>(bits | (1u << action));
        }
        frame.keys[player] = bits;
    }
    // And of the pads: connection, the buttons it holds down, the left stick.
    for (unsigned int pad = 0; pad < ReplayFrame::pads; ++pad) {
        PadInput& state = frame.padInputs[pad];
        // The frame object is reused, so without this reset a pad that has no entry in the maps
        // would repeat its last buttons and stick position.
        state = PadInput();
        state.connected = input->getDevices().isConnected(pad);
        const auto held = input->heldButtons.find(pad);
        if (held != input->heldButtons.end()) {
            for (const Button button : held->second) {
                const auto number = static_cast<unsigned>(button);
                // The mask has 16 bits; buttons with higher numbers are left out of the recording.
                if (number < 16)
                    state.buttons = static_cast<std::uint16_t>(state.buttons | (1u << number));
            }
        }
        const auto sticks = input->stickPositions.find(pad);
        if (sticks != input->stickPositions.end()) {
            const auto left = sticks->second.find(Joystick::LeftStick);
            if (left != sticks->second.end()) {
                state.x = left->second.x;
                state.y = left->second.y;
            }
        }
    }
    // Lowering the flag here also makes end() return false, so a match cut short yields no partial
    // replay, and the warning is logged once.
    if (!writer.append(frame, ReplayFile::maxFrames)) {
        recording = false;
        overflowed = true;
        Debug::log<MatchRecorder>("The match is longer than " + std::to_string(ReplayFile::maxFrames)
                                      + " frames; it is not recorded further and no replay is kept",
                                  LogLevel::Warning);
    }
}

bool MatchRecorder::end(float seconds, const std::vector<ReplayPlayer>& results, Replay& replay)
{
    // Read before the flag is lowered on the next line. A match without a single frame counts as
    // incomplete too, and `replay` is then left untouched.
    const bool complete = recording && writer.count > 0;
    recording = false;
    if (!complete)
        return false;
    // Has to run before the writer's bytes are copied into the replay below.
    writer.finish();
    header.seconds = seconds;
    header.results = results;
    replay.header = header;
    replay.frameCount = writer.count;
    replay.frameBytes = writer.bytes;
    return true;
}

void MatchRecorder::cancel()
{
    recording = false;
}
