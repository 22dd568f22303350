/*
 * Answers the start-up's questions with modal dialogs and keeps the windows of the running
 * session. mainWindowLoading() builds a main window around a console and wires the two together,
 * showMainWindow() then places and shows it, and unloadWindows() or restartSession() takes it down
 * again. The windows are held in QPointers, which turn null when Qt destroys a window, so they are
 * tested before use. m_busy records whether a wait cursor is pushed, and the message boxes push an
 * arrow over it while they are open.
 */
#include "QtUserInterface.h"

#include "frmAboutMorvik.h"
#include "frmControl.h"
#include "frmLanguageSettings.h"
#include "frmLogin.h"
#include "frmMessage.h"
#include "frmPickSystem.h"
#include "frmSettings.h"
#include "frmSplashMorvik.h"
#include "WavePlayer.h"
#include "app/Console.h"
#include "app/SecurityLogin.h"
#include "commands/ActionScope.h"
#include "base/Texts.h"
#include "state/ConsoleState.h"
#include "ui/widgets/Brand.h"
#include "ui/widgets/Twips.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace {

QMessageBox::Icon toQt(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Critical: return QMessageBox::Critical;
    case MessageIcon::Question: return QMessageBox::Question;
    case MessageIcon::Warning: return QMessageBox::Warning;
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

// The state passes its icons as plain numbers; one that is not listed here gives a box without an
// icon.
MessageIcon fromStateIcon(int icon)
{
    switch (icon) {
    case ConsoleState::MessageBoxCritical: return MessageIcon::Critical;
    case ConsoleState::MessageBoxWarning: return MessageIcon::Warning;
    default: return MessageIcon::None;
    }
}

// The security settings in the main window: what frmControl applies itself,
// and the Force Agent Down menu, which the security allows unless the console
// is view only (and which is available once the window has its command).
void applySecurity(frmControl* main, ConsoleState& state)
{
    // The state's part comes before the window test, so it is applied even when there is no main
    // window.
    ConfigureForSecurity(state);
    if (!main)
        return;
    main->ConfigureForSecurity();
    main->enableCommand(main->menus().forceAgentDown, state.windowOptions().forceAgentDownEnabled);
}

// Logical dots per inch, rounded to a whole number; without a screen 96 is assumed.
int screenDpi(const QScreen* screen)
{
    return screen ? int(std::lround(screen->logicalDotsPerInchY())) : 96;
}

}  // namespace

QtUserInterface::QtUserInterface(QObject* parent) : QObject(parent) {}

// The override cursor belongs to the application, not to this object, so one still pushed must be
// taken back here. The QPointers are null for windows that are already gone, and deleting null
// does nothing.
QtUserInterface::~QtUserInterface()
{
    if (m_busy)
        QApplication::restoreOverrideCursor();
    delete m_splash.data();
    delete m_main.data();
}

// Null until mainWindowLoading() has run, and again once the windows are unloaded or the console
// is destroyed.
Console* QtUserInterface::console() const
{
    return m_console.data();
}

frmControl* QtUserInterface::mainWindow() const
{
    return m_main.data();
}

frmSplashMorvik* QtUserInterface::splash() const
{
    return m_splash.data();
}

frmMessage* QtUserInterface::messageWindow() const
{
    return m_message.data();
}

frmSettings* QtUserInterface::settingsDialog() const
{
    return m_settings.data();
}

// The active modal window comes first: a box opened from a dialog must lie above that dialog, not
// behind it. A hidden main window is not used as a parent, so during start-up the result can be
// null and the dialog stands alone.
QWidget* QtUserInterface::dialogParent() const
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (m_main && m_main->isVisible())
        return m_main.data();
    return nullptr;
}

// ---------------------------------------------------------------- start-up

bool QtUserInterface::runLanguageDialog()
{
    return frmLanguageSettings::run(*this, dialogParent());
}

// Only OK continues; Cancel, Escape and closing the box all give false.
bool QtUserInterface::askContinueInEnglish(const QString& prompt)
{
    return messageBox(prompt, text(6150), MessageIcon::Information, MessageButtons::OkCancel) == MessageResult::Ok;
}

QSize QtUserInterface::screenSizeTwips() const
{
    // Without a screen the answer is that of 1920 x 1080 pixels at 96 dpi, where a pixel is 15
    // twips: 1920 * 15 = 28800 and 1080 * 15 = 16200.
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {28800, 16200};
    const int dpi = screenDpi(screen);
    const QSize px = screen->geometry().size();
    return {Twips::fromPixels(px.width(), dpi), Twips::fromPixels(px.height(), dpi)};
}

// ---------------------------------------------------------------- splash

void QtUserInterface::showSplash(const QString&)
{
    // The splash is made at the first call and used again while it exists. Start-up goes on
    // without returning to the event loop, so events are processed here to get the window painted;
    // user input is left out so that no click or key is handled in the middle of loading.
    if (!m_splash)
        m_splash = new frmSplashMorvik;
    m_splash->show();
    m_splash->raise();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void QtUserInterface::setSplashStatus(const QString& text)
{
    if (m_splash)
        m_splash->setStatus(text);
}

void QtUserInterface::setSplashProductName(const QString& text)
{
    if (m_splash)
        m_splash->setProductName(text);
}

void QtUserInterface::closeSplash()
{
    if (m_splash)
        m_splash->close();
}

// ---------------------------------------------------------------- dialogs

bool QtUserInterface::runSettingsDialog(SettingsDialogMode mode, ConsoleSettings& settings,
                                        QString& currentSystem)
{
    const bool afterError = mode == SettingsDialogMode::AfterError;
    // The state is handed over only after an error and when a console is loaded. A new
    // installation has no session to update, so it gets no state and no hooks.
    ConsoleState* state = afterError && m_console ? &m_console->state() : nullptr;
    frmSettings dialog(*this, afterError ? SettingsForm::Mode::AfterError : SettingsForm::Mode::NewInstallation,
                       settings, currentSystem, state, dialogParent());
    dialog.setWindowIcon(Brand::icon());
    if (afterError && state) {
        SettingsForm::Hooks& hooks = dialog.form().hooks();
        // The hooks keep a QPointer because exec() runs an event loop in which the main window may
        // be destroyed.
        QPointer<frmControl> main = m_main;
        hooks.RebuildNavigation = [main] {
            if (main)
                main->ConfigureListBar();
        };
        hooks.ConfigureForSecurity = [state, main] { applySecurity(main.data(), *state); };
        hooks.Saved = [state](const QList<Actions::Change>& changes) { recordSettingsSaved(*state, changes); };
    }
    dialog.setModal(true);
    dialog.exec();
    // The answer depends on the mode: after an error it says whether to try again, for a new
    // installation whether the settings were saved.
    return afterError ? dialog.form().tryAgain() : dialog.saved();
}

void QtUserInterface::runSystemSelection(SystemSelection& selection)
{
    frmPickSystem::run(selection, dialogParent());
}

void QtUserInterface::runSecurityLogin(SecurityLogin& login)
{
    frmLogin::run(login, dialogParent());
}

MessageResult QtUserInterface::messageBox(const QString& text, const QString& title, MessageIcon icon,
                                          MessageButtons buttons)
{
    // The leading :: is needed because the parameter text hides the string table function of the
    // same name.
    QMessageBox box(toQt(icon), title.isEmpty() ? ::text(6150) : title, text, QMessageBox::NoButton,
                    dialogParent());
    switch (buttons) {
    case MessageButtons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case MessageButtons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case MessageButtons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case MessageButtons::YesNoDefaultNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::No);
        break;
    }
    // A message must be readable while the console is busy.
    const bool busy = m_busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    // exec() runs an event loop, in which setBusyPointer() may change m_busy. The copy taken above
    // decides both the push and the restore of the arrow cursor, so the two stay paired.
    const int pressed = box.exec();
    if (busy)
        QApplication::restoreOverrideCursor();
    // The default covers Ok, which is also what an Ok-only box gives on Escape or close.
    switch (pressed) {
    case QMessageBox::Cancel: return MessageResult::Cancel;
    case QMessageBox::Yes: return MessageResult::Yes;
    case QMessageBox::No: return MessageResult::No;
    default: return MessageResult::Ok;
    }
}

// The caller owns the box although it may have a parent as well; destroying it first takes it off
// the parent's list of children. It is only built here, not run, so it can be examined without
// blocking.
std::unique_ptr<QMessageBox> QtUserInterface::confirmationBox(const QString& text, const QString& title,
                                                             QWidget* parent)
{
    auto box = std::make_unique<QMessageBox>(QMessageBox::Warning, title, text, QMessageBox::Yes | QMessageBox::No,
                                             parent);
    box->setObjectName(QStringLiteral("confirmAction"));
    box->setDefaultButton(QMessageBox::No);
    box->setEscapeButton(QMessageBox::No);
    // Button texts may carry a mnemonic mark: "&Yes" becomes the accessible name "Yes".
    box->button(QMessageBox::Yes)->setAccessibleName(box->button(QMessageBox::Yes)->text().remove(QLatin1Char('&')));
    box->button(QMessageBox::No)->setAccessibleName(box->button(QMessageBox::No)->text().remove(QLatin1Char('&')));
    return box;
}

bool QtUserInterface::askConfirmation(const QString& text, const QString& title)
{
    const std::unique_ptr<QMessageBox> box = confirmationBox(text, title, dialogParent());
    const bool busy = m_busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    const int pressed = box->exec();
    if (busy)
        QApplication::restoreOverrideCursor();
    // Escape and closing the box count as No, so only a deliberate Yes confirms.
    return pressed == QMessageBox::Yes;
}

// ---------------------------------------------------------------- main window

void QtUserInterface::mainWindowLoading(Console& console)
{
    // Runs once for each console, before showMainWindow(). The window is built hidden, its
    // commands are attached, and only then do the menus and signals get connected.
    m_console = &console;
    ConsoleState& state = console.state();
    // The call texts' sounds and the second warning level's.
    if (!m_wavePlayer)
        m_wavePlayer = new WavePlayer(this);
    // The player is shared by all sessions, while each new state has to be given it.
    state.soundPlayer = m_wavePlayer;
    auto* main = new frmControl(state);
    m_main = main;
    connect(&console, &Console::fitCampaignColumnsRequested, main, &frmControl::FitLoadedGrids);
    main->attachCommands(console.commandHost());
    // Closing must not destroy the window: it may still be asked for its layout, and
    // unloadWindows() or restartSession() deletes it later.
    main->setAttribute(Qt::WA_DeleteOnClose, false);
    main->setWindowIcon(Brand::icon());
    m_message = new frmMessage(main);
    // Directly connected listeners run here, with the commands attached and the message window
    // made, but before the title is set and the connections below exist.
    emit mainWindowCreated(main);

    connect(&state, &ConsoleState::noticeRequested, m_message.data(), &frmMessage::showNotice);
    connect(&state, &ConsoleState::noticeClosed, m_message.data(), &QWidget::hide);
    // The state can end the busy pointer itself, for example before it asks for a message.
    connect(&state, &ConsoleState::mousePointerRestored, this, [this] { setBusyPointer(false); });
    connect(&state, &ConsoleState::messageBoxRequested, this,
            [this](const QString& text, const QString& title, int icon) {
                // Only an OK button is offered, so the result carries nothing and is dropped.
                messageBox(text, title, fromStateIcon(icon));
            });
    connect(&state, &ConsoleState::captionChanged, main, &QWidget::setWindowTitle);
    // The session's security log-in may make the console view only.
    connect(&state, &ConsoleState::windowOptionsChanged, main, [main, &state] {
        // The lambda holds the state by reference; that holds because the state is also the
        // sender, and its connections end when it is destroyed.
        main->enableCommand(main->menus().forceAgentDown, state.windowOptions().forceAgentDownEnabled);
    });
    main->setWindowTitle(state.caption());

    const frmControl::Menus& menus = main->menus();
    if (menus.settings) {
        menus.settings->setEnabled(true);
        connect(menus.settings, &QAction::triggered, this, [this] { showSettings(); });
    }
    if (menus.about) {
        menus.about->setEnabled(true);
        connect(menus.about, &QAction::triggered, this, [this] { showAbout(); });
    }
    // The window's close is the session's close, which ends the program.
    QPointer<Console> target = &console;
    // Refresh Connection: a new control and a full log-on (a second click
    // while one runs does nothing).
    if (menus.refreshConnection) {
        menus.refreshConnection->setEnabled(true);
        connect(menus.refreshConnection, &QAction::triggered, this, [target] {
            if (target)
                target->session().RefreshConnection();
        });
    }
    // The window is deleted only later, so it can outlive its console for a moment; the QPointer
    // makes a close in that time do nothing.
    connect(main, &frmControl::closing, this, [target] {
        if (target)
            target->close();
    });
}

void QtUserInterface::showMainWindow(bool maximized)
{
    closeSplash();
    if (!m_main)
        return;
    // The layout is applied before the window is shown, so that it appears in its place instead of
    // jumping there.
    if (m_console)
        m_main->applyWindowLayout(m_console->session().startLayout());
    if (maximized)
        m_main->showMaximized();
    else
        m_main->show();
    m_main->raise();
    m_main->activateWindow();
}

// No layout at all is different from an empty one: without a main window there is nothing to read.
std::optional<WindowLayout> QtUserInterface::currentLayout() const
{
    if (!m_main)
        return std::nullopt;
    return m_main->windowLayout();
}

frmSettings* QtUserInterface::showSettings()
{
    // The dialog works on the session's state and belongs to the main window, so it needs both.
    if (!m_main || !m_console)
        return nullptr;
    // A dialog that has closed is on its way out (deleted on close).
    if (m_settings && m_settings->isVisible()) {
        m_settings->raise();
        m_settings->activateWindow();
        return m_settings.data();
    }
    ConsoleState& state = m_console->state();
    auto* dialog = new frmSettings(*this, SettingsForm::Mode::Normal, state.settings, state.currentSystem, &state,
                                   m_main.data());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowIcon(Brand::icon());
    SettingsForm::Hooks& hooks = dialog->form().hooks();
    QPointer<frmControl> main = m_main;
    hooks.RebuildNavigation = [main] {
        if (main)
            main->ConfigureListBar();
    };
    // These hooks refer to the state directly, so the console has to outlive the dialog.
    hooks.ConfigureForSecurity = [&state, main] { applySecurity(main.data(), state); };
    hooks.Saved = [&state](const QList<Actions::Change>& changes) { recordSettingsSaved(state, changes); };
    // The restart unloads the main window, which owns this dialog: it runs
    // once the dialog has closed and control is back in the event loop.
    hooks.RestartSession = [this] { QTimer::singleShot(0, this, &QtUserInterface::restartSession); };
    // Remembered so that the next call raises this dialog instead of opening a second one.
    m_settings = dialog;
    dialog->show();
    return dialog;
}

// Unlike the settings dialog this needs no session: without a main window the parent is null and
// it opens on its own.
frmAboutMorvik* QtUserInterface::showAbout()
{
    if (m_about && m_about->isVisible()) {
        m_about->raise();
        m_about->activateWindow();
        return m_about.data();
    }
    auto* about = new frmAboutMorvik(m_main.data());
    about->setAttribute(Qt::WA_DeleteOnClose);
    m_about = about;
    about->show();
    return about;
}

void QtUserInterface::restartSession()
{
    // The call arrives through a zero timer, so the program may have ended since it was requested.
    if (!m_restart || m_ended)
        return;
    // The main window goes with its session; the new load builds another
    // one around the new console.
    if (m_message)
        m_message->hide();
    if (m_main) {
        // Done while the window still exists, since the agent details windows are reached through
        // it.
        m_main->closeAgentDetails();
        m_main->hide();
        m_main->deleteLater();
        m_main = nullptr;
    }
    m_console = nullptr;
    // Must come last: loading the new session sets m_console and m_main again through
    // mainWindowLoading(), and clearing them afterwards would lose the new ones.
    m_restart();
}

// ---------------------------------------------------------------- host

void QtUserInterface::beep()
{
    QApplication::beep();
}

void QtUserInterface::setBusyPointer(bool busy)
{
    // Override cursors stack, so a repeated call must not push another: true, true, false pushes
    // one and pops one.
    if (busy == m_busy)
        return;
    m_busy = busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void QtUserInterface::unloadWindows()
{
    // The busy pointer goes first, so that no wait cursor stays behind when the session's windows
    // are gone.
    setBusyPointer(false);
    closeSplash();
    if (m_message)
        m_message->hide();
    if (m_main) {
        // The agent details windows keep their place for the next one.
        m_main->closeAgentDetails();
        // The window may be the one whose close started this: it goes once
        // control is back in the event loop.
        m_main->hide();
        m_main->deleteLater();
        // Cleared at once, although the window lives until the event loop runs, so that
        // mainWindow() and dialogParent() no longer hand it out.
        m_main = nullptr;
    }
    m_console = nullptr;
}

void QtUserInterface::endProgram()
{
    // Set before the exit and even when the event loop is to go on: it keeps a restart that is
    // still queued from loading a new session.
    m_ended = true;
    if (m_quitOnEnd)
        QCoreApplication::exit(0);
}
