#include "Benchmarks.hpp"

#include "Arena.hpp"
#include "app/Game.hpp"
#include "display/GuiContext.hpp"
#include "input/InputManager.hpp"
#include "objects/UpdateManager.hpp"
#include "physics/PhysicsManager.hpp"
#include "render/RenderManager.hpp"
#include "states/GameState.hpp"
#include "states/GameStateManager.hpp"
#include "states/PlayState.hpp"
#include "support/AllocationCounter.hpp"
#include "ui/Gui.hpp"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <string>

namespace {

// In KiB, as the kernel counts it (ru_maxrss); scripts/bench shows MiB and MB.
double peakResidentKibibytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss);
}

// One frame of a match without its drawing, in the game loop's order: input
// (scripted keyboard), the simulation steps of a 1/60 s frame, the state update.
// The frame is restored before every iteration (untimed): n bullets in
// flight, players back on their spawn points, nothing owed.
void frame(benchmark::State& state, int bullets)
{
    Arena& arena = Arena::get();
    arena.resizePool(std::max(bullets, Arena::poolSize));
    InputManager& input = *InputManager::instance();
    PhysicsManager& physics = *PhysicsManager::instance();
    UpdateManager& updates = *UpdateManager::instance();
    GameStateManager& states = *GameStateManager::instance();
    std::size_t allocated = 0;
    std::size_t most = 0;
    std::array<std::size_t, 64> frames{};  // frames by their number of allocations
    for (auto _ : state) {
        state.PauseTiming();
        arena.restore(bullets);
        state.ResumeTiming();
        AllocationCount count;
        input.update();
        Game::advanceSimulation(physics, updates, Arena::frameTime);
        states.current->update(Arena::frameTime);
        const auto made = static_cast<std::size_t>(count.stop());
        allocated += made;
        most = std::max(most, made);
        ++frames[std::min(made, frames.size() - 1)];
    }
    // The mean counts one-off work too (a glyph drawn for the first time, a
    // track starting); the usual frame is the most frequent count.
    state.counters["allocs_per_frame"] = static_cast<double>(allocated)
        / static_cast<double>(state.iterations() > 0 ? state.iterations() : 1);
    state.counters["allocs_usual_frame"] = static_cast<double>(std::max_element(frames.begin(), frames.end())
                                                               - frames.begin());
    state.counters["allocs_most_in_a_frame"] = static_cast<double>(most);
    state.counters["still_in_match"] = states.current == states.playState ? 1.0 : 0.0;
    state.counters["peak_rss_kB"] = peakResidentKibibytes();
    arena.resizePool(Arena::poolSize);
    arena.restore(0);
}

// The whole frame as the game loop runs it: the frame above, then drawing
// into the window (the draw list, the GUI with the match's HUD) and display.
// The frame is restored before every iteration (untimed), as above.
void frameDrawn(benchmark::State& state, int bullets)
{
    Arena& arena = Arena::get();
    InputManager& input = *InputManager::instance();
    PhysicsManager& physics = *PhysicsManager::instance();
    UpdateManager& updates = *UpdateManager::instance();
    GameStateManager& states = *GameStateManager::instance();
    RenderManager& render = *RenderManager::instance();
    ui::Gui& gui = *GuiContext::instance()->gui;
    gui.setTarget(arena.window);
    arena.window.setActive(true);
    for (auto _ : state) {
        state.PauseTiming();
        arena.restore(bullets);
        state.ResumeTiming();
        input.update();
        if (states.current->runsSimulation())
            Game::advanceSimulation(physics, updates, Arena::frameTime);
        states.current->update(Arena::frameTime);
        gui.update(Arena::frameTime);
        Game::drawFrame(arena.window, render, gui, states.current->showsMap());
    }
    gui.setTarget(arena.guiTarget);
    state.counters["still_in_match"] = states.current == states.playState ? 1.0 : 0.0;
}

}  // namespace

void registerFrameBenchmarks()
{
    // 20 000 in flight out of a pool that large (a benchmark parameter only):
    // the cost a bullet should stay what it is with the game's pool.
    for (const int n : {0, 500, 2000, 20000}) {
        benchmark::RegisterBenchmark(("BM_Frame/game/" + std::to_string(n)).c_str(), [n](benchmark::State& s) {
            frame(s, n);
        })->Unit(benchmark::kMicrosecond);
    }
    for (const int n : {0, 2000}) {
        benchmark::RegisterBenchmark(("BM_FrameDrawn/game/" + std::to_string(n)).c_str(), [n](benchmark::State& s) {
            frameDrawn(s, n);
        })->Unit(benchmark::kMillisecond);
    }
}
