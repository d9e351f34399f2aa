#pragma once
// Readers for what the asset generator writes, so its tests can measure the
// shipped files rather than trust its own report.
#include <cstdint>
#include <string>
#include <vector>

// The generated runtime assets folder, with a trailing slash.
std::string generatedAssets();

std::vector<unsigned char> readBytes(const std::string& path);

struct PcmAudio {
    unsigned channels = 0;
    unsigned sampleRate = 0;
    unsigned bitsPerSample = 0;
    std::vector<std::int16_t> samples;  // interleaved
    std::size_t frames() const { return channels == 0 ? 0 : samples.size() / channels; }
};
// Reads a PCM RIFF/WAVE file's format and samples; `error` names what is wrong.
bool parseWav(const std::vector<unsigned char>& bytes, PcmAudio& audio, std::string& error);

struct Levels {
    double peak = 0.0;  // full scale 1
    double rms = 0.0;
    double mean = 0.0;
};
// Levels of one channel of `audio`.
Levels levelsOf(const PcmAudio& audio, unsigned channel);
double toDb(double level);

struct Rgba8 {
    unsigned char r, g, b, a;
};
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<Rgba8> pixels;
    const Rgba8& at(int x, int y) const
    {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
};
// Empty (width 0) when the file cannot be read as an image.
RgbaImage loadPng(const std::string& path);

struct Colour {
    double r, g, b;  // 0..1, sRGB
};
// WCAG 2 relative luminance and contrast ratio.
double relativeLuminance(const Colour& c);
double contrastRatio(const Colour& a, const Colour& b);
