/*
 * Stands in for the console's windows: questions are answered at once, messages go to the Qt log,
 * and the window calls set flags that can be read back. RunHeadlessConsole drives it, first
 * through start-up and then in the event loop, which endProgram() leaves through
 * QCoreApplication::exit. The answers are fixed, except in the system selection, which depends on
 * the state of the selection passed in.
 */
#include "HeadlessUserInterface.h"

#include "Console.h"
#include "SecurityLogin.h"
#include "SessionTimings.h"
#include "Startup.h"
#include "SystemSelection.h"
#include "base/Settings.h"
#include "base/Texts.h"

#include <QCoreApplication>
#include <QDebug>

bool HeadlessUserInterface::runLanguageDialog()
{
    return Settings::set<Settings::Key::Language>(Texts::LanguageEnglish);
}

bool HeadlessUserInterface::askContinueInEnglish(const QString&)
{
    return true;
}

void HeadlessUserInterface::showSplash(const QString&)
{
    m_splashOpen = true;
}

void HeadlessUserInterface::setSplashStatus(const QString& text)
{
    m_status = text;
}

bool HeadlessUserInterface::runSettingsDialog(SettingsDialogMode, ConsoleSettings&, QString&)
{
    return false;
}

void HeadlessUserInterface::runSystemSelection(SystemSelection& selection)
{
    // Without a person the system last used is the only sensible choice.
    const int i = selection.selectedIndex();
    // An index outside the list, such as -1 or 0 with an empty list, skips ok(), so at() is not
    // called out of range.
    if (i >= 0 && i < selection.systems().size())
        selection.ok(selection.systems().at(i), selection.pin());
    // Reached with the selection still open when ok() was skipped or did not close it; cancel() is
    // the answer to both.
    if (!selection.isClosed())
        selection.cancel();
}

void HeadlessUserInterface::runSecurityLogin(SecurityLogin& login)
{
    login.closeBox();
}

MessageResult HeadlessUserInterface::messageBox(const QString& text, const QString& title, MessageIcon icon,
                                                MessageButtons buttons)
{
    if (icon == MessageIcon::Critical || icon == MessageIcon::Warning)
        qWarning().noquote() << title << ":" << text;
    else
        qInfo().noquote() << title << ":" << text;
    switch (buttons) {
    case MessageButtons::Ok:
    case MessageButtons::OkCancel:
        return MessageResult::Ok;
    case MessageButtons::YesNo:
    case MessageButtons::YesNoDefaultNo:
        return MessageResult::Yes;
    }
    return MessageResult::Ok;
}

void HeadlessUserInterface::showMainWindow(bool)
{
    m_splashOpen = false;
    m_mainShown = true;
}

void HeadlessUserInterface::unloadWindows()
{
    m_splashOpen = false;
    m_mainShown = false;
}

void HeadlessUserInterface::endProgram()
{
    m_ended = true;
    if (m_quitOnEnd)
        QCoreApplication::exit(0);
}

int RunHeadlessConsole(const SessionTimings& timings)
{
    HeadlessUserInterface ui;
    Startup startup(ui, timings);
    if (!startup.entry())
        return 1;
    // exit() has no effect while no event loop runs, so an end during start-up cannot stop the
    // exec() below. m_ended remembers it, which is why programEnded() is asked before the loop is
    // entered.
    ui.setQuitOnEnd(true);
    if (ui.programEnded())
        return 0;
    return QCoreApplication::exec();
}
