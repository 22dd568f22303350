// MorvikSupervisor: the supervisor console. The start-up asks its questions
// through the Qt dialogs, loads the main window over the server session and
// runs until the session ends the program.
#include "settings/Brand.h"
#include "shell/Console.h"
#include "shell/Startup.h"
#include "ui/QtUserInterface.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("QZL"));
    QCoreApplication::setApplicationName(QStringLiteral("DIRudavideda"));
    QApplication::setApplicationDisplayName(QStringLiteral("Morvik Supervisor"));
    QApplication::setWindowIcon(Brand::icon());
    // The console ends when its session says so, not when a dialog closes.
    QApplication::setQuitOnLastWindowClosed(false);

    QtUserInterface ui;
    Startup startup(ui);
    ui.setRestartSession([&startup] { startup.reloadMainWindow(); });

    if (!startup.entry() || startup.hasEnded() || ui.programEnded())
        return 0;
    return app.exec();
}
