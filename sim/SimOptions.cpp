/*
 * Turns the command line into an Options value and then lays those options over a loaded scenario.
 * parseOptions runs first and checks each value as it is read, stopping at the first bad one with
 * a message. buildScenario then loads the scenario, replaces what the options name and finalizes
 * the result. Options that must differ from "not given" are kept as optionals or as a negative
 * count, so the scenario's own setting survives unless the user spoke. Server settings such as the
 * port and the flood stay in the Options and never pass through the scenario here.
 */
#include "SimOptions.h"

#include <QCommandLineParser>

namespace sim {

namespace {

// Reads a numeric option into out. An option that was not given counts as success and leaves out
// untouched, so whatever the caller put there beforehand acts as the default. On failure out is
// also unchanged, and error, which may be null, gets the message.
bool number(const QCommandLineParser& p, const QString& name, double min, double max, double& out, QString* error)
{
    if (!p.isSet(name))
        return true;
    bool ok = false;
    const double v = p.value(name).toDouble(&ok);
    // Both bounds are allowed values: with 0 to 65535, 65535 passes and 65536 is refused.
    if (!ok || v < min || v > max) {
        if (error)
            *error = QStringLiteral("--%1: '%2' is not a number from %3 to %4").arg(name, p.value(name)).arg(min).arg(max);
        return false;
    }
    out = v;
    return true;
}

}  // namespace

// Returns false on the first bad argument, with o possibly half filled by the options read before
// it, so a caller should use o only after true. True does not always mean a full parse: with help
// or version set, the remaining options were not read.
bool parseOptions(const QStringList& args, Options& o, QString* error)
{
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "broadcaster-sim: a stand-in message server with a simulated call centre.\n"
        "Prints 'listening on <port>' as its first line on stdout; logs go to stderr."));
    p.addHelpOption();
    p.addVersionOption();
    // Entries with a third string take a value, the others are plain switches. A fourth string is
    // a default that value() returns, but isSet() stays false for it.
    p.addOptions({
        {QStringLiteral("port"), QStringLiteral("TCP port to listen on (0 picks a free one)."), QStringLiteral("N"), QStringLiteral("4040")},
        {QStringLiteral("bind"), QStringLiteral("Address to listen on (default 127.0.0.1; 0.0.0.0 for every interface)."), QStringLiteral("ADDRESS")},
        {QStringLiteral("scenario"), QStringLiteral("JSON scenario file (default: the compiled-in centre)."), QStringLiteral("FILE")},
        {QStringLiteral("seed"), QStringLiteral("Seed of the simulation (overrides the scenario's)."), QStringLiteral("N")},
        {QStringLiteral("speed"), QStringLiteral("Simulated seconds per real second."), QStringLiteral("FACTOR")},
        {QStringLiteral("agents"), QStringLiteral("Total number of agents (generated up to N)."), QStringLiteral("N")},
        {QStringLiteral("campaigns"), QStringLiteral("Total number of campaigns (generated up to M)."), QStringLiteral("M")},
        {QStringLiteral("lines"), QStringLiteral("Total number of lines (generated up to K)."), QStringLiteral("K")},
        {QStringLiteral("broken-callbacks"), QStringLiteral("Mean simulated seconds between two callbacks breaking (0: never)."), QStringLiteral("SECONDS")},
        {QStringLiteral("flood"), QStringLiteral("Messages per second sent to every console that finished its load."), QStringLiteral("RATE")},
        {QStringLiteral("duration"), QStringLiteral("Seconds the flood lasts."), QStringLiteral("SECONDS")},
        {QStringLiteral("no-replies"), QStringLiteral("Never answer a command.")},
        {QStringLiteral("garbage"), QStringLiteral("Share (0 to 1) of extra malformed frames among the messages sent."), QStringLiteral("P")},
        {QStringLiteral("drop-after"), QStringLiteral("Close each connection this many seconds after it opened."), QStringLiteral("SECONDS")},
        {QStringLiteral("shutdown-after"), QStringLiteral("Send the shutdown message 110 to each console this many seconds after it connected."), QStringLiteral("SECONDS")},
        {QStringLiteral("pin"), QStringLiteral("The first sub-system's PIN (overrides the scenario's)."), QStringLiteral("PIN")},
        {QStringLiteral("new-pin"), QStringLiteral("The PIN the first sub-system takes at --new-pin-after (connections already validated stay so)."), QStringLiteral("PIN")},
        {QStringLiteral("new-pin-after"), QStringLiteral("Seconds after the first console validated its PIN at which the first sub-system's PIN becomes --new-pin."), QStringLiteral("SECONDS")},
        {QStringLiteral("halberd"), QStringLiteral("Report Halberd mode in the reply to command 172.")},
        {QStringLiteral("refuse-logon"), QStringLiteral("Answer the log-on command 1 with this result instead of 0."), QStringLiteral("CODE")},
        {QStringLiteral("quiet"), QStringLiteral("Write no log lines.")},
        {QStringLiteral("control"), QStringLiteral("Read control commands line by line from stdin (flood, garbage, drop, drop-after, replies, pause, resume, silent, restate, restart, dump, status); each is answered with a line on stdout.")},
        {QStringLiteral("hash-password"), QStringLiteral("Read a password from stdin, print the hash a scenario user takes, and exit.")},
    });
    // parse() reports a failure to the caller, where process() would print it and end the program
    // itself.
    if (!p.parse(args)) {
        if (error)
            *error = p.errorText();
        return false;
    }
    // Help and version are answered before any value is checked, so --help together with --port
    // 99999 still succeeds. An unknown option has already failed in parse() above.
    if (p.isSet(QStringLiteral("help"))) {
        o.help = true;
        o.helpText = p.helpText();
        return true;
    }
    if (p.isSet(QStringLiteral("version"))) {
        o.version = true;
        return true;
    }
    if (!p.positionalArguments().isEmpty()) {
        if (error)
            *error = QStringLiteral("unexpected argument '%1'").arg(p.positionalArguments().first());
        return false;
    }
    double v = 0;
    // Starts from the port already in o, because number() ignores the parser's default of 4040,
    // which only reaches the help text.
    v = o.server.port;
    if (!number(p, QStringLiteral("port"), 0, 65535, v, error))
        return false;
    o.server.port = quint16(v);
    if (p.isSet(QStringLiteral("bind"))) {
        QHostAddress a;
        // Only literal addresses are accepted; setAddress() does no name lookup, so a host name
        // such as localhost is refused.
        if (!a.setAddress(p.value(QStringLiteral("bind")))) {
            if (error)
                *error = QStringLiteral("--bind: '%1' is not an IP address").arg(p.value(QStringLiteral("bind")));
            return false;
        }
        o.server.bind = a;
    }
    o.scenarioPath = p.value(QStringLiteral("scenario"));
    if (p.isSet(QStringLiteral("seed"))) {
        bool ok = false;
        // Read as a 64-bit integer and not through number(), since a double is exact only up to
        // 2^53: 9007199254740993 would come back as 9007199254740992.
        const quint64 seed = p.value(QStringLiteral("seed")).toULongLong(&ok);
        if (!ok) {
            if (error)
                *error = QStringLiteral("--seed: '%1' is not a whole number").arg(p.value(QStringLiteral("seed")));
            return false;
        }
        o.seed = seed;
    }
    if (p.isSet(QStringLiteral("speed"))) {
        double speed = 1;
        if (!number(p, QStringLiteral("speed"), 0.01, 1000, speed, error))
            return false;
        o.speed = speed;
    }
    // Stored only when given, so that an explicit 0, which means never, can still override a
    // scenario's rate.
    if (p.isSet(QStringLiteral("broken-callbacks"))) {
        double seconds = 0;
        if (!number(p, QStringLiteral("broken-callbacks"), 0, 1e7, seconds, error))
            return false;
        o.brokenCallbacks = seconds;
    }
    for (auto [name, target, max] : {std::tuple{"agents", &o.agents, 100000.0}, std::tuple{"campaigns", &o.campaigns, 100000.0},
                                     std::tuple{"lines", &o.lines, 32767.0}}) {
        // -1 marks a count that was not given; number() leaves it alone and buildScenario() then
        // keeps the scenario's count. A given 0 does override. Fractions are cut off, so 12.7
        // becomes 12.
        double n = -1;
        if (!number(p, QLatin1String(name), 0, max, n, error))
            return false;
        *target = int(n);
    }
    // These write straight into o.server, and an option not given keeps the value it holds there.
    // The chain stops at the first failure, so error describes that one.
    if (!number(p, QStringLiteral("flood"), 0, 10000000, o.server.flood, error)
        || !number(p, QStringLiteral("duration"), 0, 1e7, o.server.floodDuration, error)
        || !number(p, QStringLiteral("garbage"), 0, 1, o.server.garbage, error)
        || !number(p, QStringLiteral("drop-after"), 0, 1e7, o.server.dropAfter, error)
        || !number(p, QStringLiteral("shutdown-after"), 0, 1e7, o.server.shutdownAfter, error)
        || !number(p, QStringLiteral("new-pin-after"), 0, 1e7, o.server.newPinAfter, error))
        return false;
    o.server.newPin = p.value(QStringLiteral("new-pin"));
    if (p.isSet(QStringLiteral("pin"))) {
        o.pin = p.value(QStringLiteral("pin"));
        if (o.pin->isEmpty() || o.pin->contains(QLatin1Char('|'))) {
            if (error)
                *error = QStringLiteral("--pin needs a PIN that is not empty and has no '|'");
            return false;
        }
    }
    // The inequality of the two flags is true when exactly one is given. The second half checks
    // the PIN's text only if there is one, so leaving out both options passes.
    if (p.isSet(QStringLiteral("new-pin-after")) != p.isSet(QStringLiteral("new-pin")) || (p.isSet(QStringLiteral("new-pin")) && (o.server.newPin.isEmpty() || o.server.newPin.contains(QLatin1Char('|'))))) {
        if (error)
            *error = QStringLiteral("--new-pin and --new-pin-after go together, with a PIN that is not empty and has no '|'");
        return false;
    }
    o.server.noReplies = p.isSet(QStringLiteral("no-replies"));
    o.halberd = p.isSet(QStringLiteral("halberd"));
    // Negative codes are allowed. An explicit 0 is stored too, and so replaces a result set by the
    // scenario.
    if (p.isSet(QStringLiteral("refuse-logon"))) {
        double code = 0;
        if (!number(p, QStringLiteral("refuse-logon"), -32768, 32767, code, error))
            return false;
        o.logOnResult = int(code);
    }
    o.quiet = p.isSet(QStringLiteral("quiet"));
    o.control = p.isSet(QStringLiteral("control"));
    o.hashPassword = p.isSet(QStringLiteral("hash-password"));
    return true;
}

// Returns nothing if loading or finalizing fails, with error passed on to both. The overrides go
// in between the two steps, so finalizeScenario() works on the values the user asked for and not
// on the scenario's own.
std::optional<Scenario> buildScenario(const Options& o, QString* error)
{
    auto s = loadScenario(o.scenarioPath, error);
    if (!s)
        return std::nullopt;
    if (o.seed)
        s->seed = *o.seed;
    if (o.speed)
        s->speed = *o.speed;
    if (o.brokenCallbacks)
        s->rates.brokenCallbacks = *o.brokenCallbacks;
    if (o.agents >= 0)
        s->generate.agents = o.agents;
    if (o.campaigns >= 0)
        s->generate.campaigns = o.campaigns;
    if (o.lines >= 0)
        s->generate.lines = o.lines;
    // The switch can only turn the mode on; without it the scenario's setting stands.
    if (o.halberd)
        s->server.halberd = true;
    if (o.logOnResult)
        s->server.logOnResult = *o.logOnResult;
    // front() needs a non-empty list, hence the second test. The other sub-systems keep their
    // PINs.
    if (o.pin && !s->subsystems.isEmpty())
        s->subsystems.front().pin = *o.pin;
    if (!finalizeScenario(*s, error))
        return std::nullopt;
    return s;
}

}  // namespace sim
