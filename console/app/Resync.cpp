/*
 * Brings the console's state and views back in line with the server after a new log-on: records
 * are fetched again, compared with what is shown, and differences applied and counted in a
 * Summary. Campaign, agent and call differences go through the host's ApplyMessage as encoded
 * messages, while lines and callbacks are also written straight into the state. The caller must
 * keep incoming messages held in mcolCmdMessages throughout, since calls() reads that queue and
 * leaves its contents to be applied afterwards. No failure is caught here: it ends the run, what
 * was already applied stays, and Reconnector schedules another attempt.
 */
#include "Resync.h"

#include "LoadRecords.h"
#include "PagedList.h"
#include "SessionHost.h"
#include "base/ErrorInfo.h"
#include "base/Texts.h"
#include "base/Trace.h"
#include "protocol/AgentRecords.h"
#include "protocol/CallbackRecords.h"
#include "protocol/CampaignRecords.h"
#include "protocol/Field.h"
#include "protocol/LineCallRecords.h"
#include "protocol/MessageCodes.h"
#include "state/ConsoleState.h"

#include "LinkwellEnums.h"

#include <QHash>
#include <QSet>

#include <limits>
#include <map>

using namespace protocol;

namespace {

const QString kResync = QStringLiteral("Info [frmControl][Resync] ");
// The step between page starts for campaigns and history; for campaigns a page with fewer entries
// than this is also the last one.
constexpr qint32 kPageSize = 200;
// Pages start at 1, 201, 401 and so on, so 10001 is the start of the 51st page and the last one
// loadPages asks for.
constexpr qint32 kLastPageStart = 10001;
// For lists read record by record: the index alone does not end them, so the end comes from the
// reply or from the request limit in PageLimits.
constexpr qint32 kLastIndex = std::numeric_limits<qint32>::max();

// What the views show of an agent, to tell a changed one.
struct AgentLook
{
    bool active = false;
    qint32 status = 0;
    QString statusString;
    qint32 line = 0;
    qint32 campaign = 0;
    bool operator==(const AgentLook&) const = default;
};

// Copies the values instead of handing out a pointer, so a look taken before an update can still
// be compared after it. Nothing is returned for an agent in neither list.
std::optional<AgentLook> lookOf(const ConsoleState& state, const QString& id)
{
    for (const clsAgents* list : {&state.mobjActiveAgents, &state.mobjInactiveAgents}) {
        if (const clsAgent* a = list->Item(id)) {
            AgentLook look;
            look.active = list == &state.mobjActiveAgents;
            look.status = a->Status();
            look.statusString = a->StatusString();
            look.line = a->Line();
            look.campaign = a->ParentSessions().MasterParentSession().ProjectID();
            return look;
        }
    }
    return std::nullopt;
}

}  // namespace

// Zero counts are left out: two ended calls and one changed line give two parts joined by a comma,
// and no change at all gives text 3713. The leading :: is needed because this member hides the
// free function text().
QString Resync::Summary::text() const
{
    QStringList parts;
    const auto add = [&](int n, int textNumber) {
        if (n > 0)
            parts << ::text(textNumber).arg(n);
    };
    add(callsEnded, 3705);
    add(callsStarted, 3706);
    add(agentsLoggedOff, 3707);
    add(agentsLoggedOn, 3708);
    add(agentsChanged, 3709);
    add(linesChanged, 3710);
    add(campaignsChanged, 3711);
    add(callbacksChanged, 3712);
    return parts.isEmpty() ? ::text(3713) : parts.join(QStringLiteral(", "));
}

// Turns a missing link into an exception. The page requests call it anew each time, so a link that
// goes away between two pages ends the run instead of being dereferenced as null.
qzlLinkwell& Resync::link() const
{
    qzlLinkwell* link = m_state.link();
    if (!link)
        throw ConsoleError(ConsoleError::ObjectNotSet, QStringLiteral("[frmControl][Resync]"),
                           QStringLiteral("Object variable or With block variable not set"));
    return *link;
}

Resync::Summary Resync::run()
{
    trace(kResync + QStringLiteral("Start"));
    // The destructor turns redrawing on again on every way out, including an exception from one of
    // the steps; otherwise a failed run would leave the grids suspended.
    struct Redraw
    {
        SessionHost& host;
        explicit Redraw(SessionHost& h) : host(h) { host.SuspendGridRedraw(true); }
        ~Redraw() { host.SuspendGridRedraw(false); }
    } redraw(m_host);

    Summary s;
    campaigns(s);
    lines(s);
    history();
    // In this mode the agent server is not asked: agents and callbacks are skipped here, and
    // lines() and crcs() leave out their agent requests themselves.
    if (!m_state.halberdMode) {
        agents(s);
        callbacks(s);
    }
    crcs();
    calls(s);
    trace(kResync + QStringLiteral("End: ") + s.text());
    return s;
}

// ---------------------------------------------------------------- campaigns

void Resync::campaigns(Summary& s)
{
    // The raw entries, by ID, in the server's order.
    std::vector<QStringList> entries;
    // Serves twice: it drops an ID that appears on two pages, and later tells which known
    // campaigns the server no longer has.
    QSet<qint32> listed;
    loadPages(
        1, kLastPageStart, PageLimits{QStringLiteral("campaigns (38)"), LoadRecords::MaxCampaignPages},
        [&](qint32 start) {
            return link().SendCommand(nstControl, {38, 4, m_state.settings.loginName, start, m_state.subSystemId});
        },
        [&](const QStringList& reply, qint32 start) -> std::optional<qint64> {
            int count = 0;
            // The sizes are signed, so stepping past the end gives a negative remainder and stops
            // the loop; a single leftover field is not read as an entry.
            for (qsizetype i = 0; reply.size() - i > 1; i += LoadRecords::CampaignFields, ++count) {
                // An ID of -1 ends the whole list, even in the middle of a page; the entries
                // before it are already kept.
                if (Fields::toLong(reply[i]) == -1)
                    return std::nullopt;
                const qint32 id = Fields::toLong(reply[i]);
                if (!listed.contains(id)) {
                    listed.insert(id);
                    entries.push_back(reply.mid(i, LoadRecords::CampaignFields));
                }
            }
            // Repeated IDs count too, since this measures the page and not the new entries. With
            // exactly 200 campaigns the first page is full, so a second request from 201 is needed
            // to find the end.
            if (count < kPageSize)
                return std::nullopt;
            return qint64(start) + kPageSize;
        });

    for (const QStringList& e : entries) {
        const auto fetched = LoadRecords::campaign(e, 0);
        const qint32 id = fetched->ProjectID();
        clsProject* known = m_state.mobjProjects.Find(id);
        bool changed = false;
        if (!known) {
            // The definition carries neither parent nor state, so a new campaign goes on to the
            // comparisons below. It is looked up again because applying the message need not have
            // created it; if it did not, the entry is skipped uncounted.
            m_host.ApplyMessage(encode(CampaignDefinition{
                .CampaignID = e.value(0), .ProjectName = e.value(1), .ProjectType = e.value(2),
                .Active = e.value(5), .SubSystemID = e.value(7)}));
            known = m_state.mobjProjects.Find(id);
            changed = true;
            if (!known)
                continue;
        }
        // A parent of 0 means there is nothing to link, and a link is sent only when the parent
        // itself is known.
        if (fetched->ParentID() != 0 && fetched->ParentID() != known->ParentID()
            && m_state.mobjProjects.Find(fetched->ParentID())) {
            m_host.ApplyMessage(encode(ChildLinked{.ParentID = fetched->ParentID(), .ChildID = id}));
            changed = true;
        } else if (fetched->State() != known->State() && fetched->State() != 2) {
            m_host.ApplyMessage(encode(CampaignState{.CampaignID = id, .State = fetched->State()}));
            changed = true;
        }
        // Adds 0 or 1, so a campaign that is both new and given another state counts once.
        s.campaignsChanged += changed;
    }
    // Campaigns of our sub-system the server no longer lists.
    QList<qint32> gone;
    // Only our sub-system is looked at because the request named only that one; campaigns of
    // others are missing from the list without being gone. The IDs are collected first so that
    // applying a deletion cannot disturb the collection being walked.
    for (const clsProject& c : m_state.mobjProjects)
        if (c.SubSystemID() == m_state.subSystemId && !listed.contains(c.ProjectID()))
            gone << c.ProjectID();
    for (qint32 id : gone) {
        m_host.ApplyMessage(encode(CampaignDeleted{.CampaignID = id}));
        ++s.campaignsChanged;
    }
}

// ---------------------------------------------------------------- lines

void Resync::lines(Summary& s)
{
    std::vector<std::unique_ptr<clsLine>> fetched;
    const QStringList trunks = link().SendCommand(nstControl, {40, m_state.subSystemId});
    for (qsizetype i = 0; trunks.size() - i > 1; i += LoadRecords::TrunkLineFields)
        fetched.push_back(LoadRecords::trunkLine(trunks, i));
    if (!m_state.halberdMode) {
        const QStringList agents = link().SendCommand(nstAgentServer, {155, m_state.subSystemId});
        for (qsizetype i = 0; agents.size() - i > 2; i += LoadRecords::AgentLineFields)
            fetched.push_back(LoadRecords::agentLine(agents, i));
    }

    bool added = false;
    QList<const clsLine*> changed;
    for (auto& line : fetched) {
        clsLine* known = m_state.lines.Find(line->Line());
        if (!known) {
            changed << &m_state.lines.Add(std::move(line));
            added = true;
            continue;
        }
        if (known->State() == line->State() && known->ProjectID() == line->ProjectID()
            && known->LineType() == line->LineType() && known->AgentID() == line->AgentID()
            && known->AgentName() == line->AgentName())
            continue;
        known->setLineType(line->LineType());
        known->setAgentID(line->AgentID());
        known->setAgentName(line->AgentName());
        known->setState(line->State());
        changed << known;
    }
    // New and altered lines count alike, and this stands before the early return so that both ways
    // of drawing are counted.
    s.linesChanged += int(changed.size());
    // One new line is enough to have ShowLines called once in place of the separate line messages.
    if (added) {
        m_host.ShowLines();
        return;
    }
    // Each changed line drawn as its line message (54) would draw it.
    for (const clsLine* line : changed)
        m_host.ApplyMessage(encode(LineState{.Line = line->Line(), .CampaignID = line->ProjectID(),
                                             .State = line->State(), .SSID = m_state.subSystemId}));
}

// ---------------------------------------------------------------- history

void Resync::history()
{
    loadPages(
        1, kLastPageStart, PageLimits{QStringLiteral("history (49)"), LoadRecords::MaxHistoryPages},
        [&](qint32 start) { return link().SendCommand(nstControl, {49, 2, start, m_state.subSystemId}); },
        [&](const QStringList& reply, qint32 start) -> std::optional<qint64> {
            // The end shows in the first row, empty or -1, and not in a short page as it does for
            // campaigns.
            if (!reply.isEmpty() && (reply.first().isEmpty() || reply.first() == QLatin1String("-1")))
                return std::nullopt;
            for (const QString& row : reply) {
                bool ok = false;
                // The ID is the text before the first tab; a row where that is not a number is
                // passed over.
                const qint32 id = row.section(u'\t', 0, 0).trimmed().toInt(&ok);
                if (ok)
                    m_host.UpdateHistoryRow(id, row);
            }
            return qint64(start) + kPageSize;
        });
    // Once for all pages, after the last row is in.
    m_host.RefreshHistoryGrid();
}

// ---------------------------------------------------------------- agents

void Resync::agents(Summary& s)
{
    // This reply holds the IDs in one comma-separated field; each agent's record is then fetched
    // by a request of its own.
    const QStringList list = link().SendCommand(nstAgentServer, {185, 0, m_state.subSystemId, QStringLiteral("2")});
    if (Fields::at(list, 0) == QLatin1String("-1")) {
        // Too many agents for one frame: they stay as their records tell them.
        s.agentListTooLong = true;
        m_state.AddSysMsg(text(3720));
        // Leaving here also skips the removal below, where an empty `listed` would make every
        // known agent look gone.
        return;
    }
    QSet<QString> listed;
    for (const QString& raw : list.first().split(u',', Qt::SkipEmptyParts)) {
        const QString id = raw.trimmed();
        listed.insert(id);
        // Must be taken before UpdateAgent3, which may change the agent or the list it is in.
        const std::optional<AgentLook> before = lookOf(m_state, id);
        const QStringList agent =
            link().SendCommand(nstAgentServer, {185, id, m_state.subSystemId, QStringLiteral("1")});
        // The ID is already in `listed`, so an agent without a record keeps what is shown and is
        // not removed as gone.
        if (Fields::at(agent, 0) == QLatin1String("-1"))
            continue;
        m_host.UpdateAgent3(agent.first());
        const std::optional<AgentLook> after = lookOf(m_state, id);
        // An agent found in neither list counts as not logged on. One that first appears in the
        // inactive list is therefore no log-on, but its look goes from nothing to something and
        // counts as changed.
        const bool wasOn = before && before->active;
        const bool isOn = after && after->active;
        if (wasOn && !isOn)
            ++s.agentsLoggedOff;
        else if (!wasOn && isOn)
            ++s.agentsLoggedOn;
        else if (before != after)
            ++s.agentsChanged;
    }
    // Agents the server no longer lists.
    QStringList gone;
    for (const clsAgents* agents : {&m_state.mobjActiveAgents, &m_state.mobjInactiveAgents})
        for (const auto& a : *agents)
            if (const QString id = QString::number(a.AgentID()); !listed.contains(id))
                gone << id;
    for (const QString& id : gone) {
        // Asked before the notice is applied, since that may take the agent out of the list; an
        // agent that was already inactive is removed without counting as a log-off.
        if (m_state.mobjActiveAgents.Item(id))
            ++s.agentsLoggedOff;
        m_host.ApplyMessage(encode(AgentNotice{.AgentID = id}));
    }
}

// ---------------------------------------------------------------- callbacks

void Resync::callbacks(Summary& s)
{
    // Keyed by ID, so a callback sent twice is kept once, with the later record.
    std::map<qint32, std::unique_ptr<clsCallBack>> fetched;
    loadPages(
        1, kLastIndex, PageLimits{QStringLiteral("callbacks (187)"), LoadRecords::MaxCallbackRequests},
        [&](qint32 index) { return link().SendCommand(nstAgentServer, {187, index, 1, m_state.subSystemId}); },
        [&](const QStringList& f, qint32 index) -> std::optional<qint64> {
            // An empty reply or 0 ends the list. A first field of -1 with a second field skips a
            // gap: at index 5, the reply -1, 40 makes 41 the next index. A positive first field is
            // a callback to keep, and the search goes on one index further.
            if (f.isEmpty() || f.first() == QLatin1String("0"))
                return std::nullopt;
            const qint32 first = Fields::toLong(f.first());
            if (first == -1 && f.size() >= 2)
                return qint64(Fields::toLong(f[1])) + 1;
            if (first > 0)
                fetched[first] = LoadRecords::callback(f);
            return qint64(index) + 1;
        });

    clsCallBacks& shown = *m_state.callbacks();
    bool changed = false;
    for (auto& [id, cb] : fetched) {
        const clsCallBack* known = shown.Find(id);
        if (known && known->AgentID() == cb->AgentID() && known->ProjectID() == cb->ProjectID()
            && known->CBDateTime() == cb->CBDateTime() && known->PhoneNum() == cb->PhoneNum()
            && known->Notes() == cb->Notes() && known->CallData() == cb->CallData())
            continue;
        if (known) {
            // The mark is kept on the console's own object, and the replacement would lose it
            // without this copy. It is not part of the comparison above, so it never makes a
            // callback count as changed.
            cb->setSuperClaimed(known->SuperClaimed());
            shown.Remove(QString::number(id));
        }
        shown.Add(std::move(cb));
        ++s.callbacksChanged;
        changed = true;
    }
    QList<qint32> gone;
    // A callback marked SuperClaimed stays although the server no longer lists it.
    for (const auto& cb : shown)
        if (!fetched.count(cb.CallBackID()) && !cb.SuperClaimed())
            gone << cb.CallBackID();
    for (qint32 id : gone) {
        shown.Remove(QString::number(id));
        // Sent only for callbacks that are gone, not for those replaced above; callbacksChanged
        // follows once for everything.
        emit m_state.callbackRemoved(id);
        ++s.callbacksChanged;
        changed = true;
    }
    if (changed)
        emit m_state.callbacksChanged();
}

// ---------------------------------------------------------------- CRC counts

void Resync::crcs()
{
    // The walk both kinds of CRC record share: nextCrcIndex is given the reply and `update`, and
    // its result decides the next index or the end.
    const auto records = [&](qint16 route, qint32 code, const PageLimits& limits, auto&& update) {
        loadPages(
            1, kLastIndex, limits, [&](qint32 index) { return link().SendCommand(route, {code, index, m_state.subSystemId}); },
            [&](const QStringList& f, qint32 index) { return LoadRecords::nextCrcIndex(f, index, update); });
    };
    if (!m_state.halberdMode)
        records(nstAgentServer, 190,
                PageLimits{QStringLiteral("agent CRC records (190)"), LoadRecords::MaxAgentCrcRequests},
                [&](const QStringList& f) { m_host.UpdateAgentCRCGrid(f); });
    records(nstControl, 183,
            PageLimits{QStringLiteral("campaign CRC records (183)"), LoadRecords::MaxCampaignCrcRequests},
            [&](const QStringList& f) { m_host.UpdateCRCGrid(f); });
    m_host.RefreshCRCGrid();
}

// ---------------------------------------------------------------- calls

// No command lists the calls: message 52 (the end of a load) is answered with
// the current figures and a message 7 for every call in progress. A command
// sent after it is answered after all of that, so once its reply is in, the
// queue holds every call the server still has; a call shown that is not
// among them ended while the console was away.
void Resync::calls(Summary& s)
{
    qzlLinkwell& control = link();
    // Messages queued during the earlier steps lie before this mark and are ignored, as they may
    // tell of calls that have ended since. With 40 queued now and 46 after the reply, entries 40
    // to 45 are read.
    const qsizetype mark = m_state.mcolCmdMessages.size();
    control.SendMessage(nstControl, {52, control.NodeID(), m_state.subSystemId});
    control.SendMessage(nstControl, {119, control.NodeID(), m_state.subSystemId});
    m_host.RequestDialStats();
    // Only the arrival of this reply matters, so the command has to stay after message 52 and
    // before the scan of the queue.
    link().SendCommand(nstAgentLogon, {135});

    QSet<QString> told;
    const QString callEvent = QString::number(FromServer::CallEvent);
    for (qsizetype i = mark; i < m_state.mcolCmdMessages.size(); ++i) {
        const QStringList& m = m_state.mcolCmdMessages.at(i).CmdMessage;
        // value() gives an empty string for a missing field, so a short message simply does not
        // match. The messages are only read here and stay queued.
        if (m.value(0) == callEvent && m.value(1) == QLatin1String("0"))
            told.insert(m.value(2).trimmed());
    }
    QSet<QString> shown;
    // Filled completely before any CallEnded is applied, because that may change the grid rows
    // being walked.
    QList<QPair<QString, QString>> ended;  // call ID, line
    for (GridModel& grid : m_state.grdActiveCalls) {
        for (int row = 1; row < grid.Rows(); ++row) {
            const QString id = grid.text(row, 0).trimmed();
            if (id.isEmpty())
                continue;
            shown.insert(id);
            if (!told.contains(id))
                ended.append({id, grid.text(row, 2).trimmed()});
        }
    }
    for (const auto& [id, line] : ended)
        m_host.ApplyMessage(encode(CallEnded{.CallID = id, .Line = line.isEmpty() ? QStringLiteral("0") : line}));
    s.callsEnded += int(ended.size());
    // Only counted: the messages of these calls are still queued and bring them into the view when
    // the caller releases them. If the server told of calls 7 and 9 while 7 and 8 were shown, 8
    // has ended and 9 has started.
    for (const QString& id : told)
        s.callsStarted += !shown.contains(id);
}
