#include "WavWriter.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <vector>

namespace {

void put16(std::vector<unsigned char>& out, std::uint16_t value)
{
    out.push_back(static_cast<unsigned char>(value & 0xFFu));
    out.push_back(static_cast<unsigned char>(value >> 8));
}

void put32(std::vector<unsigned char>& out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<unsigned char>((value >> shift) & 0xFFu));
}

void putTag(std::vector<unsigned char>& out, const char* tag)
{
    out.insert(out.end(), tag, tag + 4);
}

std::int16_t toPcm(float sample)
{
    const float scaled = std::clamp(sample, -1.0f, 1.0f) * 32767.0f;
    return static_cast<std::int16_t>(std::lround(scaled));
}

}  // namespace

bool writeWav(const std::string& path, const StereoBuffer& audio, std::string& error)
{
    constexpr std::uint16_t channels = 2;
    constexpr std::uint16_t bytesPerSample = 2;
    const std::uint64_t dataBytes = static_cast<std::uint64_t>(audio.frames()) * channels * bytesPerSample;
    if (dataBytes > 0xFFFFFF00u) {
        error = path + ": too long for a WAV file";
        return false;
    }
    std::vector<unsigned char> bytes;
    bytes.reserve(44 + static_cast<std::size_t>(dataBytes));
    putTag(bytes, "RIFF");
    put32(bytes, static_cast<std::uint32_t>(36 + dataBytes));
    putTag(bytes, "WAVE");
    putTag(bytes, "fmt ");
    put32(bytes, 16);
    put16(bytes, 1);  // integer PCM
    put16(bytes, channels);
    put32(bytes, static_cast<std::uint32_t>(sampleRate));
    put32(bytes, static_cast<std::uint32_t>(sampleRate) * channels * bytesPerSample);
    put16(bytes, channels * bytesPerSample);
    put16(bytes, 16);
    putTag(bytes, "data");
    put32(bytes, static_cast<std::uint32_t>(dataBytes));
    for (std::size_t i = 0; i < audio.frames(); ++i) {
        put16(bytes, static_cast<std::uint16_t>(toPcm(audio.left[i])));
        put16(bytes, static_cast<std::uint16_t>(toPcm(audio.right[i])));
    }

    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) {
        error = path + ": cannot open for writing";
        return false;
    }
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!file) {
        error = path + ": write failed";
        return false;
    }
    return true;
}
