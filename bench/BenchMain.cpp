// The one entry point of the benchmark program; every other file in bench/
// only registers benchmarks.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
