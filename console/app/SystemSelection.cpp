/*
 * Lets the user pick a system and proves the choice against the server before accepting it. open()
 * fills the list, selection and PIN from the store; ok() hands the entered values to runCheck(),
 * which connects, logs on and has the PIN validated over a control of its own. Only a valid PIN
 * closes the dialog with results and saves them; other outcomes show a message and leave it open
 * for another try or cancel().
 */
#include "SystemSelection.h"

#include "frmLinkwell.h"
#include "UserInterface.h"
#include "base/clsRegistry.h"
#include "base/ErrorInfo.h"
#include "base/ServerAddress.h"
#include "base/Settings.h"
#include "base/Texts.h"
#include "base/Trace.h"
#include "base/Wait.h"
#include "protocol/MessageCodes.h"

#include <algorithm>

namespace {

// An empty reply or one that is not a number is not zero, so it counts as a refusal; " 0 " passes,
// since blanks are trimmed.
bool isZero(const QStringList& reply)
{
    if (reply.isEmpty())
        return false;
    bool ok = false;
    const qint64 v = reply.first().trimmed().toLongLong(&ok);
    return ok && v == 0;
}

}  // namespace

SystemSelection::SystemSelection(UserInterface& ui, SessionTimings timings) : m_ui(ui), m_timings(timings) {}

QString SystemSelection::caption() { return text(3413); }
QString SystemSelection::instructions() { return text(3414); }
QString SystemSelection::pinLabel() { return text(3402); }
QString SystemSelection::cancelCaption() { return text(3403); }
QString SystemSelection::okCaption() { return text(3404); }

void SystemSelection::open()
{
    m_systems.clear();
    m_selected = -1;
    m_pin.clear();
    RegistryError error;
    const std::optional<Settings::MruList> mru = Settings::readMru(&error);
    if (!mru)
        return;
    m_systems = mru->systems;
    // The list is a sorted one.
    std::stable_sort(m_systems.begin(), m_systems.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    // The first entry is the fallback when the last system is not in the list. With "beta" and
    // "Alpha" stored and "BETA" last used, the sorted list is Alpha, beta and the index becomes 1.
    if (!m_systems.isEmpty()) {
        m_selected = 0;
        for (int i = 0; i < m_systems.size(); ++i)
            if (m_systems[i].compare(mru->lastSystem, Qt::CaseInsensitive) == 0) {
                m_selected = i;
                break;
            }
    }
    m_pin = mru->pin;
}

SystemSelection::Check SystemSelection::ok(const QString& system, const QString& pin)
{
    // Stays false through the check and the message box, so a dialog that follows okEnabled()
    // offers no second OK meanwhile.
    m_okEnabled = false;
    const Outcome outcome = runCheck(system, pin);
    if (outcome == Outcome::PinValid) {
        m_currentSystem = system;
        m_subSystemPin = pin;
        Settings::saveMru(pin, system, m_systems);
        m_accepted = true;
        m_closed = true;
        return Check::Accepted;
    }
    if (outcome == Outcome::PinInvalid)
        m_ui.messageBox(text(3405), text(3406), MessageIcon::Information);
    else
        m_ui.messageBox(text(3407) + system, text(3408), MessageIcon::Warning);
    m_okEnabled = true;
    return outcome == Outcome::PinInvalid ? Check::InvalidPin : Check::NotDone;
}

void SystemSelection::cancel()
{
    // Empty results are what tells start-up that no system was chosen.
    m_currentSystem.clear();
    m_subSystemPin.clear();
    m_accepted = false;
    m_closed = true;
}

SystemSelection::Outcome SystemSelection::runCheck(const QString& system, const QString& pin)
{
    // A window of its own: the check's control lives only for the check.
    frmLinkwell window;
    qzlLinkwell* link = window.load();
    const ServerAddress address = ServerAddress::parse(system);
    link->setServer(address.host);
    link->setPort(address.port);
    link->setNodeName(QStringLiteral("Supervisor"));
    link->setTimeOut(m_timings.checkTimeOut);
    link->setConnectTimeoutMs(m_timings.connectTimeoutMs);

    // Stays NotDone unless the PIN request gets a reply, so a failure at an earlier step is not
    // reported as a wrong PIN.
    Outcome outcome = Outcome::NotDone;
    const qint16 rc = link->ConnectToServer();
    if (rc != qzlLinkwell::ConnectOk) {
        trace(QStringLiteral("Info [frmPickSystem][cmdOK_Click] Connection to ") + system +
              QStringLiteral(" failed. RC:") + QString::number(rc));
    } else if (!Wait::until([link] { return link->NodeID() != 0; }, m_timings.nodeIdTimeoutMs)) {
        trace(QStringLiteral("Info [frmPickSystem][cmdOK_Click] No node number from ") + system);
    } else {
        try {
            const QStringList logon =
                link->SendCommand(nstAgentLogon, {int(ToServer::LogOn), 0, 4, QStringLiteral("Supervisor")});
            if (isZero(logon)) {
                const QStringList reply = link->SendCommand(
                    nstControl, {int(ToServer::ValidatePin), 4, pin, link->NodeID(), false, QString()});
                // The text must be exactly "0"; value(0) also copes with an empty reply, which
                // counts as PinInvalid.
                outcome = reply.value(0) == QLatin1String("0") ? Outcome::PinValid : Outcome::PinInvalid;
            } else {
                trace(QStringLiteral("Info [frmPickSystem][cmdOK_Click] Logon refused. RC:") + logon.value(0));
            }
        } catch (...) {
            const ErrorInfo e = errorInfo(std::current_exception());
            trace(QStringLiteral("Error: [frmPickSystem][cmdOK_Click] ") + e.numberAndDescription());
            outcome = Outcome::NotDone;
        }
        // Reached after an exception too, because the handler above does not pass it on.
        link->DisconnectFromServer();
    }
    window.unload();
    return outcome;
}
