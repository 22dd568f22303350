// broadcaster-sim: a stand-in message server with a simulated call centre.
#include "SimOptions.h"
#include "SimServer.h"
#include "SimWorld.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTextStream>

#include <cstdio>

#include <unistd.h>

// Exits with 0 after help, the version or a password hash, with 2 when the options or the scenario
// are unusable, and with 1 when the server cannot start. Otherwise the result is that of the event
// loop.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("broadcaster-sim"));
    QCoreApplication::setApplicationVersion(QStringLiteral(BROADCASTER_SIM_VERSION));

    sim::Options options;
    QString error;
    if (!sim::parseOptions(QCoreApplication::arguments(), options, &error)) {
        std::fprintf(stderr, "broadcaster-sim: %s\n", qPrintable(error));
        return 2;
    }
    if (options.help) {
        std::fprintf(stdout, "%s", qPrintable(options.helpText));
        return 0;
    }
    if (options.version) {
        std::fprintf(stdout, "%s %s\n", qPrintable(QCoreApplication::applicationName()),
                     qPrintable(QCoreApplication::applicationVersion()));
        return 0;
    }
    // Takes the first line of stdin alone, without its line end. A blank line and a closed input
    // both give an empty string, and both end with 2.
    if (options.hashPassword) {
        QTextStream in(stdin);
        const QString password = in.readLine();
        if (password.isEmpty()) {
            std::fprintf(stderr, "broadcaster-sim: no password on stdin\n");
            return 2;
        }
        std::fprintf(stdout, "%s\n", qPrintable(sim::hashPassword(password)));
        return 0;
    }

    const auto scenario = sim::buildScenario(options, &error);
    if (!scenario) {
        std::fprintf(stderr, "broadcaster-sim: %s\n", qPrintable(error));
        return 2;
    }
    // The built scenario has the last word on speed and seed, so both are copied over before the
    // server receives its options.
    options.server.speed = scenario->speed;
    options.server.faultSeed = scenario->seed;
    if (options.quiet)
        options.server.logger = [](const QString&) {};

    sim::World world(*scenario);
    sim::Server server(world, options.server);
    if (!server.start(&error)) {
        std::fprintf(stderr, "broadcaster-sim: %s\n", qPrintable(error));
        return 1;
    }
    // Must be the first line on stdout and must be flushed: ControlledSim::start() reads one line
    // from the pipe and matches it as a whole. That is why the scenario's summary goes to stderr.
    std::fprintf(stdout, "listening on %u\n", unsigned(server.port()));
    std::fflush(stdout);
    if (!options.quiet)
        std::fprintf(stderr, "scenario '%s': %lld campaigns, %lld agents, %lld lines, seed %llu, speed %g\n",
                     qPrintable(scenario->name), qint64(scenario->campaigns.size()), qint64(scenario->agents.size()),
                     qint64(scenario->lines.size()), static_cast<unsigned long long>(scenario->seed), scenario->speed);
    // --control: commands line by line on stdin, each answered on stdout.
    // At the end of the input the server goes on as it is.
    QByteArray pending;
    QSocketNotifier controlInput(STDIN_FILENO, QSocketNotifier::Read);
    controlInput.setEnabled(options.control);
    QObject::connect(&controlInput, &QSocketNotifier::activated, &server, [&] {
        char buffer[4096];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            // A descriptor at its end stays readable, so the notifier would fire without pause if
            // it were left on.
            controlInput.setEnabled(false);
            return;
        }
        pending.append(buffer, n);
        // A read may stop inside a line or bring several. With "pau" and then "se\ndrop\n", the
        // first read runs nothing and the second runs "pause" and "drop". Text after the last line
        // end waits in pending.
        for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
            const QString line = QString::fromUtf8(pending.left(end)).trimmed();
            pending.remove(0, end + 1);
            if (line.isEmpty())
                continue;
            std::fprintf(stdout, "%s\n", qPrintable(server.control(line)));
            std::fflush(stdout);
        }
    });
    return app.exec();
}
