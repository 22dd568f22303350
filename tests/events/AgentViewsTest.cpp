// The agent grids as data sources, the agent details, the agent view filter
// and the grids' reactions.
#include "support/EventsFixture.h"

#include "views/AgentDetailsModel.h"
#include "views/AgentFields.h"
#include "views/AgentGridModel.h"

using namespace events_test;
using AgentFields::caption;

namespace {

// Fills the agent lists with records sent through UpdateAgent3, then checks what the grids, the
// details model and AgentViews make of them. The lists, grids and settings live in the shared
// ConsoleState, which AgentViews works on. A filter or a stored column order is put into the
// settings first, and RefreshAgentView or InitAgentGrids then applies it. An agent grid has two
// heading rows, captions and field numbers, so agents start at row 2. Its columns can be reordered
// and are therefore found by field.
class AgentViewsTest : public EventsTest
{
protected:
    void SetUp() override
    {
        EventsTest::SetUp();
        addCampaign(10, QStringLiteral("Sales"), 4);
        addCampaign(20, QStringLiteral("Care"), 4);
        // A campaign that is really named 0 checks the filter, whose stored campaign list begins
        // with "0;" as a mere prefix.
        addCampaign(30, QStringLiteral("0"), 4);
    }

    // Adds an agent the way the server's message does. Status 0 puts it in the inactive list and
    // the other statuses used here in the active one. The first name stays the record's default,
    // Ann, so "Ames" shows as "Ames, Ann".
    void addAgent(qint32 id, const QString& last, int status, const QString& statusText, qint32 campaign,
                  const QString& campaignName, int room = 101)
    {
        AgentRecord r;
        r.id = id;
        r.last = last;
        r.status = status;
        r.statusText = statusText;
        r.room = room;
        r.masterCampaign = campaign;
        r.masterName = campaignName;
        AgentUpdates(*state).UpdateAgent3(r.text());
        // A fatal assertion needs a void function and leaves only this helper, not the test that
        // called it.
        ASSERT_TRUE(errors().isEmpty()) << errors().join('\n').toStdString();
    }

    // Returns a new object per call, so a sort direction or filter that outlasts a call is held in
    // the state.
    AgentViews views() { return AgentViews(*state); }
    AgentGridModel& active() { return state->grdActiveAgents; }
    AgentGridModel& inactive() { return state->grdInactiveAgents; }
    // Looks up the field's present column first, so a check does not depend on the column order.
    QString cellOf(AgentGridModel& grid, int row, int field) { return grid.text(row, grid.colOfField(field)); }
};

TEST_F(AgentViewsTest, ListSourceAnswersByFormatString)
{
    addAgent(7, QStringLiteral("Ames"), 2, QStringLiteral("Ready"), 10, QStringLiteral("Sales"));
    // The entries are field numbers in column order: column 0 shows field 0, column 1 field 3 (the
    // name) and column 2 field 1 (the agent ID).
    state->mobjActiveAgents.setFormatString({QStringLiteral("0"), QStringLiteral("3"), QStringLiteral("1")});
    active().bind(&state->mobjActiveAgents);

    // The column count stays at the full number of fields although the format names three; the
    // columns left over are blank.
    EXPECT_EQ(active().Cols(), AgentFields::ListFieldCount);
    EXPECT_EQ(active().text(0, 0), "   ");
    EXPECT_EQ(active().text(0, 1), "Name");
    EXPECT_EQ(active().headerData(1, Qt::Horizontal).toString(), "Name");
    // The second heading row shows the field number itself, here the 1 that the format gives for
    // column 2.
    EXPECT_EQ(active().text(1, 2), "1");
    EXPECT_EQ(active().text(2, 0), "");
    EXPECT_EQ(active().text(2, 1), "Ames, Ann");
    EXPECT_EQ(active().text(2, 2), "7");
    EXPECT_EQ(active().text(0, 3), "") << "a column past the FormatString shows no field";
    EXPECT_EQ(active().colIndex(QStringLiteral("Agent ID")), 2);
    // With one agent the last row is 2. Asking text() for row 3 throws, while the Qt view's way
    // in, data(), answers with an empty value.
    EXPECT_THROW(active().text(3, 0), std::out_of_range);
    EXPECT_FALSE(active().data(active().index(5, 0)).isValid()) << "a record past the end is an empty cell";
}

// One field and the text its list cell should show. With a null member the record keeps its
// defaults and the value is not used.
struct CellCase
{
    int field;
    protocol::Field protocol::SessionStats::*master;  // a field of the master session record, or none
    QString value;                                    // its text
    QString list;
};

class ListCells : public AgentViewsTest, public ::testing::WithParamInterface<CellCase>
{
};

// Sends one agent whose master session has the case's value, then reads the cell at row 2, the
// first agent row.
TEST_P(ListCells, ShowTheCatalogueText)
{
    const CellCase& c = GetParam();
    AgentRecord r;
    if (c.master)
        r.master = [&c](protocol::SessionStats& s) { s.*c.master = c.value; };
    AgentUpdates(*state).UpdateAgent3(r.text());
    ASSERT_TRUE(errors().isEmpty()) << errors().join('\n').toStdString();
    EXPECT_EQ(cellOf(active(), 2, c.field), c.list);
}

// The formats round differently. Talk time rounds halves to the even second, so 2.5 gives 2 and
// 3.5 gives 4, while 1.25 man hours gives 1.3. Rates such as 0.254 are fractions and are
// multiplied by 100, giving 25%. Seconds become a clock time: 3725 = 1 * 3600 + 2 * 60 + 5, or
// 01:02:05. Negative money goes in brackets.
INSTANTIATE_TEST_SUITE_P(
    Fields, ListCells,
    ::testing::Values(
        CellCase{AgentFields::SessionID, nullptr, {}, "X"}, CellCase{AgentFields::TimeInStatus, nullptr, {}, "00:01:00"},
        CellCase{AgentFields::Status, nullptr, {}, "Ready"}, CellCase{AgentFields::ProjectID, nullptr, {}, "10"},
        CellCase{AgentFields::Campaign, nullptr, {}, "Sales"},
        CellCase{AgentFields::SessionStart, nullptr, {}, "8:00:00 AM"},
        CellCase{10, &protocol::SessionStats::NumCalls, "12", "12"},
        CellCase{22, &protocol::SessionStats::CallsPH, "7.5", "8"},
        CellCase{24, &protocol::SessionStats::GoalContactsPerHour, "15", "15"},
        CellCase{27, &protocol::SessionStats::ContactRate, "0.254", "25%"},
        CellCase{29, &protocol::SessionStats::ConvRate, "0.1234", "12.3%"},
        // The goal rates are whole percentages: a goal of 30 is 30%.
        CellCase{28, &protocol::SessionStats::GoalContactRate, "30", "30%"},
        CellCase{30, &protocol::SessionStats::GoalConversionRate, "5", "5.0%"},
        CellCase{31, &protocol::SessionStats::ManSeconds, "3725", "01:02:05"},
        CellCase{32, &protocol::SessionStats::ManHours, "1.25", "1.3"},
        CellCase{33, &protocol::SessionStats::TalkTime, "2.5", "00:00:02"},
        CellCase{33, &protocol::SessionStats::TalkTime, "3.5", "00:00:04"},
        CellCase{35, &protocol::SessionStats::GoalAvgTalkTime, "90", "00:01:30"},
        CellCase{52, &protocol::SessionStats::Revenue, "1234.5", "$1,234.50"},
        CellCase{56, &protocol::SessionStats::GoalRevenuePerHour, "-2.5", "($2.50)"},
        CellCase{57, nullptr, {}, "25"}, CellCase{60, nullptr, {}, "101"}, CellCase{63, nullptr, {}, "0"},
        CellCase{64, nullptr, {}, "60"}));

TEST_F(AgentViewsTest, DetailsRowsFollowTheSessionTree)
{
    AgentRecord r;
    // Two parents, Sales with one campaign below it and Care with two. With the agent's own row
    // that makes 1 + 2 + 3 = 6 rows under the heading.
    r.block = sessionText(7, 0, 10, "Sales") + QLatin1Char(';') + sessionText(7, 10, 11, "Sales East")
              + QStringLiteral("\r\n") + sessionText(7, 0, 20, "Care") + QLatin1Char(';')
              + sessionText(7, 20, 21, "Care A") + QLatin1Char(';') + sessionText(7, 20, 22, "Care B");
    AgentUpdates(*state).UpdateAgent3(r.text());
    AgentDetailsModel details(&state->mobjActiveAgents, &state->mobjInactiveAgents, 7);

    ASSERT_EQ(details.Rows(), 1 + 6);
    using K = AgentFields::RowKind;
    // The order is depth first: each parent is followed by its own campaigns before the next
    // parent begins.
    const K kinds[] = {K::Agent, K::Parent, K::Campaign, K::Parent, K::Campaign, K::Campaign};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(details.rowKind(i + 1), kinds[i]) << i;
    EXPECT_EQ(details.text(0, 0), " ");
    EXPECT_EQ(details.text(0, 3), "Name");
    // In this model the column number is the field number, so no colOfField is needed as in the
    // lists.
    EXPECT_EQ(details.text(1, AgentFields::Name), "Ames, Ann");
    EXPECT_EQ(details.text(1, AgentFields::SessionID), "X");
    EXPECT_EQ(details.text(1, AgentFields::TimeInStatus), "") << "the agent row leaves 5 and 6 empty";
    EXPECT_EQ(details.text(1, AgentFields::SessionType), "0");
    // The details show the date with the time, where the list shows 8:00:00 AM alone.
    EXPECT_EQ(details.text(1, AgentFields::SessionStart), "3/4/2024 8:00:00 AM");
    EXPECT_EQ(details.text(2, AgentFields::SessionID), "P");
    EXPECT_EQ(details.text(2, AgentFields::Name), "");
    EXPECT_EQ(details.text(3, AgentFields::Campaign), "Sales East");
    EXPECT_EQ(details.text(3, AgentFields::SessionID), "");
    EXPECT_EQ(details.text(6, AgentFields::Campaign), "Care B");
    EXPECT_EQ(details.text(6, AgentFields::Line), "");
    EXPECT_TRUE(details.rowBold(2));
    EXPECT_FALSE(details.rowBold(3));
    EXPECT_EQ(details.outlineLevel(3), 2);
    EXPECT_EQ(details.caption(), "Agent Project Session Details for Ames, Ann");

    // The first argument lists the hidden fields, the second sets widths by field. Field 12 is
    // hidden by the list and 61 without being in it; a column with no width of its own gets 400.
    details.setupColumns(QStringLiteral("0;12;"), {{33, 1234}});
    EXPECT_TRUE(details.colHidden(12));
    EXPECT_TRUE(details.colHidden(61));
    EXPECT_FALSE(details.colHidden(13));
    EXPECT_EQ(details.colWidth(10), 400);
    EXPECT_EQ(details.colWidth(33), 1234);

    // The agent leaves both lists: the window shows empty cells, never a
    // stale object.
    state->mobjActiveAgents.Remove(QStringLiteral("7"));
    EXPECT_EQ(details.text(1, AgentFields::Name), "");
    // Rebuilding finds no agent 7 in either list, so just the heading row remains.
    details.refresh();
    EXPECT_EQ(details.Rows(), 1);
}

TEST_F(AgentViewsTest, FilterHidesRowsAndStatisticColumns)
{
    // The name is in capitals while the filter holds "Sales", which puts the comparison without
    // case to the test.
    addAgent(1, QStringLiteral("Ames"), 2, QStringLiteral("Ready"), 10, QStringLiteral("SALES"));
    addAgent(2, QStringLiteral("Baker"), 2, QStringLiteral("Ready"), 20, QStringLiteral("Care"), 204);
    addAgent(3, QStringLiteral("Cole"), 2, QStringLiteral("Ready"), 30, QStringLiteral("0"));
    addAgent(4, QStringLiteral("Dunn"), 0, QStringLiteral("Off"), 20, QStringLiteral("Care"));
    // Lays out the columns first; the filter then hides rows and statistics on top of that layout.
    views().InitAgentGrids();
    // The three filters are lists ended by semicolons: campaign names, room numbers and field
    // numbers. Agent 1 is caught by its campaign and agent 2 by room 204.
    state->settings.hideAgentProjects = QStringLiteral("0;Sales;");
    state->settings.hideAgentRooms = QStringLiteral(";204;");
    state->settings.hideAgentStats = QStringLiteral("0;12;");

    views().RefreshAgentView();

    // Finds the row by agent number, starting after the two heading rows. An agent that is not in
    // the grid gives false, the same answer as a visible one.
    const auto hiddenOf = [&](AgentGridModel& g, qint32 id) {
        for (int row = 2; row < g.Rows(); ++row)
            if (g.agentAt(row)->AgentID() == id)
                return g.rowHidden(row);
        return false;
    };
    EXPECT_TRUE(hiddenOf(active(), 1)) << "campaign compared without regard to case";
    EXPECT_TRUE(hiddenOf(active(), 2)) << "room";
    EXPECT_FALSE(hiddenOf(active(), 3)) << "a campaign named 0 is not hidden by the prefix";
    EXPECT_FALSE(hiddenOf(inactive(), 4));
    EXPECT_TRUE(views().AgentIsHidden(1));
    EXPECT_FALSE(views().AgentIsHidden(4));
    // An agent in neither list counts as not hidden.
    EXPECT_FALSE(views().AgentIsHidden(99));
    for (AgentGridModel* g : {&active(), &inactive()})
        EXPECT_TRUE(g->colHidden(g->colOfField(12))) << "Success hidden in both grids";
    EXPECT_FALSE(active().colHidden(active().colOfField(AgentFields::Status)));
    // The inactive grid hides Status by its layout, not by the filter, which is why clearing the
    // filter below does not bring it back.
    EXPECT_TRUE(inactive().colHidden(inactive().colOfField(AgentFields::Status)));
    EXPECT_TRUE(active().colHidden(active().colOfField(AgentFields::ProjectID)));
    EXPECT_TRUE(active().colHidden(active().colOfField(AgentFields::HiddenTIS))) << "laid out hidden";

    // Applying with nothing ticked shows every row and every optional column.
    state->settings.hideAgentProjects = QStringLiteral("0;");
    state->settings.hideAgentRooms = QStringLiteral(";");
    state->settings.hideAgentStats = QStringLiteral("0;");
    views().RefreshAgentView();
    EXPECT_FALSE(hiddenOf(active(), 1) || hiddenOf(active(), 2));
    EXPECT_FALSE(active().colHidden(active().colOfField(12)));
    EXPECT_TRUE(inactive().colHidden(inactive().colOfField(AgentFields::Status)))
        << "the inactive grid never shows the Status column";
}

TEST_F(AgentViewsTest, FilterFollowsAgentsWhenTheListIsResorted)
{
    addAgent(1, QStringLiteral("Zane"), 2, QStringLiteral("Ready"), 10, QStringLiteral("Sales"));
    addAgent(2, QStringLiteral("Adams"), 2, QStringLiteral("Ready"), 20, QStringLiteral("Care"));
    state->settings.hideAgentProjects = QStringLiteral("0;Sales;");
    views().RefreshAgentView();
    state->mobjActiveAgents.setSortField(QStringLiteral("Name"));
    // Sorting by name puts Adams in row 2 and Zane in row 3. The hidden mark has to move with
    // Zane; if it stayed with the row number, Adams would vanish instead.
    active().bind(&state->mobjActiveAgents);
    EXPECT_EQ(active().agentAt(2)->AgentID(), 2);
    EXPECT_FALSE(active().rowHidden(2));
    EXPECT_TRUE(active().rowHidden(3));
}

TEST_F(AgentViewsTest, CrcByAgentRowsFollowTheFilter)
{
    addAgent(1, QStringLiteral("Ames"), 2, QStringLiteral("Ready"), 10, QStringLiteral("Sales"), 204);
    addAgent(2, QStringLiteral("Baker"), 2, QStringLiteral("Ready"), 20, QStringLiteral("Care"));
    GridModel& crc = state->grdCRCs[1];
    // One heading row, so the items added below take rows 1 to 5.
    crc.setRows(1);
    crc.setCols(5);
    // The tabs separate the cells: agent number in column 1, name, campaign, and the count in
    // column 4. This row's own campaign is Care, which is not filtered, so it can be hidden only
    // through agent 1.
    crc.addItem(QStringLiteral("1\t1\tAmes, Ann\tCare\t3"));
    crc.addItem(QStringLiteral("1\t2\tBaker, Ann\tCare\t2"));
    // Agents 3 and 4 are in neither list, so their rows are judged by their own cells: "sales"
    // matches the filter without regard to case, and a count of 0 hides the other.
    crc.addItem(QStringLiteral("1\t3\tCole, Cy\tsales\t1"));
    crc.addItem(QStringLiteral("1\t4\tDunn, Di\tCare\t0"));
    // The totals row has no agent number and no campaign, so neither filter applies to it.
    crc.addItem(QStringLiteral("\t\tTotal:\t\t6"));
    state->settings.hideAgentProjects = QStringLiteral("0;Sales;");
    state->settings.hideAgentRooms = QStringLiteral(";204;");

    views().RefreshAgentView();

    EXPECT_TRUE(crc.rowHidden(1)) << "its agent is hidden (room)";
    EXPECT_FALSE(crc.rowHidden(2));
    EXPECT_TRUE(crc.rowHidden(3)) << "its campaign is hidden";
    EXPECT_TRUE(crc.rowHidden(4)) << "Hide Zero CRCs";
    EXPECT_FALSE(crc.rowHidden(5)) << "the totals row";

    crc.setRowHidden(2, false);
    // The second argument is true to hide the agent's row and false to leave it showing.
    views().ShowHideCRCsByAgent(2, false);
    EXPECT_FALSE(crc.rowHidden(2));
    views().ShowHideCRCsByAgent(2, true);
    EXPECT_TRUE(crc.rowHidden(2));
    views().ShowHideCRCsByAgent(99, true);  // no row: nothing
}

TEST_F(AgentViewsTest, CaptionClicksSortAndTurnTheDirection)
{
    addAgent(1, QStringLiteral("Baker"), 2, QStringLiteral("Ready"), 10, QStringLiteral("Sales"));
    addAgent(2, QStringLiteral("Adams"), 3, QStringLiteral("Talking"), 10, QStringLiteral("Sales"));
    addAgent(3, QStringLiteral("Cole"), 1, QStringLiteral("Not Ready"), 10, QStringLiteral("Sales"));
    views().InitAgentGrids();
    // Reads the agent numbers from top to bottom, skipping the two heading rows.
    const auto order = [&] {
        QList<qint32> ids;
        for (int row = 2; row < active().Rows(); ++row)
            ids << active().agentAt(row)->AgentID();
        return ids;
    };
    // Sorting moves rows and not columns, so this index stays good for both clicks.
    const int status = active().colIndex(QStringLiteral("Status"));
    views().CaptionClicked(AgentViews::Grid::Active, status);
    // The first click sorts upwards: statuses 1, 2, 3 belong to agents 3, 1, 2. A second click on
    // the same caption turns the direction.
    EXPECT_EQ(order(), (QList<qint32>{3, 1, 2}));
    views().CaptionClicked(AgentViews::Grid::Active, status);
    EXPECT_EQ(order(), (QList<qint32>{2, 1, 3}));
    // A different caption changes the sort field but keeps the direction, so the names run Cole,
    // Baker, Adams. Order 1 is descending.
    views().CaptionClicked(AgentViews::Grid::Active, active().colIndex(QStringLiteral("Name")));
    EXPECT_EQ(order(), (QList<qint32>{3, 1, 2})) << "Name, still descending";
    EXPECT_EQ(state->mobjActiveAgents.SortOrder(), 1);

    views().CaptionClicked(AgentViews::Grid::Active, 999);
    EXPECT_EQ(errors().value(0), "Error: [grdActiveAgents][Click]");
    views().CaptionClicked(AgentViews::Grid::Inactive, 999);
    // A failure writes two entries, so the second one starts at index 2.
    EXPECT_EQ(errors().value(2), "Error: [grdInactiveAgents][BeforeSort](999,0)");
}

TEST_F(AgentViewsTest, TheGridsStartInTheStoredColumnOrders)
{
    addAgent(1, QStringLiteral("Ames"), 2, QStringLiteral("Ready"), 10, QStringLiteral("Sales"));
    QStringList order = state->mobjActiveAgents.FormatString();
    // Has to hold before the move below, which needs valid positions in the list.
    ASSERT_EQ(order.size(), 65) << "a new list starts in the default order";
    // In the default order Status stands at the position equal to its field number, so the field
    // number can serve as the index to move from.
    order.move(AgentFields::Status, 0);
    // Each grid has its own stored order, and InitAgentGrids is what carries them from the
    // settings into the lists.
    state->settings.activeAgentColFormat = order;
    state->settings.inactiveAgentColFormat = order;
    views().InitAgentGrids();
    EXPECT_EQ(state->mobjActiveAgents.FormatString(), order);
    EXPECT_EQ(state->mobjInactiveAgents.FormatString(), order);
    EXPECT_EQ(active().text(0, 0), "Status");
    EXPECT_EQ(active().text(2, 0), "Ready");
}

TEST_F(AgentViewsTest, MovingAColumnRebuildsTheFormatString)
{
    addAgent(1, QStringLiteral("Ames"), 2, QStringLiteral("Ready"), 10, QStringLiteral("Sales"));
    views().InitAgentGrids();
    // Set by field and before the move, so the check on column 0 shows that the width went along
    // with Status.
    active().setFieldWidth(AgentFields::Status, 1234);
    // The columns are still in the default order, so the field number is also the column moved
    // from.
    views().ColumnMoved(AgentViews::Grid::Active, AgentFields::Status, 0);
    const QStringList format = state->mobjActiveAgents.FormatString();
    ASSERT_EQ(format.size(), 65);
    // Status is field 6. Field 0, which was first, shifts one place to the right and nothing is
    // lost, so the size stays 65.
    EXPECT_EQ(format[0], "6");
    EXPECT_EQ(format[1], "0");
    // The new order is also put into the settings, where InitAgentGrids takes it from at the next
    // start.
    EXPECT_EQ(state->settings.activeAgentColFormat, format);
    EXPECT_EQ(active().text(0, 0), "Status");
    EXPECT_EQ(active().text(2, 0), "Ready");
    EXPECT_EQ(active().colWidth(0), 1234) << "the width follows the column";
}

TEST_F(AgentViewsTest, RightClickPreparesTheAgentMenu)
{
    addAgent(1, QStringLiteral("Ames"), 9, QStringLiteral("At Meal"), 10, QStringLiteral("Sales"));
    addAgent(2, QStringLiteral("Baker"), 2, QStringLiteral("Ready"), 10, QStringLiteral("Sales"));
    // Neither of these two campaigns reaches the menu: 40 differs from the others in its third
    // argument and 50 in having a fourth.
    addCampaign(40, QStringLiteral("Paused"), 6);
    addCampaign(50, QStringLiteral("Elsewhere"), 4, 2);

    AgentViews::AgentMenu menu = views().RightClicked(AgentViews::Grid::Active, 2);
    ASSERT_TRUE(menu.show);
    // A right click also makes the clicked row the current one.
    EXPECT_EQ(active().currentRow(), 2);
    EXPECT_FALSE(menu.logOffEnabled) << "At Meal";
    EXPECT_EQ(menu.campaigns, (QList<QPair<qint32, QString>>{{10, "Sales"}, {20, "Care"}, {30, "0"}}));
    EXPECT_TRUE(views().RightClicked(AgentViews::Grid::Active, 3).logOffEnabled);
    // Row 1 is the second heading row, so there is no agent to show a menu for.
    EXPECT_FALSE(views().RightClicked(AgentViews::Grid::Active, 1).show) << "not an agent row";

    // In this mode Baker, who could be logged off a moment ago, no longer can be, and no campaigns
    // are offered.
    state->settings.securityMode = 2;
    menu = views().RightClicked(AgentViews::Grid::Active, 3);
    EXPECT_FALSE(menu.logOffEnabled);
    EXPECT_TRUE(menu.campaigns.isEmpty());
    // No agent here is logged off, so the inactive grid has nothing at row 2.
    EXPECT_FALSE(views().RightClicked(AgentViews::Grid::Inactive, 2).show);
}

}  // namespace
