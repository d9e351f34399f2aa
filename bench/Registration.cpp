// The game's benchmarks, registered once, in the order they run: the physics
// step, the whole frame, the bots' look at the field, drawing, recording and
// reading replays, and start-up last, since it replaces the scene the others
// share.
#include "Benchmarks.hpp"

namespace {

struct Registration {
    Registration()
    {
        registerPhysicsBenchmarks();
        registerFrameBenchmarks();
        registerBotBenchmarks();
        registerDrawBenchmarks();
        registerReplayBenchmarks();
        registerStartupBenchmark();
    }
};

const Registration registration;

}  // namespace
