/*
 * Builds the texts of a totals row in two stages: a rule per column (how to combine, how to write,
 * which column weighs), then a pass over the counted rows. Agent grids find their rules by field,
 * so agentColumns turns weight fields into column numbers, and they hand plain numbers to
 * computeValues. Campaign grids use a fixed table by position and go through compute, which parses
 * the cell texts first. Hidden columns are blanked after the rules are built and keep their
 * format, because another column may still use them as its weight.
 */
#include "GridTotals.h"

#include "AgentFields.h"
#include "AgentGridModel.h"
#include "CampaignGrids.h"
#include "GridModel.h"
#include "ViewFormats.h"
#include "base/TextHelpers.h"
#include "base/Texts.h"
#include "model/clsAgent.h"

#include <QLocale>

#include <climits>
#include <cmath>

namespace GridTotals {

namespace {

constexpr int TotalLabelText = 2925;

Column sum(Format f) { return {Aggregate::Sum, f, -1}; }
Column average(Format f, int weight) { return {Aggregate::Average, f, weight}; }

// Agent columns by field; weights name fields too.
Column agentField(int field)
{
    using namespace AgentFields;
    constexpr int Calls = 10, Contacts = 11, Successes = 12, Previews = 15, ManHours = 32;
    if (field == Name)
        return {Aggregate::Label, Format::Integer, -1};
    if (field == TimeInStatus)
        return average(Format::Duration, -1);
    // The tests run in order: a field in this count range never reaches the switch, and a field
    // with a case there never reaches the time range at the end.
    if (field >= FirstCount && field <= LastCount)
        return sum(Format::Integer);
    switch (field) {
    case 22: case 23: case 24: case 25: case 26: return average(Format::Fixed0, ManHours);
    case 27: case 28: return average(Format::Percent0, Calls);
    case 29: case 30: return average(Format::Percent1, Contacts);
    case 31: return sum(Format::Duration);
    case 32: return sum(Format::Fixed1);
    case 34: case 35: case 37: case 38: case 40: case 42: return average(Format::Duration, Calls);
    case 44: return average(Format::Duration, Previews);
    case 52: return sum(Format::Currency);
    case 53: case 54: return average(Format::Currency, Successes);
    case 55: case 56: return average(Format::Currency, ManHours);
    default: break;
    }
    if (field >= FirstTime && field <= LastTime)  // the times spent, and their sums
        return sum(Format::Duration);
    return {};
}

}  // namespace

// Strips the format's suffix, sign or symbol and converts the rest, with plain numbers read in the
// default locale. A text of the wrong shape gives nothing rather than 0, because averages skip a
// missing value but would count a 0.
std::optional<double> parse(const QString& input, Format f)
{
    QString text = input.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    const QLocale locale;
    bool ok = false;
    double value = 0;
    switch (f) {
    case Format::Integer:
    case Format::Fixed0:
    case Format::Fixed1:
        value = locale.toDouble(text, &ok);
        break;
    case Format::Percent0:
    case Format::Percent1:
        // The percent sign is required and the value stays in percent: "12.5%" gives 12.5, not
        // 0.125, so format appends the sign without scaling.
        if (!text.endsWith(QLatin1Char('%')))
            return std::nullopt;
        text.chop(1);
        value = locale.toDouble(text.trimmed(), &ok);
        break;
    case Format::Duration: {
        const bool negative = text.startsWith(QLatin1Char('-'));
        if (negative)
            text.remove(0, 1);
        // The colon test must come before at(0): a lone "-" is empty by now, and at(0) on an empty
        // string is out of range.
        if (!text.contains(QLatin1Char(':')) || !text.at(0).isDigit())
            return std::nullopt;
        value = double(TimeTextToSeconds(text));
        if (negative)
            value = -value;
        ok = true;
        break;
    }
    case Format::Currency: {
        bool negative = false;
        // Parentheses and a minus sign each flip the sign. In a US locale "($1,234.50)" loses its
        // parentheses and symbol, reads as 1234.5 and becomes -1234.5.
        if (text.startsWith(QLatin1Char('(')) && text.endsWith(QLatin1Char(')'))) {
            negative = true;
            text = text.mid(1, text.size() - 2);
        }
        text.remove(locale.currencySymbol(QLocale::CurrencySymbol));
        text = text.trimmed();
        if (text.startsWith(locale.negativeSign()) || text.startsWith(QLatin1Char('-'))) {
            negative = !negative;
            text = text.mid(1).trimmed();
        }
        text.remove(locale.currencySymbol(QLocale::CurrencySymbol));
        value = locale.toDouble(text.trimmed(), &ok);
        if (negative)
            value = -value;
        break;
    }
    }
    // A nan or infinity is refused here, since one such value would spoil the whole column's sum.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString format(double value, Format f)
{
    switch (f) {
    case Format::Integer: return ViewFormat::fixed(value, 0);
    case Format::Fixed0: return ViewFormat::fixed(value, 0);
    case Format::Fixed1: return ViewFormat::fixed(value, 1);
    case Format::Percent0: return ViewFormat::fixed(value, 0) + QLatin1Char('%');
    case Format::Percent1: return ViewFormat::fixed(value, 1) + QLatin1Char('%');
    // Rounds to the nearest second, halves away from zero: an average of 89.5 is written as 90
    // seconds.
    case Format::Duration: return ConvSecsToHrsMinSec(std::llround(value));
    case Format::Currency: return ViewFormat::currency(value);
    }
    return {};
}

// Adds one text per column, in column order, so an index in the result is a column number. With no
// rows, Sum, Max and Average write a formatted 0 rather than an empty text.
QStringList computeValues(const std::vector<Column>& columns, const std::vector<int>& rows,
                          const std::function<std::optional<double>(int row, int col)>& value, const QString& label)
{
    QStringList out;
    out.reserve(qsizetype(columns.size()));
    const int cols = int(columns.size());
    for (int col = 0; col < cols; ++col) {
        const Column& c = columns[size_t(col)];
        switch (c.aggregate) {
        case Aggregate::Blank:
            out << QString();
            break;
        case Aggregate::Label:
            out << label;
            break;
        case Aggregate::Sum: {
            double total = 0;
            for (int row : rows)
                total += value(row, col).value_or(0.0);
            out << format(total, c.format);
            break;
        }
        case Aggregate::Max: {
            // Stays unset until the first value, so a column of negative values yields its largest
            // one and not 0.
            std::optional<double> most;
            for (int row : rows) {
                if (const auto v = value(row, col); v && (!most || *v > *most))
                    most = v;
            }
            out << format(most.value_or(0.0), c.format);
            break;
        }
        // Rows of 50 with weight 10 and 20 with weight 30 give (500 + 600) / 40 = 27.5, where a
        // plain mean would give 35. A row without a value is skipped before its weight is added,
        // so it cannot pull the average down.
        case Aggregate::Average: {
            double weighted = 0, weights = 0;
            for (int row : rows) {
                const auto v = value(row, col);
                if (!v)
                    continue;
                double w = 1;
                // A weight column past the end, or a weight cell without a value, gives 0, and the
                // next test then drops the row, as it does for a negative weight.
                if (c.weight >= 0)
                    w = c.weight < cols ? value(row, c.weight).value_or(0.0) : 0.0;
                if (w <= 0)
                    continue;
                weighted += *v * w;
                weights += w;
            }
            out << format(weights > 0 ? weighted / weights : 0.0, c.format);
            break;
        }
        }
    }
    return out;
}

QStringList compute(const std::vector<Column>& columns, const std::vector<int>& rows,
                    const std::function<QString(int row, int col)>& cell, const QString& label)
{
    // A weight is read in its own column's format.
    return computeValues(columns, rows,
                         [&](int row, int col) { return parse(cell(row, col), columns[size_t(col)].format); }, label);
}

std::vector<Column> agentColumns(const AgentGridModel& grid)
{
    std::vector<Column> columns(size_t(grid.Cols()));
    for (int col = 0; col < grid.Cols(); ++col) {
        Column c = agentField(grid.fieldAt(col));
        if (c.weight >= 0)
            c.weight = grid.colOfField(c.weight);  // a field's column, wherever it was moved
        // c.weight may already be overwritten, so the field's rule is asked again: an average
        // meant to be unweighted stays, while one whose weight field has no column goes blank.
        // Otherwise the negative weight would turn it into a plain mean.
        if (c.aggregate == Aggregate::Average && c.weight < 0 && agentField(grid.fieldAt(col)).weight >= 0)
            c.aggregate = Aggregate::Blank;  // the weight's field is not in the grid
        columns[size_t(col)] = c;
    }
    return columns;
}

// The position in each list is the grid's column number, and the weights are such positions too:
// in grid 0, entry 6 is averaged by column 3. Moving a column means adjusting the weights that
// point at it.
std::vector<Column> campaignColumns(int index)
{
    using F = Format;
    const Column label{Aggregate::Label, F::Integer, -1};
    const Column blank;
    switch (index) {
    case 0:  // outbound: weights are the outbound calls (3) and the connects (5)
        return {label, blank, blank, sum(F::Integer), sum(F::Fixed1), sum(F::Integer),
                average(F::Percent1, 3), sum(F::Integer), sum(F::Integer), sum(F::Integer),
                sum(F::Integer), sum(F::Integer), average(F::Percent1, 5), blank, blank, blank};
    case 1:  // inbound: the calls (5), the contacts (6), the successes (8), the man hours (10)
        return {label, blank, blank, sum(F::Integer), sum(F::Fixed1), sum(F::Integer), sum(F::Integer),
                average(F::Percent1, 5), sum(F::Integer), average(F::Percent1, 6), sum(F::Fixed1),
                average(F::Fixed1, 10), average(F::Fixed1, 10), sum(F::Currency), average(F::Currency, 8),
                average(F::Currency, 10), blank, blank, blank};
    case 2:  // agent summary: the averages by the agents (4), the column that staffs them
        return {label, blank, blank, sum(F::Integer), sum(F::Integer), sum(F::Integer), sum(F::Integer),
                sum(F::Integer), sum(F::Integer), average(F::Duration, 4), average(F::Duration, 4),
                {Aggregate::Max, F::Duration, -1}, average(F::Fixed1, 4), average(F::Percent1, 4)};
    default:
        return {};
    }
}

std::vector<int> countedRows(const AgentGridModel& grid)
{
    std::vector<int> rows;
    rows.reserve(size_t(grid.agentCount()));
    for (int row = AgentGridModel::FirstAgentRow; row < grid.Rows(); ++row) {
        if (grid.rowShown(row))
            rows.push_back(row);
    }
    return rows;
}

std::vector<int> countedRows(const GridModel& grid)
{
    std::vector<int> rows;
    for (int row = grid.FixedRows(); row < grid.Rows(); ++row) {
        if (grid.outlineLevel(row) == 0 && !grid.rowHidden(row)
            && !grid.text(row, CampaignGrids::KeyCol).isEmpty())
            rows.push_back(row);
    }
    return rows;
}

QStringList ofAgents(const AgentGridModel& grid)
{
    // A column the grid does not show needs no total (it may still weigh one).
    std::vector<Column> columns = agentColumns(grid);
    for (int col = 0; col < grid.Cols(); ++col) {
        if (grid.colHidden(col) || grid.colWidth(col) == 0)
            columns[size_t(col)].aggregate = Aggregate::Blank;
    }
    // The agents' own numbers: formatting every cell to read it back would
    // cost a thousand times more on a large centre.
    std::vector<int> fields(size_t(grid.Cols()));
    for (int col = 0; col < grid.Cols(); ++col)
        fields[size_t(col)] = grid.fieldAt(col);
    const auto value = [&grid, &fields](int row, int col) -> std::optional<double> {
        // A row without an agent gives no value: it adds 0 to a sum and is left out of averages
        // and maxima.
        const clsAgent* agent = grid.agentAt(row);
        if (!agent)
            return std::nullopt;
        return AgentFields::cellValue(fields[size_t(col)], *agent, agent->ParentSessions().MasterParentSession());
    };
    return computeValues(columns, countedRows(grid), value, text(TotalLabelText));
}

QStringList ofCampaigns(const GridModel& grid, int index)
{
    std::vector<Column> columns = campaignColumns(index);
    // This must come before the resize, which would turn the empty list into a row of blank texts
    // instead of the empty result that means no totals row.
    if (columns.empty())
        return {};
    // Fits the rules to the grid's actual width, so the loop below can index by column: extra
    // columns get the default Blank, surplus rules are dropped.
    columns.resize(size_t(grid.Cols()));
    for (int col = 0; col < grid.Cols(); ++col) {
        if (grid.colHidden(col) || grid.colWidth(col) == 0)
            columns[size_t(col)].aggregate = Aggregate::Blank;
    }
    return compute(columns, countedRows(grid), [&grid](int row, int col) { return grid.text(row, col); },
                   text(TotalLabelText));
}

}  // namespace GridTotals
