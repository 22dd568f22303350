#include "Warnings.h"

#include <cmath>

#include "base/NumberText.h"
#include "base/Settings.h"
#include "base/TextHelpers.h"
#include "base/SerialDate.h"
#include "base/Texts.h"
#include "model/clsAgent.h"
#include "state/ConsoleState.h"
#include "views/AgentGridModel.h"
#include "views/GridModel.h"
#include "views/Themes.h"

#include <bit>
#include <exception>
#include <iterator>
#include <limits>

namespace Warnings {

QStringList itemNames(bool halberd)
{
    // What follows "Agent_Status_" has to be the status text exactly as the agent grid shows it,
    // spaces included, because FilterAndColorAgents builds the name from the cell and looks it up.
    static const QStringList all = {
        QStringLiteral("OB_PerMinute_Over"),
        QStringLiteral("OB_PerMinute_Under"),
        QStringLiteral("IB_PerMinute_Over"),
        QStringLiteral("IB_PerMinute_Under"),
        QStringLiteral("Percent_Drop"),
        QStringLiteral("In_Queue"),
        QStringLiteral("Avg_Queue"),
        QStringLiteral("Max_Queue"),
        QStringLiteral("Abandoned"),
        QStringLiteral("Agent_Avg_Talk"),
        QStringLiteral("Agent_Avg_Wrap"),
        QStringLiteral("Agent_Avg_Wait"),
        QStringLiteral("Agent_Avg_NotReady"),
        QStringLiteral("Agent_Status_Ready"),
        QStringLiteral("Agent_Status_Not Ready"),
        QStringLiteral("Agent_Status_Talking"),
        QStringLiteral("Agent_Status_Wrapping Up"),
        QStringLiteral("Agent_Status_On Hold"),
        QStringLiteral("Agent_Status_On Break"),
        QStringLiteral("Agent_Status_At Meal"),
        QStringLiteral("Agent_Status_At Meeting"),
        QStringLiteral("Agent_Status_At Other"),
        QStringLiteral("Agent_Status_Previewing"),
        QStringLiteral("Agent_Status_Linking"),
    };
    // Halberd mode takes the names from the front of the list, so the campaign items must stay
    // ahead of the agent items, and CampaignItemCount must change with them.
    return halberd ? all.mid(0, CampaignItemCount) : all;
}

void InitializeWarnings(clsWarnings& warnings, bool halberd)
{
    // Emptying the collection first makes a repeated call replace the items instead of adding a
    // second set under the same names.
    warnings.Clear();
    for (const QString& name : itemNames(halberd)) {
        auto item = std::make_unique<clsWarning>();
        item->setWarningName(name);
        // The settings store answers the defaults for whatever is not stored.
        const Settings::WarningValues stored = Settings::warning(name);
        item->setFirstWarning(stored.firstWarning);
        item->setFirstColor(stored.firstColor);
        item->setSecondWarning(stored.secondWarning);
        item->setSecondColor(stored.secondColor);
        warnings.Add(std::move(item));
    }
}

namespace {

// A cell's text as the number the items compare, NaN when it is none. The
// cells hold plain numbers (whole ones most of the time); the locale's own
// forms are read as well.
double cellNumber(const QString& value)
{
    bool plain = false;
    const qlonglong whole = value.toLongLong(&plain);
    if (plain)
        return double(whole);
    // Both quick readings use the C locale: "12" is settled by toLongLong and "3.5" here. Only a
    // text that both refuse goes on to the slower parseDecimal.
    double v = value.toDouble(&plain);
    if (plain)
        return v;
    // An empty cell is no number in any form (and reading it the long way
    // costs an exception).
    if (value.trimmed().isEmpty())
        return std::numeric_limits<double>::quiet_NaN();
    try {
        // A text that cannot be read becomes NaN, which WarningLevel answers with 0, so one odd
        // cell does not end the colouring of the whole tick.
        v = Model::parseDecimal(value, "GetWarningColor");
    } catch (const std::exception&) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    return v;
}

quint32 colorOfLevel(const clsWarning& item, int level)
{
    return level == 1 ? item.FirstColor() : level == 2 ? item.SecondColor() : 0;
}

}  // namespace

int WarningLevel(const clsWarning& item, const QString& value, bool high)
{
    // Asked before the text is read, so an item that is off costs no parsing. The overload for
    // numbers asks again because colorCell calls it directly.
    if (item.FirstWarning() == 0)
        return 0;
    return WarningLevel(item, cellNumber(value), high);
}

int WarningLevel(const clsWarning& item, double v, bool high)
{
    if (item.FirstWarning() == 0)
        return 0;
    // No colour for a figure that is no number or past every figure (a
    // cell that shows nothing for it).
    if (v == 0 || !std::isfinite(v))
        return 0;
    if (high) {
        if (v > item.SecondWarning())
            return 2;
        if (v > item.FirstWarning())
            return 1;
        return 0;
    }
    if (v < item.FirstWarning())
        return 1;
    if (v < item.SecondWarning())
        return 2;
    return 0;
}

quint32 GetWarningColor(const clsWarning& item, const QString& value, bool high)
{
    return colorOfLevel(item, WarningLevel(item, value, high));
}

QString SecondLevelCell::text() const
{
    if (grid == AgentGrid)
        return QStringLiteral("A|") + QString::number(agent) + QLatin1Char('|') + name + QLatin1Char('|') + item;
    // arg() fills in the prefix alone, before the ID and name are joined on, so a "%1" inside a
    // campaign name is kept as it is. Column 7 of grid 3 gives, for example, "P3|120|Sales|7".
    return QStringLiteral("P%1|").arg(grid) + id + QLatin1Char('|') + name + QLatin1Char('|')
         + QString::number(column);
}

Style styleOf(int setting)
{
    return setting == int(Style::CellFill) ? Style::CellFill : Style::TextColor;
}

void SecondLevelFigure::completeTexts()
{
    if (!grid)
        return;
    if (const clsAgent* a = grid->agentAt(row))
        agent = (a->FirstName() + QLatin1Char(' ') + a->LastName()).trimmed();
    figure = grid->text(0, col).trimmed();
    value = grid->text(row, col);
    grid = nullptr;
}

QString SecondLevelFigure::text() const
{
    if (grid) {
        SecondLevelFigure complete = *this;
        complete.completeTexts();
        return complete.text();
    }
    QString who = campaign.trimmed();
    if (!agent.isEmpty())
        who = who.isEmpty() ? agent : who + QStringLiteral(", ") + agent;
    return ::text(2973).arg(who, figure, value.trimmed(), QString::number(limit));
}

void SecondLevelFigures::add(const SecondLevelFigure& figure, bool isNew)
{
    if (!m_worst || figure.severity > m_worst->severity)
        m_worst = figure;
    if (m_collect && isNew)
        m_reached.append(figure);
}

void SecondLevelCellWatch::beginTick()
{
    ++m_tick;
    m_lastAgent = -1;
}

bool SecondLevelCellWatch::note(const SecondLevelCell& cell)
{
    auto it = m_cells.find(cell);
    if (it == m_cells.end())
        it = m_cells.insert(cell, CellEntry{});
    it->seen = m_tick;
    return !it->committed;
}

SecondLevelCellWatch::AgentCells& SecondLevelCellWatch::agent(qint64 agent, const QString& campaign, int row)
{
    // Where the agent was at the last tick, else after the agent noted
    // before it (a re-sort moves the rows between a moved agent's old and
    // new place by one), else looked up.
    int at = row >= 0 && size_t(row) < m_rowHints.size() ? m_rowHints[size_t(row)] : -1;
    if ((at < 0 || m_agents[size_t(at)].agent != agent) && m_lastAgent >= -1 && m_lastAgent + 1 < int(m_agents.size())
        && m_agents[size_t(m_lastAgent + 1)].agent == agent)
        at = m_lastAgent + 1;
    if (at < 0 || m_agents[size_t(at)].agent != agent) {
        if (const auto known = m_agentIndex.constFind(agent); known != m_agentIndex.cend()) {
            at = known.value();
        } else {
            if (m_freeAgents.empty()) {
                at = int(m_agents.size());
                m_agents.emplace_back();
            } else {
                at = m_freeAgents.back();
                m_freeAgents.pop_back();
            }
            AgentEntry& fresh = m_agents[size_t(at)];
            fresh.agent = agent;
            fresh.campaign = campaign;
            m_agentIndex.insert(agent, at);
        }
        if (row >= 0) {
            if (m_rowHints.size() <= size_t(row))
                m_rowHints.resize(size_t(row) + 1, -1);
            m_rowHints[size_t(row)] = at;
        }
    }
    m_lastAgent = at;
    if (row >= 0 && size_t(row) < m_rowHints.size())
        m_rowHints[size_t(row)] = at;
    AgentEntry& e = m_agents[size_t(at)];
    // Texts shared with the agent's own are the same without reading them.
    auto same = [](const QString& a, const QString& b) { return a.constData() == b.constData() || a == b; };
    if (e.seen != m_tick) {
        // The first of this tick: the bits of the last whole tick count
        // only in the same campaign (the cells are another campaign's).
        e.seen = m_tick;
        const bool kept = same(e.campaign, campaign);
        e.moved = kept ? QString() : campaign;
        e.cells = AgentCells{kept ? e.committed : 0, 0};
    } else if (!same(e.moved.isNull() ? e.campaign : e.moved, campaign)) {
        // The same agent twice in one tick under another campaign: the
        // later row's cells.
        e.moved = campaign;
        e.cells = AgentCells{same(e.campaign, campaign) ? e.committed : 0, 0};
    }
    return e.cells;
}

int SecondLevelCellWatch::itemBit(const QString& itemName)
{
    if (const auto known = m_itemBits.constFind(itemName); known != m_itemBits.cend())
        return known.value();
    if (m_items.size() >= 64)
        return -1;
    const int bit = int(m_items.size());
    m_items.append(itemName);
    m_itemBits.insert(itemName, bit);
    return bit;
}

bool SecondLevelCellWatch::endTick()
{
    bool reached = false;
    int count = 0;
    for (auto it = m_cells.begin(); it != m_cells.end();) {
        if (it->seen != m_tick) {
            it = m_cells.erase(it);
            continue;
        }
        reached = reached || !it->committed;
        it->committed = true;
        ++count;
        ++it;
    }
    for (size_t at = 0; at < m_agents.size(); ++at) {
        AgentEntry& e = m_agents[at];
        if (e.agent == FreeEntry)
            continue;
        if (e.seen != m_tick || e.cells.now == 0) {
            m_agentIndex.remove(e.agent);
            e = AgentEntry{};
            m_freeAgents.push_back(int(at));
            continue;
        }
        reached = reached || (e.cells.now & ~e.cells.before) != 0;
        if (!e.moved.isNull()) {
            e.campaign = e.moved;
            e.moved = QString();
        }
        e.committed = e.cells.now;
        count += std::popcount(e.committed);
    }
    m_count = count;
    return reached;
}

void SecondLevelCellWatch::clear()
{
    m_cells.clear();
    m_agents.clear();
    m_agentIndex.clear();
    m_freeAgents.clear();
    m_rowHints.clear();
    m_lastAgent = -1;
    m_count = 0;
}

QSet<QString> SecondLevelCellWatch::texts() const
{
    QSet<QString> texts;
    for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it)
        if (it->committed)
            texts.insert(it.key().text());
    for (const AgentEntry& e : m_agents) {
        for (int bit = 0; bit < int(m_items.size()); ++bit) {
            if (e.agent == FreeEntry || !(e.committed & (quint64(1) << bit)))
                continue;
            SecondLevelCell cell;
            cell.grid = SecondLevelCell::AgentGrid;
            cell.agent = e.agent;
            cell.name = e.campaign;
            cell.item = m_items[bit];
            texts.insert(cell.text());
        }
    }
    return texts;
}

ConsoleState::WarningBanner bannerOf(int count, const SecondLevelFigures& figures)
{
    ConsoleState::WarningBanner banner;
    banner.count = count;
    if (count <= 0)
        return banner;
    const SecondLevelFigure* worst = figures.worst() ? &*figures.worst() : nullptr;
    const QString counted = (count == 1 ? text(2971) : text(2972)).arg(count);
    if (!worst) {
        banner.text = counted;
        return banner;
    }
    banner.text = counted + QStringLiteral(" - ") + worst->text();
    banner.campaignID = worst->campaignID;
    banner.agentID = worst->agentID;
    return banner;
}

QList<SecondLevelNotices::Notice> SecondLevelNotices::update(const QList<SecondLevelFigure>& reached,
                                                             bool windowActive, const QDateTime& now)
{
    QList<Notice> notices;
    const SecondLevelFigure* worst = nullptr;
    int told = 0;
    for (const SecondLevelFigure& f : reached) {
        if (windowActive)
            break;
        const QString key = f.cell.text();
        const auto last = m_lastShown.constFind(key);
        if (last != m_lastShown.cend() && last.value().secsTo(now) < MinimumSeconds)
            continue;
        m_lastShown.insert(key, now);
        ++told;
        if (!worst || f.severity > worst->severity)
            worst = &f;
    }
    if (told == 1)
        notices.append({text(2974), worst->text(), worst->campaignID});
    else if (told > 1)
        notices.append({text(2974), text(2972).arg(told) + QStringLiteral(" - ") + worst->text(), worst->campaignID});
    // Figures not told for a while are forgotten.
    for (auto it = m_lastShown.begin(); it != m_lastShown.end();) {
        if (it.value().secsTo(now) >= MinimumSeconds)
            it = m_lastShown.erase(it);
        else
            ++it;
    }
    return notices;
}

QString queueTimeValue(const QString& cell)
{
    // "02:30" becomes "00:02:30", so that seconds() takes it as 2 minutes 30 and not as hours and
    // minutes. An empty cell gets no prefix and so does not turn into a broken time.
    return cell.isEmpty() ? cell : QStringLiteral("00:") + cell;
}

bool listed(const QString& list, const QString& item)
{
    // The separators on both sides make this a match of whole names: in ";Sales;Support;" "Sales"
    // is found and "Sale" is not. The list must therefore begin and end with a semicolon, or its
    // first and last names are never found.
    return list.contains(QLatin1Char(';') + item + QLatin1Char(';'), Qt::CaseInsensitive);
}

namespace {

// A duration cell ("h:mm:ss") as its whole seconds.
double seconds(const QString& timeText)
{
    return double(TimeTextToSeconds(timeText));
}

struct Rule
{
    Rule(const char* itemName, bool high, const char* action)
        : item(QLatin1String(itemName)), high(high), action(QStringLiteral("Coloring Cell for ") + QLatin1String(action))
    {
    }
    QString item;
    bool high;
    QString action;  // the tick's action text while the cell is coloured
};

// A rule with its item looked up once for a whole colouring (nullptr: the
// item is missing).
struct Applied
{
    // Keeps a reference to the rule and a pointer to the item, so the rule must outlive this
    // object and the collection must not be rebuilt while it is in use.
    Applied(const clsWarnings& warnings, const Rule& rule) : rule(rule), item(warnings.Item(rule.item)) {}
    const Rule& rule;
    const clsWarning* item;
};

// Paints a cell in the colour of its level (0: none) in the chosen style.
template <typename Grid>
void paint(Grid& grid, int row, int col, quint32 color, Style style)
{
    if (style == Style::CellFill) {
        if (color == 0) {
            grid.setBackColor(row, col, std::nullopt);
            grid.setForeColor(row, col, 0);
        } else {
            grid.setBackColor(row, col, color);
            grid.setForeColor(row, col, Themes::fillTextColor(color));
        }
        return;
    }
    grid.setForeColor(row, col, color);
    if (grid.backColor(row, col))
        grid.setBackColor(row, col, std::nullopt);
}

// How far past its second limit a value is.
double severityOf(const clsWarning& item, double value, bool high)
{
    const double limit = item.SecondWarning();
    if (high)
        return limit > 0 ? value / limit : value;
    return value > 0 ? limit / value : limit;
}

// What a figure's row says of it, noted while the cell is coloured.
struct FigureNote
{
    SecondLevelFigures* figures = nullptr;
    qint32 campaignID = 0;
};

// Colours one cell by one or two items. A missing item leaves the colour to
// the other one (or the cell's own); the second item's colour wins only when
// it is not 0. A cell coloured at the second level is noted under `key`.
// `value` is the cell read as a number (NaN: none).
void colorCell(GridModel& grid, int row, int col, double value, const Applied& first, const Applied* second,
               QString& action, SecondLevelCellWatch* watch, SecondLevelCell& key, size_t rowHash, Style style,
               const FigureNote& note)
{
    std::optional<quint32> color;
    int level = 0;
    const Applied* by = nullptr;
    action = first.rule.action;
    if (const clsWarning* item = first.item) {
        level = WarningLevel(*item, value, first.rule.high);
        color = colorOfLevel(*item, level);
        by = &first;
    }
    if (second) {
        action = second->rule.action;
        if (const clsWarning* item = second->item) {
            const int secondLevelOf = WarningLevel(*item, value, second->rule.high);
            const quint32 c = colorOfLevel(*item, secondLevelOf);
            if (c != 0 || !color) {
                color = c;
                level = secondLevelOf;
                by = second;
            }
        }
    }
    if (color)
        paint(grid, row, col, *color, style);
    if (level == 2 && (watch || note.figures)) {
        key.place(rowHash, col);
        const bool isNew = watch ? watch->note(key) : true;
        const double severity = note.figures && by ? severityOf(*by->item, value, by->rule.high) : 0;
        if (note.figures && by && note.figures->wants(severity, isNew)) {
            SecondLevelFigure figure;
            figure.cell = key;
            figure.campaign = key.name;
            figure.campaignID = note.campaignID;
            figure.figure = grid.text(0, col).trimmed();
            figure.value = grid.text(row, col);
            figure.limit = by->item->SecondWarning();
            figure.severity = severity;
            note.figures->add(figure, isNew);
        }
    }
}

// The campaign rows of a grid: column 1 holds a number other than 0.
bool campaignRow(const GridModel& grid, int row)
{
    bool ok = false;
    // A failed conversion marks rows whose column 1 is empty or holds words; such rows keep
    // whatever colours they have.
    const qint64 id = grid.text(row, 1).toLongLong(&ok);
    return ok && id != 0;
}

// A campaign grid's cell as SecondLevelCellWatch knows it: the grid and the
// row's ID and name (columns 1 and 0); colorCell adds the column. The cells'
// own texts are shared, not copied.
SecondLevelCell cellKey(int grid, const GridModel& g, int row, size_t& rowHash)
{
    SecondLevelCell key;
    key.grid = grid;
    key.id = g.text(row, 1);
    key.name = g.text(row, 0);
    // The 0 stands for the key's agent field, which keeps its default in campaign grids. The hash
    // has to cover the same values that operator== compares, or the same cell would not be found
    // again at the next tick.
    rowHash = SecondLevelCell::rowHash(grid, 0, key.id, key.name);
    return key;
}

}  // namespace

void ColorCampaignGrids(ConsoleState& state, QString& action, SecondLevelCellWatch* watch,
                        SecondLevelFigures* figures)
{
    const Style style = styleOf(state.settings.warningStyle);
    // The campaign of a row: column 2 holds its ID in every campaign grid.
    auto noteOf = [figures](const GridModel& g, int row) {
        FigureNote note;
        note.figures = figures;
        if (figures)
            note.campaignID = g.text(row, 2).toInt();
        return note;
    };
    const clsWarnings& w = state.mcolWarnings;
    static const Rule obOverRule{"OB_PerMinute_Over", true, "OB_PERMIN_OVER"};
    static const Rule obUnderRule{"OB_PerMinute_Under", false, "OB_PERMIN_UNDER"};
    static const Rule dropRule{"Percent_Drop", true, "Percent_Drop"};
    static const Rule ibOverRule{"IB_PerMinute_Over", true, "IB_PERMIN_OVER"};
    static const Rule ibUnderRule{"IB_PerMinute_Under", false, "IB_PerMinute_Under"};
    static const Rule sumQueueRule{"In_Queue", true, "Summary In_Queue."};
    static const Rule sumTalkRule{"Agent_Avg_Talk", true, "Summary Agent_Avg_Talk"};
    static const Rule sumWaitRule{"Agent_Avg_Wait", true, "Summary Agent_Avg_Wait"};
    static const Rule sumMaxWaitRule{"Agent_Avg_Wait", true, "Summary Max_Wait"};
    static const Rule inQueueRule{"In_Queue", true, "In_Queue"};
    static const Rule avgQueueRule{"Avg_Queue", true, "Avg_Queue"};
    static const Rule maxQueueRule{"Max_Queue", true, "Max_Queue"};
    static const Rule abandonedRule{"Abandoned", true, "Abandoned"};
    const Applied obOver(w, obOverRule);
    const Applied obUnder(w, obUnderRule);
    const Applied drop(w, dropRule);
    const Applied ibOver(w, ibOverRule);
    const Applied ibUnder(w, ibUnderRule);
    const Applied sumQueue(w, sumQueueRule);
    const Applied sumTalk(w, sumTalkRule);
    const Applied sumWait(w, sumWaitRule);
    const Applied sumMaxWait(w, sumMaxWaitRule);
    const Applied inQueue(w, inQueueRule);
    const Applied avgQueue(w, avgQueueRule);
    const Applied maxQueue(w, maxQueueRule);
    const Applied abandoned(w, abandonedRule);

    {
        GridModel& g = state.grdProjects[0];
        RedrawGuard guard(g);
        for (int row = 1; row < g.Rows(); ++row) {
            if (!campaignRow(g, row))
                continue;
            size_t rowHash = 0;
            const FigureNote note = noteOf(g, row);
            SecondLevelCell key = cellKey(0, g, row, rowHash);
            colorCell(g, row, 4, cellNumber(g.text(row, 4)), obOver, &obUnder, action, watch, key, rowHash, style, note);
            colorCell(g, row, 12, cellNumber(QString(g.text(row, 12)).remove(QLatin1Char('%'))), drop, nullptr,
                      action, watch, key, rowHash, style, note);
        }
    }
    {
        GridModel& g = state.grdProjects[1];
        RedrawGuard guard(g);
        for (int row = 1; row < g.Rows(); ++row) {
            if (!campaignRow(g, row))
                continue;
            size_t rowHash = 0;
            const FigureNote note = noteOf(g, row);
            SecondLevelCell key = cellKey(1, g, row, rowHash);
            colorCell(g, row, 4, cellNumber(g.text(row, 4)), ibOver, &ibUnder, action, watch, key, rowHash, style, note);
        }
    }
    {
        GridModel& g = state.grdProjects[2];
        RedrawGuard guard(g);
        for (int row = 1; row < g.Rows(); ++row) {
            if (!campaignRow(g, row))
                continue;
            size_t rowHash = 0;
            const FigureNote note = noteOf(g, row);
            SecondLevelCell key = cellKey(2, g, row, rowHash);
            colorCell(g, row, 3, cellNumber(g.text(row, 3)), sumQueue, nullptr, action, watch, key, rowHash, style, note);
            colorCell(g, row, 9, seconds(g.text(row, 9)), sumTalk, nullptr, action, watch, key, rowHash, style, note);
            colorCell(g, row, 10, seconds(g.text(row, 10)), sumWait, nullptr, action, watch, key, rowHash, style, note);
            colorCell(g, row, 11, seconds(g.text(row, 11)), sumMaxWait, nullptr, action, watch, key, rowHash, style, note);
        }
    }
    {
        GridModel& g = state.grdProjects[3];
        RedrawGuard guard(g);
        for (int row = 1; row < g.Rows(); ++row) {
            if (!campaignRow(g, row))
                continue;
            size_t rowHash = 0;
            const FigureNote note = noteOf(g, row);
            SecondLevelCell key = cellKey(3, g, row, rowHash);
            colorCell(g, row, 6, cellNumber(g.text(row, 6)), inQueue, nullptr, action, watch, key, rowHash, style, note);
            colorCell(g, row, 7, seconds(queueTimeValue(g.text(row, 7))), avgQueue, nullptr, action, watch, key, rowHash, style, note);
            colorCell(g, row, 8, seconds(queueTimeValue(g.text(row, 8))), maxQueue, nullptr, action, watch, key, rowHash, style, note);
            colorCell(g, row, 19, cellNumber(g.text(row, 19)), abandoned, nullptr, action, watch, key, rowHash, style, note);
        }
    }
}

namespace {

// An agent list's duration cell (AgentFields: whole seconds, halves to even,
// as "h:mm:ss"; empty for a value that is no 32-bit count of seconds) read
// back as its seconds, as TimeTextToSeconds reads the text: a negative
// duration or an empty cell is no time.
double durationCellSeconds(float value)
{
    const double whole = Model::roundHalfEven(double(value));
    if (!(whole > 0 && whole <= std::numeric_limits<qint32>::max()))
        return 0;
    return whole;
}

}  // namespace

void FilterAndColorAgents(ConsoleState& state, QString& action, SecondLevelCellWatch* watch,
                          SecondLevelFigures* figures)
{
    const Style style = styleOf(state.settings.warningStyle);
    AgentGridModel& grid = state.grdActiveAgents;
    if (grid.Rows() <= AgentGridModel::FirstAgentRow)
        return;
    const clsWarnings& w = state.mcolWarnings;
    const QString& hideProjects = state.settings.hideAgentProjects;
    const QString& hideRooms = state.settings.hideAgentRooms;

    // The columns are found by their captions, as the grid's user knows them;
    // the figures are read from the agents themselves, the numbers the cells
    // show, without formatting a cell to read it back.
    auto column = [&grid](int textNumber) {
        const int col = grid.colIndex(text(textNumber));
        if (col < 0)
            throw std::out_of_range("agent grid column missing");
        return col;
    };
    column(6408);  // campaign
    column(6460);  // room
    column(6404);  // session
    column(6464);  // time in status, in seconds
    column(6406);  // status
    const int tisCol = column(6405);
    const int agentIdCol = grid.colIndex(text(6401));
    struct Average
    {
        int col;
        const clsWarning* item;
        const char* action;
        float (clsProjectSession::*value)() const;
        int bit = -1;  // the item's bit in the watch
    };
    Average averages[] = {
        {column(6434), w.Item(QStringLiteral("Agent_Avg_Talk")), "Coloring Cell for Agent_Avg_Talk",
         &clsProjectSession::AvgTalk},
        {column(6437), w.Item(QStringLiteral("Agent_Avg_Wrap")), "Coloring Cell for Agent_Avg_Wrap",
         &clsProjectSession::AvgWrap},
        {column(6440), w.Item(QStringLiteral("Agent_Avg_Wait")), "Coloring Cell for Agent_Avg_Wait",
         &clsProjectSession::AvgWait},
        {column(6442), w.Item(QStringLiteral("Agent_Avg_NotReady")), "Coloring Cell for Agent_Avg_NotReady",
         &clsProjectSession::AvgDead},
    };
    // Status items by status text, looked up once per tick; likewise whether
    // a campaign or a room is one the supervisor hides (a few hundred names
    // for thousands of agents).
    struct StatusItem
    {
        const clsWarning* item = nullptr;
        int bit = -1;
    };
    QHash<QString, StatusItem> statusItems;
    QHash<QString, bool> hiddenCampaigns;
    QHash<qint32, bool> hiddenRooms;
    auto bitOf = [watch](const clsWarning* item) { return watch && item ? watch->itemBit(item->WarningName()) : -1; };
    for (Average& a : averages)
        a.bit = bitOf(a.item);
    auto campaignHidden = [&](const QString& campaign) {
        auto it = hiddenCampaigns.constFind(campaign);
        if (it == hiddenCampaigns.cend())
            it = hiddenCampaigns.insert(campaign, listed(hideProjects, campaign));
        return it.value();
    };
    auto roomHidden = [&](qint32 room) {
        auto it = hiddenRooms.constFind(room);
        if (it == hiddenRooms.cend())
            it = hiddenRooms.insert(room, listed(hideRooms, QString::number(room)));
        return it.value();
    };
    // The server time, converted once for the whole tick (per clock: the
    // agents of one list share one).
    const Clock* clock = nullptr;
    qint64 serverWall = 0;

    // The action text of the tick's error lines, made only once the loop
    // stops: the last agent's status, or the last average coloured for it.
    const clsAgent* lastAgent = nullptr;
    const char* lastAverage = nullptr;
    grid.suspendRedraw();
    struct Resume
    {
        AgentGridModel& g;
        QString& action;
        const clsAgent*& agent;
        const char*& average;
        ~Resume()
        {
            if (average)
                action = QLatin1String(average);
            else if (agent)
                action = QStringLiteral("Calculating Time In Status. Status: ") + agent->StatusString();
            g.resumeRedraw();
        }
    } resume{grid, action, lastAgent, lastAverage};

    // The agents are asked for a few rows ahead (clsAgent::prefetch).
    constexpr int ahead = 8;
    for (int row = AgentGridModel::FirstAgentRow; row < grid.Rows(); ++row) {
        if (const clsAgent* next = row + ahead < grid.Rows() ? grid.agentAt(row + ahead) : nullptr)
            next->prefetch();
        if (const clsAgent* next = row + ahead / 2 < grid.Rows() ? grid.agentAt(row + ahead / 2) : nullptr)
            next->prefetchSession();
        if (const clsAgent* next = row + ahead / 4 < grid.Rows() ? grid.agentAt(row + ahead / 4) : nullptr)
            next->prefetchTexts();
        // A row past the list shows empty cells: no campaign, no session.
        const clsAgent* agent = grid.agentAt(row);
        if (!agent)
            continue;
        const clsProjectSession& session = agent->ParentSessions().MasterParentSession();
        const QString& campaign = session.ProjectNameRef();
        const bool hide = campaignHidden(campaign) || roomHidden(agent->RoomNum());
        grid.setAgentHidden(agent->AgentID(), hide);
        if (hide)
            continue;

        const QString& status = agent->StatusStringRef();
        lastAgent = agent;
        lastAverage = nullptr;
        auto found = statusItems.constFind(status);
        if (found == statusItems.cend()) {
            const clsWarning* item = w.Item(StatusPrefix + status);
            found = statusItems.insert(status, StatusItem{item, bitOf(item)});
        }
        const qint64 key = agentIdCol >= 0 ? qint64(agent->AgentID()) : qint64(row);
        // The agent's cells in the watch, looked up at its first cell at the
        // second level.
        SecondLevelCellWatch::AgentCells* cells = nullptr;
        // The cell as SecondLevelCellWatch knows it (with the item's name:
        // agent columns move); only made for a cell that needs it.
        auto cellOf = [&](const clsWarning& item) {
            SecondLevelCell cell;
            cell.grid = SecondLevelCell::AgentGrid;
            cell.agent = key;
            cell.name = campaign;
            cell.item = item.WarningName();
            cell.place(SecondLevelCell::rowHash(cell.grid, cell.agent, cell.id, cell.name), -1, qHash(cell.item));
            return cell;
        };
        auto noteSecondLevel = [&](const clsWarning& item, int bit, int col, double value) {
            if (!watch && !figures)
                return;
            bool isNew = true;
            if (watch && bit >= 0) {
                if (!cells)
                    cells = &watch->agent(key, campaign, row);
                const quint64 mask = quint64(1) << bit;
                isNew = !(cells->before & mask);
                cells->now |= mask;
            } else if (watch) {
                isNew = watch->note(cellOf(item));
            }
            if (!figures)
                return;
            const double severity = severityOf(item, value, true);
            if (figures->wants(severity, isNew)) {
                SecondLevelFigure figure;
                figure.cell = cellOf(item);
                figure.campaign = campaign;
                figure.agentID = agent->AgentID();
                // The texts only for the figures that are told.
                figure.grid = &grid;
                figure.row = row;
                figure.col = col;
                figure.limit = item.SecondWarning();
                figure.severity = severity;
                figures->add(figure, isNew);
            }
        };
        // The row's cells are painted at once.
        AgentGridModel::CellColor colours[1 + std::size(averages)];
        qsizetype painted = 0;
        auto paintCell = [&](int col, quint32 color) {
            AgentGridModel::CellColor& c = colours[painted++];
            c.col = col;
            if (style == Style::CellFill && color != 0) {
                c.fore = Themes::fillTextColor(color);
                c.back = color;
            } else {
                c.fore = color;
                c.back = std::nullopt;
            }
        };
        // An item that is off colours black without reading its figure.
        if (const clsWarning* item = found->item) {
            int level = 0;
            double tis = 0;
            if (item->FirstWarning() != 0) {
                if (clock != &agent->clock()) {
                    clock = &agent->clock();
                    serverWall = SerialDate::wallMSecs(clock->serverNow());
                }
                tis = double(agent->TimeInStatusAtWall(serverWall));
                level = WarningLevel(*item, tis, true);
            }
            paintCell(tisCol, colorOfLevel(*item, level));
            if (level == 2)
                noteSecondLevel(*item, found->bit, tisCol, tis);
        }
        for (const Average& a : averages) {
            if (!a.item)
                continue;
            lastAverage = a.action;
            // The cell's duration in whole seconds, as a number.
            const double secs = a.item->FirstWarning() == 0 ? 0 : durationCellSeconds((session.*a.value)());
            const int level = a.item->FirstWarning() == 0 ? 0 : WarningLevel(*a.item, secs, true);
            paintCell(a.col, colorOfLevel(*a.item, level));
            if (level == 2)
                noteSecondLevel(*a.item, a.bit, a.col, secs);
        }
        grid.setRowColors(row, std::span<const AgentGridModel::CellColor>(colours, size_t(painted)));
    }
}

}  // namespace Warnings
