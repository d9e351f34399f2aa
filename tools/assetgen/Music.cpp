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
constexpr float peakCeiling = 0.891f;
// About -15 dBFS: every track plays at much the same loudness in the jukebox.
constexpr float rmsTarget = 0.17f;
// Above this level peaks are rounded off instead of setting the gain for the whole track.
constexpr float kneeLevel = 0.75f;

struct TrackResult {
    bool ok = false;
    std::string error;
    double seconds = 0.0;  // length of the loop
    double renderSeconds = 0.0;
    float peak = 0.0f;  // after levelling, full scale 1
};

float peakOf(const StereoBuffer& audio)
{
    float peak = 0.0f;
    for (std::size_t i = 0; i < audio.frames(); ++i)
        peak = std::max({peak, std::fabs(audio.left[i]), std::fabs(audio.right[i])});
    return peak;
}

float rmsOf(const StereoBuffer& audio)
{
    double sum = 0.0;
    for (std::size_t i = 0; i < audio.frames(); ++i)
        sum += static_cast<double>(audio.left[i]) * audio.left[i]
            + static_cast<double>(audio.right[i]) * audio.right[i];
    return static_cast<float>(std::sqrt(sum / (2.0 * static_cast<double>(audio.frames()))));
}

// Takes out what is left of a constant offset (the kick's first half-wave is the
// strongest), so the speaker sits centred; shifting a whole loop adds no seam.
void removeOffset(std::vector<float>& channel)
{
    double sum = 0.0;
    for (float sample : channel)
        sum += static_cast<double>(sample);
    const auto mean = static_cast<float>(sum / static_cast<double>(channel.size()));
    for (float& sample : channel)
        sample -= mean;
}

// Smooth above the knee and never reaching 1: the rare spike where kick, crash
// and lead coincide is rounded off rather than turning the whole track down.
float softKnee(float x)
{
    const float magnitude = std::fabs(x);
    if (magnitude <= kneeLevel)
        return x;
    const float shaped = kneeLevel + (1.0f - kneeLevel) * std::tanh((magnitude - kneeLevel) / (1.0f - kneeLevel));
    return x < 0.0f ? -shaped : shaped;
}

// Brings the track to the loudness target, rounds its spikes and keeps the peak below the ceiling.
void level(StereoBuffer& audio, float rms)
{
    const float gain = rmsTarget / rms;
    for (std::size_t i = 0; i < audio.frames(); ++i) {
        audio.left[i] = softKnee(audio.left[i] * gain);
        audio.right[i] = softKnee(audio.right[i] * gain);
    }
    const float peak = peakOf(audio);
    if (peak > peakCeiling) {
        const float down = peakCeiling / peak;
        for (std::size_t i = 0; i < audio.frames(); ++i) {
            audio.left[i] *= down;
            audio.right[i] *= down;
        }
    }
}

TrackResult makeTrack(const Song& song, const std::string& path)
{
    TrackResult result;
    const auto started = std::chrono::steady_clock::now();
    try {
        MusicRenderer renderer(song);
        StereoBuffer audio = renderer.render();
        removeOffset(audio.left);
        removeOffset(audio.right);
        const float rms = rmsOf(audio);
        if (!(rms > 0.0f) || !std::isfinite(rms)) {
            result.error = path + ": rendered silent or invalid audio";
            return result;
        }
        level(audio, rms);
        result.peak = peakOf(audio);
        result.seconds = static_cast<double>(audio.frames()) / sampleRate;
        result.ok = writeWav(path, audio, result.error);
    } catch (const std::exception& e) {
        result.error = path + ": " + e.what();
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    result.renderSeconds = took.count();
    return result;
}

}  // namespace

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
        std::printf("assetgen: Audio/%s %.1f s at %.0f bpm, peak %.1f dBFS, rendered in %.2f s\n",
                    songs[i].file.c_str(), results[i].seconds, static_cast<double>(songs[i].bpm),
                    20.0 * std::log10(static_cast<double>(results[i].peak)), results[i].renderSeconds);
    }
    return ok;
}
