#include "Benchmarks.hpp"

#include "Arena.hpp"
#include "assets/AssetManager.hpp"
#include "assets/MapFingerprint.hpp"
#include "core/SettingsManager.hpp"
#include "gameplay/MatchRecorder.hpp"
#include "gameplay/ReplayFile.hpp"
#include "gameplay/ReplayLibrary.hpp"
#include "input/InputManager.hpp"
#include "support/AllocationCounter.hpp"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

namespace {

namespace fs = std::filesystem;

// A player's hands on the keys: each of the four players changes what it
// holds every fifth of a second or so, as in a busy match.
class Hands {
public:
    void move(ScriptedDevices& keys)
    {
        SettingsManager& settings = *SettingsManager::instance();
        for (int p = 0; p < 4; ++p) {
            if (std::uniform_int_distribution<int>(0, 11)(dice) != 0)
                continue;
            auto& section = settings.keyBindings.at("player" + std::to_string(p + 1));
            for (const char* action : SettingsManager::actionNames) {
                if (std::uniform_int_distribution<int>(0, 2)(dice) == 0)
                    keys.press(section.at(action));
                else
                    keys.release(section.at(action));
            }
        }
    }
    // A frame time as the real clock measures it at 60 frames a second:
    // never twice the same to the microsecond.
    float step() { return std::uniform_real_distribution<float>(0.0160f, 0.0173f)(dice); }

private:
    std::mt19937 dice{2026};
};

// One minute of a four-player match recorded, as the file written at its end.
Replay recordedMinute(Arena& arena, int frames = 3600)
{
    InputManager& input = *InputManager::instance();
    MatchRecorder& recorder = *MatchRecorder::instance();
    arena.restore(0);
    recorder.begin("topdowntest01.tmx", "Arena", 0, 0);
    Hands hands;
    for (int frame = 0; frame < frames; ++frame) {
        hands.move(arena.keyboard);
        input.update();
        recorder.capture(hands.step(), false);
    }
    arena.keyboard.releaseAllKeys();
    Replay replay;
    recorder.end(60.f, {{1, 60, 60.f}, {2, 50, 50.f}, {3, 40, 40.f}, {4, 30, 30.f}}, replay);
    return replay;
}

// The recorder's capture of one frame, after the input manager's update
// (not timed): what recording adds to a frame of a four-player match.
void capture(benchmark::State& state)
{
    Arena& arena = Arena::get();
    InputManager& input = *InputManager::instance();
    MatchRecorder& recorder = *MatchRecorder::instance();
    arena.restore(0);
    recorder.begin("topdowntest01.tmx", "Arena", 0, 0);
    Hands hands;
    long frames = 0;
    long allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A fresh recording every ten minutes of frames, so the buffer stays
        // within the room reserved at its start.
        if (++frames % 36000 == 0)
            recorder.begin("topdowntest01.tmx", "Arena", 0, 0);
        hands.move(arena.keyboard);
        input.update();
        const float step = hands.step();
        state.ResumeTiming();
        AllocationCount count;
        recorder.capture(step, false);
        allocations += count.stop();
    }
    recorder.cancel();
    arena.keyboard.releaseAllKeys();
    state.counters["allocs_per_frame"] = static_cast<double>(allocations)
        / static_cast<double>(state.iterations() > 0 ? state.iterations() : 1);
}

// The size of one minute of a four-player match: the whole file, and the
// frames alone.
void minuteSize(benchmark::State& state)
{
    Arena& arena = Arena::get();
    Replay replay;
    for (auto _ : state)
        replay = recordedMinute(arena);
    state.counters["file_bytes_per_minute"] = static_cast<double>(ReplayFile::encode(replay).size());
    state.counters["frame_bytes_per_minute"] = static_cast<double>(replay.frameBytes.size());
}

// Opening the Replays list with 50 replays of 90 s four-player matches:
// every file read, checked and its frames decoded, the map's fingerprint taken.
void openList(benchmark::State& state)
{
    Arena& arena = Arena::get();
    const AssetManager& assets = *AssetManager::instance();
    Replay replay = recordedMinute(arena, 5400);
    std::string why;
    MapFingerprint::of(assets.mapPath, assets.assetPath, "topdowntest01.tmx", replay.header.mapFingerprint, why);
    ReplayLibrary library;
    library.folder = (fs::temp_directory_path() / ("korvath-bench-replays-" + std::to_string(::getpid()))).string()
        + "/";
    fs::create_directories(library.folder);
    for (int i = 0; i < 50; ++i) {
        replay.header.recordedAt = 1766316000 + i * 100;
        char name[32];
        std::snprintf(name, sizeof name, "2026-12-21 %02d-%02d-00.kvr", 10 + i / 60, i % 60);
        ReplayFile::write(library.folder + name, replay, why);
    }
    std::size_t listed = 0;
    for (auto _ : state)
        listed = library.list(assets.mapPath, assets.assetPath).size();
    state.counters["replays"] = static_cast<double>(listed);
    std::error_code ignored;
    fs::remove_all(library.folder, ignored);
}

}  // namespace

void registerReplayBenchmarks()
{
    benchmark::RegisterBenchmark("BM_ReplayCapture", capture)->Unit(benchmark::kNanosecond);
    benchmark::RegisterBenchmark("BM_ReplayMinuteSize", minuteSize)->Unit(benchmark::kMillisecond)->Iterations(3);
    benchmark::RegisterBenchmark("BM_ReplayListOf50", openList)->Unit(benchmark::kMillisecond);
}
