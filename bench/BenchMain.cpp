// The one entry point of the benchmark program; every other file in bench/
// only registers benchmarks.
#include <SFML/Window/Context.hpp>
#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    // Holding one GL context for the whole run keeps SFML's X display
    // connection open; closing and reopening it between benchmarks fails now
    // and then ("Failed to open X11 display").
    sf::Context context;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
