#pragma once

#include "gameplay/Replay.hpp"

#include <cstddef>
#include <string>

// Reads a replay's frame stream back, one frame at a time, from bytes it
// does not own (they must outlive the reader). A damaged stream stops the
// reading: next() returns false and `damaged` is set.
class ReplayFrameReader {
public:
    explicit ReplayFrameReader(const std::string& bytes);

    // The next frame into `frame`; false at the end of the stream or on damage.
    bool next(ReplayFrame& frame);
    // Back to the first frame.
    void rewind();

    bool damaged = false;

private:
    bool getByte(std::uint8_t& value);
    bool getFloat(float& value);

    const std::string& bytes;
    std::size_t at = 0;
    ReplayFrame current;
    std::uint32_t repeatsLeft = 0;
    bool started = false;
};
