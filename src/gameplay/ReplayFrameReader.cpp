/*
 * Rebuilds frames from a stream of differences: `current` holds the last frame, and a record
 * changes just the parts its mask byte names. A byte without the repeat mark is a run of repeats,
 * which next() works off one call at a time before it reads on. Because a frame builds on the one
 * before, frames can be read only in order, and rewind() has to reset `current` along with the
 * position.
 */
#include "gameplay/ReplayFrameReader.hpp"

#include <cmath>
#include <cstring>

ReplayFrameReader::ReplayFrameReader(const std::string& bytes)
    : bytes(bytes)
{
}

void ReplayFrameReader::rewind()
{
    at = 0;
    current = ReplayFrame();
    repeatsLeft = 0;
    started = false;
    damaged = false;
}

bool ReplayFrameReader::getByte(std::uint8_t& value)
{
    if (at >= bytes.size())
        return false;
    value = static_cast<std::uint8_t>(bytes[at++]);
    return true;
}

bool ReplayFrameReader::getFloat(float& value)
{
    std::uint32_t bits = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        std::uint8_t byte = 0;
        if (!getByte(byte))
            return false;
        bits |= static_cast<std::uint32_t>(byte) << shift;
    }
    std::memcpy(&value, &bits, sizeof value);
    return true;
}

bool ReplayFrameReader::next(ReplayFrame& frame)
{
    if (damaged)
        return false;
    if (repeatsLeft > 0) {
        --repeatsLeft;
        frame = current;
        return true;
    }
    std::uint8_t mask = 0;
    // Running out here, between records, is the normal end; running out inside a record is damage.
    if (!getByte(mask))
        return false;
    const auto fail = [this] {
        damaged = true;
        return false;
    };
    if (!(mask & ReplayFormat::repeatMark)) {
        // A run repeats a frame, so it cannot come first.
        if (!started)
            return fail();
        // The byte holds the run's length less one: 5 means six repeats, this one and five more
        // calls.
        repeatsLeft = mask;
        frame = current;
        return true;
    }
    if ((mask & ~ReplayFormat::knownBits) != 0)
        return fail();
    if (!started && (!(mask & ReplayFormat::stepFollows) || !(mask & ReplayFormat::keysFollow)))
        return fail();
    if (mask & ReplayFormat::stepFollows) {
        // A step the frame loop cannot have measured is damage, not a frame.
        if (!getFloat(current.step) || !std::isfinite(current.step) || current.step < 0.f)
            return fail();
    }
    if (mask & ReplayFormat::pauseFlips)
        current.paused = !current.paused;
    if (mask & ReplayFormat::keysFollow) {
        for (std::uint8_t& keys : current.keys) {
            // Six actions a player use bits 0 to 5, so 0x3F is the largest value.
            if (!getByte(keys) || keys >= 0x40)
                return fail();
        }
    }
    if (mask & ReplayFormat::padsFollow) {
        std::uint8_t padMask = 0;
        // The writer sends this part only when a pad changed, so an empty mask is damage, as is a
        // bit beyond the last pad.
        if (!getByte(padMask) || padMask == 0 || padMask >= (1u << ReplayFrame::pads))
            return fail();
        for (std::size_t pad = 0; pad < ReplayFrame::pads; ++pad) {
            if (!(padMask & (1u << pad)))
                continue;
            PadInput& input = current.padInputs[pad];
            std::uint8_t connected = 0;
            std::uint8_t low = 0;
            std::uint8_t high = 0;
            if (!getByte(connected) || connected > 1 || !getByte(low) || !getByte(high) || !getFloat(input.x)
                || !getFloat(input.y))
                return fail();
            // Written as negations so that NaN, which fails both comparisons, is refused too.
            if (!(std::fabs(input.x) <= 100.f) || !(std::fabs(input.y) <= 100.f))
                return fail();
            input.connected = connected == 1;
            input.buttons = static_cast<std::uint16_t>(low | (high << 8));
        }
    }
    started = true;
    frame = current;
    return true;
}
