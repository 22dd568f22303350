#pragma once

// The main of a benchmark that runs a console, in a ConsoleSandbox.
#include "ConsoleSandbox.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

// `after` runs once the benchmarks ran (a program's closing table); App is
// QApplication for the benchmarks that show windows.
template <class App = QCoreApplication>
int runConsoleBenchmarks(int argc, char** argv, void (*after)() = nullptr)
{
    ConsoleSandbox sandbox;
    App app(argc, argv);
    ConsoleSandbox::nameApplication();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    if (after)
        after();
    benchmark::Shutdown();
    return 0;
}
