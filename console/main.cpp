// MorvikSupervisor: the supervisor console. The start-up asks its questions
// through the Qt dialogs, loads the main window over the server session and
// runs until the session ends the program.
//
// Option: --server host:port gives a console that has never saved its
// settings the Broadcaster address to offer in the first start's settings
// dialog (the language and settings dialogs are still shown). A console
// with stored settings ignores it.
#include "app/Console.h"
#include "app/Startup.h"
#include "app/StartupWindows.h"
#include "base/Clock.h"
#include "base/Settings.h"
#include "tools/ScreenshotTour.h"
#include "ui/frmControl.h"
#include "ui/QtUserInterface.h"
#include "ui/widgets/AppTheme.h"
#include "ui/widgets/Brand.h"

#include <QApplication>
#include <QCommandLineParser>

#include <cstdio>

int main(int argc, char** argv)
{
    Clock::pinLocalZone();
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("QZL"));
    QCoreApplication::setApplicationName(QStringLiteral("DIRudavideda"));
    QApplication::setApplicationDisplayName(QStringLiteral("Morvik Supervisor"));
    QApplication::setWindowIcon(Brand::icon());
    // The theme chosen in View > Theme, before the first window shows.
    AppTheme::apply(Themes::fromSetting(Settings::get<Settings::Key::Theme>()));
    // The console ends when its session says so, not when a dialog closes.
    QApplication::setQuitOnLastWindowClosed(false);

    QCommandLineParser options;
    options.setApplicationDescription(QStringLiteral("Morvik Supervisor console"));
    options.addHelpOption();
    const QCommandLineOption server(
        QStringLiteral("server"),
        QStringLiteral("Broadcaster address offered on a first start (host or host:port)."),
        QStringLiteral("host:port"));
    options.addOption(server);
    options.process(app);
    if (options.isSet(server) && !seedServerAddress(options.value(server))) {
        std::fprintf(stderr, "MorvikSupervisor: \"%s\" is not a server address (host or host:port).\n",
                     qPrintable(options.value(server)));
        return 2;
    }

    QtUserInterface ui;
    // Pictures of the views when the environment asks for them (scripts/screenshots).
    QObject::connect(&ui, &QtUserInterface::mainWindowCreated, &ui, &ScreenshotTour::startIfAsked);
    Startup startup(ui);
    ui.setRestartSession([&startup] { startup.reloadMainWindow(); });

    if (!startup.entry() || startup.hasEnded() || ui.programEnded())
        return 0;
    return app.exec();
}
