#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

class AgentGridModel;
class GridModel;
class clsAgent;

// The totals row some grids can show below their rows (the agent grids and
// the campaign grids 0 to 2): one text per column, computed from the rows the
// grid shows. It is never a row of the grid: sorting, printing and the export
// do not see it.
//
// How a column totals is stated once per grid here: counts, amounts and
// times add up; rates, per-hour figures and average times are averages
// weighted by their denominator's column (a percentage of contacts by the
// calls, an average talk time by the calls, a per-hour figure by the man
// hours); the longest wait is the longest of the rows; texts stay blank. A
// weighted average whose weights add up to nothing is 0, as every ratio of
// the console.
namespace GridTotals {

enum class Aggregate { Blank, Label, Sum, Average, Max };
// How the column's texts read and how its total is written.
enum class Format { Integer, Fixed0, Fixed1, Percent0, Percent1, Duration, Currency };

struct Column
{
    Aggregate aggregate = Aggregate::Blank;
    Format format = Format::Integer;
    int weight = -1;  // Average: the column whose values weigh a row; -1 = every row weighs 1
};

// The value of a cell text in a column's format; nothing for a text that is
// no such value (an empty cell, "N/A", "-").
std::optional<double> parse(const QString& text, Format format);
QString format(double value, Format format);

// The total of each column over the given rows; value(row, col) gives the
// number a cell shows (nothing for a cell that shows none).
QStringList computeValues(const std::vector<Column>& columns, const std::vector<int>& rows,
                          const std::function<std::optional<double>(int row, int col)>& value, const QString& label);
// The same from the cells' texts, read in each column's format.
QStringList compute(const std::vector<Column>& columns, const std::vector<int>& rows,
                    const std::function<QString(int row, int col)>& cell, const QString& label);

// How the agent grids total, column by column (by the field each shows).
std::vector<Column> agentColumns(const AgentGridModel& grid);
// How campaign grid `index` totals; empty for a grid without a totals row (3).
std::vector<Column> campaignColumns(int index);

// The rows a totals row counts: the agent rows the grid shows (view filter
// and quick filter); the campaign rows a campaign grid shows at the top
// level, as a parent's row already holds its children's figures (the child
// rows are not counted again; the last row, which is no campaign, neither).
std::vector<int> countedRows(const AgentGridModel& grid);
std::vector<int> countedRows(const GridModel& grid);

// The totals row of an agent grid and of campaign grid `index` (empty list for
// a grid without one), one text per column of the grid; a column the grid
// hides stays blank.
QStringList ofAgents(const AgentGridModel& grid);
QStringList ofCampaigns(const GridModel& grid, int index);

// The totals row of an agent grid kept from one asking to the next: each
// agent's figures are read once and kept with the write stamps of the agent,
// its master session and that session's goals, and read again only when one
// of those was written since (the time in status, which follows the clock,
// at every asking). The totals are then added up over the kept figures in
// the grid's row order, as ofAgents() adds them up over the agents' own, so
// that both give the same texts; a keystroke in the quick filter or a tick
// that changed a few agents costs the additions, not the reading of every
// cell. The grid must outlive it.
class AgentTotals
{
public:
    explicit AgentTotals(const AgentGridModel& grid) : m_grid(grid) {}

    // The totals row as ofAgents() gives it now.
    QStringList texts();

private:
    struct Stamp
    {
        const void* session = nullptr;
        quint64 agent = 0, sessionWrite = 0, goal = 0;
        bool operator==(const Stamp&) const = default;
    };
    struct Kept
    {
        Stamp stamp;
        size_t at = 0;  // of its figures in m_values / m_has
        quint32 seen = 0;
    };
    // Lays out what is kept for the grid's columns as they are now; false
    // when that is what was kept already.
    bool layOut();
    void read(const clsAgent& agent, size_t at, bool clockOnly);
    void dropAgentsGone();

    const AgentGridModel& m_grid;
    std::vector<Column> m_columns;  // as ofAgents() totals them
    std::vector<int> m_fields;      // the field of each column
    std::vector<int> m_keptAt;      // each column's place among the kept figures, or -1
    std::vector<int> m_keptCols;    // the columns kept (aggregated or weighing one)
    std::vector<int> m_clockCols;   // kept columns that follow the clock
    std::unordered_map<const clsAgent*, Kept> m_agents;
    std::vector<double> m_values;   // per agent, one per kept column
    std::vector<char> m_has;
    std::vector<size_t> m_free;     // places of agents gone
    std::vector<size_t> m_rows;     // the shown rows' places, in row order
    quint32 m_pass = 0;
};

}  // namespace GridTotals
