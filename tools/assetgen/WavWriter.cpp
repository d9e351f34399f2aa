/*
 * Turns float samples into a 16-bit PCM WAV file. encodeWav builds header and samples in memory,
 * and saveBytes writes them in one go, so a track that is too long is refused before a file is
 * opened. An empty byte vector is the signal for that case between the two.
 */
#include "WavWriter.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>

namespace {

// Low byte first, as WAV requires, whatever the byte order of the machine: 0x1234 becomes 34 12.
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
    // Without the clamp, a sample beyond full scale would not fit 16 bits. Both ends are
    // symmetric: -1 gives -32767.
    const float scaled = std::clamp(sample, -1.0f, 1.0f) * 32767.0f;
    return static_cast<std::int16_t>(std::lround(scaled));
}

bool saveBytes(const std::string& path, const std::vector<unsigned char>& bytes, std::string& error)
{
    // Even a silent track has a 44-byte header, so empty can only mean refused.
    if (bytes.empty()) {
        error = path + ": too long for a WAV file";
        return false;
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

}  // namespace

// Takes the length from the first channel; the others must be at least as long.
std::vector<unsigned char> encodeWav(const std::vector<const std::vector<float>*>& channels)
{
    const auto channelCount = static_cast<std::uint16_t>(channels.size());
    const std::size_t frames = channels.empty() ? 0 : channels.front()->size();
    constexpr std::uint16_t bytesPerSample = 2;
    const std::uint64_t dataBytes = static_cast<std::uint64_t>(frames) * channelCount * bytesPerSample;
    // The sum is made in 64 bits so it cannot wrap before this test. The limit leaves room for the
    // 36 added below.
    if (dataBytes > 0xFFFFFF00u)
        return {};
    std::vector<unsigned char> bytes;
    bytes.reserve(44 + static_cast<std::size_t>(dataBytes));
    putTag(bytes, "RIFF");
    // Counts everything after this field: one second of stereo has 176400 data bytes and gives
    // 176436.
    put32(bytes, static_cast<std::uint32_t>(36 + dataBytes));
    putTag(bytes, "WAVE");
    putTag(bytes, "fmt ");
    put32(bytes, 16);
    put16(bytes, 1);  // integer PCM
    put16(bytes, channelCount);
    put32(bytes, static_cast<std::uint32_t>(sampleRate));
    put32(bytes, static_cast<std::uint32_t>(sampleRate) * channelCount * bytesPerSample);
    put16(bytes, static_cast<std::uint16_t>(channelCount * bytesPerSample));
    put16(bytes, 16);
    putTag(bytes, "data");
    put32(bytes, static_cast<std::uint32_t>(dataBytes));
    // Samples are interleaved frame by frame, in the order of `channels`: left, right, left,
    // right.
    for (std::size_t i = 0; i < frames; ++i)
        for (const std::vector<float>* channel : channels)
            put16(bytes, static_cast<std::uint16_t>(toPcm((*channel)[i])));
    return bytes;
}

bool writeWav(const std::string& path, const StereoBuffer& audio, std::string& error)
{
    return saveBytes(path, encodeWav({&audio.left, &audio.right}), error);
}

bool writeWav(const std::string& path, const std::vector<float>& samples, std::string& error)
{
    return saveBytes(path, encodeWav({&samples}), error);
}
