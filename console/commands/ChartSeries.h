#pragma once

#include <QList>
#include <QString>

#include <optional>

class AgentGridModel;
class GridModel;

// The figures of the chart windows, taken from one row of a main-window grid
// at the moment a window opens. Cells are found by their column captions;
// counts are read as whole numbers and times of day as seconds.
namespace Charts {

// One chart: a single row of figures, one per category.
struct Chart
{
    QString title;
    QString rowLabel;  // the series label
    QStringList categories;
    QList<qint64> values;

    qint64 total() const;
};

// ---- Agent calls and times --------------------------------------------------

struct AgentTab
{
    QString caption;  // the tab's text
    Chart agent;      // titled with the agent's name
    Chart campaign;   // "All Agents In" followed by the campaign name
};

struct AgentCallsAndTimes
{
    QString caption;  // "Agent Calls and Times"
    QString agentName;
    QString campaignName;
    QList<AgentTab> tabs;  // Contacts/Successes, Call Types, Time In Activity, Average Times
};

// The agent of `row` of the active agents grid against every agent row of the
// grid (from row 2, hidden rows included) with the same "Project ID", the
// agent included. Nothing when the row is no agent row or a column is
// missing.
std::optional<AgentCallsAndTimes> agentCallsAndTimes(const AgentGridModel& grid, int row);

// The campaign figure of the "Average Times" tab: starting from 0, every
// agent's value v turns the figure f into (f + v) / 2 (whole numbers).
qint64 halvingAverage(const QList<qint64>& values);

// The chart types offered for the agent charts, in list order; the type
// number is what the settings keep (ChartType).
struct ChartType
{
    QString name;    // "3D Bar", "2D Bar", "2D Pie"
    int typeNumber;  // 0, 1, 14
};
QList<ChartType> chartTypes();
inline constexpr int DefaultChartType = 2;  // "2D Pie"
bool isPieType(int listPosition);

// ---- History ------------------------------------------------------------------

struct HistoryCharts
{
    QString caption;  // "History"
    QString title;    // the row's campaign
    Chart history;    // ten categories
    Chart inOut;      // "Inbound vs. Outbound"
};
std::optional<HistoryCharts> historyCharts(const GridModel& history, int row);

// ---- Dial records --------------------------------------------------------------

struct DialRecordCharts
{
    QString caption;  // "Dial Records"
    QString title;    // the row's campaign
    Chart records;    // five categories
};
std::optional<DialRecordCharts> dialRecordCharts(const GridModel& dial, int row);

// A count cell as a whole number: a cell holding "/" (a primary and an
// alternate figure) counts its part before the first "/"; blanks are ignored;
// a text that is no number counts 0.
qint64 cellCount(const QString& cell);

}  // namespace Charts
