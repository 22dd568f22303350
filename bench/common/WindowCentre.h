/*
 * Builds a seeded centre in a ConsoleState through the console's own classes, then changes it tick
 * by tick. The constructor fills campaigns, agents, warnings and calls in that order and makes the
 * window last, so it opens on loaded data. A caller then drives the centre with changeAgents,
 * changeCalls and tick, passing its own generator: two centres given equally seeded generators and
 * the same sequence of calls get the same changes. The constructor and changeCalls share a queue
 * of live call ids, oldest at the front, which keeps the number of calls steady.
 */
#pragma once

// The large centre the window benchmarks measure: 5,000 active agents in 200
// running campaigns (three ACD groups each), every warning item on, the agent
// grid sorted by name, and 2,500 calls in the active-call grids. With a main
// window of 1400 x 900 pixels (offscreen) or without one: the same centre
// twice, so that a benchmark can tell what the window costs a tick beside
// what the core costs it.
//
// A tick is what the supervisor's console lives through every three seconds:
// the agents change (some statuses, some names out of order), calls come,
// change and go, then the refresh tick runs; with a window, the events that
// follow (the repaint of what was marked changed) are processed.
#include "alerts/Warnings.h"
#include "base/Clock.h"
#include "base/Texts.h"
#include "events/AgentViews.h"
#include "events/CampaignUpdates.h"
#include "events/DialHistoryCrc.h"
#include "events/LinesCalls.h"
#include "events/Refresh.h"
#include "state/ConsoleState.h"
#include "ui/frmControl.h"
#include "views/CampaignGrids.h"

#include <QApplication>
#include <QDateTime>

#include <deque>
#include <memory>
#include <random>

class WindowCentre
{
public:
    static constexpr int Campaigns = 200;
    static constexpr int Agents = 5000;
    static constexpr int Calls = 2500;
    // What changes between two ticks.
    static constexpr int StatusChanges = 150;
    static constexpr int NameChanges = 50;
    static constexpr int CallStatusChanges = 300;
    static constexpr int CallsComingAndGoing = 60;

    // `view` is read only when `withWindow` is set; a centre without a window ignores it.
    WindowCentre(bool withWindow, int view)
    {
        // Fixed before the agents are made and serverNow() is read, so the data does not hang on
        // the hour of the run.
        clock.setFixedLocalNow(QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
        state.subSystemId = 1;
        std::mt19937 rng(20261213u);
        // Gives 0 to n - 1 and needs n above zero. The order of the draws decides which value a
        // field gets, so adding or moving one alters what is drawn after it.
        auto pick = [&](int n) { return int(rng() % unsigned(n)); };
        for (int c = 0; c < Campaigns; ++c) {
            auto p = std::make_unique<clsProject>();
            const qint32 id = 100 + c;
            p->setProjectID(id);
            p->setProjectName(QStringLiteral("Campaign %1").arg(id));
            p->setState(4);
            p->setSubSystemID(1);
            p->setActive(true);
            p->setOutbounds(pick(5000));
            // The + 1 here, on the contacts and on the offered calls keeps those counts from being
            // zero.
            p->setConnects(pick(2000) + 1);
            p->setDrops(pick(100));
            p->setOPM(float(pick(400)) / 10.0f);
            p->setIPM(float(pick(100)) / 10.0f);
            p->setContacts(pick(900) + 1);
            p->setInQueue(pick(20));
            p->setAvgQueue(pick(300));
            p->setMaxQueue(pick(900));
            p->setAbandons(pick(40));
            p->setOffered(pick(500) + 1);
            for (int g = 0; g < 3; ++g) {
                auto group = std::make_unique<clsACDGroup>();
                // Campaign 100 gets the groups -1100, 1001 and 1002. The agents' ACD strings below
                // name the two positive ones, so both formulas must change together.
                group->setACDGroupID(g == 0 ? -(id + 1000) : id * 10 + g);
                group->setName(QStringLiteral("Group %1").arg(g));
                group->setOffered(pick(200) + 1);
                p->ACDGroups().Add(std::move(group));
            }
            // The collection takes ownership and `p` is empty afterwards, so the campaign is
            // filled completely first.
            state.mobjProjects.Add(std::move(p));
        }
        CampaignGrids::setup(state.grdProjects);
        CampaignUpdates(state).ShowProjects();

        const QDateTime now = clock.serverNow();
        for (int i = 0; i < Agents; ++i) {
            auto a = std::make_unique<clsAgent>(clock);
            a->setAgentID(10000 + i);
            a->setLastName(QString::fromLatin1(kLast[pick(10)]) + QString::number(pick(50)));
            a->setFirstName(QString::fromLatin1(kFirst[pick(8)]));
            const int s = pick(5);
            a->setStatus(kStatusCode[s]);
            a->setStatusString(QString::fromLatin1(kStatusText[s]));
            a->setStatusStart(now.addSecs(-pick(3600)));
            a->setRoomNum(100 + pick(10));
            // Agents are dealt round the campaigns: agents 0 and 200 both land in campaign 100,
            // which makes 25 agents in each.
            const qint32 campaign = 100 + i % Campaigns;
            a->setACDString(QStringLiteral("%1;%2").arg(campaign * 10 + 1).arg(campaign * 10 + 2));
            clsProjectSession& session = a->ParentSessions().MasterParentSession();
            session.setParentID(campaign);
            session.setProjectID(campaign);
            session.setProjectName(QStringLiteral("Campaign %1").arg(campaign));
            session.setNumCalls(qint16(pick(80)));
            session.setTalkTime(float(pick(9000)));
            session.setAvgTalk(float(pick(600)));
            session.setAvgWrap(float(pick(120)));
            session.setAvgWait(float(pick(300)));
            session.setAvgDead(float(pick(300)));
            state.mobjActiveAgents.Add(std::move(a));
        }
        state.mobjActiveAgents.setSortField(text(6403));  // Name
        AgentViews(state).InitAgentGrids();
        // Room 109 is one of the ten numbers dealt above (100 to 109), so about a tenth of the
        // agents, some 500, fall under this setting.
        state.settings.hideAgentRooms = QStringLiteral(";109;");
        Warnings::InitializeWarnings(state.mcolWarnings, false);
        // Runs after InitializeWarnings, since it sets limits on the entries already in the
        // collection: 5 and 10 for names ending in _Under, 60 and 120 for the others.
        for (int i = 0; i < state.mcolWarnings.Count(); ++i) {
            clsWarning* w = state.mcolWarnings.At(i);
            const bool low = w->WarningName().endsWith(QLatin1String("_Under"));
            w->setFirstWarning(low ? 5 : 60);
            w->setSecondWarning(low ? 10 : 120);
        }
        state.campaignStatsFlag = true;

        linesCalls.InitCallGrids();
        for (int i = 0; i < Calls; ++i)
            addCall(rng);

        if (withWindow) {
            window = std::make_unique<frmControl>(state);
            window->resize(1400, 900);
            window->show();
            window->showView(view);
            // Works off the events of showing the window here, so that they are not charged to the
            // first measured tick.
            QApplication::processEvents();
        }
    }

    // The changes of three seconds, from a generator of their own.
    void changeAgents(std::mt19937& rng)
    {
        clsAgents& agents = state.mobjActiveAgents;
        // Agents are drawn with replacement and may draw the status they already have, so 150 is
        // the number of writes and the most agents that can change.
        for (int i = 0; i < StatusChanges; ++i) {
            clsAgent* a = agents.At(qsizetype(rng() % unsigned(agents.Count())));
            const int s = int(rng() % 5u);
            a->setStatus(kStatusCode[s]);
            a->setStatusString(QString::fromLatin1(kStatusText[s]));
        }
        for (int i = 0; i < NameChanges; ++i) {
            clsAgent* a = agents.At(qsizetype(rng() % unsigned(agents.Count())));
            // Z0 to Z999 matches no entry of kFirst, so an agent's first renaming is a real
            // change.
            a->setFirstName(QStringLiteral("Z%1").arg(rng() % 1000));
        }
    }

    void changeCalls(std::mt19937& rng)
    {
        // The test for an empty queue also keeps the modulo below from dividing by zero.
        for (int i = 0; i < CallStatusChanges && !m_calls.empty(); ++i) {
            const qint32 id = m_calls[rng() % m_calls.size()];
            linesCalls.UpdateCallStatus(id, QString::fromLatin1(kCallStatus[rng() % 4u]));
        }
        // Each round drops the oldest call and adds a new one, so 2,500 remain and front() has a
        // call to return. At 60 a tick, the calls of the constructor are all gone after 42 ticks.
        for (int i = 0; i < CallsComingAndGoing; ++i) {
            linesCalls.RemoveFromCallGrid(m_calls.front(), 0);
            m_calls.pop_front();
            addCall(rng);
        }
    }

    void tick()
    {
        refresh.tick();
        // Qt queues the repaints that update() asks for, so they are painted here, inside the
        // tick. Without a window the tick is the refresh alone.
        if (window)
            QApplication::processEvents();
    }

    // The order of declaration matters: each member is built from those above it, and destruction
    // runs in reverse, so the window goes before the state it was made from.
    Clock clock;
    ConsoleState state{clock};
    DialHistoryCrc views{state};
    Refresh refresh{state, views};
    LinesCalls linesCalls{state};
    std::unique_ptr<frmControl> window;

private:
    void addCall(std::mt19937& rng)
    {
        // Ids count up from 1 and are not reused, so a new call cannot be taken for one that was
        // removed.
        const qint32 id = m_nextCall++;
        // Five fields parted by tabs: campaign, type, time, number and status. Minutes, seconds
        // and the last seven digits are padded with zeros, so draws of 5, 42 and 12345 give
        // 10:05:42 and 5550012345.
        const QString text = QStringLiteral("%1\t%2\t10:%3:%4\t555%5\t%6")
                                 .arg(100 + int(rng() % Campaigns))
                                 .arg(QString::fromLatin1(kCallType[rng() % 5u]))
                                 .arg(rng() % 60, 2, 10, QLatin1Char('0'))
                                 .arg(rng() % 60, 2, 10, QLatin1Char('0'))
                                 .arg(rng() % 10000000, 7, 10, QLatin1Char('0'))
                                 .arg(QString::fromLatin1(kCallStatus[rng() % 4u]));
        linesCalls.AddToCallGrid(id, text, 0);
        m_calls.push_back(id);
    }

    // The draws above repeat the lengths of these arrays as plain numbers (10, 8, 5 or 4), so an
    // array made shorter needs its draw lowered too, or the index runs past the end.
    static constexpr const char* kLast[] = {"Adams", "Baker", "Clark", "Davis",  "Evans",
                                            "Flores", "Garcia", "Hughes", "Ito", "Jones"};
    static constexpr const char* kFirst[] = {"Amy", "Ben", "Carla", "Dan", "Eve", "Finn", "Gus", "Hana"};
    static constexpr const char* kStatusText[] = {"Not Ready", "Ready", "Talking", "Wrapping Up", "On Break"};
    // Paired with kStatusText by index: 3 gives code 7 with "Wrapping Up".
    static constexpr qint32 kStatusCode[] = {1, 2, 3, 7, 9};
    static constexpr const char* kCallType[] = {"IB", "OB", "PV", "AG", "CB"};
    static constexpr const char* kCallStatus[] = {"Ringing", "Connected", "On Hold", "Transferring"};

    std::deque<qint32> m_calls;
    qint32 m_nextCall = 1;
};
