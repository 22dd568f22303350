/*
 * Fills a ConsoleState through a fixed run of requests, each answered by a flat list of text
 * fields. Replies holding several records are walked in strides of one record's size, and each
 * record becomes an object handed over to the state. The grids are prepared before the first
 * request, and the sub-system number from the PIN reply goes into every request after it, so the
 * order of the steps matters.
 */
#pragma once

// Loads a console state from a message server the way the initial load does
// for what the dispatcher needs: the PIN check, the campaign pages, the
// lines, every agent's record, then the campaign and agent views and the
// flags that let messages in. `send` sends one command and returns its reply
// fields (over a control, or straight into the simulator's world).
// Header-only: the dispatcher's tests and benchmark share it.
#include "base/ErrorInfo.h"
#include "events/AgentUpdates.h"
#include "events/AgentViews.h"
#include "events/CampaignUpdates.h"
#include "events/DialHistoryCrc.h"
#include "events/LinesCalls.h"
#include "protocol/CampaignRecords.h"
#include "protocol/LineCallRecords.h"
#include "protocol/MessageCodes.h"
#include "protocol/NoticeRecords.h"
#include "state/ConsoleState.h"

#include "LinkwellEnums.h"

#include <QStringList>
#include <QVariantList>

#include <functional>
#include <memory>

namespace centre_load {

using Command = std::function<QStringList(qint16 route, const QVariantList& list)>;

struct Totals
{
    int campaigns = 0;
    int agents = 0;
    // Trunk lines and agent lines are counted together.
    int lines = 0;
};

inline Totals load(ConsoleState& state, const Command& send, const QString& pin = QStringLiteral("4739"))
{
    Totals totals;
    DialHistoryCrc grids(state);
    grids.InitDialGrid();
    grids.InitHistoryGrid();
    grids.InitCRCGrids();
    grids.InitIVRGrids();
    LinesCalls lines(state);
    lines.InitCallGrids();
    // The reply to the log-on is not looked at; the PIN reply alone decides whether the load goes
    // on.
    send(nstAgentLogon, {int(ToServer::LogOn), 0, 4, QStringLiteral("Supervisor")});
    const auto validated =
        protocol::decode<protocol::PinReply>(send(nstControl, {int(ToServer::ValidatePin), 4, pin, 1, 0, QString()}));
    // Any result but "0" ends the load here with all totals at zero and the two flags set at the
    // end left as they were.
    if (validated.Result.value() != QLatin1String("0"))
        return totals;
    state.subSystemId = Fields::toByte(validated.SSID);

    using protocol::CampaignPageRecord;
    // Pages are asked for by the number of their first record, counted from 1. The upper bound
    // ends the loop even if the server keeps sending full pages.
    for (int start = 1; start <= 10001; start += CampaignPageRecord::pageLength) {
        const QStringList page =
            send(nstControl, {int(ToServer::CampaignPage), 4, QStringLiteral("sup"), start, state.subSystemId});
        int n = 0;
        // A record needs at least two fields left, so a one-field reply such as "0" counts as an
        // empty page. The sizes are signed: once the stride passes the end the difference turns
        // negative and the loop stops.
        for (qsizetype at = 0; page.size() - at > 1; at += CampaignPageRecord::size) {
            const auto r = protocol::decode<CampaignPageRecord>(page, at);
            if (r.CampaignID.text() == QLatin1String("-1"))
                break;
            auto c = std::make_unique<clsProject>();
            c->setProjectID(Fields::toLong(r.CampaignID));
            c->setProjectName(Fields::text(r.ProjectName));
            c->setProjectType(Fields::toLong(r.ProjectType));
            c->setState(Fields::toLong(r.State));
            c->setParentID(Fields::toLong(r.ParentID));
            c->setActive(Fields::toBoolean(r.Active));
            c->setNextChildID(Fields::toLong(r.NextChildID));
            c->setSubSystemID(Fields::toByte(r.SubSystemID));
            state.mobjProjects.Add(std::move(c));
            ++n;
        }
        totals.campaigns += n;
        // A page that is not full is the last one; a "-1" campaign ID that cuts a page short ends
        // the paging here too.
        if (n < CampaignPageRecord::pageLength)
            break;
    }
    // Linking waits until all pages are in, because a child may arrive on an earlier page than its
    // parent. A ParentID of 0 means there is nothing to link.
    for (const clsProject& c : state.mobjProjects) {
        if (c.ParentID() != 0)
            state.mobjProjects.Find(c.ParentID())->Children().Add(c.ProjectID());
    }

    const QStringList trunk = send(nstControl, {int(ToServer::TrunkLines), state.subSystemId});
    for (qsizetype at = 0; trunk.size() - at > 1; at += protocol::TrunkLineRecord::size) {
        const auto r = protocol::decode<protocol::TrunkLineRecord>(trunk, at);
        auto line = std::make_unique<clsLine>();
        line->setLine(Fields::toInteger(r.Line));
        line->setProjectID(Fields::toLong(r.ProjectID));
        line->setState(Fields::toLong(r.State));
        line->setLineType(Fields::toLong(r.LineType));
        state.lines.Add(std::move(line));
        ++totals.lines;
    }
    const QStringList agentLines = send(nstAgentServer, {int(ToServer::AgentLines), state.subSystemId});
    // Agent lines need three fields left where trunk lines need two, so a remainder of one or two
    // fields is ignored.
    for (qsizetype at = 0; agentLines.size() - at > 2; at += protocol::AgentLineRecord::size) {
        const auto r = protocol::decode<protocol::AgentLineRecord>(agentLines, at);
        auto line = std::make_unique<clsLine>();
        line->setLineType(2);
        line->setLine(Fields::toInteger(r.Line));
        const qint32 agent = Fields::toLong(r.AgentID);
        line->setAgentID(agent);
        // The sign of the agent ID selects both state and name: -1 gives state 4 and "Blocked", 0
        // gives state 0 and a single space, 7 gives state 2 and the name from the record.
        line->setState(agent < 0 ? 4 : agent == 0 ? 0 : 2);
        line->setAgentName(agent < 0 ? QStringLiteral("Blocked") : agent == 0 ? QStringLiteral(" ") : Fields::text(r.AgentName));
        state.lines.Add(std::move(line));
        ++totals.lines;
    }

    // Called once both kinds of line are in the state, so that one pass covers them all.
    lines.ShowLines();

    // The last argument selects the form of the reply: "2" asks for the IDs as one comma-separated
    // field, "1" below for the record of one agent. With "7,12" two record requests follow.
    const QStringList ids = send(nstAgentServer, {int(ToServer::Agents), 0, state.subSystemId, QStringLiteral("2")});
    if (ids.value(0) != QLatin1String("-1")) {
        AgentUpdates agents(state);
        for (const QString& id : ids.value(0).split(QLatin1Char(','))) {
            const QStringList record = send(nstAgentServer, {int(ToServer::Agents), id, state.subSystemId, QStringLiteral("1")});
            // An agent answered with "-1" is skipped and not counted.
            if (record.value(0) != QLatin1String("-1")) {
                agents.UpdateAgent3(record.value(0));
                ++totals.agents;
            }
        }
    }

    CampaignUpdates(state).ShowProjects();
    AgentViews views(state);
    views.InitAgentGrids();
    views.RefreshAgentView();
    // Set last, so the state is not marked as loaded while records are still being added.
    state.loadComplete = true;
    state.callEvents = true;
    return totals;
}

}  // namespace centre_load
