// Report composition: the ten report types over a small set of views, the
// date line, what a grid snapshot keeps, the CRC grids' orientation rule and
// the preview window's page and zoom rules.
#include "support/Printers.h"
#include "support/ViewsFixture.h"

#include "commands/GridSnapshot.h"
#include "commands/Reports.h"

#include <gtest/gtest.h>

using Reports::Orientation;
using Reports::ReportType;

namespace {

// Composes reports from views that ViewsFixture has filled and checks the resulting blocks, grids
// and orientation, with no printer or window involved. The clock is fixed at ViewsFixture::now(),
// so whole texts can be compared exactly. The parameterized suite puts one set of structural
// checks to the report types in its table, while the fixture tests first change a grid or log in
// views.state and then compose or take a snapshot, which shows the state as it is at that moment.
// The plain tests at the end feed values straight to the date, column band and preview functions,
// and set the shared text language themselves where the result depends on it.
class ReportsTest : public ::testing::Test
{
protected:
    // Reads views.state at each call, so a test changes its grid or log first and composes
    // afterwards. A report composed earlier does not stand in for the new state.
    Reports::Report compose(ReportType type) { return Reports::compose(views.state, type, ViewsFixture::now()); }

    ViewsFixture views;
};

// One row of the table below. The internal name and the printed title are separate values and may
// differ, as in "DialFile" and "Dial File".
struct TypeCase
{
    ReportType type;
    // Also becomes the suffix of the test's name, so it must be unique and hold only letters,
    // digits and underscores.
    const char* name;
    const char* title;
    Orientation orientation;
    // Zero for the two message reports, whose bodies are plain text.
    int grids;
    const char* shows;  // a text of the body
};

// WithParamInterface adds only the parameter and is no test class itself, so ReportsTest stays the
// single Test base.
class ReportTypes : public ReportsTest, public ::testing::WithParamInterface<TypeCase>
{
};

}  // namespace

TEST_P(ReportTypes, TitleBodyAndOrientation)
{
    const TypeCase& c = GetParam();
    // The name must survive the way there and back: typeFromName has to return the type that
    // typeName was given.
    EXPECT_EQ(Reports::typeName(c.type), c.name);
    EXPECT_EQ(Reports::typeFromName(QString::fromLatin1(c.name)), c.type);
    const Reports::Report r = compose(c.type);
    EXPECT_EQ(r.title, c.title);
    EXPECT_EQ(r.orientation, c.orientation);
    EXPECT_EQ(r.grids().size(), c.grids);

    // Title, an empty line, the date line, two empty lines, the body, an empty line.
    ASSERT_GE(r.blocks.size(), 6);
    using Kind = Reports::Block::Kind;
    // The six blocks asserted above cover indexes 0 to 4 and a closing empty line, so the fixed
    // indexes here are in range.
    EXPECT_EQ(r.blocks[0].kind, Kind::Text);
    EXPECT_EQ(r.blocks[0].text, c.title);
    EXPECT_EQ(r.blocks[0].font, Reports::titleFont());
    EXPECT_EQ(r.blocks[1].kind, Kind::EmptyLine);
    EXPECT_EQ(r.blocks[2].text, "Report Date:Tuesday, March 05, 2024  1:05 PM");
    EXPECT_EQ(r.blocks[2].font, Reports::dateFont());
    EXPECT_EQ(r.blocks[3].kind, Kind::EmptyLine);
    EXPECT_EQ(r.blocks[4].kind, Kind::EmptyLine);
    EXPECT_EQ(r.blocks.back().kind, Kind::EmptyLine);
    // Parts of the body are kept apart by an empty line.
    for (int i = 6; i < r.blocks.size() - 1; ++i) {
        // The first body block is at index 5 and its predecessor was checked above, so the loop
        // starts at 6. With two grids the body is grid, empty line, grid at 5, 6 and 7, and block
        // 7 is checked against block 6.
        if (r.blocks[i].kind != Kind::EmptyLine) {
            EXPECT_EQ(r.blocks[i - 1].kind, Kind::EmptyLine) << i;
        }
    }

    // The separator keeps the end of one text and the start of the next from forming a match
    // together.
    const QString all = r.texts().join(u'|');
    EXPECT_TRUE(all.contains(QString::fromUtf8(c.shows))) << all.toStdString();
}

// The CRC rows expect Portrait because the fixture's columns fit the width limit. That orientation
// follows from the grid's width, so wider fixture columns would change these two rows.
INSTANTIATE_TEST_SUITE_P(
    EveryType, ReportTypes,
    ::testing::Values(
        TypeCase{ReportType::ProjectStats, "ProjectStats", "ProjectStats", Orientation::Unchanged, 3, "Winback"},
        TypeCase{ReportType::DialFile, "DialFile", "Dial File", Orientation::Portrait, 1, "120/35"},
        TypeCase{ReportType::Calls, "Calls", "Calls", Orientation::Portrait, 2, "6175550102"},
        TypeCase{ReportType::History, "History", "History", Orientation::Portrait, 1, "Renewals East"},
        TypeCase{ReportType::ActiveAgent, "ActiveAgent", "Active Agents", Orientation::Landscape, 2, "Lee, Bob"},
        TypeCase{ReportType::SystemMsgs, "SystemMsgs", "System Messages", Orientation::Portrait, 0,
                 "Campaign Winback paused"},
        TypeCase{ReportType::AgentMsgs, "AgentMsgs", "Agent Messages", Orientation::Portrait, 0, "back in five"},
        TypeCase{ReportType::IVRRoutines, "IVRRoutines", "IVRRoutines", Orientation::Portrait, 1, "Main Menu"},
        TypeCase{ReportType::CRCByCampaign, "CRCByCampaign", "CRCs By Campaign", Orientation::Portrait, 1, "NOANS"},
        TypeCase{ReportType::CRCByAgent, "CRCByAgent", "CRCs By Agent", Orientation::Portrait, 1, "Ann Lee"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReportsTest, GridsKeepWhatTheScreenShows)
{
    GridModel& outbound = views.state.grdProjects[0];
    const int spring = outbound.findRow(QStringLiteral("Spring Renewals"), 0);
    const int winback = outbound.findRow(QStringLiteral("Winback"), 0);
    outbound.setForeColor(spring, 4, 0x0000FF);
    outbound.setBackColor(spring, 4, 0x00FF00);
    outbound.setRowHidden(winback, true);
    outbound.setColHidden(5, true);
    outbound.setColWidth(6, 0);
    const QString perMin = outbound.text(0, 4);

    const GridSnapshot g = GridSnapshot::of(outbound);
    // The key columns, the hidden and the zero-width columns are left out.
    EXPECT_FALSE(g.columns.contains(CampaignGrids::KeyCol));
    EXPECT_FALSE(g.columns.contains(5));
    EXPECT_FALSE(g.columns.contains(6));
    EXPECT_EQ(g.captions.size(), g.columns.size());
    EXPECT_EQ(g.widths.size(), g.columns.size());
    const int perMinAt = int(g.captions.indexOf(perMin));
    ASSERT_GE(perMinAt, 0);
    EXPECT_EQ(g.widths[perMinAt], outbound.colWidth(4));
    // Spring Renewals and the grid's last (empty) row; Winback is hidden.
    ASSERT_EQ(g.rows.size(), 2);
    EXPECT_EQ(g.rows[0].cells[0].text, "Spring Renewals");
    EXPECT_EQ(g.rows[0].cells[perMinAt].fore, 0x0000FFu);
    EXPECT_EQ(g.rows[0].cells[perMinAt].back, 0x00FF00u);
    EXPECT_FALSE(g.rows[0].cells[0].fore.has_value());

    // The children of a folded node are left out with it folded, shown with it open.
    const int child = outbound.insertRow(spring + 1);
    outbound.setText(child, 0, QStringLiteral("Spring Child"));
    outbound.setOutlineLevel(child, 1);
    outbound.setOutlineNode(spring, true);
    outbound.setCollapsed(spring, true);
    EXPECT_FALSE(GridSnapshot::of(outbound).rowTexts(1).contains("Spring Child"));
    outbound.setCollapsed(spring, false);
    const GridSnapshot open = GridSnapshot::of(outbound);
    EXPECT_EQ(open.rows[1].cells[0].text, "Spring Child");
    EXPECT_EQ(open.rows[1].outlineLevel, 1);

    // The dial table's hidden row of logical numbers is no data row.
    const GridSnapshot dial = GridSnapshot::of(views.state.grdDialFiles);
    ASSERT_EQ(dial.rows.size(), 1);
    EXPECT_EQ(dial.rows[0].cells[0].text, "Renewals West");

    // Agent rows the filter hides are left out; every agent cell is bold,
    // the warning colours come along.
    AgentGridModel& agents = views.state.grdActiveAgents;
    const int bob = views.agentRow(QStringLiteral("Bob"));
    agents.setRowHidden(bob, true);
    const int ann = views.agentRow(QStringLiteral("Ann"));
    const int tis = agents.colIndex(text(6405));
    agents.setForeColor(ann, tis, 255);
    const GridSnapshot a = GridSnapshot::of(agents);
    EXPECT_EQ(a.rows.size(), 2);
    EXPECT_FALSE(a.captions.contains(text(6401)));  // Agent ID is hidden
    const int tisAt = int(a.captions.indexOf(text(6405)));
    bool annSeen = false;
    for (const GridSnapshot::Row& row : a.rows) {
        EXPECT_TRUE(row.cells[0].bold);
        if (row.cells[a.captions.indexOf(text(6403))].text == "Lee, Ann") {
            annSeen = true;
            EXPECT_EQ(row.cells[tisAt].fore, 255u);
        }
    }
    EXPECT_TRUE(annSeen);

    // The typed quick filter too: the report holds what the screen shows.
    agents.setQuickFilter(QStringLiteral("Ann"));
    const GridSnapshot filtered = GridSnapshot::of(agents);
    ASSERT_EQ(filtered.rows.size(), 1);
    EXPECT_EQ(filtered.rows[0].cells[filtered.captions.indexOf(text(6403))].text, "Lee, Ann");
}

// Pins the comparison at its edge: a total equal to the limit is still Portrait, and only a larger
// one turns the page.
TEST_F(ReportsTest, CrcGridsTurnToLandscapeOneTwipPastTheLimit)
{
    // CRC grid 0 shows columns 2 (name), 3 and 4 (two CRCs).
    GridModel& crc = views.state.grdCRCs[0];
    // The three widths add up to 5360 + 2000 + 2000 = 9360, exactly the limit.
    crc.setColWidth(2, 5360);
    crc.setColWidth(3, 2000);
    crc.setColWidth(4, 2000);
    EXPECT_EQ(GridSnapshot::of(crc).totalWidth(), Reports::CrcPortraitWidthLimit);
    EXPECT_EQ(compose(ReportType::CRCByCampaign).orientation, Orientation::Portrait);
    // One more makes 9361, the smallest total that needs Landscape.
    crc.setColWidth(4, 2001);
    EXPECT_EQ(compose(ReportType::CRCByCampaign).orientation, Orientation::Landscape);
    // Hidden columns do not print and do not count.
    crc.setColHidden(4, true);
    // With column 4 hidden the total falls to 5360 + 2000 = 7360.
    EXPECT_EQ(compose(ReportType::CRCByCampaign).orientation, Orientation::Portrait);
    // The agent report reads its own grid.
    views.state.grdCRCs[1].setColWidth(2, 9400);
    // Column 2 alone is now wider than 9360. Grid 0 is still narrow, so Landscape can come only
    // from grid 1.
    EXPECT_EQ(compose(ReportType::CRCByAgent).orientation, Orientation::Landscape);
}

// With no lines in the log the body adds no text. The exact list also shows that empty line blocks
// give no entry in texts().
TEST_F(ReportsTest, AnEmptyLogGivesOnlyTheTitleAndDateLines)
{
    views.state.logs.lstKVRControl()->clear();
    const Reports::Report r = compose(ReportType::SystemMsgs);
    EXPECT_EQ(r.texts(), (QStringList{"System Messages", "Report Date:Tuesday, March 05, 2024  1:05 PM"}));

    // Every line of a log is followed by a line break.
    views.state.AddActivityMsg(QStringLiteral("one"));
    views.state.AddActivityMsg(QStringLiteral("two"));
    // Index 2 follows the title and the date line. The whole log is one text there, not one text
    // per line.
    const QString body = compose(ReportType::SystemMsgs).texts().at(2);
    // The first line is matched by its ending and the second by the log's own copy, so anything
    // the log puts in front of a message does not matter.
    EXPECT_TRUE(body.endsWith(QLatin1String("one\n") + views.state.logs.lstKVRControl()->lines().at(1) + "\n"))
        << body.toStdString();
    EXPECT_EQ(body.count(u'\n'), 2);
}

// The cases cover both ends of the twelve-hour clock: 0:07 becomes 12:07 AM and noon 12:00 PM. The
// day has two digits, as in 03, but the hour does not, as in 9:30.
TEST(ReportDate, WeekdayMonthDayYearAndTime)
{
    struct Case
    {
        int base;
        QDateTime when;
        const char* expected;
    };
    const Case cases[] = {
        {Texts::EnglishBase, QDateTime(QDate(2024, 3, 3), QTime(0, 7)), "Report Date:Sunday, March 03, 2024  12:07 AM"},
        {Texts::EnglishBase, QDateTime(QDate(2023, 12, 30), QTime(9, 30)),
         "Report Date:Saturday, December 30, 2023  9:30 AM"},
        {Texts::EnglishBase, QDateTime(QDate(2024, 7, 15), QTime(12, 0)), "Report Date:Monday, July 15, 2024  12:00 PM"},
        {Texts::SpanishBase, QDateTime(QDate(2024, 3, 5), QTime(23, 59)),
         "Fecha del informe:Martes, marzo 05, 2024  11:59 PM"},
    };
    for (const Case& c : cases) {
        // The language is set before each call, because dateLine takes its words from the current
        // one.
        Texts::setLanguageBase(c.base);
        EXPECT_EQ(Reports::dateLine(c.when), QString::fromUtf8(c.expected));
    }
    // The language outlives this test, and the last case left it Spanish, so English is put back
    // for the tests that follow.
    Texts::setLanguageBase(Texts::EnglishBase);
}

// Columns fill a band from the left until the next one would pass the page width. A page of 5999
// holds 1000 + 2000 but not 3000 more, so column 2 opens a new band behind the repeated column 0,
// at 4000.
TEST(ReportLayout, WideGridsGoInBandsThatRepeatTheFirstColumn)
{
    struct Case
    {
        QList<int> widths;
        int page;
        // Each inner list holds the column indexes of one band. No columns give no bands, not one
        // empty band.
        QList<QList<int>> bands;
    };
    // In the fourth case the 5000 column is too wide even alone, so it gets a band without column
    // 0, which returns for the 500 column. In the fifth, 3000 + 2000 passes 4000, so the repeat is
    // dropped.
    const Case cases[] = {
        {{1000, 2000, 3000}, 6000, {{0, 1, 2}}},                // fits exactly
        {{1000, 2000, 3000}, 5999, {{0, 1}, {0, 2}}},            // the name again in front
        {{1000, 3000, 3000, 3000}, 4000, {{0, 1}, {0, 2}, {0, 3}}},
        {{1000, 5000, 500}, 4000, {{0}, {1}, {0, 2}}},           // a column wider than the page alone
        {{3000, 2000}, 4000, {{0}, {1}}},                        // no room to repeat the first column
        {{}, 4000, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Reports::columnBands(c.widths, c.page), c.bands);
}

TEST(PrintPreviewRules, PageBoxPageButtonsAndZoom)
{
    Texts::setLanguageBase(Texts::EnglishBase);
    // With no pages the box shows the bare word and no numbers.
    EXPECT_EQ(Reports::pageBoxText(0, 0), "Of");
    EXPECT_EQ(Reports::pageBoxText(2, 5), "2 Of 5");

    using Reports::PageStep;
    struct Step
    {
        PageStep step;
        int current, count, expected;
    };
    // Steps stop at the ends and do not wrap: Next on page 3 of 3 stays at 3. With a count of 0
    // the result is still page 1.
    const Step steps[] = {
        {PageStep::Next, 3, 3, 3},     {PageStep::Previous, 1, 3, 1}, {PageStep::Next, 1, 3, 2},
        {PageStep::Previous, 3, 3, 2}, {PageStep::First, 3, 3, 1},    {PageStep::Last, 1, 3, 3},
        {PageStep::Next, 1, 0, 1},
    };
    for (const Step& s : steps)
        EXPECT_EQ(Reports::pageAfter(s.step, s.current, s.count), s.expected) << int(s.step) << " from " << s.current;

    // The list ends at 115, but a typed zoom may go beyond it, as 150 and 1000 below show.
    EXPECT_EQ(Reports::zoomChoices().first(), "25");
    EXPECT_EQ(Reports::zoomChoices().last(), "115");
    EXPECT_EQ(Reports::parseZoom(QStringLiteral("70")), 70);
    EXPECT_EQ(Reports::parseZoom(QStringLiteral(" 150% ")), 150);
    EXPECT_EQ(Reports::parseZoom(QStringLiteral("1000")), 1000);
    // 0 and 1001 lie just outside the accepted range. Fractions are refused, not rounded.
    for (const char* bad : {"", "0", "-5", "1001", "big", "7.5"})
        EXPECT_FALSE(Reports::parseZoom(QString::fromLatin1(bad))) << bad;
}
