// MorvikSupervisor: the supervisor console. The start-up asks its questions
// through the Qt dialogs, loads the main window over the server session and
// runs until the session ends the program.
//
// Options (app/CommandLine.h): --help, --version, and --server host:port,
// which gives a console that has never saved its settings the Broadcaster
// address to offer in the first start's settings dialog (the language and
// settings dialogs are still shown). A console with stored settings ignores
// it. A bad command line ends with status 2.
#include "app/CommandLine.h"
#include "app/Console.h"
#include "app/Startup.h"
#include "app/StartupWindows.h"
#include "base/Clock.h"
#include "base/ProcessGuard.h"
#include "base/Settings.h"
#include "base/Version.h"
#include "tools/ScreenshotTour.h"
#include "ui/frmControl.h"
#include "ui/QtUserInterface.h"
#include "ui/widgets/AppTheme.h"
#include "ui/widgets/Brand.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    // The command line first: --help, --version and a usage error need no
    // display, so they are answered before any window system is opened.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const CommandLine commandLine = CommandLine::parse(arguments);
    if (commandLine.outcome == CommandLine::Outcome::Exit) {
        std::fputs(qPrintable(commandLine.out), stdout);
        std::fputs(qPrintable(commandLine.err), stderr);
        return commandLine.exitCode;
    }

    Clock::pinLocalZone();
    QApplication app(argc, argv);
    // The organisation and application names place the settings and data
    // folders ($XDG_CONFIG_HOME/QZL/DIRudavideda.ini); they stay as they are.
    QCoreApplication::setOrganizationName(QStringLiteral("QZL"));
    QCoreApplication::setApplicationName(QStringLiteral("DIRudavideda"));
    QCoreApplication::setApplicationVersion(ConsoleVersion::version());
    QApplication::setApplicationDisplayName(QStringLiteral("Morvik Supervisor"));
    // Ties the windows to the desktop entry on Wayland and in desktop shells.
    QGuiApplication::setDesktopFileName(QStringLiteral("com.qzl.MorvikSupervisor"));
    QApplication::setWindowIcon(Brand::icon());
    // The console holds the PIN and the supervisors' passwords in memory: no
    // core dump of it unless a debugging setting asks for one.
    if (!Settings::get<Settings::Key::AllowCoreDumps>())
        ProcessGuard::forbidCoreDumps();
    // The theme chosen in View > Theme, before the first window shows.
    AppTheme::apply(Themes::fromSetting(Settings::get<Settings::Key::Theme>()));
    // The console ends when its session says so, not when a dialog closes.
    QApplication::setQuitOnLastWindowClosed(false);

    if (commandLine.server)
        seedServerAddress(*commandLine.server);

    QtUserInterface ui;
    // Pictures of the views when the environment asks for them (scripts/screenshots).
    QObject::connect(&ui, &QtUserInterface::mainWindowCreated, &ui, &ScreenshotTour::startIfAsked);
    Startup startup(ui);
    ui.setRestartSession([&startup] { startup.reloadMainWindow(); });

    if (!startup.entry() || startup.hasEnded() || ui.programEnded())
        return 0;
    return app.exec();
}
