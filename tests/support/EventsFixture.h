/*
 * Gives each test a fresh state and dispatcher, ready to take messages without a network
 * connection. A test typically adds campaigns, builds a message with msg(), with an AgentRecord
 * text inside it where needed, and passes it to process(), which calls the dispatcher directly.
 * The outcome is then read back from the campaign grids through cell() or from the logs through
 * errors() and activity().
 */
#pragma once

// A console state serving sub-system 1 with a clock fixed at 4 March 2024,
// 09:00, and helpers that build the server's messages and texts.
#include "base/Clock.h"
#include "base/Texts.h"
#include "events/AgentUpdates.h"
#include "events/AgentViews.h"
#include "events/CampaignUpdates.h"
#include "events/DialHistoryCrc.h"
#include "events/Dispatch.h"
#include "events/LinesCalls.h"
#include "protocol/MessageCodes.h"
#include "state/ConsoleState.h"
#include "views/CampaignGrids.h"
#include "WireRecords.h"

#include <gtest/gtest.h>

#include <QMap>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

namespace events_test {

// A message as the control raises it: every value as text, index 0 the code.
inline QStringList msg(std::initializer_list<QVariant> values)
{
    // Numbers and flags take QVariant's text form: msg({29, 1001, true}) gives "29", "1001",
    // "true".
    QStringList list;
    for (const QVariant& v : values)
        list << v.toString();
    return list;
}

// The texts of a log list without their time stamps.
inline QStringList bodies(const LogListModel* list)
{
    QStringList out;
    for (const QString& line : list->lines()) {
        // The stamp ends at the first run of three spaces: in "09:00   Ready" the gap is at 5 and
        // the text starts at 8. Later gaps stay part of the text, and a line without one is kept
        // whole.
        const qsizetype gap = line.indexOf(QLatin1String("   "));
        out << (gap >= 0 ? line.mid(gap + 3) : line);
    }
    return out;
}

using wire::sessionText;

// An agent record text for UpdateAgent3.
struct AgentRecord
{
    // The defaults describe a complete, ready agent, so a test sets only the fields it is about.
    qint32 id = 7;
    int ssid = 1;
    QString login = QStringLiteral("ann");
    QString first = QStringLiteral("Ann");
    QString last = QStringLiteral("Ames");
    int status = 2;
    QString statusText = QStringLiteral("Ready");
    QString team = QStringLiteral("A");
    QString shift = QStringLiteral("Day");
    int room = 101;
    int line = 25;
    int secondary = 0;
    QString secondaryName{};
    QString extension = QStringLiteral("201");
    bool long16 = true;  // 16 agent fields (StatusStart and ACDString)
    // One minute before the fixture's fixed clock, so by default the agent has been in its status
    // for 60 seconds.
    QString statusStart = QStringLiteral("2024-03-04T08:59:00");
    QString acd = QStringLiteral("501");
    qint32 masterCampaign = 10;
    QString masterName = QStringLiteral("Sales");
    std::function<void(protocol::SessionStats&)> master{};  // changes to the master record
    QString block{};                                        // the campaign block as it travels

    QString text() const
    {
        // Designated initialisers have to follow the order in which AgentSection declares its
        // members.
        protocol::AgentSection a{.AgentID = id,
                                 .SSID = ssid,
                                 .Login = login,
                                 .FirstName = first,
                                 .LastName = last,
                                 .Status = status,
                                 .StatusString = statusText,
                                 .Team = team,
                                 .Shift = shift,
                                 .RoomNum = room,
                                 .Line = line,
                                 .SecondaryID = secondary,
                                 .SecondaryName = secondaryName,
                                 .Extension = extension};
        // With long16 off these two keep the defaults of AgentSection, and statusStart and acd
        // have no effect.
        if (long16) {
            a.StatusStart = statusStart;
            a.ACDString = acd;
        }
        protocol::SessionStats m = wire::sessionStats(id, masterCampaign, masterCampaign, masterName);
        // Runs after the standard values are filled in, so a test can override any of them; an
        // empty function leaves the record alone.
        if (master)
            master(m);
        // The block goes as given, so that a test can send any text in it.
        const QString withoutBlock = protocol::AgentRecord(a, m).encode();
        return withoutBlock + block;
    }
};

class EventsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Texts::setLanguageBase(Texts::EnglishBase);
        // A fixed time makes anything worked out from the clock the same on every run.
        clock.setFixedLocalNow(QDateTime(QDate(2024, 3, 4), QTime(9, 0)));
        state = std::make_unique<ConsoleState>(clock);
        state->subSystemId = 1;
        // No initial load runs here, so the flags it would set at its end are set by hand.
        state->loadComplete = true;
        state->callEvents = true;
        DialHistoryCrc grids(*state);
        grids.InitDialGrid();
        grids.InitHistoryGrid();
        grids.InitCRCGrids();
        grids.InitIVRGrids();
        LinesCalls(*state).InitCallGrids();
        dispatcher = std::make_unique<Dispatcher>(*state);
    }

    // The trailing underscore in state_ keeps the parameter from hiding the fixture's state, which
    // the last line needs. The returned reference points to the object the state now holds, so a
    // test can go on changing it.
    clsProject& addCampaign(qint32 id, const QString& name, qint32 state_ = 0, int ssid = 1, bool active = true)
    {
        auto c = std::make_unique<clsProject>();
        c->setProjectID(id);
        c->setProjectName(name);
        c->setState(state_);
        c->setSubSystemID(ssid);
        c->setActive(active);
        return state->mobjProjects.Add(std::move(c));
    }

    void process(const QStringList& message) { dispatcher->ProcessMessage(message); }

    QStringList errors() const { return bodies(state->logs.lstErrors()); }
    QStringList activity() const { return bodies(state->logs.lstKVRControl()); }

    // The row of grdProjects(index) whose column 2 holds the ID, or -1.
    int rowOf(int index, qint32 id) const
    {
        // The ID is searched for as text, the form in which cell() reads the grid too.
        return state->grdProjects[size_t(index)].findRow(QString::number(id), CampaignGrids::IdCol, 1);
    }
    QString cell(int index, qint32 id, int col) const
    {
        const int row = rowOf(index, id);
        // The marker makes a missing row show up in a failed comparison as something other than an
        // empty cell.
        return row < 0 ? QStringLiteral("<no row>") : state->grdProjects[size_t(index)].text(row, col);
    }

    // The order of these three matters: the state is built on the clock and the dispatcher on the
    // state. Members are destroyed in reverse, so each goes before the one it was built on.
    Clock clock;
    std::unique_ptr<ConsoleState> state;
    std::unique_ptr<Dispatcher> dispatcher;
};

}  // namespace events_test
