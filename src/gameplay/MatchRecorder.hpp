#pragma once

#include "gameplay/Replay.hpp"
#include "gameplay/ReplayFrameWriter.hpp"

#include <string>
#include <vector>

class InputManager;

// Records the match being played: begin() right after the match set-up
// takes the header (settings, map, the state the match starts from), then
// the frame loop hands over every frame after the input manager's update
// (capture), and end() completes the replay. Capturing allocates nothing
// until the room reserved at the first begin() is used up (about three hours
// of a busy four-player match, at 22 KB a minute).
class MatchRecorder {
public:
    static constexpr std::size_t reservedBytes = 4u << 20;

    static MatchRecorder* instance();

    // Starts recording on `mapFile` (a file of the maps folder) with the
    // settings and simulation state as they are now.
    void begin(const std::string& mapFile, const std::string& mapTitle, std::uint64_t mapFingerprint,
               std::int64_t recordedAt);
    // One frame: its step, whether the match's pause screen was up, and what
    // the input manager read. Nothing while not recording; a match longer
    // than ReplayFile::maxFrames frames stops being recorded (`overflowed`).
    void capture(float step, bool paused);
    // Stops recording: the replay with the match's length and results, or
    // false when nothing (or too much) was recorded.
    bool end(float seconds, const std::vector<ReplayPlayer>& results, Replay& replay);
    // Stops without a replay.
    void cancel();

    bool recording = false;
    bool overflowed = false;
    ReplayHeader header;

private:
    MatchRecorder() = default;

    InputManager* input = nullptr;
    ReplayFrameWriter writer;
    ReplayFrame frame;
};
