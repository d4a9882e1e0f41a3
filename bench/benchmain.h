#pragma once

// The main of a benchmark program that needs the toolkit's application object.

#include <benchmark/benchmark.h>

namespace gv::bench {

// Runs the benchmarks the command line names while an application object of type App lives.
template <class App> int runBenchmarks(int argc, char **argv)
{
    App app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace gv::bench
