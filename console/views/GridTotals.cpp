/*
 * Works out a grid's totals line: one text per column, holding a sum, a maximum, an average, a
 * label or nothing. First comes a plan of the columns, made by field for agent grids and by
 * position for campaign grids; then the rows that count are picked and added up. Agent figures
 * come straight from the agents, campaign figures are read back from the cells' texts. AgentTotals
 * also totals agents, but keeps the figures between calls and reads an agent in full again only
 * when its stamp or the layout changes, so its arithmetic has to stay in step with
 * computeValues().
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
#include "model/clsProjectSession.h"

#include <QLocale>

#include <climits>
#include <cmath>

namespace GridTotals {

namespace {

constexpr int TotalLabelText = 2925;

Column sum(Format f) { return {Aggregate::Sum, f, -1}; }
// A weight of -1 gives a plain mean; from 0 up it names the figure each row's value is multiplied
// by.
Column average(Format f, int weight) { return {Aggregate::Average, f, weight}; }

// Agent columns by field; weights name fields too.
Column agentField(int field)
{
    using namespace AgentFields;
    // These are field numbers, not column positions; agentColumns() translates them. A ratio is
    // weighted by its own base so that the total is the ratio of the whole: 50% over 10 calls and
    // 10% over 30 calls give (500 + 300) / 40 = 20%, where the plain mean would say 30%.
    constexpr int Calls = 10, Contacts = 11, Successes = 12, Previews = 15, ManHours = 32;
    if (field == Name)
        return {Aggregate::Label, Format::Integer, -1};
    if (field == TimeInStatus)
        return average(Format::Duration, -1);
    // Tested before the switch, so a field inside this range is summed even if a case below names
    // it.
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
    // Only fields the switch does not name get here, so a time averaged above stays an average
    // even when its number lies in this range.
    if (field >= FirstTime && field <= LastTime)  // the times spent, and their sums
        return sum(Format::Duration);
    return {};
}

}  // namespace

// Reads a shown figure back into a number, by the same Format that format() wrote it with and in
// the default locale. Text that is empty or not of that form gives nullopt, which the totals treat
// as no value rather than as an error.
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
        // The sign is required, and the number stays in percent: "40%" reads as 40, not 0.4, which
        // is what format() expects back.
        if (!text.endsWith(QLatin1Char('%')))
            return std::nullopt;
        text.chop(1);
        value = locale.toDouble(text.trimmed(), &ok);
        break;
    case Format::Duration: {
        // The minus is taken off before the digit test below and put back after the conversion.
        const bool negative = text.startsWith(QLatin1Char('-'));
        if (negative)
            text.remove(0, 1);
        // The colon is looked for first, so a lone "-", empty by now, is turned away before at(0)
        // needs a character.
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
        // Brackets are the accounting form of a negative amount: where "$" is the locale's symbol,
        // "($5)" reads as -5.
        if (text.startsWith(QLatin1Char('(')) && text.endsWith(QLatin1Char(')'))) {
            negative = true;
            text = text.mid(1, text.size() - 2);
        }
        // The symbol goes before the sign is tested, so "-$5" and "$-5" both arrive below as "-5".
        text.remove(locale.currencySymbol(QLocale::CurrencySymbol));
        text = text.trimmed();
        // A minus inside brackets turns the sign round again: "(-5)" reads as 5.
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
    // A successful conversion alone does not rule out infinity or NaN, and one such value would
    // spoil a whole column's total.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString format(double value, Format f)
{
    // A total past what a figure holds (the sum of absurd figures) is shown
    // as nothing rather than as "inf".
    if (!std::isfinite(value))
        return {};
    // Percentages are held as percent, so nothing is multiplied by 100 here: 20 becomes "20%".
    switch (f) {
    case Format::Integer: return ViewFormat::fixed(value, 0);
    case Format::Fixed0: return ViewFormat::fixed(value, 0);
    case Format::Fixed1: return ViewFormat::fixed(value, 1);
    case Format::Percent0: return ViewFormat::fixed(value, 0) + QLatin1Char('%');
    case Format::Percent1: return ViewFormat::fixed(value, 1) + QLatin1Char('%');
    case Format::Duration:
        // llround() has no defined result outside the range of long long, which ends near 9.22e18;
        // the limit sits just inside it.
        if (std::fabs(value) >= 9.2e18)
            return {};
        return ConvSecsToHrsMinSec(std::llround(value));
    case Format::Currency: return ViewFormat::currency(value);
    }
    return {};
}

// Adds up each planned column over the given rows and returns one text per column, in column
// order. Row numbers are only handed on to the value callback, while a weight is an index into the
// same columns. With no rows, sums, maxima and averages come out as a formatted zero, not as an
// empty text.
QStringList computeValues(const std::vector<Column>& columns, const std::vector<int>& rows,
                          const std::function<std::optional<double>(int row, int col)>& value, const QString& label)
{
    QStringList out;
    out.reserve(qsizetype(columns.size()));
    const int cols = int(columns.size());
    // A cell's value that is no number counts as no value.
    const auto finite = [&value](int row, int col) -> std::optional<double> {
        const std::optional<double> v = value(row, col);
        if (v && !std::isfinite(*v))
            return std::nullopt;
        return v;
    };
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
                total += finite(row, col).value_or(0.0);
            out << format(total, c.format);
            break;
        }
        case Aggregate::Max: {
            // Starts from no value instead of 0, so a column holding only -5 and -3 gives -3; zero
            // is shown only when no row has a value.
            std::optional<double> most;
            for (int row : rows) {
                if (const auto v = finite(row, col); v && (!most || *v > *most))
                    most = v;
            }
            out << format(most.value_or(0.0), c.format);
            break;
        }
        case Aggregate::Average: {
            double weighted = 0, weights = 0;
            for (int row : rows) {
                // A row without a value is left out of both sums, so it does not pull the average
                // down as a zero would.
                const auto v = finite(row, col);
                if (!v)
                    continue;
                double w = 1;
                // A weight column beyond the plan, or a row whose weight is missing, counts as
                // weight 0, and the row is then skipped.
                if (c.weight >= 0)
                    w = c.weight < cols ? finite(row, c.weight).value_or(0.0) : 0.0;
                if (w <= 0)
                    continue;
                weighted += *v * w;
                weights += w;
            }
            // The test avoids dividing 0 by 0 when no row carried any weight.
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

// Plans an agent grid's columns from the field each one shows at present, so the plan holds only
// until columns are moved, added or removed.
std::vector<Column> agentColumns(const AgentGridModel& grid)
{
    std::vector<Column> columns(size_t(grid.Cols()));
    for (int col = 0; col < grid.Cols(); ++col) {
        Column c = agentField(grid.fieldAt(col));
        if (c.weight >= 0)
            c.weight = grid.colOfField(c.weight);  // a field's column, wherever it was moved
        // The table is asked again because c.weight has been overwritten: this tells an average
        // whose weight was not found from one that never had a weight, such as the time in status,
        // which stays a plain mean.
        if (c.aggregate == Aggregate::Average && c.weight < 0 && agentField(grid.fieldAt(col)).weight >= 0)
            c.aggregate = Aggregate::Blank;  // the weight's field is not in the grid
        columns[size_t(col)] = c;
    }
    return columns;
}

// Unlike the agents' weights, the numbers given to average() here are column positions, so each
// list has to follow its grid's column order; shifting a column means changing the weights too. An
// unknown index gives an empty plan, which ofCampaigns() answers with no totals at all.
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

// Rows that the grid does not show are left out, so the totals follow what is on view.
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

// Only top-level, visible rows with a key text count. Rows at a deeper outline level are skipped,
// so they are not added on top of the row that heads them.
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
    // Looked up once per column, as the callback below runs for every counted row and column.
    for (int col = 0; col < grid.Cols(); ++col)
        fields[size_t(col)] = grid.fieldAt(col);
    const auto value = [&grid, &fields](int row, int col) -> std::optional<double> {
        const clsAgent* agent = grid.agentAt(row);
        if (!agent)
            return std::nullopt;
        return AgentFields::cellValue(fields[size_t(col)], *agent, agent->ParentSessions().MasterParentSession());
    };
    return computeValues(columns, countedRows(grid), value, text(TotalLabelText));
}

// Brings the column plan and the layout of the kept figures up to date; returns false and keeps
// the figures when nothing changed. Figures lie in one flat array, a stretch of m_keptCols.size()
// per agent: with 3 kept columns, the agent at place 2 has its slot 1 at 2 * 3 + 1 = 7.
bool AgentTotals::layOut()
{
    std::vector<Column> columns = agentColumns(m_grid);
    std::vector<int> fields(size_t(m_grid.Cols()));
    for (int col = 0; col < m_grid.Cols(); ++col) {
        if (m_grid.colHidden(col) || m_grid.colWidth(col) == 0)
            columns[size_t(col)].aggregate = Aggregate::Blank;
        fields[size_t(col)] = m_grid.fieldAt(col);
    }
    const auto same = [](const Column& a, const Column& b) {
        return a.aggregate == b.aggregate && a.format == b.format && a.weight == b.weight;
    };
    // The fields are compared as well as the plan, because two fields can share one plan. Fields
    // 27 and 28 are both Percent0 averages by calls; swapping them changes no Column, yet the kept
    // figures would belong to the wrong field.
    if (fields == m_fields && std::equal(columns.begin(), columns.end(), m_columns.begin(), m_columns.end(), same))
        return false;
    m_columns = std::move(columns);
    m_fields = std::move(fields);
    const int cols = int(m_columns.size());
    std::vector<char> kept(size_t(cols), 0);
    for (int col = 0; col < cols; ++col) {
        const Column& c = m_columns[size_t(col)];
        if (c.aggregate == Aggregate::Sum || c.aggregate == Aggregate::Max || c.aggregate == Aggregate::Average)
            kept[size_t(col)] = 1;
        // A weight column is kept even when it is itself blank or hidden, since texts() reads the
        // weights from the kept figures.
        if (c.aggregate == Aggregate::Average && c.weight >= 0 && c.weight < cols)
            kept[size_t(c.weight)] = 1;
    }
    m_keptAt.assign(size_t(cols), -1);
    m_keptCols.clear();
    m_clockCols.clear();
    for (int col = 0; col < cols; ++col) {
        if (!kept[size_t(col)])
            continue;
        m_keptAt[size_t(col)] = int(m_keptCols.size());
        m_keptCols.push_back(col);
        // Time in status is listed apart because texts() reads it on every pass, even for agents
        // whose stamp stands.
        if (m_fields[size_t(col)] == AgentFields::TimeInStatus)
            m_clockCols.push_back(col);
    }
    // Places and free places only mean something for the old stretch length, so all four are
    // emptied together.
    m_agents.clear();
    m_values.clear();
    m_has.clear();
    m_free.clear();
    return true;
}

// Copies one agent's figures into its stretch, either every kept column or only the clock columns.
// The place must already exist in m_values and m_has.
void AgentTotals::read(const clsAgent& agent, size_t at, bool clockOnly)
{
    const clsProjectSession& session = agent.ParentSessions().MasterParentSession();
    const size_t width = m_keptCols.size();
    const auto readColumn = [&](int col) {
        const std::optional<double> v = AgentFields::cellValue(m_fields[size_t(col)], agent, session);
        const size_t i = at * width + size_t(m_keptAt[size_t(col)]);
        // A figure that is no number counts as no value, as in computeValues.
        const bool has = v && std::isfinite(*v);
        m_values[i] = has ? *v : 0.0;
        m_has[i] = has;
    };
    if (clockOnly) {
        for (int col : m_clockCols)
            readColumn(col);
    } else {
        for (int col : m_keptCols)
            readColumn(col);
    }
}

// Relies on texts() having raised m_pass and marked the shown agents. Agents in rows not shown are
// marked here as well, so whatever still lacks the mark has left the grid. The kept pointers are
// only compared, not followed.
void AgentTotals::dropAgentsGone()
{
    // The agents of the grid's rows stay (shown or not); the figures of
    // agents no longer in it are dropped, their places used again.
    for (int row = AgentGridModel::FirstAgentRow; row < m_grid.Rows(); ++row) {
        if (const clsAgent* agent = m_grid.agentAt(row)) {
            if (const auto found = m_agents.find(agent); found != m_agents.end())
                found->second.seen = m_pass;
        }
    }
    for (auto it = m_agents.begin(); it != m_agents.end();) {
        if (it->second.seen != m_pass) {
            m_free.push_back(it->second.at);
            it = m_agents.erase(it);
        } else {
            ++it;
        }
    }
}

// Works in two steps: refresh the kept figures of the agents in shown rows, then total them by
// place. layOut() has to run first, as it fixes the stretch length that every place depends on.
QStringList AgentTotals::texts()
{
    // With m_fields emptied, the next grid that has columns differs from it, so layOut() then
    // resets the values and free places too.
    if (m_grid.Cols() == 0) {
        m_columns.clear();
        m_fields.clear();
        m_agents.clear();
        return {};
    }
    layOut();
    ++m_pass;
    const size_t width = m_keptCols.size();
    m_rows.clear();
    for (int row = AgentGridModel::FirstAgentRow; row < m_grid.Rows(); ++row) {
        if (!m_grid.rowShown(row))
            continue;
        const clsAgent* agent = m_grid.agentAt(row);
        if (!agent)
            continue;  // a row without an agent gives no figures
        const clsProjectSession& session = agent->ParentSessions().MasterParentSession();
        // The session's address is part of the stamp because an agent may come under another
        // session whose revision numbers happen to be equal.
        const Stamp stamp{&session, agent->Revision(), session.Revision(), session.Goal().Revision()};
        auto [it, added] = m_agents.try_emplace(agent);
        Kept& kept = it->second;
        if (added) {
            // Places given back by dropAgentsGone() are used before the arrays grow. Old figures
            // left there do no harm: a newly added agent counts as fresh and has every kept column
            // read.
            if (!m_free.empty()) {
                kept.at = m_free.back();
                m_free.pop_back();
            } else {
                // The minimum of 1 avoids dividing by zero when no column is kept, and still gives
                // each agent a place of its own.
                kept.at = m_values.size() / qMax<size_t>(width, 1);
                m_values.resize(m_values.size() + qMax<size_t>(width, 1));
                m_has.resize(m_has.size() + qMax<size_t>(width, 1));
            }
        }
        const bool fresh = added || !(kept.stamp == stamp);
        kept.stamp = stamp;
        kept.seen = m_pass;
        // An agent whose stamp stands has only its clock columns read, and nothing at all when
        // there are none.
        if (width > 0 && (fresh || !m_clockCols.empty()))
            read(*agent, kept.at, !fresh);
        // Holds places, not row numbers, but in the order of the grid's rows, so the additions run
        // in the same order as in computeValues().
        m_rows.push_back(kept.at);
    }
    // Clearing out walks the whole grid, so it waits until enough extra agents have piled up. With
    // 100 agents the second limit acts first, above 264 kept; with 5000 the first does, above
    // 6024. The places freed here are not in m_rows, whose agents all carry this pass's mark.
    if (m_agents.size() > size_t(m_grid.agentCount()) + 1024 || m_agents.size() > 2 * size_t(m_grid.agentCount()) + 64)
        dropAgentsGone();

    // Added up as computeValues() adds up, the same operations in the same
    // order: the same figures to the last bit.
    const double* values = m_values.data();
    const char* has = m_has.data();
    const int cols = int(m_columns.size());
    QStringList out;
    out.reserve(cols);
    for (int col = 0; col < cols; ++col) {
        const Column& c = m_columns[size_t(col)];
        // The 0 is a mere filler for columns that are not kept; their aggregates, blank or label,
        // do not use it.
        const size_t k = m_keptAt[size_t(col)] < 0 ? 0 : size_t(m_keptAt[size_t(col)]);
        switch (c.aggregate) {
        case Aggregate::Blank:
            out << QString();
            break;
        case Aggregate::Label:
            out << text(TotalLabelText);
            break;
        case Aggregate::Sum: {
            double total = 0;
            for (size_t at : m_rows) {
                const size_t i = at * width + k;
                total += has[i] ? values[i] : 0.0;
            }
            out << format(total, c.format);
            break;
        }
        case Aggregate::Max: {
            std::optional<double> most;
            for (size_t at : m_rows) {
                const size_t i = at * width + k;
                if (has[i] && (!most || values[i] > *most))
                    most = values[i];
            }
            out << format(most.value_or(0.0), c.format);
            break;
        }
        case Aggregate::Average: {
            const bool weighed = c.weight >= 0;
            const bool weightKept = weighed && c.weight < cols;
            // The slot cannot be -1 here, because layOut() keeps the weight column of every
            // average.
            const size_t wk = weightKept ? size_t(m_keptAt[size_t(c.weight)]) : 0;
            double weighted = 0, weights = 0;
            for (size_t at : m_rows) {
                const size_t i = at * width + k;
                if (!has[i])
                    continue;
                double w = 1;
                if (weighed) {
                    const size_t j = at * width + wk;
                    w = weightKept ? (has[j] ? values[j] : 0.0) : 0.0;
                }
                if (w <= 0)
                    continue;
                weighted += values[i] * w;
                weights += w;
            }
            out << format(weights > 0 ? weighted / weights : 0.0, c.format);
            break;
        }
        }
    }
    return out;
}

// Totals a campaign grid from its cells' texts, so the result is built from the figures as the
// cells hold them, with any rounding already done.
QStringList ofCampaigns(const GridModel& grid, int index)
{
    std::vector<Column> columns = campaignColumns(index);
    if (columns.empty())
        return {};
    // The plan has a fixed length, so it is cut or filled up with default columns to match the
    // grid; the loop below and compute() index it by grid column.
    columns.resize(size_t(grid.Cols()));
    for (int col = 0; col < grid.Cols(); ++col) {
        // Only the aggregate is changed: the format stays, so a hidden column can still be parsed
        // as another column's weight.
        if (grid.colHidden(col) || grid.colWidth(col) == 0)
            columns[size_t(col)].aggregate = Aggregate::Blank;
    }
    return compute(columns, countedRows(grid), [&grid](int row, int col) { return grid.text(row, col); },
                   text(TotalLabelText));
}

}  // namespace GridTotals
