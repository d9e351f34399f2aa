#pragma once

#include "gameplay/Replay.hpp"

#include <cstddef>
#include <cstdint>
#include <string>

// Turns frames into the replay's frame stream as they come. A frame that
// repeats the one before costs nothing until the run ends (one byte per 128
// frames); appending allocates only when the reserved room runs out.
class ReplayFrameWriter {
public:
    // Starts an empty stream with `reserve` bytes of room.
    void begin(std::size_t reserve);
    // False, appending nothing, once maxFrames frames are in.
    bool append(const ReplayFrame& frame, std::uint32_t maxFrames);
    // Writes out a pending run of repeats; call before using `bytes`.
    void finish();

    std::string bytes;
    std::uint32_t count = 0;

private:
    void putFloat(float value);

    ReplayFrame previous;
    std::uint32_t pendingRepeats = 0;
};
