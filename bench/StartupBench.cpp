#include "Benchmarks.hpp"

#include "Arena.hpp"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// Start-up's loading: the asset registry's init (every image and track, the
// bullet pool, the screens, the jukebox, the map through the factory), then
// init on every component. The scene is freed between iterations, untimed,
// since the registries only ever grow. Runs last: it replaces the shared
// arena's scene.
void startup(benchmark::State& state)
{
    Arena::get();
    Arena::tearDownScene();
    for (auto _ : state) {
        if (!Arena::loadScene()) {
            state.SkipWithError("the shipped assets or map did not load");
            break;
        }
        state.PauseTiming();
        Arena::tearDownScene();
        state.ResumeTiming();
    }
}

}  // namespace

void registerStartupBenchmark()
{
    benchmark::RegisterBenchmark("BM_Startup", startup)->Unit(benchmark::kMillisecond);
}
