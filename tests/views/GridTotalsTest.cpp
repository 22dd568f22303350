#include "base/Clock.h"
#include "base/Texts.h"
#include "model/clsAgents.h"
#include "views/AgentFields.h"
#include "views/AgentGridModel.h"
#include "views/CampaignGrids.h"
#include "views/GridModel.h"
#include "views/GridTotals.h"
#include "views/ViewFormats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <memory>
#include <random>

using namespace GridTotals;

namespace {

struct ParseCase
{
    const char* name;
    QString text;
    Format format;
    // In the units of the shown text: percent points, not a fraction (12.5 for "12.5%"), and
    // seconds for a duration. Empty when the text is no value, which is different from 0.
    std::optional<double> value;
};

class TotalsParse : public ::testing::TestWithParam<ParseCase>
{
};

}  // namespace

// Some inputs are made by ViewFormat itself, so these cases check that a value survives being
// formatted and read back. Durations are hours * 3600 + minutes * 60 + seconds: "01:02:03" is 3600
// + 120 + 3 = 3723, and hours may go past 23. A percent without its sign is refused, not read as a
// number.
TEST_P(TotalsParse, ReadsTheColumnsOwnTexts)
{
    const ParseCase& c = GetParam();
    EXPECT_EQ(parse(c.text, c.format), c.value);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TotalsParse,
    ::testing::Values(
        ParseCase{"Count", QStringLiteral("12"), Format::Integer, 12.0},
        ParseCase{"Empty", QString(), Format::Integer, std::nullopt},
        ParseCase{"NotANumber", QStringLiteral("N/A"), Format::Integer, std::nullopt},
        ParseCase{"Dash", QStringLiteral("-"), Format::Percent0, std::nullopt},
        ParseCase{"Decimal", ViewFormat::fixed(2.5, 1), Format::Fixed1, 2.5},
        ParseCase{"Percent", ViewFormat::percent(0.125, 1), Format::Percent1, 12.5},
        ParseCase{"PercentWithoutSign", QStringLiteral("12"), Format::Percent0, std::nullopt},
        ParseCase{"Duration", QStringLiteral("01:02:03"), Format::Duration, 3723.0},
        ParseCase{"DurationPastADay", QStringLiteral("25:01:01"), Format::Duration, 90061.0},
        ParseCase{"DurationNotATime", QStringLiteral("Ready"), Format::Duration, std::nullopt},
        ParseCase{"Amount", ViewFormat::currency(1234.5), Format::Currency, 1234.5},
        ParseCase{"NegativeAmount", ViewFormat::currency(-12.25), Format::Currency, -12.25}),
    [](const auto& info) { return std::string(info.param.name); });

namespace {

// A small grid of texts: rows of cells by column.
struct Table
{
    std::vector<QStringList> rows;
    // The row must exist, as it is not checked. A missing column gives an empty text, so a short
    // row acts as if its last cells were empty.
    QString cell(int row, int col) const { return rows[size_t(row)].value(col); }
    // Row numbers from 0 up, in the form compute() takes the rows to count. A grid would pass only
    // its visible ones.
    std::vector<int> all() const
    {
        std::vector<int> r;
        for (int i = 0; i < int(rows.size()); ++i)
            r.push_back(i);
        return r;
    }
};

struct ComputeCase
{
    const char* name;
    std::vector<QStringList> rows;
    // One text for each entry of kColumns, in the same order.
    QStringList expected;
};

class TotalsCompute : public ::testing::TestWithParam<ComputeCase>
{
};

// Name, Calls (sum), Contact rate (by the calls), Avg talk (by the calls),
// Team (a text), Longest wait (the longest), Hours (sum), Per hour (by the hours).
const std::vector<Column> kColumns{
    {Aggregate::Label, Format::Integer, -1},  {Aggregate::Sum, Format::Integer, -1},
    {Aggregate::Average, Format::Percent0, 1}, {Aggregate::Average, Format::Duration, 1},
    {Aggregate::Blank, Format::Integer, -1},  {Aggregate::Max, Format::Duration, -1},
    {Aggregate::Sum, Format::Fixed1, -1},     {Aggregate::Average, Format::Fixed0, 6},
};

}  // namespace

// The third member of a column is the index of the column that weighs it, or -1 for none: column 2
// and 3 go by the calls in column 1, column 7 by the hours in column 6. In WeightedNotPlainMean
// the average talk is (10 * 60 + 30 * 180) / 40 = 150 s, shown as 00:02:30, and the last column is
// (1 * 10 + 3 * 30) / 4 = 25.
TEST_P(TotalsCompute, SumsCountsAndWeighsRatesByTheirDenominator)
{
    Table t{GetParam().rows};
    // The cell reader holds t by reference, so t has to outlive the call.
    const QStringList got = compute(kColumns, t.all(), [&t](int r, int c) { return t.cell(r, c); }, "Total");
    EXPECT_EQ(got, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TotalsCompute,
    ::testing::Values(
        ComputeCase{"NoRows", {}, {"Total", "0", "0%", "00:00:00", "", "00:00:00", "0.0", "0"}},
        // 10 calls at 50% and 30 at 10%: (5 + 3) / 40 = 20%, not the plain mean 30%.
        ComputeCase{"WeightedNotPlainMean",
                    {{"Ann", "10", "50%", "00:01:00", "Blue", "00:00:30", "1.0", "10"},
                     {"Bob", "30", "10%", "00:03:00", "Red", "00:02:00", "3.0", "30"}},
                    {"Total", "40", "20%", "00:02:30", "", "00:02:00", "4.0", "25"}},
        // Rows that weigh nothing leave the averages alone; all weightless gives 0.
        ComputeCase{"ZeroWeights",
                    {{"Ann", "0", "90%", "00:09:00", "", "", "0.0", "99"},
                     {"Bob", "4", "25%", "00:01:00", "", "", "2.0", "6"}},
                    {"Total", "4", "25%", "00:01:00", "", "00:00:00", "2.0", "6"}},
        ComputeCase{"AllWeightsZero",
                    {{"Ann", "0", "90%", "00:09:00", "", "", "0.0", "99"}},
                    {"Total", "0", "0%", "00:00:00", "", "00:00:00", "0.0", "0"}},
        // Cells that are no value ("N/A", empty) count for nothing.
        ComputeCase{"TextsInFigures",
                    {{"Ann", "N/A", "-", "", "", "N/A", "", ""}, {"Bob", "2", "50%", "00:00:10", "", "00:00:05", "1.0", "3"}},
                    {"Total", "2", "50%", "00:00:10", "", "00:00:05", "1.0", "3"}},
        // Sums of times pass a day.
        ComputeCase{"LongWaits",
                    {{"Ann", "1", "0%", "23:00:00", "", "23:00:00", "0.5", "1"},
                     {"Bob", "1", "0%", "25:00:00", "", "25:00:00", "0.5", "1"}},
                    {"Total", "2", "0%", "24:00:00", "", "25:00:00", "1.0", "1"}}),
    [](const auto& info) { return std::string(info.param.name); });

namespace {

// The figures go into the master parent session, where the grid's totals find them. The talk time
// is in seconds and the contact rate is a fraction, so 0.5f counts as 50%.
std::unique_ptr<clsAgent> agent(qint32 id, const QString& last, qint16 calls, float avgTalk, float contactRate)
{
    auto a = std::make_unique<clsAgent>();
    a->setAgentID(id);
    a->setLastName(last);
    a->setFirstName(QStringLiteral("Pat"));
    a->setTeam(QStringLiteral("Blue"));
    clsProjectSession& s = a->ParentSessions().MasterParentSession();
    s.setNumCalls(calls);
    s.setAvgTalk(avgTalk);
    s.setContactRate(contactRate);
    s.setProjectName(QStringLiteral("Sales"));
    return a;
}

// Finds the column by its field, so the tests hold when columns move. A column outside the list
// gives an empty text, because value() checks the range.
QString totalOf(const AgentGridModel& grid, int field)
{
    return ofAgents(grid).value(grid.colOfField(field));
}

}  // namespace

TEST(AgentGridTotals, CountOnlyTheRowsTheGridShows)
{
    Texts::setLanguageBase(Texts::EnglishBase);
    // Declared before the grid that is bound to it, so the grid is destroyed first and never
    // outlives its data.
    clsAgents agents;
    agents.Add(agent(1, "Ames", 10, 60, 0.5f));
    agents.Add(agent(2, "Baker", 30, 180, 0.1f));
    agents.Add(agent(3, "Cole", 100, 600, 1.0f));
    AgentGridModel grid;
    grid.bind(&agents);
    EXPECT_EQ(totalOf(grid, AgentFields::Name), text(2925));
    EXPECT_EQ(totalOf(grid, 10), "140");
    EXPECT_EQ(totalOf(grid, AgentFields::Team), "");

    // Takes out Cole's 100 calls, leaving 10 + 30 = 40, and Cole's weight leaves both averages as
    // well.
    grid.setAgentHidden(3, true);  // the view filter
    EXPECT_EQ(totalOf(grid, 10), "40");
    EXPECT_EQ(totalOf(grid, 27), "20%");        // contact rate by the calls
    EXPECT_EQ(totalOf(grid, 34), "00:02:30");   // average talk by the calls
    // Works together with the hidden agent and ignores letter case. Only Baker is left, so the
    // averages are Baker's own figures.
    grid.setQuickFilter(QStringLiteral("baker"));
    EXPECT_EQ(totalOf(grid, 10), "30");
    EXPECT_EQ(totalOf(grid, 34), "00:03:00");
    // With no row left the figures fall to zero in their own format; they do not go blank.
    grid.setQuickFilter(QStringLiteral("nobody"));
    EXPECT_EQ(totalOf(grid, 10), "0");
    EXPECT_EQ(totalOf(grid, 34), "00:00:00");

    // The weight follows its field wherever the Calls column was moved; a
    // grid without the Calls column has no weight to go by.
    grid.setQuickFilter({});
    // All three agents count again, which the 140 calls in the sum below rely on.
    grid.setAgentHidden(3, false);
    QStringList order;
    for (int f : {0, 3, 34, 10, 27})
        order << QString::number(f);
    // The new order is stored in the agent list; the grid takes it up at rebind(). Field 34 now
    // stands in column 2, before the calls that weigh it.
    agents.setFormatString(order);
    grid.rebind();
    EXPECT_EQ(totalOf(grid, 34), ofAgents(grid).value(2));
    EXPECT_EQ(ofAgents(grid).value(2), "00:07:51");  // (600 + 5400 + 60000) / 140 = 471 s
    agents.setFormatString({QStringLiteral("0"), QStringLiteral("3"), QStringLiteral("34")});
    grid.rebind();
    EXPECT_EQ(ofAgents(grid).value(2), "");

    AgentGridModel unbound;
    EXPECT_TRUE(ofAgents(unbound).isEmpty());
}

TEST(CampaignGridTotals, CountTopLevelCampaignRowsOnly)
{
    Texts::setLanguageBase(Texts::EnglishBase);
    GridModel g;
    CampaignGrids::setup(g, 1);
    // The total exists as "0" even before any campaign is added.
    EXPECT_EQ(ofCampaigns(g, 1).value(5), "0");  // only the last row, which is no campaign
    const auto row = [&g](const QString& name, const QString& key, int level, const QStringList& cells) {
        // New rows go above the last row, which has to stay last. The returned index stays right
        // until another row is inserted at or above it.
        const int r = g.insertRow(g.Rows() - 1);
        g.setText(r, CampaignGrids::NameCol, name);
        g.setText(r, CampaignGrids::KeyCol, key);
        g.setOutlineLevel(r, level);
        for (int i = 0; i < cells.size(); ++i)
            g.setText(r, 3 + i, cells[i]);
        return r;
    };
    // Inbounds, IPM, Calls, Contacts, Contact rate, Successes, Conversion, Man hours, CPH
    row("Sales", "1", 0, {"5", "1.0", "100", "40", "40.0%", "10", "25.0%", "4.0", "10.0"});
    // A copy of the row above, one level down. Counting it as well would give 500 calls instead of
    // 400.
    row("Sales East", "0", 1, {"5", "1.0", "100", "40", "40.0%", "10", "25.0%", "4.0", "10.0"});
    const int service = row("Service", "2", 0, {"1", "0.5", "300", "0", "0.0%", "0", "0.0%", "1.0", "0.0"});
    QStringList t = ofCampaigns(g, 1);
    // Stops the test here if the size is wrong, since the lines below index the list unchecked.
    ASSERT_EQ(t.size(), g.Cols());
    EXPECT_EQ(t[0], text(2925));
    EXPECT_EQ(t[5], "400");
    EXPECT_EQ(t[7], "10.0%");   // contacts over calls: 40 / 400
    EXPECT_EQ(t[9], "25.0%");   // Service's 0 contacts weigh nothing
    // The weights are 4 and 1 man hours: (4 * 10 + 1 * 0) / 5 = 8. A plain mean would give 5.
    EXPECT_EQ(t[11], "8.0");    // by the man hours: 40 / 5
    EXPECT_EQ(t[16], "");       // the quota is a text
    g.setRowHidden(service, true);
    EXPECT_EQ(ofCampaigns(g, 1).value(5), "100");

    // A grid of kind 3 has no totals row at all: the list is empty, not a row of blanks.
    GridModel queues;
    CampaignGrids::setup(queues, 3);
    EXPECT_TRUE(ofCampaigns(queues, 3).isEmpty());
}

// The figures follow the default locale when it changes (the language), as
// the formatting keeps one locale between calls.
TEST(ViewFormat, FiguresFollowTheDefaultLocale)
{
    const QLocale old;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(ViewFormat::fixed(12345.5, 1), QStringLiteral("12345.5"));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(ViewFormat::fixed(12345.5, 1), QStringLiteral("12345,5"));
    EXPECT_EQ(ViewFormat::percent(0.125, 1), QStringLiteral("12,5%"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(ViewFormat::fixed(12345.5, 1), QStringLiteral("12345.5"));
    QLocale::setDefault(old);
}

// The totals row kept from one asking to the next gives, after any run of
// changes, the texts a whole recomputation gives: figures written (with and
// without the grid told), agents hidden, filtered, removed, added and
// re-sorted, columns hidden and moved, the clock moving the times in status.
TEST(AgentGridTotals, KeptTotalsMatchAWholeRecomputationThroughARandomRun)
{
    Texts::setLanguageBase(Texts::EnglishBase);
    Clock clock;
    clock.setFixedLocalNow(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
    std::mt19937 rng(36u);
    const auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    const char* names[] = {"Ames", "Baker", "Cole", "Diaz", "Evans", "Ford"};
    qint32 nextId = 1;
    const auto writeFigures = [&](clsAgent& a) {
        clsProjectSession& s = a.ParentSessions().MasterParentSession();
        s.setNumCalls(qint16(pick(90)));
        s.setNumContacts(qint16(pick(40)));
        s.setNumSuccess(qint16(pick(10)));
        s.setNumPV(qint16(pick(5)));
        s.setAvgTalk(float(pick(6000)) / 7.0f);
        s.setAvgPreview(float(pick(300)) / 3.0f);
        s.setContactRate(float(pick(1000)) / 997.0f);
        s.setConvRate(float(pick(1000)) / 991.0f);
        s.setManHours(float(pick(90)) / 10.0f);
        s.setCallsPH(float(pick(400)) / 9.0f);
        s.setTalkTime(float(pick(90000)) / 11.0f);
        s.setRevenue(Currency::fromDouble(double(pick(1000000)) / 100.0));
        a.setStatusStart(clock.serverNow().addSecs(-pick(7200)));
    };
    const auto newAgent = [&] {
        auto a = std::make_unique<clsAgent>(clock);
        a->setAgentID(nextId++);
        a->setLastName(QString::fromLatin1(names[pick(6)]) + QString::number(pick(30)));
        a->setFirstName(QStringLiteral("Pat"));
        writeFigures(*a);
        return a;
    };
    clsAgents agents(clock);
    for (int i = 0; i < 60; ++i)
        agents.Add(newAgent());
    AgentGridModel grid;
    grid.bind(&agents);
    AgentTotals kept(grid);
    const char* filters[] = {"", "a", "ba", "pat", "zz", "1", "co"};
    const int fields[] = {10, 11, 22, 27, 29, 31, 32, 34, 44, 52, AgentFields::TimeInStatus};
    for (int step = 0; step < 400; ++step) {
        const int op = pick(10);
        const qint32 someId = agents.Count() > 0 ? agents.At(pick(int(agents.Count())))->AgentID() : 0;
        switch (op) {
        case 0:  // figures written, the grid told at the next tick or not at all
        case 1:
            for (int i = pick(4); i >= 0 && agents.Count() > 0; --i)
                writeFigures(*agents.At(pick(int(agents.Count()))));
            if (op == 0)
                grid.refreshRows();
            break;
        case 2:
            grid.setQuickFilter(QString::fromLatin1(filters[pick(7)]));
            break;
        case 3:
            grid.setAgentHidden(someId, !grid.agentHidden(someId));
            break;
        case 4:  // an agent leaves, and maybe another comes
            if (agents.Count() > 1)
                agents.Take(someId);
            if (pick(2))
                agents.Add(newAgent());
            grid.refreshRows();
            break;
        case 5:
            agents.setSortField(text(6403 + pick(40)));
            agents.ResortCollection();
            grid.refreshRows();
            break;
        case 6: {
            const int field = fields[pick(11)];
            grid.setFieldHidden(field, !grid.fieldHidden(field));
            break;
        }
        case 7: {  // columns moved: the weights follow their fields
            QStringList order;
            for (int f = 0; f < 65; ++f)
                order << QString::number(f);
            std::shuffle(order.begin() + 1, order.end(), rng);
            agents.setFormatString(order);
            grid.rebind();
            break;
        }
        case 8:
            clock.advanceSeconds(1 + pick(90));
            break;
        default:  // asked twice with nothing changed in between
            break;
        }
        ASSERT_EQ(kept.texts(), ofAgents(grid)) << "step " << step << ", change " << op;
    }
    grid.bind(nullptr);
    EXPECT_TRUE(kept.texts().isEmpty());
}

// Figures that are none: no text (the caller leaves or empties the cell), a
// rounded zero without its sign; a total over such figures counts them as
// nothing, and a total past every figure is shown empty.
TEST(ViewFormat, FiguresThatAreNoneHaveNoText)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (double v : {nan, inf, -inf}) {
        EXPECT_THROW(ViewFormat::fixed(v, 1), std::range_error);
        EXPECT_THROW(ViewFormat::percent(v, 0), std::range_error);
        EXPECT_THROW(ViewFormat::currency(v), std::range_error);
    }
    EXPECT_EQ(ViewFormat::fixed(-0.04, 1), QStringLiteral("0.0"));
    EXPECT_EQ(ViewFormat::percent(-0.001, 0), QStringLiteral("0%"));
    EXPECT_EQ(ViewFormat::fixed(-0.05, 1), QStringLiteral("-0.1"));
    EXPECT_EQ(ViewFormat::fixed(2147483647.0, 0), QStringLiteral("2147483647"));

    using namespace GridTotals;
    const std::vector<Column> columns{{Aggregate::Sum, Format::Integer, -1},
                                      {Aggregate::Average, Format::Fixed1, 0},
                                      {Aggregate::Max, Format::Duration, -1},
                                      {Aggregate::Sum, Format::Fixed1, -1}};
    const double values[3][4] = {{2, 4.0, 60, 1e308}, {3, nan, inf, 1e308}, {-1, inf, 1e300, 1.0}};
    const QStringList totals = computeValues(
        columns, {0, 1, 2}, [&](int row, int col) { return std::optional<double>(values[row][col]); }, {});
    EXPECT_EQ(totals, (QStringList{"4", "4.0", "", ""}));
    for (Format f : {Format::Integer, Format::Fixed0, Format::Fixed1, Format::Percent0, Format::Percent1,
                     Format::Duration, Format::Currency})
        for (double v : {nan, inf, -inf})
            EXPECT_EQ(format(v, f), QString());
}
