// Log-on and identity: node log-on (1), server options (172), server time
// (135), the PIN check (227) and the announcement after it, the supervisor's
// security log-in (61) and authorised campaigns (67), and the end of a
// console's load (52).
#include "SimHandlers.h"
#include "SimRecords.h"

#include "protocol/CampaignRecords.h"
#include "protocol/NoticeRecords.h"

namespace sim {

using protocol::boolText;

// Fields count from the message code, so f.at(3) is the fourth. The scenario decides the result,
// and only 0 marks the session as logged on. The login name is optional: with four to six fields
// the session keeps the one it had.
QVariantList handle::LogOn(WorldState& w, Session& s, const QStringList& f)
{
    if (f.size() < 4) {
        log(w, QStringLiteral("log-on (1) with %1 fields refused").arg(f.size()));
        return {-1};
    }
    if (f.size() >= 7)
        s.login = f.at(6);
    s.loggedOn = w.scn.server.logOnResult == 0;
    log(w, QStringLiteral("log-on of node %1 (%2): result %3").arg(s.node).arg(f.at(3)).arg(w.scn.server.logOnResult));
    return {w.scn.server.logOnResult};
}

QVariantList handle::ServerOptions(WorldState& w, Session& s, const QStringList& f)
{
    // Neither the session nor the fields are read, so the answer is the same before and after a
    // PIN check. Designated initialisers must follow the order in which the record declares its
    // members. HighestTrackID matches the upper limit that Server::handleFrame accepts.
    return toWire(protocol::ServerOptionsReply{.Result = 0,
                                               .Name = w.scn.server.name,
                                               .Version = w.scn.server.version,
                                               .Started = dateText(w.start),
                                               .SubSystems = int(w.scn.subsystems.size()),
                                               .AgentServerUp = boolText(true),
                                               .CallControlUp = boolText(true),
                                               .DialHistoryUp = boolText(true),
                                               .Is564Server = boolText(false),
                                               .PageLength = protocol::CampaignPageRecord::pageLength,
                                               .HighestTrackID = 63999,
                                               .LongestFrame = 65280,
                                               .Reserved13 = 0,
                                               .Reserved14 = 0,
                                               .Reserved15 = 0,
                                               .Reserved16 = 0,
                                               .Halberd = boolText(w.scn.server.halberd)});
}

QVariantList handle::ServerTime(WorldState& w, Session& s, const QStringList& f)
{
    return {dateText(now(w))};
}

// Sets s.ssid, the value that denied() and the broadcasts go by. A wrong PIN sets it back to 0 and
// so takes away a sub-system validated earlier, while a request with too few fields leaves it as
// it was.
QVariantList handle::ValidatePin(WorldState& w, Session& s, const QStringList& f)
{
    if (f.size() < 4) {
        log(w, QStringLiteral("PIN check (227) with %1 fields refused").arg(f.size()));
        return {1};
    }
    // A wrong or unreadable node number is only logged; the PIN alone decides the result.
    int node = 0;
    if (!num(w, f, 3, node) || node != s.node)
        log(w, QStringLiteral("PIN check names node '%1', the connection is node %2").arg(f.at(3)).arg(s.node));
    // The first match wins, so if two sub-systems shared a PIN, the later one could not be
    // reached.
    for (const auto& d : w.scn.subsystems) {
        if (d.pin == f.at(2)) {
            s.ssid = d.id;
            if (f.size() >= 6 && !f.at(5).isEmpty())
                s.login = f.at(5);
            log(w, QStringLiteral("node %1 validated sub-system %2 (%3)").arg(s.node).arg(d.id).arg(d.tenant));
            return toWire(protocol::PinReply{.Result = 0, .SSID = d.id, .Tenant = d.tenant});
        }
    }
    // The PIN itself is a secret: it is not written to the log.
    s.ssid = 0;
    log(w, QStringLiteral("node %1: invalid sub-system PIN").arg(s.node));
    return {QStringLiteral("1")};
}

// Answers 0 with the user's data, 1 for a wrong password and 2 for an unknown login or missing
// fields. Success stores the agent ID in the session, which AuthorizedCampaigns needs; a failure
// leaves the stored ID alone.
QVariantList handle::SecurityLogIn(WorldState& w, Session& s, const QStringList& f)
{
    if (f.size() < 3) {
        log(w, QStringLiteral("security log-in (61) with %1 fields refused").arg(f.size()));
        return {2};
    }
    const QString login = f.at(1);
    for (const auto& u : w.scn.users) {
        if (u.login.compare(login, Qt::CaseInsensitive) != 0)
            continue;
        if (!verifyPassword(f.at(2), u.passwordHash)) {
            log(w, QStringLiteral("security log-in of %1: wrong password").arg(u.login));
            return {1};
        }
        s.userAgentId = u.agentId;
        log(w, QStringLiteral("security log-in of %1: accepted").arg(u.login));
        // The order of this list is the order of the reply's fields. Only an accepted log-in uses
        // up a session number.
        return {0,
                u.agentId,
                u.login,
                u.securityLevel,
                boolText(u.allowDial),
                w.nextSessionId++,
                boolText(u.allowMsg),
                boolText(u.allowRec),
                u.skill1,
                u.skill2,
                u.firstName,
                u.lastName,
                u.vmBox};
    }
    log(w, QStringLiteral("security log-in: unknown login %1").arg(login));
    return {2};
}

// Returns a flat list of ID and name pairs. It needs a security log-in (61) for the agent and a
// validated PIN for the sub-system; a refusal gives the same empty list as a user without
// campaigns.
QVariantList handle::AuthorizedCampaigns(WorldState& w, Session& s, const QStringList& f)
{
    int agentId = 0;
    if (!num(w, f, 1, agentId))
        return {};
    // Without the test for 0, a request for agent 0 would match a session in which nobody has
    // logged in.
    if (s.userAgentId == 0 || agentId != s.userAgentId) {
        log(w, QStringLiteral("authorised campaigns (67) for agent %1 refused: the connection is logged in as %2")
                .arg(agentId)
                .arg(s.userAgentId));
        return {};
    }
    const SecurityUser* user = nullptr;
    for (const auto& u : w.scn.users)
        if (u.agentId == agentId)
            user = &u;
    QVariantList out;
    // The sub-system is compared first, so allCampaigns means all within the connection's own
    // sub-system. A null user, when no entry has the ID, yields an empty list.
    for (const auto& c : w.campaigns)
        if (c.ssid == s.ssid && user && (user->allCampaigns || user->authorizedCampaigns.contains(c.id)))
            out << c.id << c.name;
    return out;
}

void handle::LoadComplete(WorldState& w, Session& s, const QStringList& f, QList<QVariantList>& direct)
{
    int node = 0, ssid = 0;
    if (!num(w, f, 1, node) || node != s.node)
        log(w, QStringLiteral("load complete (52) names node '%1', the connection is node %2").arg(f.value(1)).arg(s.node));
    // num must run first because it fills the ssid that denied checks. The flag is not cleared on
    // failure, so a console that is already live gets a snapshot again, for its validated
    // sub-system and not for the one it named.
    if (num(w, f, 2, ssid, 0, 255) && !denied(w, s, ssid, QStringLiteral("load complete (52)")))
        s.live = true;
    // A console that has finished its load gets the current figures at once.
    if (s.live)
        direct.append(snapshotFor(w, s.ssid));
}

// Only updates the login name and logs. The sub-system was set by the PIN check, and denied
// refuses an announcement that comes before it or names another one.
void handle::AnnounceSubSystem(WorldState& w, Session& s, const QStringList& f, QList<QVariantList>& direct)
{
    int ssid = 0, node = 0;
    if (!num(w, f, 2, ssid, 0, 255) || denied(w, s, ssid, QStringLiteral("announcement (227)")))
        return;
    if (!num(w, f, 3, node) || node != s.node)
        log(w, QStringLiteral("announcement (227) names node '%1', the connection is node %2").arg(f.value(3)).arg(s.node));
    if (f.size() >= 5)
        s.login = f.at(4);
    log(w, QStringLiteral("supervisor %1 on node %2 serves sub-system %3").arg(s.login).arg(s.node).arg(ssid));
}

}  // namespace sim
