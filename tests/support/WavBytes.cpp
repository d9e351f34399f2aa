/*
 * Builds a silent WAV file in memory, field by field in the order that the header's offset
 * constants rely on, and overwrites single fields of such bytes afterwards.
 */
#include "support/WavBytes.hpp"

namespace {
void appendLe(std::string& bytes, std::uint32_t value, int count)
{
    for (int i = 0; i < count; ++i)
        bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFFu));
}
}  // namespace

std::string wavBytes(const WavFormat& format)
{
    const unsigned blockAlign = format.channels * format.bitsPerSample / 8;
    // The cast drops a partial frame. The defaults give 8000 frames of 2 bytes, so 16000 data
    // bytes.
    const auto frames = static_cast<std::uint32_t>(static_cast<float>(format.sampleRate) * format.seconds);
    const std::uint32_t dataSize = frames * blockAlign;
    std::string bytes = "RIFF";
    // This size leaves out the 8 bytes up to its own end: 44 header bytes less 8 is 36.
    appendLe(bytes, 36 + dataSize, 4);
    bytes += "WAVEfmt ";
    appendLe(bytes, 16, 4);
    appendLe(bytes, 1, 2);  // PCM
    appendLe(bytes, format.channels, 2);
    appendLe(bytes, format.sampleRate, 4);
    appendLe(bytes, format.sampleRate * blockAlign, 4);
    appendLe(bytes, blockAlign, 2);
    appendLe(bytes, format.bitsPerSample, 2);
    bytes += "data";
    appendLe(bytes, dataSize, 4);
    bytes.append(dataSize, '\0');
    return bytes;
}

// Nothing grows the string, so offset + 3 must lie inside it.
void patchLe32(std::string& bytes, std::size_t offset, std::uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFFu);
}

void patchLe16(std::string& bytes, std::size_t offset, unsigned value)
{
    for (std::size_t i = 0; i < 2; ++i)
        bytes[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFFu);
}
