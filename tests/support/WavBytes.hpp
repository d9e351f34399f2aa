#pragma once

#include <cstdint>
#include <string>

// The bytes of a PCM RIFF/WAVE file of silence, for music fixtures.
struct WavFormat {
    std::uint32_t sampleRate = 8000;
    unsigned channels = 1;
    unsigned bitsPerSample = 16;
    float seconds = 1.f;
};
std::string wavBytes(const WavFormat& format = {});

// Overwrites 4 bytes at offset with value, little-endian (to corrupt headers).
void patchLe32(std::string& bytes, std::size_t offset, std::uint32_t value);
void patchLe16(std::string& bytes, std::size_t offset, unsigned value);

// Offsets of the fields in what wavBytes writes.
constexpr std::size_t wavFormatTagOffset = 20;
constexpr std::size_t wavChannelsOffset = 22;
constexpr std::size_t wavSampleRateOffset = 24;
constexpr std::size_t wavBitsOffset = 34;
constexpr std::size_t wavDataSizeOffset = 40;
