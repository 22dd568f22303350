/*
 * Checks how figures on the console turn into warning levels, cell colours, a sound, a banner and
 * desktop notices. The first tests call the threshold rule and the cell watch directly; the
 * fixtures then fill the grids of a LiveConsole, colour them through the Warnings functions and
 * read the colours back. A watch passed along gathers the cells at the second level between
 * beginTick() and endTick(), and what counts as new is judged against the tick before. Warning
 * items have to be initialised before thresholds are set on them or a grid is coloured.
 */
#include "support/LiveFixture.h"

#include "alerts/Warnings.h"
#include "base/Settings.h"
#include "base/Texts.h"
#include "views/AgentGridModel.h"
#include "views/GridModel.h"

#include <QFile>

#include <gtest/gtest.h>

#include <limits>

namespace {

// Sets no colours, so the 128 and 255 that the colour tests expect are the ones a new clsWarning
// starts with.
clsWarning item(qint32 first, qint32 second)
{
    clsWarning w;
    w.setWarningName(QStringLiteral("Test"));
    w.setFirstWarning(first);
    w.setSecondWarning(second);
    return w;
}

// One case of the colour rule. With high set, a figure warns above the thresholds, otherwise below
// them.
struct ColorCase
{
    qint32 first, second;
    bool high;
    const char* value;
    quint32 expected;  // 0 none, 128 first colour, 255 second colour
};

// The cells of one whole colouring as their texts, to compare.
template <typename Colour>
QSet<QString> cellTexts(Warnings::SecondLevelCellWatch& watch, Colour colour)
{
    // The colouring has to run between these two calls: texts() gives the last finished tick, so
    // without endTick() it would still show the one before.
    watch.beginTick();
    colour();
    watch.endTick();
    return watch.texts();
}

}  // namespace

class WarningColor : public ::testing::TestWithParam<ColorCase>
{
};
// High warns strictly above a threshold: with 10 and 20, 10 gives nothing, 15 and 20 the first
// colour, 21 the second. Low turns the levels round: with 5 and 10, 3 is below the first threshold
// and gets the first colour, 5 is not below it but is below 10 and gets the second, and 10 gets
// nothing. A low figure of 0 gives no warning, while -1 does.
TEST_P(WarningColor, ByThresholdAndDirection)
{
    const ColorCase& c = GetParam();
    EXPECT_EQ(Warnings::GetWarningColor(item(c.first, c.second), QString::fromLatin1(c.value), c.high), c.expected)
        << c.value;
}
// The index is added to High or Low because gtest needs a different name for each case.
INSTANTIATE_TEST_SUITE_P(
    Rule, WarningColor,
    ::testing::Values(
        // Switched off by a first threshold of 0, whatever the second says.
        ColorCase{0, 5, true, "99", 0}, ColorCase{0, 5, false, "1", 0},
        // High, 10 and 20.
        ColorCase{10, 20, true, "10", 0}, ColorCase{10, 20, true, "15", 128}, ColorCase{10, 20, true, "20", 128},
        ColorCase{10, 20, true, "21", 255}, ColorCase{10, 20, true, "20.5", 255},
        // Low, 5 and 10.
        ColorCase{5, 10, false, "3", 128}, ColorCase{5, 10, false, "5", 255}, ColorCase{5, 10, false, "10", 0},
        ColorCase{5, 10, false, "0", 0}, ColorCase{5, 10, false, "-1", 128},
        // Not a number.
        ColorCase{10, 20, true, "", 0}, ColorCase{10, 20, true, "lots", 0}, ColorCase{10, 20, true, "12.5%", 0}),
    [](const auto& info) { return (info.param.high ? "High" : "Low") + std::to_string(info.index); });

// The level follows the colour: the second level is where SecondColor shows,
// also when both colours are the same.
TEST(WarningLevel, FollowsTheColourRules)
{
    const struct
    {
        qint32 first, second;
        bool high;
        const char* value;
        int level;
    } cases[] = {
        {0, 5, true, "99", 0},   {10, 20, true, "15", 1}, {10, 20, true, "20", 1}, {10, 20, true, "21", 2},
        {5, 10, false, "3", 1},  {5, 10, false, "5", 2},  {5, 10, false, "10", 0}, {5, 10, false, "0", 0},
        {10, 20, true, "x", 0},
        // No figure at all: no colour either way.
        {10, 20, true, "nan", 0}, {10, 20, true, "inf", 0}, {5, 10, false, "-inf", 0}, {5, 10, false, "nan", 0},
    };
    for (const auto& c : cases) {
        clsWarning w = item(c.first, c.second);
        // Both colours are equal on purpose. A level found by comparing the resulting colour with
        // SecondColor would come out as 2 for 15 against 10 and 20, where 1 is right.
        w.setFirstColor(255);
        w.setSecondColor(255);
        EXPECT_EQ(Warnings::WarningLevel(w, QString::fromLatin1(c.value), c.high), c.level) << c.value;
    }
    // The agent grids compare the figures themselves.
    const clsWarning w = item(10, 20);
    // A plain comparison would put infinity above 20 and give level 2, and minus infinity below 10
    // and give a low warning, so figures that are not finite need a check of their own.
    for (double v : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity()})
        for (bool high : {true, false})
            EXPECT_EQ(Warnings::WarningLevel(w, v, high), 0) << v;
}

// Tick by tick: the cells at the second level, and whether the sound is due.
// Campaign cells are known by their key, an agent's by the agent, its
// campaign and the item.
TEST(SecondLevelWatch, SoundsWhenACellFirstGetsThere)
{
    // The ticks run in this order on one watch, and each result depends on the row before it, so a
    // row can't be moved or dropped alone. The sound is due when at least one cell is there that
    // the previous tick lacked; a cell that leaves makes no sound.
    const struct
    {
        QStringList cells;
        bool reached;
    } ticks[] = {
        {{}, false},
        {{"a"}, true},           // a gets there
        {{"a"}, false},          // and stays: quiet
        {{"a", "b"}, true},      // b joins
        {{"b"}, false},          // a falls back
        {{"b"}, false},
        {{"a", "b"}, true},      // a returns: heard again
        {{"c", "d"}, true},      // two at once: one sound
        {{"7:x"}, true},         // agent 7's item x
        {{"7:x", "7:y"}, true},  // and its item y
        {{"7:y"}, false},
        {{"7/z:y"}, true},       // the same agent and item in another campaign
        {{}, false},
    };
    Warnings::SecondLevelCellWatch watch;
    // Plays one tick. A name without a colon is a campaign cell; one with a colon is an item of
    // agent 7, whose campaign stands between slash and colon, or is Sales without a slash. So
    // "7/z:y" is item y in campaign z.
    auto tick = [&watch](const QStringList& cells) {
        watch.beginTick();
        for (const QString& c : cells) {
            if (!c.contains(QLatin1Char(':'))) {
                Warnings::SecondLevelCell cell;
                cell.id = c;
                // The row hash is made from the id and name, so the id has to be set before this.
                cell.place(Warnings::SecondLevelCell::rowHash(0, 0, cell.id, cell.name), 4);
                watch.note(cell);
                continue;
            }
            const QString campaign = c.contains(QLatin1Char('/')) ? c.section(QLatin1Char('/'), 1).section(':', 0, 0)
                                                                  : QStringLiteral("Sales");
            // The items of one agent in one campaign are bits of a single 64-bit word. "7:x" and
            // "7:y" set two bits of the same word, while "7/z:y" sets the bit of y in another word
            // and so counts as a new cell. The cast keeps the shift from being done in int.
            watch.agent(7, campaign).now |= quint64(1) << watch.itemBit(c.section(QLatin1Char(':'), 1));
        }
        return watch.endTick();
    };
    int n = 0;
    for (const auto& t : ticks) {
        EXPECT_EQ(tick(t.cells), t.reached) << "tick " << n;
        // count() takes campaign cells and agent items together, whether or not the sound was due.
        EXPECT_EQ(watch.count(), t.cells.size()) << "tick " << n;
        ++n;
    }
    tick({QStringLiteral("a"), QStringLiteral("7:x")});
    // A campaign cell reads as grid, id, name and column, and the name is empty here, hence the
    // two bars in a row. An agent's cell reads as agent, campaign and item.
    EXPECT_EQ(watch.texts(), (QSet<QString>{"P0|a||4", "A|7|Sales|x"}));
    // A tick cut short (no end) leaves the cells of the last whole one.
    watch.beginTick();
    // This cell must neither be counted nor carried into the next tick, where the same two cells
    // as before then bring no sound.
    watch.note(Warnings::SecondLevelCell{});
    EXPECT_EQ(watch.count(), 2);
    EXPECT_FALSE(tick({QStringLiteral("a"), QStringLiteral("7:x")}));
    // clear() also drops the tick that new cells are compared with, so "a" is heard again although
    // it was there just before.
    watch.clear();
    EXPECT_EQ(watch.count(), 0);
    EXPECT_TRUE(tick({QStringLiteral("a")}));
}

// A WAV file begins with RIFF, so reading it shows that the sound is found under this name and is
// not empty.
TEST(SecondLevelWatch, TheSoundIsCompiledIn)
{
    QFile sound(Warnings::SecondLevelSound);
    ASSERT_TRUE(sound.open(QIODevice::ReadOnly));
    EXPECT_TRUE(sound.read(4) == "RIFF");
}

TEST(WarningItems, TwentyFourItemsOutsideHalberdModeWithStoredValues)
{
    // Stored before InitializeWarnings(), which takes the values over into the list. Percent_Drop,
    // with nothing stored here, shows the defaults: a first threshold of 0, which switches it off,
    // and the colours 128 and 255.
    Settings::setWarning(QStringLiteral("In_Queue"), {5, 0x00FF00, 10, 0xFF0000});
    clsWarnings w;
    Warnings::InitializeWarnings(w, false);
    ASSERT_EQ(w.Count(), 24);
    EXPECT_EQ(w.At(0)->WarningName(), "OB_PerMinute_Over");
    EXPECT_EQ(w.At(14)->WarningName(), "Agent_Status_Not Ready");
    EXPECT_EQ(w.At(23)->WarningName(), "Agent_Status_Linking");
    const clsWarning* queue = w.Item(QStringLiteral("In_Queue"));
    ASSERT_TRUE(queue);
    EXPECT_EQ(queue->FirstWarning(), 5);
    EXPECT_EQ(queue->FirstColor(), 0x00FF00u);
    EXPECT_EQ(queue->SecondWarning(), 10);
    EXPECT_EQ(queue->SecondColor(), 0xFF0000u);
    const clsWarning* drop = w.Item(QStringLiteral("percent_drop"));  // any case
    ASSERT_TRUE(drop);
    EXPECT_EQ(drop->FirstWarning(), 0);
    EXPECT_EQ(drop->FirstColor(), 128u);
    EXPECT_EQ(drop->SecondColor(), 255u);

    // A second call replaces the list instead of adding to it: 9 items, not 33. Item() gives null
    // for a name that is not in the list, so callers have to expect that.
    Warnings::InitializeWarnings(w, true);
    EXPECT_EQ(w.Count(), 9);
    EXPECT_EQ(w.Item(QStringLiteral("Agent_Avg_Talk")), nullptr);
    EXPECT_EQ(w.At(8)->WarningName(), "Abandoned");
}

// ---- Campaign grids ------------------------------------------------------------------------------

namespace {

// Gives each test four campaign grids and the full list of items. A test sets thresholds with
// set(), adds rows with row(), colours, and reads the cells back with fore().
class CampaignWarnings : public ::testing::Test
{
protected:
    CampaignWarnings()
    {
        Warnings::InitializeWarnings(live.state.mcolWarnings, false);
        for (int i = 0; i < 4; ++i) {
            GridModel& g = live.state.grdProjects[size_t(i)];
            g.setCols(22);
            // Row 0 is the heading, so added rows begin at 1.
            g.setRows(1);
        }
    }
    // The item has to be in the list, as the result of Item() is used without a null check. Both
    // colours are set too, so that the tests know what to expect: 0x000080 at the first level and
    // 0x0000FF at the second.
    void set(const char* name, qint32 first, qint32 second)
    {
        clsWarning* w = live.state.mcolWarnings.Item(QLatin1String(name));
        w->setFirstWarning(first);
        w->setSecondWarning(second);
        w->setFirstColor(0x000080);
        w->setSecondColor(0x0000FF);
    }
    // Appends a row and returns its index for fore(). Column 0 is the shown name and column 1 the
    // key; a key of "0" makes it a child row.
    int row(int grid, const QString& key, int col, const QString& value)
    {
        GridModel& g = live.state.grdProjects[size_t(grid)];
        const int r = g.insertRow(g.Rows());
        g.setText(r, 0, QStringLiteral("Row"));
        g.setText(r, 1, key);
        g.setText(r, col, value);
        return r;
    }
    // No value means that the cell has no colour of its own, which is different from 0, the colour
    // of a figure that was compared and gave no warning.
    std::optional<quint32> fore(int grid, int r, int col)
    {
        return live.state.grdProjects[size_t(grid)].foreColor(r, col);
    }
    void color()
    {
        QString action;
        Warnings::ColorCampaignGrids(live.state, action);
    }

    LiveConsole live;
};

}  // namespace

TEST_F(CampaignWarnings, CellsAreComparedAsTheyAreShown)
{
    set("Percent_Drop", 10, 20);
    set("Avg_Queue", 100, 200);
    set("Max_Queue", 100, 4000);
    set("Agent_Avg_Wait", 60, 3000);
    set("Abandoned", 1, 5);
    // 12.5 is above 10 but not above 20, so it gets the first colour. The percent sign has to come
    // off before the comparison, since the bare rule gives 0 for "12.5%".
    const int drop = row(0, "12", 12, "12.5%");
    const int dropLow = row(0, "13", 12, "9.9%");
    const int child = row(0, "0", 12, "50.0%");  // child rows are passed over
    // Times are compared in seconds. 02:30 is 150, between 100 and 200; 62:05 has more than 59
    // minutes and is 62 * 60 + 5 = 3725, below 4000; 01:05:00 is 3900, above 3000.
    const int avgQueue = row(3, "12", 7, "02:30");
    live.state.grdProjects[3].setText(avgQueue, 8, QStringLiteral("62:05"));
    live.state.grdProjects[3].setText(avgQueue, 19, QStringLiteral("3"));
    // An empty cell is still given the colour 0, and a negative key is treated as an ordinary row;
    // only the "0" row above is left alone.
    const int emptyQueue = row(3, "-15", 7, "");
    const int maxWait = row(2, "12", 11, "01:05:00");
    color();
    EXPECT_EQ(fore(0, drop, 12), 0x000080u);
    EXPECT_EQ(fore(0, dropLow, 12), 0u);
    EXPECT_FALSE(fore(0, child, 12).has_value());
    EXPECT_EQ(fore(3, avgQueue, 7), 0x000080u);     // 150 seconds
    EXPECT_EQ(fore(3, avgQueue, 8), 0x000080u);     // 3725 seconds
    EXPECT_EQ(fore(3, avgQueue, 19), 0x000080u);
    EXPECT_EQ(fore(3, emptyQueue, 7), 0u);
    EXPECT_EQ(fore(2, maxWait, 11), 0x0000FFu);     // 3900 seconds
}

TEST_F(CampaignWarnings, OverAndUnderShareThePerMinuteCell)
{
    set("OB_PerMinute_Over", 30, 40);
    set("OB_PerMinute_Under", 5, 10);
    // set() gives both items the same colours. Under gets its own here, or the test could not tell
    // which item coloured the cell.
    live.state.mcolWarnings.Item(QStringLiteral("OB_PerMinute_Under"))->setFirstColor(0x00FF00);
    live.state.mcolWarnings.Item(QStringLiteral("OB_PerMinute_Under"))->setSecondColor(0x00AA00);
    // 45 is above 40, the second level of Over. 20 is neither above 30 nor below 10 and gets 0.
    // 3.5 is below 5, the first level of Under, and 7 lies between 5 and 10, its second. Neither
    // item may wipe out the colour that the other one gave.
    const int high = row(0, "1", 4, "45.0");
    const int fine = row(0, "2", 4, "20.0");
    const int low = row(0, "3", 4, "3.5");
    const int lowish = row(0, "4", 4, "7.0");
    color();
    EXPECT_EQ(fore(0, high, 4), 0x0000FFu);
    EXPECT_EQ(fore(0, fine, 4), 0u);
    EXPECT_EQ(fore(0, low, 4), 0x00FF00u);
    EXPECT_EQ(fore(0, lowish, 4), 0x00AA00u);
}

TEST_F(CampaignWarnings, CellsAtTheSecondLevelAreNoted)
{
    set("OB_PerMinute_Over", 30, 40);
    set("OB_PerMinute_Under", 5, 10);
    set("In_Queue", 2, 4);
    row(0, "1", 4, "45.0");   // over, second level
    row(0, "2", 4, "35.0");   // over, first level
    row(0, "3", 4, "7.0");    // under, second level
    row(0, "0", 4, "99.0");   // a child row: not coloured
    row(2, "1", 3, "5");      // queue, second level
    row(3, "1", 6, "5");      // the same figure in the queues grid
    Warnings::SecondLevelCellWatch watch;
    QString action;
    // The text includes grid and column, so the queue figure of 5 counts twice, once for each grid
    // that shows it.
    EXPECT_EQ(cellTexts(watch, [&] { Warnings::ColorCampaignGrids(live.state, action, &watch); }),
              (QSet<QString>{"P0|1|Row|4", "P0|3|Row|4", "P2|1|Row|3", "P3|1|Row|6"}));
}

TEST_F(CampaignWarnings, ItemsMissingInHalberdModeKeepTheCellColour)
{
    // The shorter list has no item for this column, so the cell must keep the colour it had. A
    // figure within its thresholds would have been set to 0 instead.
    Warnings::InitializeWarnings(live.state.mcolWarnings, true);
    const int r = row(2, "12", 9, "05:00:00");
    live.state.grdProjects[2].setForeColor(r, 9, 0x123456);
    color();
    EXPECT_EQ(fore(2, r, 9), 0x123456u);
}

// ---- Agent grid -------------------------------------------------------------------------------------

namespace {

class AgentWarnings : public ::testing::Test
{
protected:
    AgentWarnings()
    {
        Warnings::InitializeWarnings(live.state.mcolWarnings, false);
        live.addCampaign(12, QStringLiteral("Sales"));
        live.addCampaign(15, QStringLiteral("Service"));
    }
    // Every agent is added with 12, whatever its campaign. The name set on the master parent
    // session is what the filter goes by, and the status text is what picks the warning item.
    clsAgent& agent(qint32 id, const QString& campaign, const QString& status, qint32 tis, qint32 room = 101)
    {
        clsAgent& a = live.addAgent(id, QStringLiteral("A%1").arg(id), status == "Ready" ? 2 : 1, 12, tis);
        a.setStatusString(status);
        a.setRoomNum(room);
        a.ParentSessions().MasterParentSession().setProjectName(campaign);
        return a;
    }
    // Finds hidden rows as well, which the filter test relies on. Gives -1 for an agent without a
    // row.
    int rowOf(qint32 id)
    {
        AgentGridModel& g = live.state.grdActiveAgents;
        for (int r = AgentGridModel::FirstAgentRow; r < g.Rows(); ++r)
            if (g.agentAt(r)->AgentID() == id)
                return r;
        return -1;
    }
    // The column is found by its caption, so the tests do not depend on the column order.
    std::optional<quint32> fore(qint32 id, int captionText)
    {
        AgentGridModel& g = live.state.grdActiveAgents;
        return g.foreColor(rowOf(id), g.colIndex(text(captionText)));
    }
    // Add the agents first: filter and colours work on the rows of the grid, which come from the
    // list bound here.
    void run()
    {
        live.state.grdActiveAgents.bind(&live.state.mobjActiveAgents);
        QString action;
        Warnings::FilterAndColorAgents(live.state, action);
    }

    LiveConsole live;
};

}  // namespace

TEST_F(AgentWarnings, FilterHidesByCampaignAndRoomIgnoringCase)
{
    agent(1, QStringLiteral("Sales"), QStringLiteral("Ready"), 10);
    agent(2, QStringLiteral("Service"), QStringLiteral("Ready"), 10, 204);
    agent(3, QStringLiteral("Service"), QStringLiteral("Ready"), 10, 101);
    // A match in one list is enough: agent 1 goes by campaign, agent 2 by room. Agent 3 has the
    // campaign of agent 2 and the room of agent 1, and matches neither list.
    live.state.settings.hideAgentProjects = QStringLiteral("0;Winback;sales;");
    live.state.settings.hideAgentRooms = QStringLiteral(";204;");
    run();
    AgentGridModel& g = live.state.grdActiveAgents;
    EXPECT_TRUE(g.rowHidden(rowOf(1)));
    EXPECT_TRUE(g.rowHidden(rowOf(2)));
    EXPECT_FALSE(g.rowHidden(rowOf(3)));

    // The same grid again with empty lists: a run has to show rows as well as hide them.
    live.state.settings.hideAgentProjects = QStringLiteral("0;");
    live.state.settings.hideAgentRooms = QStringLiteral(";");
    run();
    EXPECT_FALSE(g.rowHidden(rowOf(1)));
    EXPECT_FALSE(g.rowHidden(rowOf(2)));
}

TEST_F(AgentWarnings, TimeInStatusAndAveragesOfVisibleAgentsAreColoured)
{
    clsWarnings& w = live.state.mcolWarnings;
    w.Item(QStringLiteral("Agent_Status_Ready"))->setFirstWarning(60);
    w.Item(QStringLiteral("Agent_Status_Ready"))->setSecondWarning(120);
    w.Item(QStringLiteral("Agent_Avg_Talk"))->setFirstWarning(100);
    w.Item(QStringLiteral("Agent_Avg_Talk"))->setSecondWarning(200);
    // Agent 1 has 150 seconds in Ready, above 120, and gets the second colour; the 90 of agent 2
    // are only above 60. The same 150 as average talk time is measured against 100 and 200 and
    // gives the first colour.
    clsAgent& slow = agent(1, QStringLiteral("Sales"), QStringLiteral("Ready"), 150);
    slow.ParentSessions().MasterParentSession().setAvgTalk(150);
    agent(2, QStringLiteral("Sales"), QStringLiteral("Ready"), 90);
    agent(3, QStringLiteral("Sales"), QStringLiteral("Ready"), 30);
    agent(4, QStringLiteral("Sales"), QStringLiteral("Lunch Break"), 900);  // no item for this status
    agent(5, QStringLiteral("Service"), QStringLiteral("Ready"), 900);
    live.state.settings.hideAgentProjects = QStringLiteral("0;Service;");
    run();
    EXPECT_EQ(fore(1, 6405), 255u);
    EXPECT_EQ(fore(2, 6405), 128u);
    EXPECT_EQ(fore(3, 6405), 0u);
    // The item name is Agent_Status_ followed by the status. No item is found for this status, so
    // the cell has no colour, not even 0.
    EXPECT_FALSE(fore(4, 6405).has_value());
    EXPECT_FALSE(fore(5, 6405).has_value());  // hidden rows are not coloured
    EXPECT_EQ(fore(1, 6434), 128u);           // 00:02:30 is 150 seconds
    EXPECT_EQ(fore(2, 6434), 0u);

    // Only agent 1's time in status is at the second level; agent 5 is hidden.
    Warnings::SecondLevelCellWatch watch;
    QString action;
    EXPECT_EQ(cellTexts(watch, [&] { Warnings::FilterAndColorAgents(live.state, action, &watch); }),
              (QSet<QString>{"A|1|Sales|Agent_Status_Ready"}));

    // Halberd mode has no agent items: nothing is coloured.
    Warnings::InitializeWarnings(w, true);
    // Colours left from the runs above would otherwise hide that this run sets none.
    live.state.grdActiveAgents.clearForeColors();
    run();
    EXPECT_FALSE(fore(1, 6405).has_value());
    EXPECT_FALSE(fore(1, 6434).has_value());
}

TEST(WarningLists, MembershipIsDelimitedAndIgnoresCase)
{
    // An entry has to stand between two semicolons, so Sales is not found in "0;Sales2;". The
    // leading 0 has no semicolon before it and is therefore no entry itself.
    EXPECT_TRUE(Warnings::listed(QStringLiteral("0;Spring Sales;"), QStringLiteral("spring sales")));
    EXPECT_FALSE(Warnings::listed(QStringLiteral("0;"), QStringLiteral("0")));
    EXPECT_FALSE(Warnings::listed(QStringLiteral("0;Sales2;"), QStringLiteral("Sales")));
    EXPECT_TRUE(Warnings::listed(QStringLiteral(";101;204;"), QStringLiteral("101")));
}

// ---- Cell fill, the banner and the desktop notices -----------------------------------------------

TEST_F(CampaignWarnings, CellFillPaintsTheCellAndKeepsItsTextReadable)
{
    set("Percent_Drop", 3, 5);
    live.state.settings.warningStyle = int(Warnings::Style::CellFill);
    GridModel& g = live.state.grdProjects[0];
    const int second = row(0, "1", 12, "7.2%");
    const int first = row(0, "2", 12, "4.0%");
    const int none = row(0, "3", 12, "1.0%");
    color();
    // The text on red is 0, the same value as for a cell without a warning, so only the back
    // colour tells the two apart.
    EXPECT_EQ(g.backColor(second, 12), 0x0000FFu);  // red: black text reads better
    EXPECT_EQ(fore(0, second, 12), 0x000000u);
    EXPECT_EQ(g.backColor(first, 12), 0x000080u);   // dark red: white text
    EXPECT_EQ(fore(0, first, 12), 0xFFFFFFu);
    EXPECT_FALSE(g.backColor(none, 12).has_value());
    EXPECT_EQ(fore(0, none, 12), 0u);

    // A figure that falls back loses its fill; so does every cell when the
    // supervisor goes back to the text colour.
    g.setText(first, 12, QStringLiteral("1.0%"));
    color();
    EXPECT_FALSE(g.backColor(first, 12).has_value());
    live.state.settings.warningStyle = int(Warnings::Style::TextColor);
    color();
    EXPECT_FALSE(g.backColor(second, 12).has_value());
    EXPECT_EQ(fore(0, second, 12), 0x0000FFu);
}

TEST_F(CampaignWarnings, TheBannerCountsTheSecondLevelAndNamesTheWorst)
{
    set("Percent_Drop", 3, 5);
    set("In_Queue", 2, 4);
    // The banner takes the name of a figure from the heading row, so the two columns need a
    // heading here.
    live.state.grdProjects[0].setText(0, 12, QStringLiteral("%Drop"));
    live.state.grdProjects[2].setText(0, 3, QStringLiteral("Queue"));
    // How bad a figure is goes by its value divided by its second threshold, 7.2 / 5 = 1.44 here,
    // so percentages and counts can be ranked together.
    const int care = row(0, "7", 12, "7.2%");        // 1.44 times its limit
    live.state.grdProjects[0].setText(care, 0, QStringLiteral("Customer Care"));
    live.state.grdProjects[0].setText(care, 2, QStringLiteral("7"));
    row(2, "8", 3, "5");                             // 1.25 times
    row(0, "9", 12, "5.5%");                         // 1.1 times
    Warnings::SecondLevelCellWatch watch;
    Warnings::SecondLevelFigures figures;
    QString action;
    cellTexts(watch, [&] { Warnings::ColorCampaignGrids(live.state, action, &watch, &figures); });
    ASSERT_EQ(figures.reached().size(), 3);  // all new: there was no tick before
    const ConsoleState::WarningBanner banner = Warnings::bannerOf(watch.count(), figures);
    EXPECT_EQ(banner.text, "3 second-level warnings - Customer Care: %Drop 7.2% (limit 5)");
    EXPECT_EQ(banner.campaignID, 7);

    Warnings::SecondLevelFigures queueOnly;
    // The figures stand in the order of colouring, grid 0 before grid 2, so the queue is at index
    // 2 although it is the second worst.
    queueOnly.add(figures.reached()[2], true);
    EXPECT_EQ(Warnings::bannerOf(1, queueOnly).text, "1 second-level warning - Row: Queue 5 (limit 4)");
    EXPECT_TRUE(Warnings::bannerOf(0, {}).text.isEmpty());

    // At the next tick only a cell that was not there before is new; the
    // worst is known all the same.
    live.state.grdProjects[0].setText(care, 12, QStringLiteral("9.0%"));
    const int fresh = row(2, "10", 3, "9");
    Warnings::SecondLevelFigures again;
    // The same watch is used again and still knows the three cells of the first tick, so only the
    // added row is reached. It is also the worst: 9 / 4 = 2.25 against 9 / 5 = 1.8.
    cellTexts(watch, [&] { Warnings::ColorCampaignGrids(live.state, action, &watch, &again); });
    ASSERT_EQ(again.reached().size(), 1);
    EXPECT_EQ(again.reached()[0].value, "9");
    EXPECT_EQ(again.worst()->value, "9");  // 9 against 4 passes 9.0% against 5
    Q_UNUSED(fresh);
}

TEST(SecondLevelNotices, AtMostOneAMinutePerFigureAndNoneWhileTheWindowIsActive)
{
    // Figures made here differ in cell.id alone, so the id decides whether two of them are the
    // same one.
    auto figure = [](const char* id) {
        Warnings::SecondLevelFigure f;
        f.cell.grid = 0;
        f.cell.id = QLatin1String(id);
        f.cell.column = 12;
        f.campaign = QStringLiteral("Sales");
        f.figure = QStringLiteral("%Drop");
        f.value = QStringLiteral("7.2%");
        f.limit = 5;
        return f;
    };
    const QDateTime t0(QDate(2024, 3, 5), QTime(10, 0, 0));
    Warnings::SecondLevelNotices notices;
    // The steps share one object and build on each other. The step at 0 shows nothing and must not
    // start the minute, or the one at 3 would be silent. Figure 1 is silent at 30, 27 seconds
    // later, and shown at 64, after 61. Figure 2 has its own minute, counted from 30, so 66 is too
    // early.
    const struct
    {
        int second;
        const char* id;
        bool active;
        int shown;
    } steps[] = {
        {0, "1", true, 0},     // the window is active: the supervisor sees it
        {3, "1", false, 1},
        {30, "1", false, 0},   // again within the minute: not told again
        {30, "2", false, 1},   // another figure is
        {64, "1", false, 1},   // a minute later it is
        {66, "2", false, 0},
    };
    for (const auto& s : steps) {
        const auto shown = notices.update({figure(s.id)}, s.active, t0.addSecs(s.second));
        EXPECT_EQ(shown.size(), s.shown) << "at " << s.second << " s, figure " << s.id;
        if (!shown.isEmpty()) {
            EXPECT_EQ(shown.front().title, "Second-level warning");
            EXPECT_EQ(shown.front().text, "Sales: %Drop 7.2% (limit 5)");
        }
    }
    // Several at once: one notice that counts them.
    auto worse = figure("4");
    worse.value = QStringLiteral("9.9%");
    // No colouring has worked out a severity here, so it is set by hand. This figure goes in as
    // the second of three, which shows that the notice names the worst and not the first.
    worse.severity = 2;
    const auto many = notices.update({figure("3"), worse, figure("5")}, false, t0.addSecs(200));
    ASSERT_EQ(many.size(), 1);
    EXPECT_EQ(many.front().text, "3 second-level warnings - Sales: %Drop 9.9% (limit 5)");
}
