#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The program's command line, read before any window system is touched, so
// that --help, --version and a usage error work without a display.
//
// Qt's own options (-platform, -style, -geometry, ...) are left for
// QApplication to take: they are passed over here, never reported as unknown.
struct CommandLine
{
    enum class Outcome { Run, Exit };

    Outcome outcome = Outcome::Run;
    // When the outcome is Exit: the status to end with (0 for --help and
    // --version, UsageError for a bad command line) and what to print on
    // standard output and standard error.
    int exitCode = 0;
    QString out;
    QString err;
    // --server host:port, trimmed and checked to be an address.
    std::optional<QString> server;

    static constexpr int UsageError = 2;
    static constexpr const char* ProgramName = "MorvikSupervisor";

    // args[0] is the program as started; it is not shown (messages name the
    // program MorvikSupervisor whatever its file is called).
    static CommandLine parse(const QStringList& args);

    // "MorvikSupervisor 5.7.0 (build 5023)".
    static QString versionLine();
};
