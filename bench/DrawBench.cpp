#include "Benchmarks.hpp"

#include "Arena.hpp"
#include "objects/UpdateManager.hpp"
#include "render/RenderManager.hpp"
#include "support/ReferenceDrawing.hpp"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// The scene part of Game::render for a match frame with n bullets: clear,
// the draw list, display, into a 1920 x 1080 window on the (virtual) display.
// `reference` draws every sprite and tile on its own; the game batches, and
// draws the background layer from its cache in place of the clear.
void draw(benchmark::State& state, int bullets, bool reference)
{
    Arena& arena = Arena::get();
    arena.restore(bullets);
    UpdateManager::instance()->update(Arena::frameTime);  // sprites follow their objects
    arena.restore(bullets);                               // and the spawners' shots are gone
    sf::RenderWindow& window = arena.window;
    window.setActive(true);
    const sf::Color black(0, 0, 0, 255);
    for (auto _ : state) {
        if (reference) {
            window.clear(black);
            drawEachSprite(window);
        } else {
            RenderManager::instance()->drawScene(window, black);
        }
        window.display();
    }
}

}  // namespace

void registerDrawBenchmarks()
{
    for (const int n : {0, 500, 2000}) {
        const std::string suffix = std::to_string(n);
        benchmark::RegisterBenchmark(("BM_Draw/sprites/" + suffix).c_str(), [n](benchmark::State& s) {
            draw(s, n, true);
        })->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_Draw/game/" + suffix).c_str(), [n](benchmark::State& s) {
            draw(s, n, false);
        })->Unit(benchmark::kMillisecond);
    }
}
