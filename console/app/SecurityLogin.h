#pragma once

#include <QString>
#include <QStringList>

class ConsoleState;
class UserInterface;

// The logic of the security log-in dialog frmLogin: command 61 on route 5 to
// AgentServer, the supervisor record, the login name and the security mode.
// The dialog (or a test) shows the captions, starts the login box with
// initialLogin() and calls ok(), cancel() or closeBox(); the messages for the
// user go through the UserInterface.
//
// The password is never written to the trace.
class SecurityLogin
{
public:
    SecurityLogin(ConsoleState& state, UserInterface& ui);

    // Captions (texts 3300 to 3304).
    static QString caption();
    static QString loginLabel();
    static QString passwordLabel();
    static QString okCaption();
    static QString cancelCaption();

    // The login box's first text: the stored login name.
    QString initialLogin() const;

    // What the dialog does after OK.
    enum class Focus { Unchanged, Login, Password };
    struct OkResult
    {
        bool loggedIn = false;
        bool clearPassword = false;
        Focus focus = Focus::Unchanged;
        QString rc;  // field 1 of the reply, when one came
    };
    // OK: checks the boxes, sends command 61 and acts on the reply. The OK
    // button is disabled during the call and enabled again unless the
    // dialog closed.
    OkResult ok(const QString& login, const QString& password);
    // Cancel: security mode 3 (the load then closes the console).
    void cancel();
    // The close box: security mode 2 (view only).
    void closeBox();

    bool isClosed() const { return m_closed; }
    bool okEnabled() const { return m_okEnabled; }

private:
    void fillSupervisor(const QStringList& reply);

    ConsoleState& m_state;
    UserInterface& m_ui;
    bool m_closed = false;
    bool m_okEnabled = true;
};

// The main window's security settings (the security mode and the settings
// HideDropPct and HideHideAgentsMenu): Start, Stop and Pause are visible
// unless the mode is view only, the drop columns 11 and 12 of campaign grid 0
// are hidden with HideDropPct (and the System Activity Log leaves out the
// "Dropped" lines), the Hide Agents menu is visible unless
// HideHideAgentsMenu, and Force Agent Down is enabled unless view only.
void ConfigureForSecurity(ConsoleState& state);
