#include "Music.hpp"

#include "MusicRenderer.hpp"
#include "MusicSong.hpp"
#include "WavWriter.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// About -1 dBFS: leaves room for resampling and the decoder's rounding.
constexpr float peakTarget = 0.891f;

struct TrackResult {
    bool ok = false;
    std::string error;
    double seconds = 0.0;      // length of the loop
    double renderSeconds = 0.0;
    float gain = 1.0f;         // applied to reach the peak target
};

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

TrackResult makeTrack(const Song& song, const std::string& path)
{
    TrackResult result;
    const auto started = std::chrono::steady_clock::now();
    try {
        MusicRenderer renderer(song);
        StereoBuffer audio = renderer.render();
        const float peak = peakOf(audio);
        if (!(peak > 0.0f) || !std::isfinite(peak)) {
            result.error = path + ": rendered silent or invalid audio";
            return result;
        }
        result.gain = peakTarget / peak;
        scale(audio, result.gain);
        result.seconds = static_cast<double>(audio.frames()) / sampleRate;
        result.ok = writeWav(path, audio, result.error);
    } catch (const std::exception& e) {
        result.error = path + ": " + e.what();
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    result.renderSeconds = took.count();
    return result;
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
    // Tracks share nothing, so each renders on its own thread; the bytes do not
    // depend on the scheduling.
    const std::vector<Song> songs = gameSongs();
    std::vector<TrackResult> results(songs.size());
    std::vector<std::thread> workers;
    for (std::size_t i = 0; i < songs.size(); ++i)
        workers.emplace_back([&, i] { results[i] = makeTrack(songs[i], folder + songs[i].file); });
    for (std::thread& worker : workers)
        worker.join();

    bool ok = true;
    for (std::size_t i = 0; i < songs.size(); ++i) {
        if (!results[i].ok) {
            std::fprintf(stderr, "assetgen: %s\n", results[i].error.c_str());
            ok = false;
            continue;
        }
        std::printf("assetgen: Audio/%s %.1f s at %.0f bpm, rendered in %.2f s\n", songs[i].file.c_str(),
                    results[i].seconds, static_cast<double>(songs[i].bpm), results[i].renderSeconds);
    }
    return ok;
}
