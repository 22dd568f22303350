#pragma once

// The main of a benchmark that runs a console, in a ConsoleSandbox.
#include "ConsoleSandbox.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

inline int runConsoleBenchmarks(int argc, char** argv)
{
    ConsoleSandbox sandbox;
    QCoreApplication app(argc, argv);
    ConsoleSandbox::nameApplication();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
