#pragma once

// A console state whose main-window grids are set up as the session sets
// them and hold a few known rows: two campaigns in the campaign grids, calls,
// a dial table, history, CRC and IVR rows, three agents of two campaigns in
// the active agents grid, and lines in the logs. Reports, charts and the CSV
// export read them.
#include "base/Clock.h"
#include "base/Texts.h"
#include "events/AgentViews.h"
#include "events/DialHistoryCrc.h"
#include "events/LinesCalls.h"
#include "state/ConsoleState.h"
#include "views/AgentFields.h"
#include "views/CampaignGrids.h"

#include <QMap>

#include <memory>

struct ViewsFixture
{
    static QDateTime now() { return QDateTime(QDate(2024, 3, 5), QTime(13, 5, 0)); }

    // The grids are built in the language of the given base.
    explicit ViewsFixture(int languageBase = Texts::EnglishBase)
    {
        Texts::setLanguageBase(languageBase);
        clock.setFixedLocalNow(now());
        state.subSystemId = 1;
        CampaignGrids::setup(state.grdProjects);
        DialHistoryCrc views(state);
        views.InitDialGrid();
        views.InitHistoryGrid();
        state.campaignCrcNames = {QStringLiteral("SALE"), QStringLiteral("NOANS")};
        state.agentCrcNames = {QStringLiteral("SALE")};
        views.InitCRCGrids();
        views.InitIVRGrids();
        LinesCalls(state).InitCallGrids();

        // Campaign rows just above each grid's last row.
        for (int g : {0, 1, 2})
            campaignRow(g, QStringLiteral("Spring Renewals"), 101);
        campaignRow(0, QStringLiteral("Winback"), 102);

        // Two calls, one in each grid.
        state.grdActiveCalls[0].addItem(QStringLiteral("7\tOB\t09:10:00\t6175550101\tTalking"));
        state.grdActiveCalls[1].addItem(QStringLiteral("8\tIB\t09:11:00\t6175550102\tRinging"));

        // Dial table and history by caption.
        dialRow = addByKey(state.grdDialFiles, {{6500, "Renewals West"}, {6503, "120/35"}, {6504, "4"},
                                                {6505, "300"}, {6506, "7"}, {6507, "2/1"}});
        historyRow = addByKey(state.grdHistory, {{6601, "Renewals East"}, {6602, "100"}, {6603, "30"},
                                                 {6604, "20"}, {6605, "15"}, {6606, "10"}, {6607, "1"},
                                                 {6608, "4"}, {6609, "9"}, {6610, "2"}, {6611, "3"},
                                                 {6612, "5"}, {6613, "1"}});

        // CRC counts of a campaign and an agent.
        GridModel& byCampaign = state.grdCRCs[0];
        const int crcRow = byCampaign.addItem(QStringLiteral("1\t101\tSpring Renewals\t12\t30"));
        Q_UNUSED(crcRow);
        state.grdCRCs[1].addItem(QStringLiteral("1\t201\tAnn Lee\t\t6"));

        state.grdIVRs.addItem(QStringLiteral("1\tMain Menu\t3"));

        // Agents: Ann and Bob in campaign 101, Cy in 102.
        agent(201, QStringLiteral("Ann"), 101, QStringLiteral("Spring Renewals"), {10, 6, 2, 4, 5, 1, 0, 0},
              {600, 3723, 300, 60, 120}, {100, 30, 50});
        agent(202, QStringLiteral("Bob"), 101, QStringLiteral("Spring Renewals"), {20, 10, 5, 10, 8, 2, 0, 0},
              {100, 200, 100, 40, 0}, {51, 21, 61});
        agent(203, QStringLiteral("Cy"), 102, QStringLiteral("Winback"), {1, 1, 1, 0, 1, 0, 0, 0}, {1, 2, 3, 4, 5},
              {7, 8, 9});
        AgentViews(state).InitAgentGrids();

        state.AddActivityMsg(QStringLiteral("Campaign Spring Renewals started"));
        state.AddActivityMsg(QStringLiteral("Campaign Winback paused"));
        state.AddAgentMsg(QStringLiteral("Ann Lee: back in five"));
    }

    int campaignRow(int grid, const QString& name, qint32 id)
    {
        GridModel& g = state.grdProjects[size_t(grid)];
        const int row = g.insertRow(g.Rows() - 1);
        g.setText(row, CampaignGrids::NameCol, name);
        g.setText(row, CampaignGrids::KeyCol, QString::number(id));
        g.setText(row, CampaignGrids::IdCol, QString::number(id));
        return row;
    }

    static int addByKey(GridModel& grid, const QMap<int, const char*>& cells)
    {
        const int row = grid.insertRow(grid.Rows());
        for (auto it = cells.cbegin(); it != cells.cend(); ++it)
            grid.setText(row, grid.colIndex(text(it.key())), QString::fromUtf8(it.value()));
        return row;
    }

    // counts: Calls, Contacts, Success, IB, OB, PV, AG, CB; times (seconds):
    // Wait, Talk, Wrap, Not Ready, Break; averages: Wait, Talk, Wrap.
    clsAgent& agent(qint32 id, const QString& first, qint32 campaign, const QString& campaignName,
                    std::array<qint16, 8> counts, std::array<float, 5> times, std::array<float, 3> averages)
    {
        auto a = std::make_unique<clsAgent>(clock);
        a->setAgentID(id);
        a->setFirstName(first);
        a->setLastName(QStringLiteral("Lee"));
        a->setStatus(2);
        a->setStatusStart(clock.serverNow().addSecs(-30));
        clsProjectSession& s = a->ParentSessions().MasterParentSession();
        s.setParentID(campaign);
        s.setProjectID(campaign);
        s.setProjectName(campaignName);
        s.setNumCalls(counts[0]);
        s.setNumContacts(counts[1]);
        s.setNumSuccess(counts[2]);
        s.setNumIB(counts[3]);
        s.setNumOB(counts[4]);
        s.setNumPV(counts[5]);
        s.setNumAG(counts[6]);
        s.setNumCB(counts[7]);
        s.setWaitTime(times[0]);
        s.setTalkTime(times[1]);
        s.setWrapTime(times[2]);
        s.setDeadTime(times[3]);
        s.setBreakTime(times[4]);
        s.setAvgWait(averages[0]);
        s.setAvgTalk(averages[1]);
        s.setAvgWrap(averages[2]);
        return state.mobjActiveAgents.Add(std::move(a));
    }

    // The active agents grid's row of an agent, or -1.
    int agentRow(const QString& name) const
    {
        const AgentGridModel& g = state.grdActiveAgents;
        const int col = g.colIndex(text(6403));
        for (int r = AgentGridModel::FirstAgentRow; r < g.Rows(); ++r)
            if (g.text(r, col).endsWith(name))
                return r;
        return -1;
    }

    Clock clock;
    ConsoleState state{clock};
    int dialRow = -1;
    int historyRow = -1;
};
