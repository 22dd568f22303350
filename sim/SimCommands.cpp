// The answers to the consoles' commands and the effect of their messages.
#include "SimWorld.h"

#include "protocol/MessageCodes.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace sim {

namespace {

// Answers what the consoles ask of the simulated centre. command() picks a handler by route and
// code and returns its reply; message() does the same for requests without one, whose effects go
// out through emitOut or are collected in direct. Handlers mostly read their fields with num and
// then pass denied or campaignFor, which compare the sub-system concerned with the one stored in
// the session. A console therefore validates its PIN first, loads its pages, and goes live with
// LoadComplete. Campaigns, lines, agents and callbacks are shared by all sessions, so one
// console's change is announced to its sub-system.
QString boolText(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }

// Checked readers of incoming fields: a field that is missing or does not
// convert makes the caller refuse the whole request.
bool intAt(const QStringList& f, int i, int& out, qint64 min = -2147483647LL - 1, qint64 max = 2147483647LL)
{
    if (i >= f.size())
        return false;
    bool ok = false;
    // Read with 64 bits and then compared with the limits, so 3000000000 is refused instead of
    // wrapping round in the int. Spaces around the number are allowed. out is written only on
    // success, so the caller's starting value survives a failure.
    const qint64 v = f.at(i).trimmed().toLongLong(&ok);
    if (!ok || v < min || v > max)
        return false;
    out = int(v);
    return true;
}

// Whole numbers the parameters dialog may send with a fraction.
bool roundedAt(const QStringList& f, int i, int& out, int min, int max)
{
    if (i >= f.size())
        return false;
    bool ok = false;
    const double v = f.at(i).trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return false;
    const double r = std::nearbyint(v);  // halves to even
    // The limits apply to the rounded value: with a maximum of 8, 8.4 passes as 8 and 8.6 is
    // refused as 9. Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4.
    if (r < min || r > max)
        return false;
    out = int(r);
    return true;
}

// Booleans travel as -1/0 from the dialogs and as "True"/"False" elsewhere.
bool boolAt(const QStringList& f, int i, bool& out)
{
    if (i >= f.size())
        return false;
    const QString t = f.at(i).trimmed();
    if (t == QLatin1String("-1") || t == QLatin1String("1") || t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) {
        out = true;
        return true;
    }
    if (t == QLatin1String("0") || t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) {
        out = false;
        return true;
    }
    // Other texts, an empty field among them, are an error and do not count as False.
    return false;
}

// Looks at characters and length only: 1 to 24 characters, each a digit, a space or one of the
// listed signs. A number with a letter in it, such as an extension written with x, is refused.
bool validPhone(const QString& phone)
{
    if (phone.isEmpty() || phone.size() > 24)
        return false;
    return std::all_of(phone.begin(), phone.end(), [](QChar c) {
        return c.isDigit() || c == QLatin1Char(' ') || c == QLatin1Char('-') || c == QLatin1Char('+')
            || c == QLatin1Char('(') || c == QLatin1Char(')') || c == QLatin1Char('.');
    });
}

}  // namespace

// Reads a field like intAt and logs a failure, so callers need no message of their own. The log
// counts fields from 1, so index 3 appears as field 4, and the text is cut to 40 characters.
bool World::num(const QStringList& f, int i, int& out, qint64 min, qint64 max)
{
    if (intAt(f, i, out, min, max))
        return true;
    log(QStringLiteral("%1: field %2 is not valid ('%3')")
            .arg(f.value(0), QString::number(i + 1), i < f.size() ? f.at(i).left(40) : QStringLiteral("missing")));
    return false;
}

// Returns true to refuse. A session with ssid 0 has no accepted PIN and is refused everything,
// even a request for sub-system 0. Some callers pass -1 just to have the refusal logged.
bool World::denied(const Session& s, int ssid, const QString& what)
{
    if (s.ssid != 0 && s.ssid == ssid)
        return false;
    if (s.ssid == 0)
        log(QStringLiteral("refused %1: the connection has not validated a sub-system PIN").arg(what));
    else
        log(QStringLiteral("refused %1: sub-system %2 is not the connection's sub-system %3").arg(what).arg(ssid).arg(s.ssid));
    return true;
}

// Common gate for requests about one campaign: the field must be a number, the campaign must exist
// and it must belong to the session's sub-system. Null means that the reason is already in the
// log, so the caller only chooses its refusal code. The pointer leads into m_campaigns, so writing
// through it changes the world itself.
World::Campaign* World::campaignFor(Session& s, const QStringList& f, int index, const char* what)
{
    int id = 0;
    if (!num(f, index, id)) {
        log(QStringLiteral("%1: field %2 is not a campaign ID ('%3')")
                .arg(QLatin1String(what))
                .arg(index + 1)
                .arg(index < f.size() ? f.at(index) : QStringLiteral("missing")));
        return nullptr;
    }
    const auto it = m_campaignIndex.find(id);
    if (it == m_campaignIndex.end()) {
        log(QStringLiteral("%1: unknown campaign %2").arg(QLatin1String(what)).arg(id));
        return nullptr;
    }
    Campaign& c = m_campaigns[*it];
    if (denied(s, c.ssid, QStringLiteral("%1 for campaign %2").arg(QLatin1String(what)).arg(id)))
        return nullptr;
    return &c;
}

// Case is ignored and the first match is taken. A login of the same name in another sub-system
// does not count, and null means that there is none.
World::Agent* World::agentByLogin(int ssid, const QString& login)
{
    for (auto& a : m_agents)
        if (a.ssid == ssid && a.login.compare(login, Qt::CaseInsensitive) == 0)
            return &a;
    return nullptr;
}

// Each route has its own set of codes, so a code known on one route can be unknown on another. A
// known code returns its handler's reply from inside the switch; the rest break out to the common
// end, which logs the code and answers -1.
QVariantList World::command(Session& s, int route, const QStringList& f)
{
    int code = 0;
    if (!num(f, 0, code)) {
        log(QStringLiteral("command without a numeric code ('%1')").arg(f.value(0)));
        return {-1};
    }
    switch (route) {
    case AgentLogon:
        switch (code) {
        case ToServer::LogOn: return cmdLogOn(s, f);
        case ToServer::ServerOptions: return cmdServerOptions(s, f);
        case ToServer::ServerTime: return {dateText(now())};
        }
        break;
    case Control:
        switch (code) {
        case ToServer::ValidatePin: return cmdValidatePin(s, f);
        case ToServer::CampaignPage: return cmdCampaignPage(s, f);
        case ToServer::TrunkLines: return cmdTrunkLines(s, f);
        case ToServer::HistoryPage: return cmdHistoryPage(s, f);
        case ToServer::CampaignCrcRecord: return cmdCampaignCrc(s, f);
        case ToServer::StartCampaign: return cmdStart(s, f);
        case ToServer::PauseCampaign: return cmdPause(s, f);
        case ToServer::StopCampaign: return cmdStop(s, f);
        case ToServer::ResumeCampaign: return cmdResume(s, f);
        case ToServer::StartCampaignSecond: return cmdStartSecond(s, f);
        case ToServer::ReadParameters: return cmdReadParameters(s, f);
        }
        break;
    case AgentServer:
        switch (code) {
        case ToServer::SecurityLogIn: return cmdSecurityLogIn(s, f);
        case ToServer::AuthorizedCampaigns: return cmdAuthorizedCampaigns(s, f);
        case ToServer::AgentLines: return cmdAgentLines(s, f);
        case ToServer::Agents: return cmdAgents(s, f);
        case ToServer::BrokenCallback: return cmdBrokenCallback(s, f);
        case ToServer::AgentCrcRecord: return cmdAgentCrc(s, f);
        case ToServer::CampaignCrcList: return cmdCampaignCrcList(s, f);
        case ToServer::DoNotCallTypes: return cmdDoNotCallTypes(s, f);
        case ToServer::TakeCallback: return cmdTakeCallback(s, f);
        }
        break;
    }
    log(QStringLiteral("unknown command %1 on route %2: answered -1").arg(code).arg(route));
    return {-1};
}

// Dispatches like command(), but a handled message simply returns and one that reaches the end is
// logged and dropped. The same code can mean different work on different routes: LineAction goes
// to msgLineControl on Control and to msgLineAgentServer on AgentServer.
void World::message(Session& s, int route, const QStringList& f, QList<QVariantList>& direct)
{
    int code = 0;
    if (!num(f, 0, code)) {
        log(QStringLiteral("message without a numeric code ('%1') dropped").arg(f.value(0)));
        return;
    }
    switch (route) {
    case Supervisors:
        // The route is handed on because msgRemoveCallback only passes the news along on this
        // route, while on AgentServer it deletes the callback.
        if (code == ToServer::RemoveCallback)
            return msgRemoveCallback(s, route, f);
        break;
    case Agents:
        if (code == ToServer::TerminateCall)
            return msgTerminate(s, f);
        break;
    case Control:
        switch (code) {
        case ToServer::LoadCampaign: return msgLoadCampaign(s, f);
        case ToServer::StartCampaignThird: return msgStartThird(s, f);
        case ToServer::LinkChild: return msgLinkChild(s, f);
        case ToServer::PlaceChild: return msgPlaceChild(s, f);
        case ToServer::LineAction: return msgLineControl(s, f);
        case ToServer::KillAgentConnection: return msgKillConnection(s, f);
        case ToServer::ResetCampaignStats: return msgResetStats(s, f);
        case ToServer::FlashBuffer: return msgFlashBuffer(s, f);
        case ToServer::SaveParameters: return msgSaveParameters(s, f);
        case ToServer::DialResetFirstStep:
            if (Campaign* c = campaignFor(s, f, 1, "dial reset (15)")) {
                c->tempPhones.clear();
                c->dialDirty = true;
                log(QStringLiteral("dial queue of campaign %1 re-initialised").arg(c->id));
            }
            return;
        case ToServer::DialResetByCategory: return msgDialReset(s, route, f, direct);
        case ToServer::DialResetByCrc: return msgDialResetByCrc(s, f);
        case ToServer::DialStatsRequest: return msgDialStatsRequest(s, f, direct);
        case ToServer::TemporaryRecord: return msgTemporaryRecord(s, f);
        case ToServer::IvrRequest: return msgIvrRequest(s, f, direct);
        case ToServer::ResetIvr: return msgIvrReset(s, f);
        case ToServer::TimeZoneRequest: return msgTimeZone(s, f, direct);
        // msgLoadComplete sets live only after the sub-system check, so a console that was never
        // accepted gets no snapshot.
        case ToServer::LoadComplete:
            msgLoadComplete(s, f);
            // A console that has finished its load gets the current figures at once.
            if (s.live)
                direct.append(snapshotFor(s.ssid));
            return;
        }
        break;
    case AgentServer:
        switch (code) {
        case ToServer::LineAction: return msgLineAgentServer(s, f);
        case ToServer::AgentLogOnCampaign: return msgAgentLogOn(s, f);
        case ToServer::ForceAgentDown: return msgForceDown(s, f);
        case ToServer::AddDoNotCall: return msgDoNotCall(s, f);
        case ToServer::RemoveCallback: return msgRemoveCallback(s, route, f);
        case ToServer::StoreCallback: return msgStoreCallback(s, f);
        case ToServer::AnnounceSubSystem: return msgAnnounce(s, f);
        }
        break;
    case MiscApp:
        if (code == ToServer::DialResetByCategory)
            return msgDialReset(s, route, f, direct);
        break;
    case AgentLogon:
        if (code == ToServer::AgentLogOff)
            return msgAgentLogOff(s, f);
        break;
    }
    log(QStringLiteral("unknown message %1 on route %2 dropped").arg(code).arg(route));
}

// Gives up the claims that cmdTakeCallback made for this node. Without it, callbacks claimed by a
// console that has gone would stay closed to the other supervisors.
void World::sessionClosed(const Session& s)
{
    for (auto& [id, cb] : m_callbacks)
        if (cb.claimedBy == s.node)
            cb.claimedBy = 0;
}

// ---- log-on, PIN, security ------------------------------------------------

QVariantList World::cmdLogOn(Session& s, const QStringList& f)
{
    // Four fields are the least because the log line below reads f[3]. The login in f[6] is
    // optional.
    if (f.size() < 4) {
        log(QStringLiteral("log-on (1) with %1 fields refused").arg(f.size()));
        return {-1};
    }
    if (f.size() >= 7)
        s.login = f.at(6);
    // The scenario decides the outcome, not the fields sent: logOnResult 0 accepts, and another
    // value goes back as the refusal.
    s.loggedOn = m_scn.server.logOnResult == 0;
    log(QStringLiteral("log-on of node %1 (%2): result %3").arg(s.node).arg(f.at(3)).arg(m_scn.server.logOnResult));
    return {m_scn.server.logOnResult};
}

// Looks at neither session nor fields, so it answers before a PIN is validated too. The page size
// given here has to agree with the 200 written out in cmdCampaignPage and cmdHistoryPage.
QVariantList World::cmdServerOptions(Session&, const QStringList&)
{
    // Field 17 is the Halberd flag; the others describe this server.
    return {0,
            m_scn.server.name,
            m_scn.server.version,
            dateText(m_start),
            int(m_scn.subsystems.size()),
            boolText(true),   // AgentServer up
            boolText(true),   // CallControl up
            boolText(true),   // dial history up
            boolText(false),  // 564 server
            200,              // page size of 38 and 49
            63999,            // highest track id
            65280,            // longest frame
            0,
            0,
            0,
            0,
            boolText(m_scn.server.halberd)};
}

// Ties the connection to a sub-system: the one whose PIN equals f[2] is stored in s.ssid, which
// denied() checks from then on. The node number in f[3] is compared, but a mismatch is only
// logged. A login in f[5] replaces the session's earlier one unless it is empty.
QVariantList World::cmdValidatePin(Session& s, const QStringList& f)
{
    if (f.size() < 4) {
        log(QStringLiteral("PIN check (227) with %1 fields refused").arg(f.size()));
        return {1};
    }
    int node = 0;
    if (!num(f, 3, node) || node != s.node)
        log(QStringLiteral("PIN check names node '%1', the connection is node %2").arg(f.at(3)).arg(s.node));
    for (const auto& d : m_scn.subsystems) {
        if (d.pin == f.at(2)) {
            s.ssid = d.id;
            if (f.size() >= 6 && !f.at(5).isEmpty())
                s.login = f.at(5);
            log(QStringLiteral("node %1 validated sub-system %2 (%3)").arg(s.node).arg(d.id).arg(d.tenant));
            return {QStringLiteral("0"), d.id, d.tenant};
        }
    }
    // The PIN itself is a secret: it is not written to the log.
    s.ssid = 0;
    // ssid has just gone back to 0, so a failed check also ends the access that an earlier valid
    // PIN had given.
    log(QStringLiteral("node %1: invalid sub-system PIN").arg(s.node));
    return {QStringLiteral("1")};
}

// Answers 2 for an unknown login, 1 for a wrong password and 0 with the user's record on success.
// The login is compared without regard to case. Success also stores the agent ID in the session,
// which cmdAuthorizedCampaigns asks for later.
QVariantList World::cmdSecurityLogIn(Session& s, const QStringList& f)
{
    if (f.size() < 3) {
        log(QStringLiteral("security log-in (61) with %1 fields refused").arg(f.size()));
        return {2};
    }
    const QString login = f.at(1);
    for (const auto& u : m_scn.users) {
        if (u.login.compare(login, Qt::CaseInsensitive) != 0)
            continue;
        if (!verifyPassword(f.at(2), u.passwordHash)) {
            log(QStringLiteral("security log-in of %1: wrong password").arg(u.login));
            return {1};
        }
        s.userAgentId = u.agentId;
        log(QStringLiteral("security log-in of %1: accepted").arg(u.login));
        // Each accepted log-in uses up a session number, also when the same user logs in again.
        return {0,
                u.agentId,
                u.login,
                u.securityLevel,
                boolText(u.allowDial),
                m_nextSessionId++,
                boolText(u.allowMsg),
                boolText(u.allowRec),
                u.skill1,
                u.skill2,
                u.firstName,
                u.lastName,
                u.vmBox};
    }
    log(QStringLiteral("security log-in: unknown login %1").arg(login));
    return {2};
}

// ---- initial load ---------------------------------------------------------

QVariantList World::cmdCampaignPage(Session& s, const QStringList& f)
{
    int start = 0, ssid = 0;
    if (!num(f, 3, start, 1, 2147483647) || !num(f, 4, ssid, 0, 255) || denied(s, ssid, QStringLiteral("campaign page (38)")))
        return {-1, 0};
    QVariantList out;
    int index = 0, taken = 0;
    for (const auto& c : m_campaigns) {
        if (c.ssid != ssid)
            continue;
        // Counts only campaigns of this sub-system, so start is a rank from 1 and not a campaign
        // ID.
        if (++index < start)
            continue;
        // Reached only if there is a 201st campaign from start on. With 250 campaigns, start 1
        // gives 200 without an end mark, and start 201 gives the other 50 followed by -1, 0.
        if (taken == 200)
            return out;  // a full page: the console asks for the next one
        out << c.id << c.name << c.type << c.state << c.parent << boolText(c.active) << c.nextChild << c.ssid;
        ++taken;
    }
    // Exactly 200 campaigns look like any other full page. The end mark follows in the reply to
    // the next request, which then holds nothing else.
    if (taken == 200)
        return out;
    out << -1 << 0;  // the end of the list
    return out;
}

// Needs two earlier steps: the security log-in, whose agent ID must be the one asked about, and
// the PIN check, whose sub-system limits the campaigns. Within it, allCampaigns opens every
// campaign and otherwise the user's list decides. A refusal and a user without campaigns both give
// an empty reply.
QVariantList World::cmdAuthorizedCampaigns(Session& s, const QStringList& f)
{
    int agentId = 0;
    if (!num(f, 1, agentId))
        return {};
    if (s.userAgentId == 0 || agentId != s.userAgentId) {
        log(QStringLiteral("authorised campaigns (67) for agent %1 refused: the connection is logged in as %2")
                .arg(agentId)
                .arg(s.userAgentId));
        return {};
    }
    const SecurityUser* user = nullptr;
    for (const auto& u : m_scn.users)
        if (u.agentId == agentId)
            user = &u;
    QVariantList out;
    for (const auto& c : m_campaigns)
        if (c.ssid == s.ssid && user && (user->allCampaigns || user->authorizedCampaigns.contains(c.id)))
            out << c.id << c.name;
    return out;
}

// Lines are chosen by originalType, so a line stays in the same list even when its current type
// differs. The current type is what is sent, as the last of four values per line.
QVariantList World::cmdTrunkLines(Session& s, const QStringList& f)
{
    int ssid = 0;
    if (!num(f, 1, ssid, 0, 255) || denied(s, ssid, QStringLiteral("trunk lines (40)")))
        return {};
    QVariantList out;
    for (const auto& [n, l] : m_lines)
        if (l.ssid == ssid && l.originalType != LineAgent)
            out << l.number << l.campaign << l.state << l.type;
    return out;
}

QVariantList World::cmdAgentLines(Session& s, const QStringList& f)
{
    int ssid = 0;
    if (!num(f, 1, ssid, 0, 255) || denied(s, ssid, QStringLiteral("agent lines (155)")))
        return {};
    QVariantList out;
    for (const auto& [n, l] : m_lines) {
        if (l.ssid != ssid || l.originalType != LineAgent)
            continue;
        // l.agent is -1 on a blocked line, so only IDs above 0 are looked up.
        const Agent* a = l.agent > 0 ? agent(l.agent) : nullptr;
        // A blocked line (state 4) shows -1 in place of the agent and a line without an agent
        // shows 0. While a block is still pending (state 3), the agent holds the line and is shown
        // as usual.
        out << l.number << (l.state == 4 ? -1 : a ? a->id : 0)
            << (a ? a->firstName + QLatin1Char(' ') + a->lastName : QString());
    }
    return out;
}

// Pages over the active campaigns of the sub-system, one text for each, with start as a rank from
// 1. The last page has no end mark, unlike the campaign page: with 30 campaigns, start 1 gives 30
// texts, and only start 31 gives the -1 that ends the history.
QVariantList World::cmdHistoryPage(Session& s, const QStringList& f)
{
    int start = 0, ssid = 0;
    if (!num(f, 2, start, 1, 2147483647) || !num(f, 3, ssid, 0, 255) || denied(s, ssid, QStringLiteral("history page (49)")))
        return {-1};
    QVariantList out;
    int index = 0;
    for (const auto& c : m_campaigns) {
        if (c.ssid != ssid || !c.active)
            continue;
        if (++index < start)
            continue;
        if (out.size() == 200)
            break;
        out << historyText(c);
    }
    if (out.isEmpty())
        out << -1;  // past the last row: the history is complete
    return out;
}

// Form 2 returns the IDs of the sub-system's agents as one text separated by commas, and form 1
// returns the record of a single agent. A console can thus fetch the list and then go through it.
// The agent field has to hold a number in both forms, though form 2 does not use it.
QVariantList World::cmdAgents(Session& s, const QStringList& f)
{
    int id = 0, ssid = 0;
    if (!num(f, 1, id) || !num(f, 2, ssid, 0, 255) || f.size() < 4 || denied(s, ssid, QStringLiteral("agents (185)")))
        return {-1};
    const QString form = f.at(3).trimmed();
    if (form == QLatin1String("2")) {
        QStringList ids;
        for (const auto& a : m_agents)
            if (a.ssid == ssid)
                ids.append(QString::number(a.id));
        if (ids.isEmpty())
            return {-1};
        return {ids.join(QLatin1Char(','))};
    }
    if (form == QLatin1String("1")) {
        const Agent* a = agent(id);
        // denied() has checked the sub-system field, not the agent. Without this test an ID from
        // another sub-system would return that agent's record.
        if (!a || a->ssid != ssid)
            return {-1};
        return {agentRecordText(*a)};
    }
    log(QStringLiteral("agents (185) with the unknown form '%1'").arg(form));
    return {-1};
}

QVariantList World::cmdBrokenCallback(Session& s, const QStringList& f)
{
    int index = 0, ssid = 0;
    if (!num(f, 1, index) || !num(f, 3, ssid, 0, 255) || denied(s, ssid, QStringLiteral("broken callback (187)")))
        return {0};
    // The index is a callback ID; a gap is answered with -1 and the ID just
    // before the next broken callback, so the console skips to it.
    for (auto it = m_callbacks.lower_bound(std::max(index, 1)); it != m_callbacks.end(); ++it) {
        const Callback& cb = it->second;
        const Campaign* c = campaign(cb.campaign);
        if (!cb.broken || !c || c->ssid != ssid)
            continue;
        // Asked for 5 when the next broken callback is 9, the reply is -1, 8 and the console can
        // go on with 9. Once no broken callback follows, the reply is 0.
        if (cb.id != index)
            return {-1, cb.id - 1};
        QVariantList m = callbackAddedMessage(cb);
        m.removeFirst();  // the reply is the record without the message code
        return m;
    }
    return {QStringLiteral("0")};
}

// index counts, from 1, the pairs of agent and campaign that have result codes. If the first agent
// has counts in two campaigns and the second in one, index 3 is the second agent. The reply gives
// the agent and the campaign name, then each code with its count. A 0 means that the index lies
// past the last pair.
QVariantList World::cmdAgentCrc(Session& s, const QStringList& f)
{
    int index = 0, ssid = 0;
    if (!num(f, 1, index) || !num(f, 2, ssid, 0, 255) || denied(s, ssid, QStringLiteral("agent CRC record (190)")))
        return {0};
    int n = 0;
    for (const auto& a : m_agents) {
        if (a.ssid != ssid)
            continue;
        for (const auto& [campId, counts] : a.crcCounts) {
            // Empty counts are tested before ++n, so such a pair takes up no index and the console
            // meets no gaps.
            if (counts.isEmpty() || ++n != index)
                continue;
            QVariantList out = {a.id, a.firstName + QLatin1Char(' ') + a.lastName, campaignName(campId)};
            for (auto it = counts.begin(); it != counts.end(); ++it)
                out << m_crcs.value(it.key())->code << it.value();
            return out;
        }
    }
    return {QStringLiteral("0")};
}

// Works like cmdAgentCrc, with one record per campaign. A campaign without counts stops the
// condition before ++n and takes up no index: if the first of three campaigns has none, index 1 is
// the second.
QVariantList World::cmdCampaignCrc(Session& s, const QStringList& f)
{
    int index = 0, ssid = 0;
    if (!num(f, 1, index) || !num(f, 2, ssid, 0, 255) || denied(s, ssid, QStringLiteral("campaign CRC record (183)")))
        return {0};
    int n = 0;
    for (const auto& c : m_campaigns) {
        if (c.ssid != ssid || c.crcCounts.isEmpty() || ++n != index)
            continue;
        QVariantList out = {c.id, c.name};
        for (auto it = c.crcCounts.begin(); it != c.crcCounts.end(); ++it)
            out << m_crcs.value(it.key())->code << it.value();
        return out;
    }
    return {QStringLiteral("0")};
}

// ---- campaign control ----------------------------------------------------

void World::setCampaignState(Campaign& c, int state)
{
    // The states are 0 not loaded, 1 loaded, 2 child of another campaign, 3 stopped, 4 running, 5
    // starting and 6 paused. Tests such as state < 4 depend on this order: from 4 upwards a
    // campaign has been started and can be stopped.
    c.state = state;
    c.statsDirty = true;
    emitOut(c.ssid, {int(FromServer::CampaignState), c.id, state});
}

// First of three start requests. Only startStep changes, so the campaign looks the same to the
// consoles until the second one. A running or starting campaign gets 1. One that is not loaded, is
// a child or is paused gets 2; a paused one goes on through cmdResume.
QVariantList World::cmdStart(Session& s, const QStringList& f)
{
    Campaign* c = campaignFor(s, f, 1, "start (44)");
    if (!c)
        return {2};
    if (c->state == 4 || c->state == 5)
        return {1};  // already running
    if (c->state != 1 && c->state != 3)
        return {2};
    c->startStep = 1;
    return {0};
}

QVariantList World::cmdStartSecond(Session& s, const QStringList& f)
{
    Campaign* c = campaignFor(s, f, 1, "start (48)");
    if (!c)
        return {2};
    // Step and state are both needed. If the campaign was unloaded after the first step, startStep
    // is still 1, but state 0 stops the start here.
    if (c->startStep != 1 || (c->state != 1 && c->state != 3))
        return {2};
    // Lines are taken now; the campaign flashes until the third step.
    c->startStep = 2;
    setCampaignState(*c, 5);
    startLines(*c);
    return {0};
}

// Ends the start by turning state 5 into 4. If the campaign was paused or stopped after the second
// step, startStep is 0 and the message is ignored.
void World::msgStartThird(Session& s, const QStringList& f)
{
    Campaign* c = campaignFor(s, f, 1, "start (59)");
    if (!c)
        return;
    if (c->startStep != 2 || c->state != 5) {
        log(QStringLiteral("start (59) for campaign %1 without the first two steps ignored").arg(c->id));
        return;
    }
    c->startStep = 0;
    setCampaignState(*c, 4);
}

// Also catches a campaign between its second and third start step. Lines stay with the campaign
// and calls in progress are not ended, unlike in cmdStop.
QVariantList World::cmdPause(Session& s, const QStringList& f)
{
    Campaign* c = campaignFor(s, f, 1, "pause (45)");
    if (!c)
        return {2};
    if (c->state != 4 && c->state != 5)
        return {1};
    // Without this, a third start step arriving afterwards would find startStep still at 2.
    c->startStep = 0;
    setCampaignState(*c, 6);
    return {0};
}

// Takes a running, starting or paused campaign to state 3, from which cmdStart can start it again.
// A campaign below state 4 gets 1 and is left as it is.
QVariantList World::cmdStop(Session& s, const QStringList& f)
{
    Campaign* c = campaignFor(s, f, 1, "stop (46)");
    if (!c)
        return {2};
    if (c->state < 4)
        return {1};
    c->startStep = 0;
    // Calls go before lines, so that no line is released with a call of the campaign still on it.
    // The consoles hear of the stop when both are done.
    endCallsOf(*c);
    releaseLines(*c);
    setCampaignState(*c, 3);
    return {0};
}

// Accepts state 6 only. No lines have to be taken, because cmdPause left them with the campaign.
QVariantList World::cmdResume(Session& s, const QStringList& f)
{
    Campaign* c = campaignFor(s, f, 1, "resume (47)");
    if (!c)
        return {2};
    if (c->state != 6)
        return {1};
    setCampaignState(*c, 4);
    return {0};
}

// Takes the child out of the chain that begins at the parent's nextChild and goes on from sibling
// to sibling. Whichever of them points to the child is made to point to the child's own successor:
// in the chain 7, 8, 9, removing 8 makes 7 point to 9. A child whose parent is unknown is just
// reset.
void World::unlinkChild(Campaign& child)
{
    const auto pit = m_campaignIndex.find(child.parent);
    if (pit != m_campaignIndex.end()) {
        Campaign& parent = m_campaigns[*pit];
        if (parent.nextChild == child.id)
            parent.nextChild = child.nextChild;
        for (int sib : parent.children) {
            Campaign& s = m_campaigns[m_campaignIndex.value(sib)];
            if (s.nextChild == child.id)
                s.nextChild = child.nextChild;
        }
        parent.children.removeAll(child.id);
    }
    child.parent = 0;
    child.nextChild = 0;
    // The child goes back to not loaded, so it can be loaded by itself or linked to another
    // parent.
    setCampaignState(child, 0);
}

// Field 3 chooses between loading (1) and unloading (0). Only an active campaign in state 0 can be
// loaded. For unloading, a child is merely unlinked, a campaign in state 1 or 3 takes its children
// with it, and one from state 4 upwards is refused until it is stopped.
void World::msgLoadCampaign(Session& s, const QStringList& f)
{
    Campaign* c = campaignFor(s, f, 1, "load (43)");
    int flag = 0;
    if (!c)
        return;
    if (!num(f, 2, flag, 0, 1)) {
        log(QStringLiteral("load (43) for campaign %1: field 3 must be 0 or 1").arg(c->id));
        return;
    }
    if (flag == 1) {
        if (c->state != 0 || !c->active) {
            log(QStringLiteral("load (43): campaign %1 is already loaded or inactive").arg(c->id));
            return;
        }
        setCampaignState(*c, 1);
        return;
    }
    if (c->state == 2) {
        unlinkChild(*c);
        return;
    }
    if (c->state >= 4 || c->state == 0) {
        log(QStringLiteral("unload (43): campaign %1 is running or not loaded (state %2)").arg(c->id).arg(c->state));
        return;
    }
    // The loop needs a copy, since unlinkChild shortens c->children with each call.
    const QList<int> children = c->children;
    for (int child : children)
        unlinkChild(m_campaigns[m_campaignIndex.value(child)]);
    c->nextChild = 0;
    setCampaignState(*c, 0);
}

// Both campaigns must pass campaignFor, so parent and child are in the session's sub-system. The
// other tests keep the tree one level deep and make sure that the parent is loaded and the child
// is active but not loaded.
void World::msgLinkChild(Session& s, const QStringList& f)
{
    Campaign* parent = campaignFor(s, f, 1, "link child (58)");
    Campaign* child = parent ? campaignFor(s, f, 2, "link child (58)") : nullptr;
    if (!parent || !child)
        return;
    if (parent == child || parent->parent != 0 || parent->state == 0 || child->state != 0 || !child->children.isEmpty()
        || !child->active) {
        log(QStringLiteral("link child (58): campaign %1 cannot become a child of %2 (states %3 and %4)")
                .arg(child->id)
                .arg(parent->id)
                .arg(child->state)
                .arg(parent->state));
        return;
    }
    // Appended at the end of the chain; message 215 places it.
    int last = parent->nextChild;
    if (last == 0) {
        parent->nextChild = child->id;
    } else {
        // Remembers the campaigns already passed, so a chain that closes on itself ends the walk
        // instead of running for ever. An ID that is not a known campaign ends it too, and the
        // child is then hung on the last known one.
        QSet<int> seen;
        while (!seen.contains(last)) {
            seen.insert(last);
            Campaign& k = m_campaigns[m_campaignIndex.value(last)];
            if (k.nextChild == 0 || !m_campaignIndex.contains(k.nextChild))
                break;
            last = k.nextChild;
        }
        m_campaigns[m_campaignIndex.value(last)].nextChild = child->id;
    }
    child->parent = parent->id;
    child->nextChild = 0;
    // Set without setCampaignState, so no state message goes out; ChildLinked below is what the
    // consoles get. statsDirty is therefore set by hand.
    child->state = 2;
    child->statsDirty = true;
    parent->children.append(child->id);
    emitOut(parent->ssid, {int(FromServer::ChildLinked), parent->id, child->id});
}

// Puts a child right behind another campaign of the same family. Behind the parent means first in
// the chain. The request is refused if the child has no parent, is to follow itself, or the other
// campaign belongs to a different parent.
void World::msgPlaceChild(Session& s, const QStringList& f)
{
    Campaign* after = campaignFor(s, f, 1, "place child (215)");
    Campaign* child = after ? campaignFor(s, f, 2, "place child (215)") : nullptr;
    if (!after || !child)
        return;
    const int parentId = child->parent;
    if (parentId == 0 || after == child || (after->id != parentId && after->parent != parentId)) {
        log(QStringLiteral("place child (215): campaign %1 cannot follow %2").arg(child->id).arg(after->id));
        return;
    }
    Campaign& parent = m_campaigns[m_campaignIndex.value(parentId)];
    // Take the child out of the chain, then put it right after "after".
    if (parent.nextChild == child->id)
        parent.nextChild = child->nextChild;
    for (int sib : parent.children) {
        Campaign& k = m_campaigns[m_campaignIndex.value(sib)];
        if (k.nextChild == child->id)
            k.nextChild = child->nextChild;
    }
    // Has to come after the child was taken out. For a child already in this place,
    // after->nextChild would otherwise still be the child, and the next two lines would make it
    // follow itself.
    const int next = after->nextChild;
    after->nextChild = child->id;
    child->nextChild = next;
    // Walks the finished chain to bring parent.children into the same order. Moving 9 behind 7 in
    // the chain 7, 8, 9 gives 7, 9, 8.
    QList<int> order;
    QSet<int> seen;
    for (int id = parent.nextChild; id != 0 && !seen.contains(id) && m_campaignIndex.contains(id);
         id = m_campaigns[m_campaignIndex.value(id)].nextChild) {
        seen.insert(id);
        order.append(id);
    }
    parent.children = order;
    emitOut(parent.ssid, {int(FromServer::ChildPosition), after->id, child->id});
    // Two links have changed, so two messages are needed: in the chain 7, 9, 8 first 9 behind 7,
    // then 8 behind 9. If the child is now last, the second one is left out.
    if (next != 0)
        emitOut(parent.ssid, {int(FromServer::ChildPosition), child->id, next});
}

// The cleared figures are sent at once, so the consoles do not have to wait for the next regular
// update.
void World::msgResetStats(Session& s, const QStringList& f)
{
    if (Campaign* c = campaignFor(s, f, 1, "reset statistics (120)")) {
        resetCampaignStats(*c);
        emitOut(c->ssid, campaignStatsMessage(*c));
    }
}

void World::resetCampaignStats(Campaign& c)
{
    c.connects = c.outbounds = c.inbounds = c.drops = c.contacts = c.successes = c.abandons = c.bridged = 0;
    c.queueTimeTotal = 0;
    c.queueCount = c.maxQueue = 0;
    c.manSeconds = 0;
    c.revenue = 0;
    c.outTimes.clear();
    c.inTimes.clear();
    // Rebuilding a group from its ID and name clears all its counters together. The callers in
    // queue are still there after a reset, so inQueue is put back, as is the service time.
    for (auto& g : c.groups) {
        const int inQueue = g.inQueue;
        const int serviceTime = g.serviceTime;
        g = AcdGroup{g.id, g.name};
        g.serviceTime = serviceTime;
        g.inQueue = inQueue;
    }
    c.statsDirty = c.acdDirty = true;
}

void World::msgFlashBuffer(Session& s, const QStringList& f)
{
    Campaign* c = campaignFor(s, f, 1, "flash buffer (182)");
    if (!c)
        return;
    // Records fetched but not dialled go back to the table.
    c->dialDirty = true;
    emitOut(c->ssid, {int(FromServer::DialStats), c->id, dialText(*c)});
    emitOut(c->ssid, {int(FromServer::NoticeText), QStringLiteral("Record buffer of %1 flashed.").arg(c->name), c->ssid,
                      boolText(false)});
}

// ---- parameters -----------------------------------------------------------

QVariantList World::cmdReadParameters(Session& s, const QStringList& f)
{
    Campaign* c = campaignFor(s, f, 1, "read parameters (56)");
    if (!c)
        return {-1};
    // These positions duplicate fields the campaign keeps itself. They are copied in just before
    // the reply, so a change made elsewhere, such as a new import date, is not answered with an
    // old value. Position p is params[p - 1].
    c->params[13] = c->name;  // position 14
    c->params[20] = QString::number(c->type);
    c->params[59] = dateText(c->lastImported);
    QStringList timers;
    // dateText needs a full date and time, so each time of day is joined to 1 January 2000.
    // msgSaveParameters uses only the time part when the text comes back.
    for (const auto& t : c->timers)
        timers.append(QStringList{QString::number(t.id), QString::number(t.day), boolText(t.enabled),
                                  dateText(QDateTime(QDate(2000, 1, 1), t.start)),
                                  dateText(QDateTime(QDate(2000, 1, 1), t.stop))}
                          .join(QLatin1Char(',')));
    c->params[79] = timers.join(QLatin1String("\r\n"));
    // The leading 0 reports success and also shifts the list, so position p of the parameters is
    // element p of the reply.
    QVariantList out = {0};
    for (const QString& p : std::as_const(c->params))
        out << p;
    return out;
}

// Checks everything on copies and writes to the campaign only at the end. If one element or one
// timer is not valid, the message is logged as refused and parameters, timers and type all stay as
// they were.
void World::msgSaveParameters(Session& s, const QStringList& f)
{
    Campaign* c = campaignFor(s, f, 1, "save parameters (57)");
    if (!c)
        return;
    if (f.size() < 66) {
        log(QStringLiteral("save parameters (57) for campaign %1: %2 elements, 66 expected").arg(c->id).arg(f.size()));
        return;
    }
    // Where each element of 57 is kept: the reply position of 56.
    enum Kind { Int, Bool, Unit, Text };
    struct Slot {
        int element, position;
        Kind kind;
        int min, max;
    };
    // A row reads as element, position, kind, lowest and highest value. {29, 7, Int, 1, 200} takes
    // f[29], wants 1 to 200 and fills params[6]. Bool rows do not use the limits. Elements without
    // a row, except for the timers in 64, are ignored, and their positions keep the stored value.
    static const Slot table[] = {
        {2, 2, Int, 0, 1},        {4, 13, Int, 0, 2},       {6, 19, Int, 0, 32767},  {7, 20, Int, 0, 32767},
        {8, 21, Int, 0, 8},       {12, 25, Int, 0, 800},    {13, 26, Bool, 0, 0},    {14, 27, Int, 0, 32767},
        {15, 28, Bool, 0, 0},     {16, 29, Int, 0, 32767},  {17, 30, Bool, 0, 0},    {18, 31, Int, 0, 32767},
        {19, 32, Bool, 0, 0},     {20, 33, Int, 0, 32767},  {24, 37, Bool, 0, 0},    {29, 7, Int, 1, 200},
        {30, 42, Bool, 0, 0},     {31, 43, Bool, 0, 0},     {32, 44, Bool, 0, 0},    {33, 45, Int, 0, 2147483647},
        {34, 46, Int, 0, 1000},   {35, 47, Int, 0, 1000},   {36, 48, Bool, 0, 0},    {37, 49, Int, 0, 32767},
        {38, 50, Bool, 0, 0},     {39, 51, Bool, 0, 0},     {40, 55, Bool, 0, 0},    {41, 56, Int, 0, 100},
        {42, 57, Bool, 0, 0},     {43, 58, Bool, 0, 0},     {44, 59, Int, 0, 2},     {45, 61, Bool, 0, 0},
        {46, 62, Int, 0, 32767},  {47, 63, Bool, 0, 0},     {48, 64, Bool, 0, 0},    {49, 65, Int, 0, 1},
        {51, 67, Bool, 0, 0},     {52, 68, Int, 0, 2147483647}, {53, 69, Int, 0, 1}, {54, 70, Bool, 0, 0},
        {55, 71, Unit, 0, 2},     {56, 72, Unit, 0, 2},     {57, 73, Unit, 0, 2},    {58, 74, Unit, 0, 2},
        {59, 75, Unit, 0, 2},     {60, 76, Bool, 0, 0},     {61, 77, Text, 0, 999},  {62, 78, Bool, 0, 0},
        {63, 79, Text, 0, 32767}, {65, 81, Bool, 0, 0},
    };
    // Starts from the stored parameters, so positions that no row fills are carried over.
    QStringList params = c->params;
    for (const Slot& slot : table) {
        QString value;
        bool ok = true;
        switch (slot.kind) {
        case Int:
        case Unit: {
            // Two elements have rules of their own. Element 12 is capped, so 1000 is stored as 800
            // and not refused, but a text that is no number falls through to the last branch and
            // fails there. Element 52 may be empty.
            int v = 0;
            // Fetches per minute above 800 are kept at 800; 0 stands for an empty quota.
            if (slot.element == 12 && roundedAt(f, 12, v, 0, 2147483647))
                v = std::min(v, 800);
            else if (slot.element == 52 && f.at(52).trimmed().isEmpty())
                v = 0;
            else
                ok = roundedAt(f, slot.element, v, slot.min, slot.max);
            value = QString::number(v);
            break;
        }
        case Bool: {
            bool b = false;
            ok = boolAt(f, slot.element, b);
            value = boolText(b);
            break;
        }
        case Text: {
            // Typed numbers kept as typed, once checked.
            int v = 0;
            // Only the check rounds; the stored text is the trimmed original. A typed 4.5 is
            // compared with the limits as 4 and saved as 4.5, and an empty field is saved as 0.
            const QString t = f.at(slot.element).trimmed();
            ok = t.isEmpty() || roundedAt(f, slot.element, v, slot.min, slot.max);
            value = t.isEmpty() ? QStringLiteral("0") : t;
            break;
        }
        }
        if (!ok) {
            log(QStringLiteral("save parameters (57) for campaign %1 refused: element %2 ('%3') is not valid")
                    .arg(c->id)
                    .arg(slot.element)
                    .arg(f.at(slot.element)));
            return;
        }
        // Positions count from 1 and the list from 0, hence the - 1.
        params[slot.position - 1] = value;
    }

    // Timers: "id,day,enabled,start,stop,dirty,deleted" per line.
    QList<Timer> timers = c->timers;
    int nextTimerId = c->nextTimerId;
    const QString timerText = f.at(64);
    const QStringList lines = timerText.split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        const QStringList t = line.split(QLatin1Char(','));
        int id = 0, day = 0;
        bool enabled = false, deleted = false;
        // A line with fewer than seven parts gets invalid dates here, so t.at(3) and t.at(4) are
        // never read beyond its end. The condition below then refuses the whole message.
        const QDateTime start = t.size() >= 7 ? parseServerDate(t.at(3)) : QDateTime();
        const QDateTime stop = t.size() >= 7 ? parseServerDate(t.at(4)) : QDateTime();
        if (t.size() < 7 || !intAt(t, 0, id) || !intAt(t, 1, day, 1, 7) || !boolAt(t, 2, enabled)
            || !boolAt(t, 6, deleted) || !start.isValid() || !stop.isValid()) {
            log(QStringLiteral("save parameters (57) for campaign %1 refused: timer '%2' is not valid").arg(c->id).arg(line));
            return;
        }
        const auto it = std::find_if(timers.begin(), timers.end(), [&](const Timer& x) { return x.id == id; });
        // The deleted mark wins over the other parts, but they have been checked by then, so a
        // line that deletes must be complete too. An unknown ID is passed over.
        if (deleted) {
            if (it != timers.end())
                timers.erase(it);
            continue;
        }
        // New timers come with an ID of 0 or less and get the next free one. Starting from 4, two
        // new lines become timers 4 and 5. A positive ID replaces the timer that has it, or is
        // added under that ID if there is none.
        Timer timer{id > 0 ? id : nextTimerId++, day, enabled, start.time(), stop.time()};
        if (id > 0 && it != timers.end())
            *it = timer;
        else
            timers.append(timer);
        // Keeps the next free ID above every ID in use: after a line with ID 12 it is at least 13.
        nextTimerId = std::max(nextTimerId, timer.id + 1);
    }

    params[17] = dateText(now());  // position 18: modified
    c->params = params;
    c->timers = timers;
    c->nextTimerId = nextTimerId;
    const int type = params[20].toInt();
    log(QStringLiteral("parameters of campaign %1 saved").arg(c->id));
    // The saved parameters are not announced, but the type is part of the campaign record the
    // consoles hold, so a change of it is sent to them.
    if (type != c->type) {
        c->type = type;
        emitOut(c->ssid, {int(FromServer::CampaignChanged), c->id, c->name, c->type, boolText(c->active), c->ssid});
    }
}

// ---- lines ----------------------------------------------------------------

void World::setLine(Line& l, int campaignId, int state)
{
    // The states are 0 free, 1 reset pending, 2 assigned, 3 blocking and 4 blocked. Campaign and
    // state change together and go out in one message. l.agent is not touched, so callers set it
    // themselves where the holder changes.
    l.campaign = campaignId;
    l.state = state;
    emitOut(l.ssid, {int(FromServer::LineState), l.number, campaignId, state, l.ssid});
}

// A value above 0 assigns the line to that campaign, 0 clears it and -2 resets it; other values
// are refused. Clearing and resetting end a call on the line first, with a status that tells the
// two apart.
void World::msgLineControl(Session& s, const QStringList& f)
{
    int number = 0, value = 0;
    if (!num(f, 1, number) || !num(f, 2, value)) {
        log(QStringLiteral("line action (54) with fields '%1' dropped").arg(f.mid(1).join(QLatin1Char('|'))));
        return;
    }
    const auto it = m_lines.find(number);
    if (it == m_lines.end()) {
        log(QStringLiteral("line action (54): unknown line %1").arg(number));
        return;
    }
    Line& l = it->second;
    if (denied(s, l.ssid, QStringLiteral("line action (54) on line %1").arg(number)))
        return;
    if (value > 0) {
        const Campaign* c = campaign(value);
        // Only a trunk line that is available and has no call can be assigned, and only to a
        // campaign of its own sub-system that is in state 4 or above. A paused campaign therefore
        // counts too.
        if (!c || c->ssid != l.ssid || c->state < 4 || l.type == LineAgent || l.type == LineUnavailable || l.call != 0) {
            log(QStringLiteral("line %1 cannot be assigned to campaign %2").arg(number).arg(value));
            return;
        }
        setLine(l, c->id, 2);
        return;
    }
    if (value != 0 && value != -2) {
        log(QStringLiteral("line action (54) on line %1: unknown value %2").arg(number).arg(value));
        return;
    }
    if (l.call != 0)
        endCall(l.call, value == -2 ? QStringLiteral("Line reset") : QStringLiteral("Line cleared"));
    if (l.type == LineAgent) {
        if (l.state == 4 || l.state == 3)
            return;  // a blocked line is unblocked on route 5 only
        if (value == -2 && l.agent > 0) {
            // A forced reset hands the agent a line again.
            const int agentId = l.agent;
            // agentId was copied beforehand because the line may no longer name the agent once
            // freeAgentLine has run.
            freeAgentLine(m_agents[m_agentIndex.value(agentId)]);
            assignAgentLine(m_agents[m_agentIndex.value(agentId)]);
            return;
        }
        // Clearing does not take an agent's line away: it stays assigned (2) while an agent holds
        // it and is free (0) otherwise.
        setLine(l, 0, l.agent > 0 ? 2 : 0);
        return;
    }
    // A reset is shown to the consoles as two changes, pending (1) and then free (0). A plain
    // clear sends only the second.
    if (value == -2)
        setLine(l, 0, 1);  // pending until the reset completes
    setLine(l, 0, 0);
}

// Handles block, unblock and clear for agent lines. l.agent tells who has the line: an ID above 0
// is an agent, 0 is nobody, and -1 goes with a blocked line. The action is compared without regard
// to case.
void World::msgLineAgentServer(Session& s, const QStringList& f)
{
    int number = 0;
    if (!num(f, 1, number) || f.size() < 3) {
        log(QStringLiteral("agent line action (54) with fields '%1' dropped").arg(f.mid(1).join(QLatin1Char('|'))));
        return;
    }
    const auto it = m_lines.find(number);
    if (it == m_lines.end() || it->second.originalType != LineAgent) {
        log(QStringLiteral("agent line action (54): line %1 is not an agent line").arg(number));
        return;
    }
    Line& l = it->second;
    if (denied(s, l.ssid, QStringLiteral("agent line action (54) on line %1").arg(number)))
        return;
    const QString action = f.at(2).trimmed().toLower();
    if (action == QLatin1String("block")) {
        if (l.agent > 0) {
            Agent& a = m_agents[m_agentIndex.value(l.agent)];
            if (a.call != 0) {
                // The agent keeps the line until the call is over, so l.agent stays set.
                // blockPending records that the block has still to be completed.
                l.blockPending = true;
                setLine(l, 0, 3);  // blocking: the agent finishes the call first
                return;
            }
            // An agent without a call loses the line at once but stays logged on, and can get a
            // line again when one is unblocked.
            a.line = 0;
        }
        l.agent = -1;
        setLine(l, 0, 4);
    } else if (action == QLatin1String("unblock")) {
        if (l.state != 4 && l.state != 3)
            return;
        l.blockPending = false;
        // A line that is fully blocked has -1 here. An agent's ID means that the block was still
        // waiting for a call to end, so it is simply withdrawn.
        if (l.agent > 0) {
            setLine(l, 0, 2);  // the agent still had it
            return;
        }
        l.agent = 0;
        setLine(l, 0, 0);
        // With one more line free, the first agent of the sub-system who is logged on but has no
        // line is given one. The break stops there, as just one line was freed.
        for (auto& a : m_agents)
            if (a.ssid == l.ssid && a.campaign != 0 && a.line == 0) {
                assignAgentLine(a);
                break;
            }
    } else if (action == QLatin1String("clear")) {
        if (l.state == 4 || l.state == 3) {
            log(QStringLiteral("line %1 is blocked: unblock it first").arg(number));
            return;
        }
        // Noted before freeAgentLine runs. The agent then goes through assignAgentLine again and
        // so is not left without a line by the clear.
        const int agentId = l.agent;
        emitOut(l.ssid, {int(FromServer::LineType), QStringLiteral("9"), l.ssid, l.number});
        if (agentId > 0) {
            Agent& a = m_agents[m_agentIndex.value(agentId)];
            freeAgentLine(a);
            assignAgentLine(a);
        } else {
            setLine(l, 0, 0);
        }
    } else {
        log(QStringLiteral("agent line action (54): unknown action '%1'").arg(f.at(2)));
    }
}

// ---- agents ---------------------------------------------------------------

void World::msgAgentLogOn(Session& s, const QStringList& f)
{
    int agentId = 0;
    if (!num(f, 1, agentId) || !m_agentIndex.contains(agentId)) {
        log(QStringLiteral("agent log-on (28): unknown agent '%1'").arg(f.value(1)));
        return;
    }
    Agent& a = m_agents[m_agentIndex.value(agentId)];
    if (denied(s, a.ssid, QStringLiteral("agent log-on (28) of agent %1").arg(agentId)))
        return;
    Campaign* c = campaignFor(s, f, 2, "agent log-on (28)");
    if (!c)
        return;
    // Agents log on to a parent campaign and not to its children, and only once it has been
    // started. Campaigns of types 2 and 6 take no agents at all.
    if (c->parent != 0 || c->state < 4 || c->type == 2 || c->type == 6) {
        log(QStringLiteral("agent log-on (28): campaign %1 takes no agents now").arg(c->id));
        return;
    }
    if (a.campaign == c->id)
        return;
    // Campaign 0 means that the agent is not logged on, so there is nothing to finish first and
    // the log-on happens at once.
    if (a.campaign == 0) {
        logOnAgent(a, c->id);
        return;
    }
    // Reassignment: announced at once, done when the agent is free.
    a.pendingCampaign = c->id;
    // Brings the agent's next step forward to two seconds from now at the latest. At second 100, a
    // step planned for 130 moves to 102, while one planned for 101 stays.
    a.nextAt = std::min(a.nextAt, m_sec + 2);
    emitOut(a.ssid, {int(FromServer::AgentPendingReassignment), a.id});
}

// An agent on a call is not taken away from it: pendingLogOff is noted and the message ends there.
// The login is looked up in the session's own sub-system.
void World::msgAgentLogOff(Session& s, const QStringList& f)
{
    if (f.size() < 2 || s.ssid == 0) {
        denied(s, -1, QStringLiteral("agent log-off (29)"));
        return;
    }
    Agent* a = agentByLogin(s.ssid, f.at(1));
    if (!a || a->campaign == 0) {
        log(QStringLiteral("agent log-off (29): no logged-on agent '%1'").arg(f.at(1)));
        return;
    }
    if (a->call != 0) {
        a->pendingLogOff = true;
        return;
    }
    logOffAgent(*a);
}

void World::msgForceDown(Session& s, const QStringList& f)
{
    if (f.size() < 2 || s.ssid == 0) {
        denied(s, -1, QStringLiteral("force down (145)"));
        return;
    }
    Agent* a = agentByLogin(s.ssid, f.at(1));
    if (!a || a->campaign == 0) {
        log(QStringLiteral("force down (145): no logged-on agent '%1'").arg(f.at(1)));
        return;
    }
    // Unlike a normal log-off, this does not wait. The call is ended first, so the agent has none
    // left when logOffAgent runs.
    if (a->call != 0)
        endCall(a->call, QStringLiteral("Agent forced down"));
    logOffAgent(*a);
}

// Goes further than forcing an agent down: it also works for an agent who is not logged on, frees
// the lines that still name the agent, and tells the sub-system with a notice.
void World::msgKillConnection(Session& s, const QStringList& f)
{
    if (f.size() < 3 || s.ssid == 0) {
        denied(s, -1, QStringLiteral("kill connection (94)"));
        return;
    }
    Agent* a = agentByLogin(s.ssid, f.at(2));
    if (!a) {
        log(QStringLiteral("kill connection (94): unknown agent '%1'").arg(f.at(2)));
        return;
    }
    if (a->campaign != 0) {
        if (a->call != 0)
            endCall(a->call, QStringLiteral("Connection killed"));
        logOffAgent(*a);
    }
    // A line still held by the lost connection is freed.
    for (auto& [n, l] : m_lines)
        if (l.agent == a->id) {
            l.agent = 0;
            setLine(l, 0, 0);
        }
    emitOut(a->ssid, {int(FromServer::NoticeText),
                      QStringLiteral("Connection of %1 closed by a supervisor.").arg(a->login), a->ssid, boolText(false)});
}

// Numbers that match no active call are passed over: for 205, 0, 12, 4711 with no call 12, call
// 4711 is ended. The first number that does match decides. If that call belongs to another
// sub-system the message is refused and later fields are not tried.
void World::msgTerminate(Session& s, const QStringList& f)
{
    // The terminate message has no fixed place for the call: the first field
    // after the code's fixed part that names an active call of the sender's
    // sub-system is taken.
    for (int i = 2; i < f.size(); ++i) {
        int id = 0;
        if (!intAt(f, i, id) || id <= 0)
            continue;
        const auto it = m_calls.find(id);
        if (it == m_calls.end())
            continue;
        const Campaign* c = campaign(it->second.campaign);
        if (!c || denied(s, c->ssid, QStringLiteral("terminate (205) of call %1").arg(id)))
            return;
        endCall(id, QStringLiteral("Terminated by supervisor"));
        return;
    }
    log(QStringLiteral("terminate (205) names no active call ('%1')").arg(f.join(QLatin1Char('|'))));
}

// ---- dial table ------------------------------------------------------------

void World::msgDialReset(Session& s, int route, const QStringList& f, QList<QVariantList>& direct)
{
    Campaign* c = campaignFor(s, f, 1, "dial reset (90)");
    if (!c)
        return;
    // On this route no records are moved. The consoles just get the current figures and a notice
    // that the reset is complete.
    if (route == MiscApp) {
        emitOut(c->ssid, {int(FromServer::DialStats), c->id, dialText(*c)});
        emitOut(c->ssid, {int(FromServer::NoticeText), QStringLiteral("Dial file reset for %1 complete.").arg(c->name),
                          c->ssid, boolText(false)});
        return;
    }
    // Only the number of fields tells a request from a reset: code, campaign and ten zeros make
    // 12, while a reset has eleven flags and so 13.
    if (f.size() == 12) {
        // Ten zeros: a request for the campaign's dial statistics.
        direct.append({int(FromServer::DialStats), c->id, dialText(*c)});
        return;
    }
    if (f.size() < 13) {
        log(QStringLiteral("dial reset (90) for campaign %1: %2 fields, 13 expected").arg(c->id).arg(f.size()));
        return;
    }
    // All eleven flags are read before a count is touched, so a bad flag leaves the campaign as it
    // was.
    bool flags[11];
    for (int i = 0; i < 11; ++i)
        if (!boolAt(f, 2 + i, flags[i])) {
            log(QStringLiteral("dial reset (90) for campaign %1: flag %2 is '%3'").arg(c->id).arg(i + 1).arg(f.at(2 + i)));
            return;
        }
    // Categories in the order sent; the ninth flag overrides the maximum attempts.
    const QList<QList<Outcome>> categories = {
        {Outcome::NoAnswer}, {Outcome::Busy}, {Outcome::Drop}, {Outcome::AnsMach},
        {Outcome::Contact, Outcome::NoContact, Outcome::Callback}, {Outcome::Operator}, {Outcome::Fax},
        {Outcome::Invalid}, {}, {Outcome::Skip}, {Outcome::NoCpa}};
    // Empties the count of each chosen outcome into moved. With 30 unanswered and 12 busy records
    // and both flags set, moved is 42, so called falls from 500 to 458 and notCalled rises by 42.
    // The ninth entry is empty and moves nothing by itself.
    int moved = 0;
    for (int i = 0; i < 11; ++i) {
        if (!flags[i])
            continue;
        for (Outcome o : categories.at(i)) {
            int& n = c->calledBy[size_t(o)];
            moved += n;
            n = 0;
        }
    }
    // Not more than called holds may be moved; otherwise called would fall below 0. What one side
    // loses the other gains, so their sum stays the same.
    moved = std::min(moved, c->called);
    c->called -= moved;
    c->notCalled += moved;
    c->dialDirty = true;
    emitOut(c->ssid, {int(FromServer::DialStats), c->id, dialText(*c)});
    log(QStringLiteral("dial reset of campaign %1: %2 records dialable again").arg(c->id).arg(moved));
}

// Makes the records with certain result codes dialable again, with one code per field from index 3
// on. The figures are sent to the sub-system even if no code matched.
void World::msgDialResetByCrc(Session& s, const QStringList& f)
{
    Campaign* c = campaignFor(s, f, 1, "dial reset by CRC (92)");
    bool override = false;
    if (!c)
        return;
    if (!boolAt(f, 2, override)) {
        log(QStringLiteral("dial reset by CRC (92) for campaign %1: field 3 is '%2'").arg(c->id).arg(f.value(2)));
        return;
    }
    // The codes were joined with "|", so each arrives as a field of its own.
    int moved = 0;
    for (int i = 3; i < f.size(); ++i) {
        const QString code = f.at(i).trimmed();
        const CrcDef* def = nullptr;
        // Only codes that belong to this campaign are considered, without regard to case.
        for (int n : std::as_const(c->crcs))
            if (m_crcs.value(n) && m_crcs.value(n)->code.compare(code, Qt::CaseInsensitive) == 0)
                def = m_crcs.value(n);
        if (!def) {
            // An empty field is skipped without a word and an unknown code is logged. Neither
            // stops the codes after it.
            if (!code.isEmpty())
                log(QStringLiteral("dial reset by CRC (92): campaign %1 has no CRC '%2'").arg(c->id).arg(code));
            continue;
        }
        int& byOutcome = c->calledBy[size_t(def->outcome)];
        // Several codes can share an outcome, so the code's own count may be higher than what is
        // left under the outcome. With 12 records for the code and 9 left, 9 are moved.
        const int n = std::min(c->crcCounts.value(def->number), byOutcome);
        byOutcome -= n;
        moved += n;
    }
    moved = std::min(moved, c->called);
    c->called -= moved;
    c->notCalled += moved;
    emitOut(c->ssid, {int(FromServer::DialStats), c->id, dialText(*c)});
}

// Asks about no particular campaign: there is one set of figures for each active campaign of the
// session's sub-system. They are collected in direct and not sent through emitOut.
void World::msgDialStatsRequest(Session& s, const QStringList& f, QList<QVariantList>& direct)
{
    if (s.ssid == 0) {
        denied(s, -1, QStringLiteral("dial statistics (50)"));
        return;
    }
    for (const auto& c : m_campaigns)
        if (c.ssid == s.ssid && c.active)
            direct.append({int(FromServer::DialStats), c.id, dialText(c)});
}

// The number is kept apart in tempPhones but counts at once as a record not yet called, so the
// figures sent below already include it. It is trimmed for both the check and the stored copy.
void World::msgTemporaryRecord(Session& s, const QStringList& f)
{
    Campaign* c = campaignFor(s, f, 1, "temporary record (175)");
    if (!c)
        return;
    if (f.size() < 5 || !validPhone(f.at(3).trimmed())) {
        log(QStringLiteral("temporary record (175) for campaign %1: '%2' is not a phone number").arg(c->id).arg(f.value(3)));
        return;
    }
    c->tempPhones.append(f.at(3).trimmed());
    ++c->notCalled;
    c->dialDirty = true;
    emitOut(c->ssid, {int(FromServer::DialStats), c->id, dialText(*c)});
    emitOut(c->ssid, {int(FromServer::NoticeText), QStringLiteral("Temporary record added to %1.").arg(c->name), c->ssid,
                      boolText(false)});
}

// Accepts a number only under a type that the session's sub-system defines; cmdDoNotCallTypes
// gives the console that list. The number must pass the same check as other phone numbers.
void World::msgDoNotCall(Session& s, const QStringList& f)
{
    int type = 0;
    if (s.ssid == 0) {
        denied(s, -1, QStringLiteral("do-not-call (8)"));
        return;
    }
    if (f.size() < 5 || !validPhone(f.at(1).trimmed()) || !num(f, 3, type)) {
        log(QStringLiteral("do-not-call (8) with fields '%1' dropped").arg(f.mid(1).join(QLatin1Char('|'))));
        return;
    }
    const auto& types = std::find_if(m_scn.subsystems.begin(), m_scn.subsystems.end(),
                                     [&](const SubSystemDef& d) { return d.id == s.ssid; })->dncTypes;
    if (!std::any_of(types.begin(), types.end(), [&](const auto& t) { return t.first == type; })) {
        log(QStringLiteral("do-not-call (8): unknown type %1").arg(type));
        return;
    }
    m_dnc.append({type, f.at(1).trimmed()});
    log(QStringLiteral("do-not-call number added (type %1)").arg(type));
}

// Gives five values for each result code of the campaign: number, code, description, outcome name
// and whether it is a contact. Numbers without a definition are left out, so the reply can be
// shorter than the campaign's list.
QVariantList World::cmdCampaignCrcList(Session& s, const QStringList& f)
{
    Campaign* c = campaignFor(s, f, 1, "CRC list (85)");
    if (!c)
        return {};
    QVariantList out;
    for (int n : std::as_const(c->crcs)) {
        const CrcDef* d = m_crcs.value(n);
        if (!d)
            continue;
        // Success, contact and callback count as having reached the person; the other outcomes do
        // not.
        const bool contact = d->outcome == Outcome::Success || d->outcome == Outcome::Contact
            || d->outcome == Outcome::Callback;
        out << d->number << d->code << d->description << outcomeName(d->outcome) << boolText(contact);
    }
    return out;
}

// Returns number and name of each type in turn. These numbers are what msgDoNotCall accepts in its
// type field.
QVariantList World::cmdDoNotCallTypes(Session& s, const QStringList& f)
{
    int ssid = 0;
    if (!num(f, 1, ssid, 0, 255) || denied(s, ssid, QStringLiteral("do-not-call types (86)")))
        return {};
    QVariantList out;
    for (const auto& d : m_scn.subsystems)
        if (d.id == ssid)
            for (const auto& t : d.dncTypes)
                out << t.first << t.second;
    return out;
}

// ---- IVR, time zones ------------------------------------------------------

void World::msgIvrRequest(Session& s, const QStringList& f, QList<QVariantList>& direct)
{
    // Starts with the session's own sub-system, because the field that names it may be left out.
    int node = 0, ssid = s.ssid;
    if (!num(f, 1, node) || node != s.node)
        log(QStringLiteral("IVR request (119) names node '%1', the connection is node %2").arg(f.value(1)).arg(s.node));
    // num leaves ssid unchanged when it fails, so a bad field would pass as the session's own
    // sub-system. With -1, denied() refuses it.
    if (f.size() >= 3 && !num(f, 2, ssid, 0, 255))
        ssid = -1;
    if (denied(s, ssid, QStringLiteral("IVR request (119)")))
        return;
    // The counts of all routines go first; the digits follow in a second pass, which ends at the
    // first routine that has any.
    for (const auto& v : m_ivrs) {
        if (v.ssid != ssid)
            continue;
        direct.append({int(FromServer::IvrCount), v.id, v.name, QString::number(v.count), v.ssid});
    }
    for (const auto& v : m_ivrs) {
        if (v.ssid != ssid || v.digits.isEmpty())
            continue;
        // One line per entry, numbered from 1, with its two texts behind it and tabs between them.
        QStringList lines;
        for (int i = 0; i < v.digits.size(); ++i)
            lines.append(QStringLiteral("%1\t%2\t%3").arg(i + 1).arg(v.digits.at(i).first, v.digits.at(i).second));
        direct.append({int(FromServer::IvrDigits), v.id, lines.join(QLatin1String("\r\n"))});
        break;  // the digit grid shows one routine
    }
}

// Routine 0 stands for all routines of the sub-system; another ID resets just that one. The result
// goes to the whole sub-system, not only to the console that asked.
void World::msgIvrReset(Session& s, const QStringList& f)
{
    int id = 0, ssid = 0;
    if (!num(f, 1, id) || !num(f, 2, ssid, 0, 255)) {
        log(QStringLiteral("IVR reset (121) with fields '%1' dropped").arg(f.mid(1).join(QLatin1Char('|'))));
        return;
    }
    if (denied(s, ssid, QStringLiteral("IVR reset (121)")))
        return;
    bool found = false;
    for (auto& v : m_ivrs) {
        if (v.ssid != ssid || (id != 0 && v.id != id))
            continue;
        found = true;
        v.count = 0;
        // The new count is sent right below, so the routine is not due for another update.
        v.dirty = false;
        emitOut(ssid, {int(FromServer::IvrCount), v.id, v.name, QStringLiteral("0"), ssid});
        QStringList lines;
        for (int i = 0; i < v.digits.size(); ++i)
            lines.append(QStringLiteral("%1\t%2\t%3").arg(i + 1).arg(v.digits.at(i).first, v.digits.at(i).second));
        emitOut(ssid, {int(FromServer::IvrDigits), v.id, lines.join(QLatin1String("\r\n"))});
    }
    if (!found)
        log(QStringLiteral("IVR reset (121): unknown routine %1").arg(id));
}

// Does not look at single records: the number of records that can be dialled, not yet called plus
// today's callbacks, is split over six zones by fixed percentages. Each line holds the short name,
// the name and the number.
void World::msgTimeZone(Session& s, const QStringList& f, QList<QVariantList>& direct)
{
    Campaign* c = campaignFor(s, f, 1, "time zone request (19)");
    if (!c)
        return;
    static const char* const zones[][2] = {{"EST", "Eastern"}, {"CST", "Central"}, {"MST", "Mountain"},
                                           {"PST", "Pacific"}, {"AKST", "Alaska"}, {"HST", "Hawaii"}};
    static const int shares[] = {46, 29, 7, 15, 1, 2};  // percent of the records
    const int eligible = c->notCalled + c->cbToday;
    QVariantList m = {int(FromServer::TimeZoneAnswer), c->id};
    int left = eligible;
    for (int i = 0; i < 6; ++i) {
        // Whole-number division drops fractions, so the last zone takes whatever is left and the
        // six always add up to eligible. 150 records give 69, 43, 10, 22 and 1, which leaves 5.
        const int n = i == 5 ? left : eligible * shares[i] / 100;
        left -= n;
        m << QStringLiteral("%1\t%2\t%3").arg(QLatin1String(zones[i][0]), QLatin1String(zones[i][1])).arg(n);
    }
    direct.append(m);
}

// ---- callbacks --------------------------------------------------------------

QVariantList World::cmdTakeCallback(Session& s, const QStringList& f)
{
    int id = 0;
    if (!num(f, 1, id))
        return {boolText(false)};
    // Only a broken callback can be taken. An unknown one and one that is not broken get the same
    // answer, False.
    const auto it = m_callbacks.find(id);
    if (it == m_callbacks.end() || !it->second.broken) {
        log(QStringLiteral("take callback (141): no broken callback %1").arg(id));
        return {boolText(false)};
    }
    Callback& cb = it->second;
    const Campaign* c = campaign(cb.campaign);
    if (!c || denied(s, c->ssid, QStringLiteral("take callback (141) %1").arg(id)))
        return {boolText(false)};
    // The node that already has the claim may ask again and gets True once more.
    if (cb.claimedBy != 0 && cb.claimedBy != s.node)
        return {boolText(false)};  // another supervisor has it
    // The claim keeps other nodes from taking or removing the callback. It is given up when the
    // callback is removed or the claiming session closes.
    cb.claimedBy = s.node;
    return {boolText(true)};
}

// Does two different things. On the Supervisors route it only passes the news on and the callback
// stays stored; on AgentServer it deletes the callback and tells the sub-system.
void World::msgRemoveCallback(Session& s, int route, const QStringList& f)
{
    int id = 0;
    if (!num(f, 1, id)) {
        log(QStringLiteral("callback message (80) without a callback ID dropped"));
        return;
    }
    const auto it = m_callbacks.find(id);
    if (it == m_callbacks.end()) {
        log(QStringLiteral("callback message (80): no callback %1").arg(id));
        return;
    }
    const Campaign* c = campaign(it->second.campaign);
    if (!c || denied(s, c->ssid, QStringLiteral("callback message (80) for %1").arg(id)))
        return;
    if (route == Supervisors) {
        // Told to the other supervisors of the sub-system, as sent.
        emitOut(c->ssid, {int(FromServer::CallbackRemoved), id}, s.node);
        return;
    }
    // A callback that another node has claimed is protected. One that nobody has claimed can be
    // removed without taking it first.
    if (it->second.claimedBy != 0 && it->second.claimedBy != s.node) {
        log(QStringLiteral("remove callback (80): callback %1 is being fixed by node %2").arg(id).arg(it->second.claimedBy));
        return;
    }
    const int ssid = c->ssid;
    m_callbacks.erase(it);
    emitOut(ssid, {int(FromServer::CallbackRemoved), id});
}

// Checks agent, campaign, date and phone before anything is stored, so a refused message uses up
// no callback ID. The last field read is the dial ID in f[11], which is why at least 12 fields are
// needed.
void World::msgStoreCallback(Session& s, const QStringList& f)
{
    // 81, 0, then the ten fields of the callback text.
    int agentId = 0, dialId = 0;
    if (f.size() < 12 || !num(f, 2, agentId) || !num(f, 11, dialId)) {
        log(QStringLiteral("store callback (81) with %1 fields dropped").arg(f.size()));
        return;
    }
    Campaign* c = campaignFor(s, f, 3, "store callback (81)");
    if (!c)
        return;
    const QDateTime due = parseServerDate(f.at(4));
    if (!due.isValid() || !validPhone(f.at(5).trimmed())) {
        log(QStringLiteral("store callback (81): date '%1' or phone '%2' not valid").arg(f.at(4), f.at(5)));
        return;
    }
    // Agent 0 means that the callback is for no particular agent. A named agent must belong to the
    // campaign's sub-system but need not be logged on.
    if (agentId != 0) {
        const Agent* a = agent(agentId);
        if (!a || a->ssid != c->ssid) {
            log(QStringLiteral("store callback (81): agent %1 is not an agent of the sub-system").arg(agentId));
            return;
        }
    }
    Callback cb;
    cb.id = m_nextCallbackId++;
    cb.agent = agentId;
    cb.campaign = c->id;
    cb.due = due;
    cb.phone = f.at(5).trimmed();
    // The pipe separates the fields of a message, so free texts arrive with their own pipes
    // escaped. They are turned back before they are stored.
    cb.callData = unescapePipes(f.at(6));
    cb.notes = unescapePipes(f.at(7));
    cb.sourceTable = unescapePipes(f.at(8));
    cb.sourceField = unescapePipes(f.at(9));
    cb.sourceId = unescapePipes(f.at(10));
    cb.dialId = dialId;
    cb.broken = false;
    m_callbacks.emplace(cb.id, cb);
    // A callback due today or already overdue counts for today, one from tomorrow on as beyond.
    // Today's count is also part of the records that msgTimeZone splits up.
    if (due.date() <= now().date())
        ++c->cbToday;
    else
        ++c->cbBeyond;
    c->dialDirty = true;
    log(QStringLiteral("callback %1 stored for %2").arg(cb.id).arg(dateText(due)));
}

// ---- announcements ----------------------------------------------------------

void World::msgLoadComplete(Session& s, const QStringList& f)
{
    int node = 0, ssid = 0;
    // A wrong node number is only logged, since the session knows its own node. The sub-system
    // below is what can stop the message.
    if (!num(f, 1, node) || node != s.node)
        log(QStringLiteral("load complete (52) names node '%1', the connection is node %2").arg(f.value(1)).arg(s.node));
    if (!num(f, 2, ssid, 0, 255) || denied(s, ssid, QStringLiteral("load complete (52)")))
        return;
    // Set only after the sub-system has been accepted. message() looks at it right afterwards to
    // decide whether to add the first snapshot.
    s.live = true;
}

// Changes nothing but the session's login, and that only if a fifth field is there. The sub-system
// must already have been validated by PIN; announcing it does not give access.
void World::msgAnnounce(Session& s, const QStringList& f)
{
    int ssid = 0, node = 0;
    if (!num(f, 2, ssid, 0, 255) || denied(s, ssid, QStringLiteral("announcement (227)")))
        return;
    if (!num(f, 3, node) || node != s.node)
        log(QStringLiteral("announcement (227) names node '%1', the connection is node %2").arg(f.value(3)).arg(s.node));
    if (f.size() >= 5)
        s.login = f.at(4);
    log(QStringLiteral("supervisor %1 on node %2 serves sub-system %3").arg(s.login).arg(s.node).arg(ssid));
}

}  // namespace sim
