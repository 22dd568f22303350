/*
 * Logs a supervisor in with the server and turns the answer into the console's security mode. ok()
 * checks the typed values, sends them, and on return code 0 lets fillSupervisor() copy the reply
 * into the shared supervisor record, from which the login name, window caption and mode are then
 * derived. cancel() and closeBox() close the dialog without asking the server and set a mode of
 * their own. ConfigureForSecurity() reads the mode from the same ConsoleState, so it has to run
 * after the mode is settled.
 */
#include "SecurityLogin.h"

#include "UserInterface.h"
#include "base/ErrorInfo.h"
#include "base/Settings.h"
#include "base/Texts.h"
#include "base/Trace.h"
#include "protocol/MessageCodes.h"
#include "state/ConsoleState.h"

#include <QCoreApplication>

namespace {

// The warning of a failure inside OK.
QString failureText(const ErrorInfo& e, const QString& action)
{
    return QStringLiteral("[frmLogin][cmdOK]\n") + e.numberAndDescription() + QStringLiteral("\nAction: ") + action;
}

}  // namespace

SecurityLogin::SecurityLogin(ConsoleState& state, UserInterface& ui) : m_state(state), m_ui(ui) {}

QString SecurityLogin::caption() { return text(3300); }
QString SecurityLogin::loginLabel() { return text(3301); }
QString SecurityLogin::passwordLabel() { return text(3302); }
QString SecurityLogin::okCaption() { return text(3303); }
QString SecurityLogin::cancelCaption() { return text(3304); }

QString SecurityLogin::initialLogin() const
{
    return m_state.settings.loginName;
}

SecurityLogin::OkResult SecurityLogin::ok(const QString& login, const QString& password)
{
    OkResult result;
    trace(QStringLiteral("Start [frmLogin][cmdOK_Click] ") + login + u',' + Trace::mask(password));
    m_okEnabled = false;
    m_ui.setBusyPointer(true);
    // Runs on every way out of ok(), early returns and exceptions included. It looks at m_closed,
    // so a successful log-in, which sets that flag before returning, leaves the OK button
    // disabled.
    struct Restore
    {
        SecurityLogin* self;
        ~Restore()
        {
            self->m_ui.setBusyPointer(false);
            if (!self->m_closed)
                self->m_okEnabled = true;
        }
    } restore{this};

    if (login.isEmpty()) {
        m_ui.messageBox(text(3305), caption(), MessageIcon::Warning);
        result.focus = Focus::Login;
        return result;
    }
    if (password.isEmpty()) {
        m_ui.messageBox(text(3306), caption(), MessageIcon::Warning);
        result.focus = Focus::Password;
        return result;
    }

    QStringList reply;
    qint32 rc = 0;
    try {
        qzlLinkwell* link = m_state.link();
        // Thrown inside the try so that a missing link ends like a failed send: one warning, and a
        // result with an empty rc and the focus unchanged.
        if (!link)
            throw ConsoleError(ConsoleError::ObjectNotSet, QStringLiteral("[frmLogin][cmdOK]"),
                               QStringLiteral("Object variable or With block variable not set"));
        reply = link->SendCommand(nstAgentServer, {int(ToServer::SecurityLogIn), login, password, -1});
        // Kept as text before the conversion, so the caller still gets the server's code if the
        // conversion throws.
        result.rc = Fields::at(reply, 0);
        trace(QStringLiteral("Info [frmLogin][cmdOK_Click] RC=") + result.rc);
        rc = Fields::toLong(result.rc);
    } catch (...) {
        m_ui.messageBox(failureText(errorInfo(std::current_exception()),
                                    QStringLiteral("Verifying Agent, Getting Parameters")),
                        caption(), MessageIcon::Warning);
        return result;
    }

    if (rc == 1) {
        m_ui.messageBox(text(3307), text(3308), MessageIcon::Warning);
        result.clearPassword = true;
        result.focus = Focus::Password;
        return result;
    }
    if (rc == 2) {
        m_ui.messageBox(text(3309), text(3308), MessageIcon::Warning);
        result.clearPassword = true;
        result.focus = Focus::Login;
        return result;
    }
    // Any other non-zero code leaves the supervisor record and the settings untouched; the caller
    // can read the code in result.rc.
    if (rc != 0)
        return result;

    // Has to come first, because the login name, caption and security mode below are read back
    // from the record and not from what the user typed.
    fillSupervisor(reply);
    clsAgent& supervisor = *m_state.supervisor();
    m_state.settings.loginName = supervisor.Login();
    trace(QStringLiteral("Start [frmLogin][SaveLoginName] (") + supervisor.Login() + u')');
    Settings::set<Settings::Key::LoginName>(supervisor.Login());
    m_state.setCaption(m_state.caption() + QStringLiteral(" - ") + supervisor.LastName() + QStringLiteral(", ") +
                       supervisor.FirstName());
    // Level 2 or higher gives mode 1; level 1 or lower gives mode 2, view only.
    m_state.settings.securityMode = supervisor.SecurityLevel() > 1 ? 1 : 2;
    m_closed = true;
    result.loggedIn = true;
    return result;
}

void SecurityLogin::fillSupervisor(const QStringList& f)
{
    clsAgent& a = *m_state.supervisor();
    // Each value is set on its own: a value that does not fit is reported
    // once and the others are still taken.
    bool reported = false;
    // Counts from 1, while Fields::at counts from 0: field(2) and Fields::at(f, 1) both mean the
    // agent ID. A reply that is too short yields an empty text here, so building the warning
    // cannot index past the end.
    auto field = [&](int n) -> QString { return n <= f.size() ? f[n - 1] : QString(); };
    auto set = [&](auto&& assign) {
        try {
            assign();
        } catch (...) {
            if (reported)
                return;
            reported = true;
            const QString action = QStringLiteral("Setting Agent Properties. AgentID=") + field(2) +
                                   QStringLiteral(" Login=") + field(3) + QStringLiteral(" SecLvl=") + field(4) +
                                   QStringLiteral(" AllowDial=") + field(5) + QStringLiteral(" SessionID=") +
                                   field(6) + QStringLiteral(" AllowMsg=") + field(7);
            m_ui.messageBox(failureText(errorInfo(std::current_exception()), action), caption(),
                            MessageIcon::Warning);
        }
    };
    set([&] { a.setAgentID(Fields::toLong(Fields::at(f, 1))); });
    set([&] { a.setLogin(Fields::at(f, 2)); });
    set([&] { a.setSecurityLevel(Fields::toLong(Fields::at(f, 3))); });
    set([&] { a.setAllowDial(Fields::toBoolean(Fields::at(f, 4))); });
    set([&] { a.setSessionID(Fields::toLong(Fields::at(f, 5))); });
    set([&] { a.setAllowMsg(Fields::toBoolean(Fields::at(f, 6))); });
    // These three values are taken together or not at all: f[9] needs ten fields, so a reply of
    // nine leaves all three as they were.
    if (f.size() >= 10) {
        set([&] { a.setAllowRec(Fields::toBoolean(f[7])); });
        set([&] { a.setSkillValue1(Fields::toLong(f[8])); });
        set([&] { a.setSkillValue2(Fields::toLong(f[9])); });
    }
    // The same holds for the names and the mailbox, which need thirteen fields. They are plain
    // texts with no conversion, so they are assigned without the set wrapper.
    if (f.size() >= 13) {
        a.setFirstName(f[10]);
        a.setLastName(f[11]);
        a.setVMBox(f[12]);
    }
}

void SecurityLogin::cancel()
{
    m_state.settings.securityMode = 3;
    m_closed = true;
}

void SecurityLogin::closeBox()
{
    m_state.settings.securityMode = 2;
    m_closed = true;
}

void ConfigureForSecurity(ConsoleState& state)
{
    const bool viewOnly = state.settings.securityMode == 2;
    // Works on a copy of the current options and writes it back whole, so options not named here
    // keep their values.
    ConsoleState::WindowOptions w = state.windowOptions();
    w.campaignButtonsVisible = !viewOnly;
    w.hideAgentsMenuVisible = !state.settings.hideHideAgentsMenu;
    w.forceAgentDownEnabled = !viewOnly;
    state.setWindowOptions(w);
    GridModel& grid = state.grdProjects[0];
    // The grid may have fewer columns than this. With 12 columns the indexes end at 11, so column
    // 11 is set and column 12 is skipped.
    for (int col : {11, 12})
        if (col < grid.Cols())
            grid.setColHidden(col, state.settings.hideDropPct);
    state.logs.setHideDropPct(state.settings.hideDropPct);
}
