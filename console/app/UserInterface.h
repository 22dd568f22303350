#pragma once

#include "base/SettingsTable.h"

#include <QSize>
#include <QString>

#include <optional>

class Console;
struct ConsoleSettings;
class SecurityLogin;
class SystemSelection;

// Icons and buttons of a message box.
enum class MessageIcon { None, Critical, Question, Warning, Information };
// YesNoDefaultNo: Yes and No with No the default button (Enter answers No),
// for questions whose Yes cannot be taken back.
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoDefaultNo };
enum class MessageResult { Ok, Cancel, Yes, No };

// How the settings dialog is opened by the start-up and the session.
enum class SettingsDialogMode {
    NewInstallation,  // a first start: no connection mode stored yet
    AfterError,       // the connection or the SubSystem PIN failed
};

// Where the main window stands when it closes, in twips: what the close
// writes back to the settings store. The window reports it; a console
// without windows reports the layout it was started with.
struct WindowLayout
{
    int top = 0, left = 0;
    int width = Settings::defaultValue<Settings::Key::Width>();
    int height = Settings::defaultValue<Settings::Key::Height>();
    bool maximized = Settings::defaultValue<Settings::Key::IsMaximized>();
    int proj1VertLeft = Settings::defaultValue<Settings::Key::Proj1VertLeft>();
    int proj1HorzTop = Settings::defaultValue<Settings::Key::Proj1HorzTop>();
    int proj2HorzTop = Settings::defaultValue<Settings::Key::Proj2HorzTop>();
    int agentHTop = Settings::defaultValue<Settings::Key::AgentHTop>();
};

// Everything the start-up and the server session must ask a person, or show
// and take away again. The widget layer implements it with dialogs; a
// console without windows and the tests implement it with fixed or scripted
// answers. Calls that open a dialog return when the dialog has closed;
// while it is open the thread's events keep flowing.
//
// One-way notices that the console state already raises as signals (the
// message window frmMessage, the normal pointer after a wait, the view
// requests) are not repeated here.
class UserInterface
{
public:
    virtual ~UserInterface() = default;

    // --- Start-up ------------------------------------------------------------------------
    // The language dialog of a first start. It stores the chosen language
    // (Settings::set<Settings::Key::Language>) and returns true; false when it was closed
    // without a choice, which ends the program.
    virtual bool runLanguageDialog() = 0;
    // The French prompt (OK and Cancel): true to go on in English.
    virtual bool askContinueInEnglish(const QString& prompt) = 0;
    // The screen the main window is placed on, in twips.
    virtual QSize screenSizeTwips() const = 0;

    // --- Splash window ----------------------------------------------------------------------
    // Shown without waiting; versionText is "Version 5.7.0 Build 5023".
    virtual void showSplash(const QString& versionText) = 0;
    // The splash's status label lblWarning.
    virtual void setSplashStatus(const QString& text) = 0;
    // The splash's product-name label (Halberd mode).
    virtual void setSplashProductName(const QString& text) = 0;
    virtual void closeSplash() = 0;

    // --- Dialogs ---------------------------------------------------------------------------------
    // The settings dialog, modal. It edits the console settings and the
    // current system in place and writes the store when the user saves.
    // Returns whether the user saved.
    virtual bool runSettingsDialog(SettingsDialogMode mode, ConsoleSettings& settings,
                                   QString& currentSystem) = 0;
    // The system selection frmPickSystem, modal: the dialog shows
    // selection.systems() and selection.pin(), and calls selection.ok() or
    // selection.cancel() until selection.isClosed().
    virtual void runSystemSelection(SystemSelection& selection) = 0;
    // The security log-in frmLogin, modal: the dialog starts with
    // login.initialLogin() and calls login.ok(), login.cancel() or
    // login.closeBox() until login.isClosed().
    virtual void runSecurityLogin(SecurityLogin& login) = 0;
    // A message box; returns the button pressed.
    virtual MessageResult messageBox(const QString& text, const QString& title, MessageIcon icon,
                                     MessageButtons buttons = MessageButtons::Ok) = 0;
    // The question before a command that cannot be undone: Yes and No, No
    // (the safe answer) the default button. True when Yes was pressed.
    virtual bool askConfirmation(const QString& text, const QString& title)
    {
        return messageBox(text, title, MessageIcon::Warning, MessageButtons::YesNo) == MessageResult::Yes;
    }

    // --- Main window ---------------------------------------------------------------------------
    // The main window is being loaded around this console (before its
    // session starts); a window binds its views here.
    virtual void mainWindowLoading(Console& console) = 0;
    // The session is live: close the splash's place and show the window.
    virtual void showMainWindow(bool maximized) = 0;
    // The window's layout at close.
    virtual std::optional<WindowLayout> currentLayout() const = 0;

    // --- Host ------------------------------------------------------------------------------------------
    virtual void beep() = 0;
    // The hourglass while busy, the normal pointer otherwise.
    virtual void setBusyPointer(bool busy) = 0;
    // Shut down: unload every open window (failures are ignored).
    virtual void unloadWindows() = 0;
    // Shut down: end the program.
    virtual void endProgram() = 0;
};
