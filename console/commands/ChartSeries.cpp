/*
 * Turns one row of a console grid into the titled figures that the chart windows draw. Each of the
 * three builders first checks the row, then looks up its columns by caption through columnsOf, and
 * gives nothing when either step fails, so a caller gets complete charts or none. Cell texts
 * become numbers through cellCount, or through TimeTextToSeconds for times, and chart() pairs them
 * with category labels. Nothing is kept between calls.
 */
#include "ChartSeries.h"

#include "base/TextHelpers.h"
#include "base/Texts.h"
#include "views/AgentGridModel.h"
#include "views/GridModel.h"

#include <QLocale>

#include <cmath>

namespace Charts {

namespace {

// Values pair with categories by position alone, and nothing here compares the two lengths, so a
// label added to a call needs its figure at the same place.
Chart chart(const QString& title, int rowLabel, std::initializer_list<int> categories, const QList<qint64>& values)
{
    Chart c;
    c.title = title;
    c.rowLabel = text(rowLabel);
    for (int n : categories)
        c.categories << text(n);
    c.values = values;
    return c;
}

// The columns of a grid found by their captions; empty when one is missing.
template <typename Grid>
std::optional<QList<int>> columnsOf(const Grid& grid, std::initializer_list<int> captions)
{
    QList<int> cols;
    for (int n : captions) {
        const int col = grid.colIndex(text(n));
        // One missing caption gives up the whole lookup, so callers can index the list by position
        // without checking each column.
        if (col < 0)
            return std::nullopt;
        cols << col;
    }
    return cols;
}

}  // namespace

qint64 Chart::total() const
{
    qint64 sum = 0;
    for (qint64 v : values)
        sum += v;
    return sum;
}

qint64 cellCount(const QString& cell)
{
    const QString t = cell.section(QLatin1Char('/'), 0, 0).trimmed();
    bool ok = false;
    const qint64 whole = t.toLongLong(&ok);
    if (ok)
        return whole;
    // Figures that the plain reading refuses get a second one in the user's locale, where "1,234"
    // is 1234 under English grouping.
    const qint64 grouped = QLocale().toLongLong(t, &ok);
    if (ok)
        return grouped;
    // A decimal figure is rounded to the nearest whole number, halves away from zero: "12.5" gives
    // 13 where the point is the decimal sign. The finite test keeps infinity and NaN away from
    // llround, which has no defined result for them.
    const double value = QLocale().toDouble(t, &ok);
    if (ok && std::isfinite(value))
        return std::llround(value);
    return 0;
}

qint64 halvingAverage(const QList<qint64>& values)
{
    qint64 f = 0;
    // The order of the values matters, since later ones weigh more: 100, 200, 300 runs through 50
    // and 125 to 212, while 300, 200, 100 ends at 137. A single 40 gives 20, and an empty list
    // gives 0.
    for (qint64 v : values)
        f = (f + v) / 2;
    return f;
}

QList<ChartType> chartTypes()
{
    return {{QStringLiteral("3D Bar"), 0}, {QStringLiteral("2D Bar"), 1}, {QStringLiteral("2D Pie"), 14}};
}

// Takes the position in chartTypes(), not the type number: position 2 is the pie, while 14 is out
// of range and gives false.
bool isPieType(int listPosition)
{
    const QList<ChartType> types = chartTypes();
    return listPosition >= 0 && listPosition < types.size() && types[listPosition].typeNumber == 14;
}

std::optional<AgentCallsAndTimes> agentCallsAndTimes(const AgentGridModel& grid, int row)
{
    if (row < AgentGridModel::FirstAgentRow || row >= grid.Rows())
        return std::nullopt;
    // Name, Project ID, Campaign; the counts; the times; the averages.
    const auto cols = columnsOf(grid, {6403, 6407, 6408, 6410, 6411, 6412, 6413, 6414, 6415, 6416, 6417, 6439, 6433,
                                       6436, 6441, 6448, 6440, 6434, 6437});
    if (!cols)
        return std::nullopt;
    const QList<int>& c = *cols;
    // These names index both c and the figure lists, so their order must match the captions above
    // one for one. The loops also rely on the runs: Calls to CB are counts, Wait to AvgWrap are
    // times.
    enum { Name, ProjectId, Campaign, Calls, Contacts, Success, IB, OB, PV, AG, CB, Wait, Talk, Wrap, NotReady, Break,
           AvgWait, AvgTalk, AvgWrap, Count };

    // Every figure of one agent row, times in seconds.
    auto figures = [&grid, &c](int r) {
        // The slots before Calls stay 0, because those columns hold texts.
        QList<qint64> f(Count, 0);
        for (int i = Calls; i <= CB; ++i)
            f[i] = cellCount(grid.text(r, c[i]));
        for (int i = Wait; i < Count; ++i)
            f[i] = TimeTextToSeconds(grid.text(r, c[i]));
        return f;
    };

    const QList<qint64> agent = figures(row);
    const QString project = grid.text(row, c[ProjectId]);
    QList<qint64> sums(Count, 0);
    QList<QList<qint64>> averages(Count);
    for (int r = AgentGridModel::FirstAgentRow; r < grid.Rows(); ++r) {
        if (grid.text(r, c[ProjectId]) != project)
            continue;
        const QList<qint64> f = figures(r);
        for (int i = Calls; i < Count; ++i) {
            sums[i] += f[i];
            // The single figures are kept in grid row order, because halvingAverage depends on
            // that order and cannot work from the sums.
            averages[i] << f[i];
        }
    }

    AgentCallsAndTimes out;
    out.caption = text(2800);
    out.agentName = grid.text(row, c[Name]);
    out.campaignName = grid.text(row, c[Campaign]);
    const QString agentTitle = out.agentName;
    // "All Agents In" and the campaign's name, a blank between them.
    const QString campaignTitle = text(6215) + u' ' + out.campaignName;

    // Splits the calls into three parts that add up to Calls: 50 calls with 20 contacts and 5
    // successes give 5, 15 and 30.
    auto contacts = [](const QList<qint64>& f) {
        return QList<qint64>{f[Success], f[Contacts] - f[Success], f[Calls] - f[Contacts]};
    };
    auto types = [](const QList<qint64>& f) { return QList<qint64>{f[IB], f[OB], f[PV], f[AG], f[CB]}; };
    auto times = [](const QList<qint64>& f) { return QList<qint64>{f[Wait], f[Talk], f[Wrap], f[NotReady], f[Break]}; };

    out.tabs << AgentTab{text(2801), chart(agentTitle, 6213, {6042, 6041, 6214}, contacts(agent)),
                         chart(campaignTitle, 6213, {6042, 6041, 6214}, contacts(sums))};
    out.tabs << AgentTab{text(2802), chart(agentTitle, 6216, {6049, 6033, 6013, 6014, 6015}, types(agent)),
                         chart(campaignTitle, 6216, {6049, 6033, 6013, 6014, 6015}, types(sums))};
    out.tabs << AgentTab{text(2803), chart(agentTitle, 6217, {6254, 6255, 6256, 6218, 6257}, times(agent)),
                         chart(campaignTitle, 6217, {6254, 6255, 6256, 6218, 6257}, times(sums))};
    out.tabs << AgentTab{text(2804),
                         chart(agentTitle, 6221, {6219, 6220, 6222}, {agent[AvgWait], agent[AvgTalk], agent[AvgWrap]}),
                         chart(campaignTitle, 6221, {6219, 6220, 6222},
                               {halvingAverage(averages[AvgWait]), halvingAverage(averages[AvgTalk]),
                                halvingAverage(averages[AvgWrap])})};
    return out;
}

std::optional<HistoryCharts> historyCharts(const GridModel& history, int row)
{
    if (row < history.FixedRows() || row >= history.Rows())
        return std::nullopt;
    // Campaign, Total, InBound, Person, No Ans, Busy, Operator, Drop, Ans Mach,
    // No Tone, Fax, Invalid, Skip.
    const auto cols = columnsOf(history, {6601, 6602, 6603, 6604, 6605, 6606, 6607, 6608, 6609, 6610, 6611, 6612, 6613});
    if (!cols)
        return std::nullopt;
    // Index 0 of v is the second caption, so the enum below starts at Total and leaves out the
    // campaign column.
    QList<qint64> v;
    for (int i = 1; i < cols->size(); ++i)
        v << cellCount(history.text(row, (*cols)[i]));
    enum { Total, InBound, Person, NoAns, Busy, Operator, Drop, AnsMach, NoTone, Fax, Invalid, Skip };

    HistoryCharts out;
    out.caption = text(3100);
    out.title = history.text(row, (*cols)[0]);
    out.history = chart(out.title, 6005, {6260, 6227, 6261, 6262, 6263, 6264, 6265, 6266, 6267, 6268},
                        {v[Person] + v[InBound], v[NoAns], v[Busy], v[Operator], v[Drop], v[AnsMach], v[NoTone], v[Fax],
                         v[Invalid], v[Skip]});
    // Whatever is not inbound counts as outbound: a total of 100 with 30 inbound gives 30 and 70.
    out.inOut = chart(out.title, 6228, {6011, 6012}, {v[InBound], v[Total] - v[InBound]});
    return out;
}

std::optional<DialRecordCharts> dialRecordCharts(const GridModel& dial, int row)
{
    if (row < dial.FixedRows() || row >= dial.Rows())
        return std::nullopt;
    // Campaign, Not Called, Calling, Called, CB Today, CB Beyond.
    const auto cols = columnsOf(dial, {6500, 6503, 6504, 6505, 6506, 6507});
    if (!cols)
        return std::nullopt;
    // The figures keep the caption order, so v pairs with the five labels as it stands.
    QList<qint64> v;
    for (int i = 1; i < cols->size(); ++i)
        v << cellCount(dial.text(row, (*cols)[i]));

    DialRecordCharts out;
    out.caption = text(3000);
    out.title = dial.text(row, (*cols)[0]);
    out.records = chart(out.title, 6223, {6224, 6225, 6226, 6258, 6259}, v);
    return out;
}

}  // namespace Charts
