#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class AgentGridModel;
class GridModel;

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

}  // namespace GridTotals
