#include "Music.hpp"

#include "MusicRenderer.hpp"
#include "MusicSong.hpp"
#include "WavWriter.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace {

// About -1 dBFS: leaves room for resampling and the decoder's rounding.
constexpr float peakTarget = 0.891f;

float peakOf(const StereoBuffer& audio)
{
    float peak = 0.0f;
    for (std::size_t i = 0; i < audio.frames(); ++i)
        peak = std::max({peak, std::fabs(audio.left[i]), std::fabs(audio.right[i])});
    return peak;
}

void scale(StereoBuffer& audio, float gain)
{
    for (std::size_t i = 0; i < audio.frames(); ++i) {
        audio.left[i] *= gain;
        audio.right[i] *= gain;
    }
}

} // namespace

bool writeMusic(const std::string& assets)
{
    const std::string folder = assets + "Audio/";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "assetgen: cannot create %s: %s\n", folder.c_str(), error.message().c_str());
        return false;
    }
    for (const Song& song : gameSongs()) {
        const auto started = std::chrono::steady_clock::now();
        MusicRenderer renderer(song);
        StereoBuffer audio = renderer.render();
        const float peak = peakOf(audio);
        if (peak <= 0.0f) {
            std::fprintf(stderr, "assetgen: %s rendered silent\n", song.file.c_str());
            return false;
        }
        scale(audio, peakTarget / peak);
        std::string message;
        if (!writeWav(folder + song.file, audio, message)) {
            std::fprintf(stderr, "assetgen: %s\n", message.c_str());
            return false;
        }
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
        std::printf("assetgen: Audio/%s %.1f s at %.0f bpm, rendered in %.2f s\n", song.file.c_str(),
                    static_cast<double>(audio.frames()) / sampleRate, static_cast<double>(song.bpm), took.count());
    }
    return true;
}
