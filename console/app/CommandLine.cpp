/*
 * Turns the argument list into a CommandLine value that tells the caller to run or to exit with a
 * status and text. Qt's own options are dropped from the list first, then a QCommandLineParser
 * reads what is left. Help is answered before the version, the version before stray arguments, and
 * the server address is checked last. Nothing here prints or ends the program: texts and exit
 * status go back in the result.
 */
#include "CommandLine.h"

#include "base/ServerAddress.h"
#include "base/Version.h"

#include <QCommandLineParser>
#include <QRegularExpression>
#include <QSet>

namespace {

// The options QGuiApplication and QApplication take themselves, with one
// dash or two: those in the first list take the next argument as their value.
const QSet<QString>& qtOptionsWithValue()
{
    static const QSet<QString> names{
        QStringLiteral("platform"),   QStringLiteral("platformpluginpath"), QStringLiteral("platformtheme"),
        QStringLiteral("plugin"),     QStringLiteral("qwindowgeometry"),    QStringLiteral("geometry"),
        QStringLiteral("qwindowicon"), QStringLiteral("icon"),              QStringLiteral("qwindowtitle"),
        QStringLiteral("title"),      QStringLiteral("display"),            QStringLiteral("style"),
        QStringLiteral("stylesheet"), QStringLiteral("session"),            QStringLiteral("name"),
        QStringLiteral("qmljsdebugger"), QStringLiteral("dialogs"),         QStringLiteral("qwindowsizepolicy")};
    return names;
}

// Options that stand alone. A name listed here must not take a value, or the argument after it
// would stay behind and be reported as unexpected.
const QSet<QString>& qtFlags()
{
    static const QSet<QString> names{QStringLiteral("reverse"), QStringLiteral("widgetcount"),
                                     QStringLiteral("nograb"), QStringLiteral("dograb"),
                                     QStringLiteral("sync"), QStringLiteral("visual")};
    return names;
}

// The bare name of "-x", "--x" or "-x=value", or an empty text when the
// argument is no option.
QString optionName(const QString& arg)
{
    // A lone "-" or "--" carries no name, so both count as plain arguments and stay in the list
    // for the parser.
    if (!arg.startsWith(u'-') || arg == QLatin1String("-") || arg == QLatin1String("--"))
        return {};
    // For example "--style=fusion" loses two dashes and is then cut at the equals sign, giving
    // "style"; "-style" gives the same name.
    QString name = arg.mid(arg.startsWith(QLatin1String("--")) ? 2 : 1);
    if (const int eq = name.indexOf(u'='); eq >= 0)
        name.truncate(eq);
    return name;
}

QStringList withoutQtOptions(const QStringList& args)
{
    QStringList kept;
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        // The program's own entry at index 0 gets an empty name, which is in neither set, so it is
        // kept even if it starts with a dash. Plain arguments pass through the same way.
        const QString name = i == 0 ? QString() : optionName(arg);
        if (qtFlags().contains(name))
            continue;
        if (qtOptionsWithValue().contains(name)) {
            // With "-platform offscreen" both arguments are skipped, with "-platform=offscreen"
            // only the one. When the option comes last, the extra step merely ends the loop.
            if (!arg.contains(u'='))
                ++i;  // its value
            continue;
        }
        kept.append(arg);
    }
    return kept;
}

QString programName() { return QString::fromLatin1(CommandLine::ProgramName); }

}  // namespace

QString CommandLine::versionLine()
{
    return programName() + u' ' + ConsoleVersion::version() + QStringLiteral(" (build ") +
           QString::number(ConsoleVersion::Build) + u')';
}

CommandLine CommandLine::parse(const QStringList& args)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Morvik Supervisor: the supervisor console of a call-centre "
                                                    "dialing system."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Shows this help and exits."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Shows the version and exits."));
    const QCommandLineOption server(
        QStringLiteral("server"),
        QStringLiteral("Broadcaster address offered on a first start (host or host:port)."),
        QStringLiteral("host:port"));
    parser.addOption(help);
    parser.addOption(version);
    parser.addOption(server);

    CommandLine result;
    // Fills the shared result and returns a copy of it, so a caller can return the call directly.
    // The message goes to err; out stays empty.
    auto usageError = [&result](const QString& message) {
        result.outcome = Outcome::Exit;
        result.exitCode = UsageError;
        result.err = programName() + QStringLiteral(": ") + message + QStringLiteral("\nTry '") + programName() +
                     QStringLiteral(" --help' for more information.\n");
        return result;
    };

    QStringList kept = withoutQtOptions(args);
    // QCommandLineParser takes the first entry as the program name, so an empty list gets one.
    if (kept.isEmpty())
        kept.append(programName());
    // parse() only reports an error, where process() would print and exit by itself. This check
    // precedes the one for help, so "--help --bogus" is a usage error.
    if (!parser.parse(kept))
        return usageError(parser.errorText());
    if (parser.isSet(help)) {
        result.outcome = Outcome::Exit;
        // The usage line names the program, whatever its file is called
        // (Qt takes the started file's name, or a placeholder before the
        // application object exists).
        result.out = parser.helpText().replace(QRegularExpression(QStringLiteral("^Usage: \\S+")),
                                               QStringLiteral("Usage: ") + programName());
        return result;
    }
    if (parser.isSet(version)) {
        result.outcome = Outcome::Exit;
        result.out = versionLine() + u'\n';
        return result;
    }
    if (!parser.positionalArguments().isEmpty())
        return usageError(QStringLiteral("unexpected argument \"%1\".").arg(parser.positionalArguments().constFirst()));
    if (parser.isSet(server)) {
        // Blanks around the address are cut before the check and in the stored value, while the
        // error message quotes the text as typed. Without --server the optional stays empty.
        const QString address = parser.value(server).trimmed();
        if (!ServerAddress::parse(address).isValid())
            return usageError(
                QStringLiteral("\"%1\" is not a server address (host or host:port).").arg(parser.value(server)));
        result.server = address;
    }
    return result;
}
