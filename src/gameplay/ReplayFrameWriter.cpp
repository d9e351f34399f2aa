/*
 * Builds the stream ReplayFrameReader reads: append compares a frame with `previous` and writes a
 * mask byte and the changed parts, or just counts a repeat. Callers run begin, then append for
 * each frame, then finish; without that last call a run still counted in pendingRepeats is missing
 * from `bytes`.
 */
#include "gameplay/ReplayFrameWriter.hpp"

#include <cstring>

void ReplayFrameWriter::begin(std::size_t reserve)
{
    bytes.clear();
    bytes.reserve(reserve);
    count = 0;
    previous = ReplayFrame();
    pendingRepeats = 0;
}

void ReplayFrameWriter::putFloat(float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<char>((bits >> shift) & 0xFF));
}

bool ReplayFrameWriter::append(const ReplayFrame& frame, std::uint32_t maxFrames)
{
    if (count >= maxFrames)
        return false;
    ++count;
    // The very first frame is written in full, whatever it holds.
    const bool first = count == 1;
    std::uint32_t stepBits = 0;
    std::uint32_t previousBits = 0;
    // Steps are compared by their bits: 0.0 and -0.0 are equal as floats, and the replay would
    // lose the difference.
    std::memcpy(&stepBits, &frame.step, sizeof stepBits);
    std::memcpy(&previousBits, &previous.step, sizeof previousBits);
    if (!first && stepBits == previousBits && frame.paused == previous.paused && frame.sameInput(previous)) {
        // The stored length has to stay clear of the repeat mark to fit its byte, so a full run is
        // written at once.
        if (++pendingRepeats == ReplayFormat::maxRepeat)
            finish();
        return true;
    }
    // The run came before this frame, so its byte has to go first.
    finish();
    std::uint8_t mask = ReplayFormat::repeatMark;
    if (first || stepBits != previousBits)
        mask |= ReplayFormat::stepFollows;
    if (frame.paused != previous.paused)
        mask |= ReplayFormat::pauseFlips;
    if (first || frame.keys != previous.keys)
        mask |= ReplayFormat::keysFollow;
    std::uint8_t padMask = 0;
    for (std::size_t pad = 0; pad < ReplayFrame::pads; ++pad) {
        // If pads 0 and 2 changed, padMask is 5 and their data follow in that order.
        if (first || frame.padInputs[pad] != previous.padInputs[pad])
            padMask = static_cast<std::uint8_t>(padMask | (1u << pad));
    }
    if (padMask != 0)
        mask |= ReplayFormat::padsFollow;

    bytes.push_back(static_cast<char>(mask));
    if (mask & ReplayFormat::stepFollows)
        putFloat(frame.step);
    if (mask & ReplayFormat::keysFollow) {
        for (const std::uint8_t keys : frame.keys)
            bytes.push_back(static_cast<char>(keys));
    }
    if (mask & ReplayFormat::padsFollow) {
        bytes.push_back(static_cast<char>(padMask));
        for (std::size_t pad = 0; pad < ReplayFrame::pads; ++pad) {
            if (!(padMask & (1u << pad)))
                continue;
            const PadInput& input = frame.padInputs[pad];
            bytes.push_back(static_cast<char>(input.connected ? 1 : 0));
            bytes.push_back(static_cast<char>(input.buttons & 0xFF));
            bytes.push_back(static_cast<char>(input.buttons >> 8));
            putFloat(input.x);
            putFloat(input.y);
        }
    }
    previous = frame;
    return true;
}

void ReplayFrameWriter::finish()
{
    if (pendingRepeats == 0)
        return;
    // A run of 10 is stored as 9, since an empty run is never written.
    bytes.push_back(static_cast<char>(pendingRepeats - 1));
    pendingRepeats = 0;
}
