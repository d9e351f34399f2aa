#pragma once

// Each adds its benchmarks to Google Benchmark, in the order they are run.
void registerPhysicsBenchmarks();
void registerFrameBenchmarks();
void registerBotBenchmarks();
void registerDrawBenchmarks();
void registerReplayBenchmarks();
void registerStartupBenchmark();
