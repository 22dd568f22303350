#pragma once

// The main of a benchmark that runs a console: its settings store, data and
// runtime folders in a temporary folder (away from the user's), the local
// zone pinned as the program pins it, and the console's application names.
#include "base/Clock.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// `after` runs once the benchmarks ran (a program's closing table); App is
// QApplication for the benchmarks that show windows.
template <class App = QCoreApplication>
int runConsoleBenchmarks(int argc, char** argv, void (*after)() = nullptr)
{
    QTemporaryDir folder;
    for (const char* sub : {"config", "data", "runtime"})
        QDir(folder.path()).mkpath(QString::fromLatin1(sub));
    QFile::setPermissions(folder.path() + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_CONFIG_HOME", (folder.path() + QStringLiteral("/config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (folder.path() + QStringLiteral("/data")).toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", (folder.path() + QStringLiteral("/runtime")).toLocal8Bit());
    Clock::pinLocalZone();
    App app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("QZL"));
    QCoreApplication::setApplicationName(QStringLiteral("DIRudavideda"));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    if (after)
        after();
    benchmark::Shutdown();
    return 0;
}
