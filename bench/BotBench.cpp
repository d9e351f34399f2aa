#include "Benchmarks.hpp"

#include "Arena.hpp"
#include "core/SettingsManager.hpp"
#include "gameplay/BotPilot.hpp"
#include "objects/GameObject.hpp"
#include "physics/PhysicsManager.hpp"
#include "states/GameState.hpp"
#include "states/GameStateManager.hpp"
#include "states/PlayState.hpp"
#include "support/AllocationCounter.hpp"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr float step = 1.f / 120.f;

// The match set-up of the play state, with every player a bot of `level`.
std::vector<BotPilot*> lineUp(Arena& arena, BotLevel level)
{
    SettingsManager& settings = *SettingsManager::instance();
    settings.bots.fill(level);
    GameStateManager* states = GameStateManager::instance();
    states->current = states->playState;
    states->current->init(nullptr);
    std::vector<BotPilot*> pilots;
    for (const auto& player : arena.players)
        pilots.push_back(player->getComponent<BotPilot>().get());
    return pilots;
}

// One look of the four bots at the field with n bullets in flight: each judges
// the bullets' courses from where they were a look before, scores its moves
// and holds its keys. Before each (untimed) the frame is restored and played
// a step, the pilots look once, and the physics steps on, so the timed look
// sees every bullet moving as in a match.
void botsLook(benchmark::State& state, int bullets, BotLevel level)
{
    Arena& arena = Arena::get();
    PhysicsManager& physics = *PhysicsManager::instance();
    const std::vector<BotPilot*> pilots = lineUp(arena, level);
    long allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        arena.restore(bullets);
        physics.step(step);
        for (BotPilot* pilot : pilots)
            pilot->update(2.f * step);
        physics.step(step);
        physics.step(step);
        state.ResumeTiming();
        AllocationCount count;
        for (BotPilot* pilot : pilots)
            pilot->update(2.f * step);
        allocations += count.stop();
    }
    state.counters["allocs_per_look"] = static_cast<double>(allocations)
        / static_cast<double>(state.iterations() > 0 ? state.iterations() : 1);
    lineUp(arena, BotLevel::None);
    arena.restore(0);
}

}  // namespace

void registerBotBenchmarks()
{
    for (const BotLevel level : {BotLevel::Easy, BotLevel::Hard}) {
        for (const int n : {0, 500, 2000}) {
            const std::string name = std::string("BM_FourBots/") + botLevelName(level) + "/" + std::to_string(n);
            benchmark::RegisterBenchmark(name.c_str(), [n, level](benchmark::State& s) {
                botsLook(s, n, level);
            })->Unit(benchmark::kMicrosecond);
        }
    }
}
