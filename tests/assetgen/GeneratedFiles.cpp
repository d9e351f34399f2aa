/*
 * Reads the generated assets back into memory and measures them for the tests. WAV bytes go
 * through parseWav into interleaved samples, which levelsOf reduces to levels that toDb can put on
 * a decibel scale. PNG files become RGBA pixels, and colours averaged from such pixels can be
 * compared through their luminance. The functions share no state.
 */
#include "GeneratedFiles.hpp"

#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

// Lowest byte first: 44 AC 00 00 in hex gives 44100. The caller must make sure that four bytes are
// there.
std::uint32_t le32(const std::vector<unsigned char>& b, std::size_t at)
{
    return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8
        | static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

unsigned le16(const std::vector<unsigned char>& b, std::size_t at)
{
    return static_cast<unsigned>(b[at]) | static_cast<unsigned>(b[at + 1]) << 8;
}

// Undoes the sRGB curve, which is a straight line near black and a power above it; 0.5 becomes
// about 0.21.
double linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

}  // namespace

std::string generatedAssets()
{
    return KORVATH_GAME_DIR "/assets/";
}

std::vector<unsigned char> readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool parseWav(const std::vector<unsigned char>& bytes, PcmAudio& audio, std::string& error)
{
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0
        || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        error = "not a RIFF/WAVE file";
        return false;
    }
    bool haveFormat = false;
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::uint32_t size = le32(bytes, at + 4);
        const std::size_t body = at + 8;
        // Checked before the body is touched, so the reads below stay inside the buffer.
        if (body + size > bytes.size()) {
            error = "chunk runs past the end of the file";
            return false;
        }
        if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0 && size >= 16) {
            if (le16(bytes, body) != 1) {
                error = "not integer PCM";
                return false;
            }
            audio.channels = le16(bytes, body + 2);
            audio.sampleRate = le32(bytes, body + 4);
            audio.bitsPerSample = le16(bytes, body + 14);
            haveFormat = true;
        } else if (std::memcmp(bytes.data() + at, "data", 4) == 0) {
            // The format has to come first, because it tells how to read the samples. On this
            // failure `audio` may already hold the format fields.
            if (!haveFormat || audio.bitsPerSample != 16) {
                error = "data before a 16-bit format chunk";
                return false;
            }
            // Counts the samples of all channels together; an odd last byte is dropped.
            audio.samples.resize(size / 2);
            for (std::size_t i = 0; i < audio.samples.size(); ++i)
                audio.samples[i] = static_cast<std::int16_t>(le16(bytes, body + 2 * i));
            return true;
        }
        // RIFF pads chunks to an even length: a body of 5 bytes at 20 puts the next chunk at 26.
        at = body + size + (size & 1u);
    }
    error = "no data chunk";
    return false;
}

// `channel` must be below audio.channels. Audio without frames keeps all levels at zero.
Levels levelsOf(const PcmAudio& audio, unsigned channel)
{
    Levels levels;
    const std::size_t frames = audio.frames();
    if (frames == 0)
        return levels;
    double sum = 0.0, squares = 0.0, peak = 0.0;
    for (std::size_t i = 0; i < frames; ++i) {
        // Samples are interleaved, so in stereo, frame 3 of channel 1 is sample 7.
        const double x = audio.samples[i * audio.channels + channel] / 32767.0;
        sum += x;
        squares += x * x;
        peak = std::max(peak, std::fabs(x));
    }
    levels.peak = peak;
    levels.rms = std::sqrt(squares / static_cast<double>(frames));
    levels.mean = sum / static_cast<double>(frames);
    return levels;
}

double toDb(double level)
{
    // The floor makes silence -180 dB instead of minus infinity.
    return 20.0 * std::log10(std::max(level, 1e-9));
}

RgbaImage loadPng(const std::string& path)
{
    RgbaImage image;
    int channels = 0;
    // Asking for 4 channels gives RGBA whatever the file holds, which the copy into Rgba8 below
    // relies on.
    stbi_uc* data = stbi_load(path.c_str(), &image.width, &image.height, &channels, 4);
    if (data == nullptr) {
        image.width = image.height = 0;
        return image;
    }
    const std::size_t count = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
    image.pixels.resize(count);
    std::memcpy(image.pixels.data(), data, count * 4);
    stbi_image_free(data);
    return image;
}

double relativeLuminance(const Colour& c)
{
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

double contrastRatio(const Colour& a, const Colour& b)
{
    const double la = relativeLuminance(a), lb = relativeLuminance(b);
    // The lighter colour goes on top, so the order of the arguments doesn't matter. White on black
    // gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
