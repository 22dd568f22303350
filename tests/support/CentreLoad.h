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
#include "protocol/MessageCodes.h"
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
    send(nstAgentLogon, {int(ToServer::LogOn), 0, 4, QStringLiteral("Supervisor")});
    const QStringList validated = send(nstControl, {int(ToServer::ValidatePin), 4, pin, 1, 0, QString()});
    if (validated.value(0) != QLatin1String("0"))
        return totals;
    state.subSystemId = Fields::toByte(validated.value(1));

    for (int start = 1; start <= 10001; start += 200) {
        QStringList page = send(nstControl, {int(ToServer::CampaignPage), 4, QStringLiteral("sup"), start, state.subSystemId});
        int n = 0;
        while (page.size() > 1 && page.first() != QLatin1String("-1")) {
            auto c = std::make_unique<clsProject>();
            c->setProjectID(Fields::toLong(page[0]));
            c->setProjectName(page[1]);
            c->setProjectType(Fields::toLong(page[2]));
            c->setState(Fields::toLong(page[3]));
            c->setParentID(Fields::toLong(page[4]));
            c->setActive(Fields::toBoolean(page[5]));
            c->setNextChildID(Fields::toLong(page[6]));
            c->setSubSystemID(Fields::toByte(page[7]));
            state.mobjProjects.Add(std::move(c));
            page = page.mid(8);
            ++n;
        }
        totals.campaigns += n;
        if (n < 200)
            break;
    }
    for (const clsProject& c : state.mobjProjects) {
        if (c.ParentID() != 0)
            state.mobjProjects.Find(c.ParentID())->Children().Add(c.ProjectID());
    }

    QStringList trunk = send(nstControl, {int(ToServer::TrunkLines), state.subSystemId});
    while (trunk.size() > 1) {
        auto line = std::make_unique<clsLine>();
        line->setLine(Fields::toInteger(trunk[0]));
        line->setProjectID(Fields::toLong(trunk[1]));
        line->setState(Fields::toLong(trunk[2]));
        line->setLineType(Fields::toLong(trunk[3]));
        state.lines.Add(std::move(line));
        trunk = trunk.mid(4);
        ++totals.lines;
    }
    QStringList agentLines = send(nstAgentServer, {int(ToServer::AgentLines), state.subSystemId});
    while (agentLines.size() > 2) {
        auto line = std::make_unique<clsLine>();
        line->setLineType(2);
        line->setLine(Fields::toInteger(agentLines[0]));
        const qint32 agent = Fields::toLong(agentLines[1]);
        line->setAgentID(agent);
        line->setState(agent < 0 ? 4 : agent == 0 ? 0 : 2);
        line->setAgentName(agent < 0 ? QStringLiteral("Blocked") : agent == 0 ? QStringLiteral(" ") : agentLines[2]);
        state.lines.Add(std::move(line));
        agentLines = agentLines.mid(3);
        ++totals.lines;
    }

    lines.ShowLines();

    const QStringList ids = send(nstAgentServer, {int(ToServer::Agents), 0, state.subSystemId, QStringLiteral("2")});
    if (ids.value(0) != QLatin1String("-1")) {
        AgentUpdates agents(state);
        for (const QString& id : ids.value(0).split(QLatin1Char(','))) {
            const QStringList record = send(nstAgentServer, {int(ToServer::Agents), id, state.subSystemId, QStringLiteral("1")});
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
    state.loadComplete = true;
    state.callEvents = true;
    return totals;
}

}  // namespace centre_load
