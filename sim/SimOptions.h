#pragma once

// Command line of broadcaster-sim.

#include "SimScenario.h"
#include "SimServer.h"

#include <QStringList>

#include <optional>

namespace sim {

struct Options {
    ServerOptions server;
    QString scenarioPath;            // empty: the compiled-in default
    std::optional<quint64> seed;
    std::optional<double> speed;
    int agents = -1;                 // totals the generator fills up to (-1: as the scenario says)
    int campaigns = -1;
    int lines = -1;
    std::optional<double> brokenCallbacks;  // mean seconds between two callbacks breaking (0: never)
    bool halberd = false;
    std::optional<int> logOnResult;  // --refuse-logon
    std::optional<QString> pin;      // the first sub-system's PIN (--pin)
    bool hashPassword = false;       // read a password on stdin, print its hash, exit
    bool quiet = false;              // no log lines
    bool control = false;            // control commands on stdin (Server::control)
    bool help = false;
    QString helpText;
    bool version = false;            // print the program's name and version, exit
};

// Parses the arguments (args[0] is the program). Returns false with a message
// for an unknown option or a value out of range.
bool parseOptions(const QStringList& args, Options& options, QString* error);

// The scenario the options name, with their overrides applied and generated.
std::optional<Scenario> buildScenario(const Options& options, QString* error);

}  // namespace sim
