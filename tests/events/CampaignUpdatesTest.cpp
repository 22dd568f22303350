// Campaign updates: building the campaign views, statistics and their
// formats, state changes, child campaigns, ACD groups and the selection.
#include "support/EventsFixture.h"

#include <QSignalSpy>

using namespace events_test;
using namespace CampaignGrids;

namespace {

// The usual course of a test is to add campaigns to the model, call ShowProjects to build their
// rows, send an update and read the grids back. Tests that leave out ShowProjects do so on
// purpose, to show what an update does for a campaign that has no rows.
class CampaignUpdatesTest : public EventsTest
{
protected:
    // A new object on the same state each time, so two calls in one test share the model and grids
    // but no members. Anything an update has to remember until the next message must outlive the
    // object.
    CampaignUpdates updates() { return CampaignUpdates(*state); }

    // Message 11 for a campaign with every statistic field given.
    static QStringList stats(qint32 id, const QMap<int, QString>& set = {})
    {
        // Keys in set are message field numbers counted from 1, while the list counts from 0: key
        // 21 lands at index 20. Fields 1 and 2 hold the message number and campaign ID, fields 3
        // to 25 start as "0", so a key should lie in 3..25. A key above 25 would index past the
        // end.
        QStringList m;
        m << QStringLiteral("11") << QString::number(id);
        for (int n = 3; n <= 25; ++n)
            m << QStringLiteral("0");
        for (auto it = set.cbegin(); it != set.cend(); ++it)
            m[it.key() - 1] = it.value();
        return m;
    }
};

// Campaigns 1 to 6 cover the handled states. Campaign 7 belongs to another sub-system and campaign
// 8 is inactive, so neither may turn up in a grid or in the list.
TEST_F(CampaignUpdatesTest, ShowProjectsListsAndShowsByState)
{
    addCampaign(1, QStringLiteral("Idle"), 0);
    addCampaign(2, QStringLiteral("Loaded"), 1);
    addCampaign(3, QStringLiteral("Stopped"), 3);
    addCampaign(4, QStringLiteral("Running"), 4);
    addCampaign(5, QStringLiteral("Flashing"), 5);
    addCampaign(6, QStringLiteral("Paused"), 6);
    addCampaign(7, QStringLiteral("Other system"), 4, 2);
    addCampaign(8, QStringLiteral("Inactive"), 0, 1, false);

    updates().ShowProjects();
    updates().ShowProjects();  // built afresh, not twice

    // One entry proves two things: the second ShowProjects emptied the list before filling it, and
    // inactive campaign 8 was left out although its state is 0 like that of campaign 1.
    ASSERT_EQ(state->lstCampaigns.count(), 1);
    EXPECT_EQ(state->lstCampaigns.itemText(0), "Idle");
    EXPECT_EQ(state->lstCampaigns.itemData(0), 1);
    const std::pair<qint32, const char*> pictures[] = {{2, "Red"}, {3, "Red"}, {4, "Green"}, {5, "Flash"}, {6, "Yellow"}};
    for (const auto& [id, picture] : pictures) {
        const int row = rowOf(0, id);
        // Row 0 is the heading and a missing campaign gives -1, so only a row above 0 counts as
        // found. ASSERT stops here because the following checks would read cells of a row that is
        // not there.
        ASSERT_GT(row, 0) << id;
        EXPECT_EQ(state->grdProjects[0].picture(row, StateCol), picture) << id;
        EXPECT_TRUE(state->grdProjects[0].rowBold(row));
        EXPECT_TRUE(state->grdProjects[0].isOutlineNode(row));
        EXPECT_EQ(rowOf(1, id), row) << "grids 0 and 1 keep the same row numbers";
        EXPECT_GT(rowOf(2, id), 0);
        EXPECT_EQ(cell(3, id, AcdMarkCol), "P");
    }
    EXPECT_EQ(rowOf(0, 7), -1);
    // One heading row, the five campaigns in states 1, 3, 4, 5 and 6, and the closing row: 7. Rows
    // added by both calls would have given 12.
    EXPECT_EQ(state->grdProjects[0].Rows(), 1 + 5 + 1);
    // Every grid still ends with its last row, which is not a campaign.
    for (auto& grid : state->grdProjects)
        EXPECT_EQ(grid.text(grid.Rows() - 1, KeyCol), "");
}

// A parent can name its children in two ways: through its Children collection, or through a chain
// in which the parent holds the first child's ID and each child holds the next one. Both must give
// child rows directly below the parent.
TEST_F(CampaignUpdatesTest, ShowProjectsShowsChildrenByCollectionOrChain)
{
    clsProject& byList = addCampaign(10, QStringLiteral("Parent A"), 4);
    addCampaign(11, QStringLiteral("A1"), 2);
    addCampaign(12, QStringLiteral("A2"), 2);
    // Added as 12 and then 11, so the rows must follow the order of the collection and not that of
    // the IDs.
    byList.Children().Add(12);
    byList.Children().Add(11);
    clsProject& byChain = addCampaign(20, QStringLiteral("Parent B"), 4);
    addCampaign(21, QStringLiteral("B1"), 2).setNextChildID(22);
    addCampaign(22, QStringLiteral("B2"), 2);
    byChain.setNextChildID(21);

    updates().ShowProjects();

    const GridModel& g0 = state->grdProjects[0];
    const int a = rowOf(0, 10);
    EXPECT_EQ(g0.text(a + 1, IdCol), "12");
    EXPECT_EQ(g0.text(a + 2, IdCol), "11");
    // A child row has "0" in the key column and its own ID in the ID column. Code that looks for a
    // child therefore has to search IdCol; a search by key would not tell children apart.
    EXPECT_EQ(g0.text(a + 1, KeyCol), "0");
    EXPECT_EQ(g0.outlineLevel(a + 1), 1);
    const int b = rowOf(0, 20);
    EXPECT_EQ(g0.text(b + 1, NameCol), "B1");
    EXPECT_EQ(g0.text(b + 2, NameCol), "B2");
    EXPECT_EQ(state->grdProjects[1].text(b + 2, NameCol), "B2");
    EXPECT_EQ(rowOf(2, 21), -1) << "children are not in the agent summary";
}

// The chain runs 10, 12, 15 and back to 12. Following it without remembering the children already
// shown would not end; here the walk stops at the second 12, keeps the two rows it has made and
// reports the loop.
TEST_F(CampaignUpdatesTest, ChildChainLoopShowsEachChildOnceAndReports)
{
    addCampaign(10, QStringLiteral("Parent"), 4).setNextChildID(12);
    addCampaign(12, QStringLiteral("C12"), 2).setNextChildID(15);
    addCampaign(15, QStringLiteral("C15"), 2).setNextChildID(12);
    // A spy records signals from its construction onwards, so it has to stand before the call it
    // watches.
    QSignalSpy views(state.get(), &ConsoleState::viewRequested);

    updates().ShowProjects();

    const GridModel& g0 = state->grdProjects[0];
    const int parent = rowOf(0, 10);
    EXPECT_EQ(g0.text(parent + 1, IdCol), "12");
    EXPECT_EQ(g0.text(parent + 2, IdCol), "15");
    EXPECT_EQ(g0.text(parent + 3, KeyCol), "") << "the last row follows: 12 is not shown twice";
    EXPECT_EQ(errors(), (QStringList{"Parent has serious recurrance problems with child campaigns.",
                                     "Recommend stopping Parent and moving over to list and starting again."}));
    ASSERT_EQ(views.count(), 1);
    EXPECT_EQ(views[0][0].toInt(), ConsoleState::SystemErrorLogView);
}

// Campaign 10 names child 99, which is not in the model, so building its children fails. Campaign
// 20 would come after it and gets no row, which shows that the failure ends the whole run and not
// just the one campaign.
TEST_F(CampaignUpdatesTest, ShowProjectsStopsAtAFailureAndReportsOnlyTheFirst)
{
    addCampaign(10, QStringLiteral("Parent"), 4).Children().Add(99);  // child 99 does not exist
    addCampaign(20, QStringLiteral("After"), 4);
    QSignalSpy boxes(state.get(), &ConsoleState::messageBoxRequested);

    updates().ShowProjects();
    // The second run meets the same missing child. It uses another CampaignUpdates object, so the
    // knowledge that a failure was already reported cannot be a member of that object.
    updates().ShowProjects();

    EXPECT_EQ(rowOf(0, 20), -1) << "stopped at the failure";
    ASSERT_EQ(boxes.count(), 1) << "later failures are silent";
    EXPECT_EQ(boxes[0][1].toString(), "[frmControl][ShowProjects]");
    EXPECT_EQ(boxes[0][2].toInt(), ConsoleState::MessageBoxCritical);
}

// Unlike a missing child, a state outside the known ones does not count as a failure of the run:
// the user gets a box with the state number and the campaign gets no row.
TEST_F(CampaignUpdatesTest, UnknownStateAsksForAMessageBoxAndSkips)
{
    addCampaign(10, QStringLiteral("Odd"), 9);
    QSignalSpy boxes(state.get(), &ConsoleState::messageBoxRequested);
    updates().ShowProjects();
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes[0][0].toString(), "Some other state. State: 9");
    EXPECT_EQ(rowOf(0, 10), -1);
}

// The cases are brace-initialised by position, and four of the five fields are bools. Reordering
// the fields would still compile and silently change what each case means.
struct DisplayCase
{
    int securityMode;
    bool filter;
    bool authorized;
    bool active;
    bool expected;
};

class CanDisplayCampaign : public CampaignUpdatesTest, public ::testing::WithParamInterface<DisplayCase>
{
};

// Authorization decides in mode 1 with the filter on. With the filter off, or in modes 0 and 2, an
// unauthorized campaign is still displayed.
TEST_P(CanDisplayCampaign, FollowsSecurityModeAndAuthorization)
{
    const DisplayCase c = GetParam();
    state->settings.securityMode = c.securityMode;
    state->settings.filterAuthenticateCampaign = c.filter;
    clsProject& campaign = addCampaign(5, QStringLiteral("C"), 0, 1, c.active);
    campaign.setAuthorized(c.authorized);
    EXPECT_EQ(updates().CanDisplayCampaign(5), c.expected);
    // Campaign 6 was not added. Asking about an unknown ID has to answer false and not throw.
    EXPECT_FALSE(updates().CanDisplayCampaign(6)) << "not in mobjProjects";
}

// The third to fifth cases differ in one step at a time: mode 1 without the filter shows an
// unauthorized campaign, turning the filter on hides it, and authorizing it shows it again. The
// last case is authorized but inactive and stays hidden, so authorization does not make up for
// being inactive.
INSTANTIATE_TEST_SUITE_P(Modes, CanDisplayCampaign,
                         ::testing::Values(DisplayCase{0, true, false, true, true},
                                           DisplayCase{2, true, false, true, true},
                                           DisplayCase{1, false, false, true, true},
                                           DisplayCase{1, true, false, true, false},
                                           DisplayCase{1, true, true, true, true},
                                           DisplayCase{0, false, true, false, false}));

struct StatsCase
{
    // Becomes the last part of the test's name, so it must be unique within the table and made of
    // letters, digits or underscores.
    const char* name;
    QMap<int, QString> fields;  // message 11 fields
    // Sets figures on the campaign itself, for cells that do not come from the message fields,
    // such as eligible or queue counts. With nullptr the function is empty and the test skips it.
    std::function<void(clsProject&)> model;
    int grid;
    int col;
    QString expected;
};

class StatsFormats : public CampaignUpdatesTest, public ::testing::WithParamInterface<StatsCase>
{
};

TEST_P(StatsFormats, CellShowsTheFormattedValue)
{
    const StatsCase& c = GetParam();
    clsProject& campaign = addCampaign(10, QStringLiteral("Sales"), 4);
    // The row has to exist before the figures come. The model is changed only after this call, so
    // a value set there can reach the cell only through UpdateProjectStats, which is the path
    // under test.
    updates().ShowProjects();
    if (c.model)
        c.model(campaign);
    updates().UpdateProjectStats(stats(10, c.fields));
    EXPECT_EQ(cell(c.grid, 10, c.col), c.expected);
}

// Connect rate is field 3 over field 21, 3/8 = 37.5%, and 0.0% with no outbound calls to divide
// by. Drop rate is field 7 over field 3, 1/8 = 12.5%. Penetration is called over called plus not
// called, 1/3 = 33%, and "-" without records. Revenue per hour is field 20 over field 14, 1000/3 =
// $333.33. Total calls add fields 21 and 8, 5 + 7 = 12. One decimal rounds halves up: 2.25 gives
// 2.3, where rounding to even would give 2.2.
INSTANTIATE_TEST_SUITE_P(
    Columns, StatsFormats,
    ::testing::Values(
        StatsCase{"Outbound", {{21, "120"}}, nullptr, 0, 3, "120"},
        StatsCase{"OPM", {{4, "2.25"}}, nullptr, 0, 4, "2.3"},
        StatsCase{"ConnectRate", {{21, "8"}, {3, "3"}}, nullptr, 0, 6, "37.5%"},
        StatsCase{"ConnectRateNoOutbound", {{3, "5"}}, nullptr, 0, 6, "0.0%"},
        StatsCase{"DropPct", {{3, "8"}, {7, "1"}}, nullptr, 0, 12, "12.5%"},
        StatsCase{"OnHold", {{24, "4"}}, nullptr, 0, 9, "4"},
        StatsCase{"Bridged", {{23, "6"}}, nullptr, 0, 10, "6"},
        StatsCase{"EligibleWithAlt", {}, [](clsProject& c) { c.setEligible(340); c.setEligibleAlt(12); }, 0, 13, "340/12"},
        StatsCase{"EligibleWithoutAlt", {}, [](clsProject& c) { c.setEligible(340); }, 0, 13, "340"},
        StatsCase{"PenetrationNoRecords", {}, nullptr, 0, 14, "-"},
        StatsCase{"Penetration", {}, [](clsProject& c) { c.setCalled(1); c.setNotCalled(2); }, 0, 14, "33%"},
        StatsCase{"TotalCalls", {{21, "5"}, {8, "7"}}, nullptr, 1, 5, "12"},
        StatsCase{"ManHours", {{14, "3.25"}}, nullptr, 1, 10, "3.3"},
        StatsCase{"Revenue", {{20, "1234.5"}}, nullptr, 1, 13, "$1,234.50"},
        StatsCase{"RPH", {{20, "1000"}, {14, "3"}}, nullptr, 1, 15, "$333.33"},
        StatsCase{"QuotaAsReceived", {{17, "50 units"}}, nullptr, 1, 16, "50 units"},
        StatsCase{"QueueWithLinkQueue", {}, [](clsProject& c) { c.setInQueue(3); c.setInLinkQueue(2); }, 2, 3, "5"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CampaignUpdatesTest, RevenueThatIsNoNumberLeavesItsCellsAndTheRestIsWritten)
{
    addCampaign(10, QStringLiteral("Sales"), 4);
    updates().ShowProjects();
    // Gives the cells known texts first: revenue 100 over 2 hours makes an RPH of $50.00.
    updates().UpdateProjectStats(stats(10, {{20, "100"}, {16, "4"}, {14, "2"}}));
    // Revenue now does not read as a number. Its own cell and the RPH derived from it keep their
    // texts, while field 16, which goes to the same grid, and field 21, which goes to grid 0, are
    // still written.
    updates().UpdateProjectStats(stats(10, {{20, "lots"}, {16, "5"}, {14, "2"}, {21, "9"}}));
    EXPECT_EQ(cell(1, 10, 13), "$100.00");
    EXPECT_EQ(cell(1, 10, 15), "$50.00") << "RPH cannot be computed; the cell keeps its text";
    EXPECT_EQ(cell(1, 10, 8), "5");
    EXPECT_EQ(cell(0, 10, 3), "9");
}

// The same figures told again: every cell still shows their text, made in
// the locale of the moment, whatever was written to it in between.
TEST_F(CampaignUpdatesTest, FiguresToldAgainFollowTheLocaleAndMendTheirCells)
{
    addCampaign(10, QStringLiteral("Sales"), 4);
    updates().ShowProjects();
    // Includes figures whose text depends on the locale: a decimal (2.25), a percentage (3/8), an
    // amount of money and the hours. The plain count in field 21 reads the same in both locales.
    const QStringList figures = stats(10, {{4, "2.25"}, {21, "8"}, {3, "3"}, {20, "1234.5"}, {14, "2"}});
    updates().UpdateProjectStats(figures);
    ASSERT_EQ(cell(0, 10, 4), "2.3");
    ASSERT_EQ(cell(1, 10, 13), "$1,234.50");

    GridModel& g0 = state->grdProjects[0];
    const int row = g0.findRow(QStringLiteral("10"), IdCol, 1);
    // Overwrites two cells behind the updater's back while the campaign's figures stay the same.
    // Skipping the write because the figures have not changed would leave "stale" standing.
    g0.setText(row, 3, QStringLiteral("stale"));
    g0.setText(row, 4, QStringLiteral("stale"));
    updates().UpdateProjectStats(figures);
    EXPECT_EQ(cell(0, 10, 3), "8");
    EXPECT_EQ(cell(0, 10, 4), "2.3");

    // A default-constructed QLocale takes the default of this moment, so it must be made before
    // setDefault. The default applies to the whole process; the checks up to its restoration are
    // EXPECTs, since a failing ASSERT would leave the function and let later tests run in German.
    const QLocale old;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    updates().UpdateProjectStats(figures);
    EXPECT_EQ(cell(0, 10, 4), "2,3");
    EXPECT_EQ(cell(0, 10, 6), "37,5%");
    EXPECT_EQ(cell(1, 10, 10), "2,0");
    // Compared with Qt's own result because the German placing of the sign and the kind of space
    // before it are Qt's matter. The surrounding checks spell their texts out.
    EXPECT_EQ(cell(1, 10, 13), QLocale().toCurrencyString(1234.5));
    QLocale::setDefault(old);
    updates().UpdateProjectStats(figures);
    EXPECT_EQ(cell(0, 10, 4), "2.3");
    EXPECT_EQ(cell(1, 10, 13), "$1,234.50");
}

// Figures no campaign has, in message 11: a field that does not read
// ("nan", "inf", letters, past 32 bits, empty) leaves the campaign's figure
// and its cell as they were; a derived figure past what a single holds
// leaves its cell; each is said once in the System Error Log, however often
// it comes.
TEST_F(CampaignUpdatesTest, AbsurdFiguresKeepTheLastAndAreSaidOnce)
{
    // Each case replaces one or two fields of an otherwise good message. 1e308 fits a double but
    // is far above the roughly 3.4e38 a single can hold, and 2147483648 is one more than the
    // largest signed 32-bit number.
    const struct
    {
        const char* name;
        QMap<int, QString> fields;
        int grid, col;
        const char* shown;  // the cell after the good message, and after the bad one
        const char* said;   // what the one error line names
    } cases[] = {
        {"OpmNan", {{4, "nan"}}, 0, 4, "2.5", "OPM \"nan\""},
        {"IpmInf", {{9, "inf"}}, 1, 4, "1.5", "IPM \"inf\""},
        {"ManHoursMinusInf", {{14, "-inf"}}, 1, 10, "2.0", "ManHours \"-inf\""},
        {"ManHoursHuge", {{14, "1e308"}}, 1, 10, "2.0", "ManHours \"1e308\""},
        {"ConnectsPast32Bits", {{3, "2147483648"}}, 0, 5, "4", "Connects \"2147483648\""},
        {"DropsLetters", {{7, "abc"}}, 0, 11, "1", "Drops \"abc\""},
        {"OutboundsEmpty", {{21, ""}}, 0, 3, "8", "Outbounds \"\""},
        {"SphPastASingle", {{16, "2147483647"}, {14, "1e-38"}}, 1, 12, "0.5", "column 12 of campaign grid 1"},
        {"RevenueNan", {{20, "nan"}}, 1, 13, "$10.00", "column 13 of campaign grid 1"},
    };
    // Sales per hour starts as 1/2 = 0.5. In the SphPastASingle case both fields read well, but
    // 2147483647 over 1e-38 is about 2e47, so it is the quotient that cannot be shown and the
    // error names the column instead of a field.
    const QMap<int, QString> good{{3, "4"}, {4, "2.5"}, {7, "1"}, {8, "3"}, {9, "1.5"}, {14, "2"},
                                  {15, "2"}, {16, "1"},  {20, "10"}, {21, "8"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already run SetUp once for the test. It is run again for each case
        // because the case before has added campaign 10, filled its rows and written error lines.
        SetUp();
        addCampaign(10, QStringLiteral("Sales"), 4);
        updates().ShowProjects();
        updates().UpdateProjectStats(stats(10, good));
        ASSERT_EQ(cell(c.grid, 10, c.col), c.shown);
        QMap<int, QString> bad = good;
        for (auto it = c.fields.cbegin(); it != c.fields.cend(); ++it)
            bad[it.key()] = it.value();
        // Three identical messages, so that a line written for each message would be counted three
        // times below.
        for (int i = 0; i < 3; ++i)
            updates().UpdateProjectStats(stats(10, bad));
        EXPECT_EQ(cell(c.grid, 10, c.col), c.shown);
        // Connect rate is 4/8 in every case, even when Connects or Outbounds is the bad field: the
        // campaign keeps its last good 4 or 8 and the rate is computed from that.
        EXPECT_EQ(cell(0, 10, 6), "50.0%") << "the other figures are written";
        QStringList errors;
        for (const QString& line : state->logs.lstErrors()->lines())
            errors << line;
        EXPECT_EQ(errors.filter(QString::fromUtf8(c.said)).size(), 1) << errors.join('\n').toStdString();
        QStringList once = errors;
        // A bad figure may lead to more than one line, for instance where another column is
        // derived from it. What is ruled out is the same line twice, so removing duplicates must
        // change nothing.
        once.removeDuplicates();
        EXPECT_EQ(once, errors) << "a line for each figure, not for each message";
    }
}

// Fields 10 to 13 fill the queue columns of grid 3, and field 21 is the service level there. The
// same messages are sent with the server setting off and then on, so the setting alone makes the
// difference.
TEST_F(CampaignUpdatesTest, QueueFiguresOnlyWith564ServerAndOnlyOnTheCampaignRow)
{
    clsProject& campaign = addCampaign(10, QStringLiteral("Care"), 4);
    updates().ShowProjects();
    // Puts a group row with its own figures into grid 3, so that an update writing to more than
    // the campaign's row would be noticed.
    updates().UpdateACDGroup(10, QStringLiteral("501\tQueue\t4\t3\t0\t0\t1\t0\t1\t2\t40\t30\t20\t20\t5"), false);
    updates().UpdateProjectStats(stats(10, {{10, "7"}, {11, "65"}, {12, "3659"}, {13, "2"}, {21, "80"}}));
    EXPECT_EQ(campaign.InQueue(), 0) << "queue fields are read only from a 564 server";
    EXPECT_EQ(cell(3, 10, 4), "");

    state->settings.is564Server = true;
    // Seconds are shown as minutes and seconds without hours: 65 gives 01:05, and 3659 = 60 * 60 +
    // 59 gives 60:59.
    updates().UpdateProjectStats(stats(10, {{10, "7"}, {11, "65"}, {12, "3659"}, {13, "2"}, {21, "80"}}));
    EXPECT_EQ(campaign.ServiceLevel(), 80);
    const GridModel& g3 = state->grdProjects[3];
    const int row = g3.findRow(QStringLiteral("10"), KeyCol, 1);
    EXPECT_EQ(g3.text(row, 4), "N/A");
    EXPECT_EQ(g3.text(row, 6), "7");
    EXPECT_EQ(g3.text(row, 7), "01:05");
    EXPECT_EQ(g3.text(row, 8), "60:59");
    EXPECT_EQ(g3.text(row, 10), "80");
    EXPECT_EQ(g3.text(row, 19), "2");
    const int group = g3.findRow(QStringLiteral("501"), KeyCol, 1);
    EXPECT_EQ(g3.text(group, 4), "4") << "the ACD group row keeps its own figures";
}

// ShowProjects is not called, so the campaign has no rows in the campaign grids. The count in
// field 25 must reach the model and the dial table all the same.
TEST_F(CampaignUpdatesTest, CallingCountGoesToTheModelAndTheDialTable)
{
    clsProject& campaign = addCampaign(10, QStringLiteral("Sales"), 4);
    GridModel& dial = state->grdDialFiles;
    const int row = dial.insertRow(dial.Rows());
    // Text 6501 is the key of the column that holds the campaign ID, by which the row is found.
    // Columns are looked up by key here because their positions can change.
    dial.setText(row, dial.colIndex(text(6501)), QStringLiteral("10"));
    updates().UpdateProjectStats(stats(10, {{25, "17"}}));
    EXPECT_EQ(campaign.Calling(), 17);
    EXPECT_EQ(dial.text(row, dial.colIndex(text(6504))), "17");
}

TEST_F(CampaignUpdatesTest, StateZeroTakesTheRowsAndListsTheCampaign)
{
    addCampaign(10, QStringLiteral("Sales"), 4);
    updates().ShowProjects();
    updates().UpdateACDGroup(10, QStringLiteral("501\tQueue\t4\t3\t0\t0\t1\t0\t1\t2\t40\t30\t20\t20\t5"), false);
    // Selects the row that is about to go, so that its removal also has to settle the buttons,
    // which are all off afterwards.
    state->grdProjects[0].setCurrentRow(rowOf(0, 10));
    state->mobjProjects.Find(10)->setState(0);

    updates().SetProjectState(10, 0);

    for (int index = 0; index < 4; ++index)
        EXPECT_EQ(rowOf(index, 10), -1) << index;
    // The group row has key 501, not 10, so it needs its own check: removing only the row that
    // carries the campaign's key would leave it behind.
    EXPECT_EQ(state->grdProjects[3].findRow(QStringLiteral("501"), KeyCol, 1), -1);
    ASSERT_EQ(state->lstCampaigns.count(), 1);
    EXPECT_EQ(state->lstCampaigns.itemText(0), "Sales");
    EXPECT_FALSE(state->startEnabled() || state->pauseEnabled() || state->stopEnabled());
}

// "amber" comes before "Zephyr", so the order ignores case; by character codes a small "a" would
// follow a capital "Z". Campaign 3 joins the list later and has to land between the two.
TEST_F(CampaignUpdatesTest, TheCampaignListIsSortedByNameWhateverTheOrderOfArrival)
{
    addCampaign(1, QStringLiteral("Zephyr"), 0);
    addCampaign(2, QStringLiteral("amber"), 0);
    addCampaign(3, QStringLiteral("Mid Season"), 4);
    updates().ShowProjects();
    updates().SetProjectState(3, 0);  // unloaded: takes its place, not the bottom
    const auto names = [&] {
        QStringList out;
        for (int i = 0; i < state->lstCampaigns.count(); ++i)
            out << state->lstCampaigns.itemText(i);
        return out;
    };
    EXPECT_EQ(names(), (QStringList{"amber", "Mid Season", "Zephyr"}));
}

// No rows were built. The model knows the name "Sales", yet the entry gets an empty text, so the
// listed name does not come straight from the model. The entry is made all the same.
TEST_F(CampaignUpdatesTest, StateZeroWithoutRowsListsAnEmptyText)
{
    addCampaign(10, QStringLiteral("Sales"), 4);
    updates().SetProjectState(10, 0);
    ASSERT_EQ(state->lstCampaigns.count(), 1);
    EXPECT_EQ(state->lstCampaigns.itemText(0), "");
    updates().SetProjectState(10, 0);
    EXPECT_EQ(state->lstCampaigns.count(), 1) << "listed once";
}

TEST_F(CampaignUpdatesTest, StateOneShowsADisplayableCampaignAndAlwaysUnlistsIt)
{
    addCampaign(10, QStringLiteral("Sales"), 0);
    addCampaign(11, QStringLiteral("Hidden"), 0).setAuthorized(false);
    state->settings.securityMode = 1;
    state->settings.filterAuthenticateCampaign = true;
    state->mobjProjects.Find(10)->setAuthorized(true);
    updates().ShowProjects();
    ASSERT_EQ(state->lstCampaigns.count(), 1);
    // Campaign 11 is not displayable, so ShowProjects did not list it. It is entered by hand to
    // show that state 1 takes the entry away even when no row is made for the campaign.
    state->lstCampaigns.addItem(QStringLiteral("Hidden"), 11);

    updates().SetProjectState(10, 1);
    updates().SetProjectState(11, 1);
    updates().SetProjectState(10, 1);  // reported again: keeps its one set of rows

    EXPECT_EQ(state->lstCampaigns.count(), 0);
    EXPECT_EQ(state->grdProjects[0].picture(rowOf(0, 10), StateCol), "Red");
    // Searches on from the row below the one found; -1 means the repeated report did not add a
    // second row.
    EXPECT_EQ(state->grdProjects[0].findRow(QStringLiteral("10"), IdCol, rowOf(0, 10) + 1), -1);
    EXPECT_EQ(rowOf(0, 11), -1);
    EXPECT_EQ(state->grdProjects[0].Rows(), 3);
}

TEST_F(CampaignUpdatesTest, RunningStatesChangeThePictureAndTheButtons)
{
    addCampaign(10, QStringLiteral("Sales"), 1);
    updates().ShowProjects();
    state->grdProjects[0].setCurrentRow(rowOf(0, 10));
    // State 5 comes last on purpose: in states 4 and 5 Pause is enabled, in state 6 it is not, and
    // the check after the loop relies on that.
    for (auto [st, picture] : {std::pair{4, "Green"}, std::pair{6, "Yellow"}, std::pair{5, "Flash"}}) {
        updates().SetProjectState(10, st);
        EXPECT_EQ(state->grdProjects[0].picture(rowOf(0, 10), StateCol), picture);
    }
    EXPECT_TRUE(state->pauseEnabled());
    EXPECT_THROW(updates().SetProjectState(99, 4), ModelError) << "a missing campaign fails the message";
}

struct ButtonsCase
{
    qint32 state;
    bool start, pause, stop;
};

class ProjectRowButtons : public CampaignUpdatesTest, public ::testing::WithParamInterface<ButtonsCase>
{
};

// All buttons are switched on before the row change. A case that expects false thus proves that a
// button was switched off, and state 2 shows that the buttons are left as they were.
TEST_P(ProjectRowButtons, FollowTheSelectedCampaignsState)
{
    const ButtonsCase c = GetParam();
    addCampaign(10, QStringLiteral("Sales"), 4);
    updates().ShowProjects();
    state->setButtons(true, true, true);
    // Set after the rows were built in state 4, so the row exists for every state tried and only
    // the buttons depend on it.
    state->mobjProjects.Find(10)->setState(c.state);
    state->grdProjects[0].setCurrentRow(rowOf(0, 10));
    updates().ProjectRowChanged(0);
    EXPECT_EQ(state->startEnabled(), c.start);
    EXPECT_EQ(state->pauseEnabled(), c.pause);
    EXPECT_EQ(state->stopEnabled(), c.stop);
}

// In states 1 and 3 the campaign can be started; in 4 and 5 it can be paused or stopped; in 6 it
// can be started again or stopped.
INSTANTIATE_TEST_SUITE_P(States, ProjectRowButtons,
                         ::testing::Values(ButtonsCase{1, true, false, false}, ButtonsCase{3, true, false, false},
                                           ButtonsCase{4, false, true, true}, ButtonsCase{5, false, true, true},
                                           ButtonsCase{6, true, false, true},
                                           ButtonsCase{2, true, true, true}));  // other states leave them

// Selecting a campaign in one grid moves the selection of the others to the same campaign. The
// expected row is asked for in each grid, as grid 3 can also hold ACD group rows and its numbering
// need not match grid 0.
TEST_F(CampaignUpdatesTest, RowChangeTiesTheGridsTogether)
{
    clsProject& parent = addCampaign(10, QStringLiteral("Sales"), 4);
    addCampaign(11, QStringLiteral("Child"), 2);
    parent.Children().Add(11);
    addCampaign(20, QStringLiteral("Care"), 6);
    updates().ShowProjects();

    GridModel& g0 = state->grdProjects[0];
    g0.setCurrentRow(rowOf(0, 20));
    updates().ProjectRowChanged(0);
    EXPECT_EQ(state->grdProjects[1].currentRow(), rowOf(1, 20));
    EXPECT_EQ(state->grdProjects[3].currentRow(), rowOf(3, 20));

    state->grdProjects[3].setCurrentRow(rowOf(3, 10));
    updates().ProjectRowChanged(3);
    EXPECT_EQ(g0.currentRow(), rowOf(0, 10));
    EXPECT_EQ(state->grdProjects[1].currentRow(), rowOf(1, 10));

    g0.setCurrentRow(rowOf(0, 10) + 1);  // the child row
    updates().ProjectRowChanged(0);
    EXPECT_FALSE(state->startEnabled() || state->pauseEnabled() || state->stopEnabled());
    g0.setCurrentRow(g0.Rows() - 1);  // the last row
    // The child row has just switched the buttons off. They are switched on again, or the next
    // check would pass even if the last row changed nothing.
    state->setButtons(true, true, true);
    updates().ProjectRowChanged(0);
    EXPECT_FALSE(state->startEnabled() || state->pauseEnabled() || state->stopEnabled());
}

TEST_F(CampaignUpdatesTest, LinkAndArrangeChildRows)
{
    addCampaign(10, QStringLiteral("Parent"), 4);
    addCampaign(11, QStringLiteral("First"), 0);
    addCampaign(12, QStringLiteral("Second"), 0);
    updates().ShowProjects();
    ASSERT_EQ(state->lstCampaigns.count(), 2);

    updates().LinkChildProject(10, 11);
    // The later child goes above the earlier one, giving 12, 11. Linking also takes both campaigns
    // out of the list, and their rows carry "0" in the key column like those built by
    // ShowProjects.
    updates().LinkChildProject(10, 12);  // inserted directly below the parent
    const GridModel& g0 = state->grdProjects[0];
    const int parent = rowOf(0, 10);
    EXPECT_EQ(g0.text(parent + 1, IdCol), "12");
    EXPECT_EQ(g0.text(parent + 2, IdCol), "11");
    EXPECT_EQ(state->grdProjects[1].text(parent + 1, KeyCol), "0");
    EXPECT_EQ(state->lstCampaigns.count(), 0);

    // Takes the row of 12 away and puts it back below 11, turning 12, 11 into 11, 12. Grid 1 has
    // to make the same move, since it shares row numbers with grid 0.
    updates().ArrangeNextChildID(11, 12);  // 12 after 11
    EXPECT_EQ(g0.text(parent + 1, IdCol), "11");
    EXPECT_EQ(g0.text(parent + 2, IdCol), "12");
    EXPECT_EQ(state->grdProjects[1].text(parent + 2, IdCol), "12");
    EXPECT_EQ(g0.outlineLevel(parent + 2), 1);

    updates().ArrangeNextChildID(77, 12);  // no row for 77: the child row stays removed
    EXPECT_EQ(g0.findRow(QStringLiteral("12"), IdCol, 1), -1);
}

// Three messages show the three kinds of group: an ordinary one, whose name is indented by ten
// spaces; one with ID -1, whose name stays as sent; and the campaign total, marked by the last
// argument, whose figures go into the campaign itself.
TEST_F(CampaignUpdatesTest, AcdGroupsCreateRowsAndFormatFigures)
{
    clsProject& campaign = addCampaign(10, QStringLiteral("Care"), 4);
    updates().ShowProjects();
    // ID, name, Offered, Transferred, TimedOut, OptedOut, Abandoned, Diverted,
    // OverServiceTime, InQueue, AllQueueTime, MaxTimeInQueue, ServiceTime,
    // TransferredQueueTime, ExcessQueueTime.
    updates().UpdateACDGroup(10, QStringLiteral("3\tSales Queue\t20\t18\t0\t1\t1\t0\t2\t4\t600\t3659\t20\t45\t10"), false);
    updates().UpdateACDGroup(10, QStringLiteral("-1\tChild\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t20\t0\t0"), false);
    updates().UpdateACDGroup(10, QStringLiteral("10\tCare\t20\t18\t0\t1\t1\t0\t2\t4\t600\t90\t20\t36\t10"), true);

    const clsACDGroup* group = campaign.ACDGroups().Find(3);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->Name(), "          Sales Queue");
    EXPECT_EQ(campaign.ACDGroups().Find(-1)->Name(), "Child");
    EXPECT_EQ(group->ServiceLevelString(), "90/20");

    const GridModel& g3 = state->grdProjects[3];
    const int row = g3.findRow(QStringLiteral("3"), KeyCol, 1);
    ASSERT_GT(row, rowOf(3, 10));
    EXPECT_EQ(g3.text(row, NameCol), "          Sales Queue");
    EXPECT_EQ(g3.text(row, AcdMarkCol), "");
    EXPECT_EQ(g3.text(row, 4), "20");
    // The average is 600 seconds over 20 offered calls, 30 seconds. The longest wait of 3659
    // seconds reads 60:59. The answer time is 45 seconds over 18 transferred calls, 2.5, and shows
    // as 00:02. In "90/20" the 20 is the service time in seconds.
    EXPECT_EQ(g3.text(row, 7), "00:30");
    EXPECT_EQ(g3.text(row, 8), "60:59");
    EXPECT_EQ(g3.text(row, 9), "00:02");
    EXPECT_EQ(g3.text(row, 10), "90/20");
    EXPECT_EQ(g3.text(row, 12), "90%");
    EXPECT_EQ(g3.text(row, 14), "10%");
    EXPECT_EQ(g3.text(row, 20), "5%");

    // The campaign total goes into the campaign and onto its own row.
    EXPECT_EQ(campaign.Offered(), 20);
    EXPECT_EQ(campaign.MaxQueue(), 90);
    EXPECT_EQ(campaign.ASA(), 2);
    EXPECT_EQ(campaign.Answered(), 18);
    EXPECT_EQ(campaign.ServiceLevelString(), "90/20");
    EXPECT_EQ(g3.text(rowOf(3, 10), 8), "01:30");
}

// The group is kept in the model although there is no campaign row to put it under, and the number
// of rows in grid 3 does not change.
TEST_F(CampaignUpdatesTest, AcdGroupOfACampaignWithoutRowsOnlyUpdatesTheModel)
{
    clsProject& campaign = addCampaign(10, QStringLiteral("Care"), 0);
    const int rows = state->grdProjects[3].Rows();
    updates().UpdateACDGroup(10, QStringLiteral("3\tQ\t20\t18\t0\t1\t1\t0\t2\t4\t600\t30\t20\t45\t10"), false);
    EXPECT_EQ(campaign.ACDGroups().Count(), 1);
    EXPECT_EQ(state->grdProjects[3].Rows(), rows);
    // The text has two of the fifteen fields. For an unknown campaign the call returns without
    // failing on the fields that are absent.
    updates().UpdateACDGroup(99, QStringLiteral("3\tQ"), false);  // no such campaign: nothing
}

TEST_F(CampaignUpdatesTest, RenameReachesListGridsDialHistoryAndLines)
{
    addCampaign(10, QStringLiteral("Old"), 4);
    addCampaign(11, QStringLiteral("Idle"), 0);
    updates().ShowProjects();
    GridModel& dial = state->grdDialFiles;
    const int dialRow = dial.insertRow(dial.Rows());
    dial.setText(dialRow, dial.colIndex(text(6501)), QStringLiteral("10"));
    dial.setText(dialRow, dial.colIndex(text(6500)), QStringLiteral("Old"));
    GridModel& history = state->grdHistory;
    const int historyRow = history.insertRow(history.Rows());
    history.setText(historyRow, history.colIndex(text(6600)), QStringLiteral("10"));
    auto line = std::make_unique<clsLine>();
    line->setLine(3);
    line->setLineType(0);
    line->setProjectID(10);
    line->setState(2);
    state->lines.Add(std::move(line));
    state->grdLines.push_back(std::make_unique<GridModel>(25, 2));
    state->grdLines[0]->setText(3, 1, QStringLiteral("Old"));

    updates().UpdateProject(msg({18, 10, "New", 0, "True", 1}));
    updates().UpdateProject(msg({18, 11, "Idle 2", 0, "True", 1}));

    EXPECT_EQ(cell(0, 10, NameCol), "New");
    EXPECT_EQ(cell(1, 10, NameCol), "New");
    EXPECT_EQ(dial.text(dialRow, dial.colIndex(text(6500))), "New");
    EXPECT_EQ(history.text(historyRow, history.colIndex(text(6601))), "New");
    EXPECT_EQ(state->grdLines[0]->text(3, 1), "New");
    // Campaign 11 is idle and has a list entry instead of rows, so the rename must reach it there.
    EXPECT_EQ(state->lstCampaigns.itemText(0), "Idle 2");

    // An unknown campaign does not throw here, unlike in SetProjectState; the failure goes to the
    // error log. The 22 characters compared are exactly "Error: [UpdateProject]", and value(0)
    // gives an empty text if nothing was logged.
    updates().UpdateProject(msg({18, 99, "X"}));
    EXPECT_EQ(errors().value(0).left(22), "Error: [UpdateProject]");
}

}  // namespace
