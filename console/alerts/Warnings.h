#pragma once

#include "state/ConsoleState.h"
#include "state/clsWarnings.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QHashFunctions>
#include <QString>
#include <QStringList>

#include <optional>

namespace Warnings {

// Every warning name, in collection order. The fifteen agent items (from
// "Agent_Avg_Talk" on) exist only outside Halberd mode.
QStringList itemNames(bool halberd);
inline constexpr int CampaignItemCount = 9;
inline constexpr int AllItemCount = 24;
// Prefix of the time-in-status items; the rest of the name is the status text
// the agent grid shows.
inline const QString StatusPrefix = QStringLiteral("Agent_Status_");

// Builds the collection anew: the items with their defaults, then the stored
// values (settings key Warnings/<name>) over the defaults that are present.
void InitializeWarnings(clsWarnings& warnings, bool halberd);

// The text colour for one value of an item: 0 (no colour, black text) when the
// item is off (FirstWarning 0), the value is not a number, or it is 0.
// High items: above SecondWarning SecondColor, else above FirstWarning
// FirstColor. Low items: below FirstWarning FirstColor, else below
// SecondWarning SecondColor.
quint32 GetWarningColor(const clsWarning& item, const QString& value, bool high);

// The level a value reaches by the same rules: 0 none, 1 the first (its
// colour is FirstColor), 2 the second (SecondColor).
int WarningLevel(const clsWarning& item, const QString& value, bool high);
// The same for a value already read as a number.
int WarningLevel(const clsWarning& item, double value, bool high);

// The cell value of the dial-in and queue time cells: "mm:ss" texts read as a
// time after "00:" is put in front (an empty cell stays empty).
QString queueTimeValue(const QString& cell);

// A cell coloured at the second level, as SecondLevelCellWatch tells the cells
// apart: by its grid, its row's campaign or agent and its column (an agent
// cell by its warning item: agent columns move). Made from the texts the
// grids already hold, without building a text per cell.
struct SecondLevelCell
{
    static constexpr int AgentGrid = -1;
    int grid = 0;       // the campaign grid (0 to 3), or AgentGrid
    int column = -1;    // the campaign grid's column; -1 in the agent grid
    qint64 agent = 0;   // the agent grid: the agent ID (the row without an ID column)
    QString id;         // the campaign grids: the row's ID (column 1)
    QString name;       // the campaign grids: the row's name (column 0); the agent grid: the campaign
    QString item;       // the agent grid: the warning item's name

    // The set's hash: of the row's part (rowHash(), worked out once a row)
    // and of the column or the item (once a tick), so that the texts are not
    // hashed again for every cell of a row.
    size_t hash = 0;

    static size_t rowHash(int grid, qint64 agent, const QString& id, const QString& name) noexcept
    {
        return qHashMulti(0, grid, agent, id, name);
    }
    // Sets `column` and `hash` (`itemHash`: qHash of `item`, in the agent grid).
    void place(size_t rowHash, int col, size_t itemHash = 0) noexcept
    {
        column = col;
        hash = qHashMulti(rowHash, col, itemHash);
    }

    // The cell as one text: "P<grid>|<id>|<name>|<column>" or
    // "A|<agent>|<campaign>|<item>".
    QString text() const;
    friend bool operator==(const SecondLevelCell&, const SecondLevelCell&) = default;
};
inline size_t qHash(const SecondLevelCell& cell, size_t seed = 0) noexcept
{
    return cell.hash ^ seed;
}
using SecondLevelCells = QSet<SecondLevelCell>;

// How a warning shows in its cell (the WarningStyle setting): the text in
// the warning colour, or the cell filled with it and its text black or white,
// whichever reads better on the fill (Themes::fillTextColor).
enum class Style { TextColor = 0, CellFill = 1 };
Style styleOf(int setting);

// A figure at its second level as the banner and the desktop notice name
// it: the campaign, the figure's caption, the value as the cell shows it and
// the limit it passed. `severity` orders the figures: how far past its limit
// the value is (value / limit above a high limit, limit / value below a low
// one).
struct SecondLevelFigure
{
    SecondLevelCell cell;
    QString campaign;      // the campaign's name
    qint32 campaignID = 0; // its ID (0 when the row names none)
    qint32 agentID = 0;    // the agent grid: the agent
    QString agent;         // the agent grid: the agent's name
    QString figure;        // the column caption
    QString value;         // the cell's text
    qint32 limit = 0;      // SecondWarning
    double severity = 0;

    // An agent grid figure may come without its three texts (agent, figure,
    // value): the tick notes a figure for every cell at the second level and
    // tells only one or two, so their texts are read from the grid's row and
    // column when text() first needs them, within the same tick.
    const AgentGridModel* grid = nullptr;
    int row = -1;
    int col = -1;
    // Reads the texts from the grid when they were left out (else nothing).
    void completeTexts();

    // "Customer Care: %Drop 7.2% (limit 5)" without the count.
    QString text() const;
};
// What the banner and the notices need of a tick's second level, without a
// figure made for every cell that stays there: the worst figure, and the
// figures of the cells that were not at the second level at the last tick
// (`previous`; without it every cell is new). The new ones are only looked
// for when `reached` is asked for (the desktop notices: the window is not
// active): the banner alone costs no look-up in the last tick's cells.
class SecondLevelFigures
{
public:
    explicit SecondLevelFigures(const SecondLevelCells* previous = nullptr, bool reached = true)
        : m_previous(previous), m_collect(reached)
    {
    }
    // Whether a cell of this severity is wanted: the worst so far, or new.
    bool wants(const SecondLevelCell& cell, double severity) const
    {
        return !m_worst || severity > m_worst->severity || (m_collect && isNew(cell));
    }
    void add(const SecondLevelFigure& figure);
    const std::optional<SecondLevelFigure>& worst() const { return m_worst; }
    const QList<SecondLevelFigure>& reached() const { return m_reached; }
    void clear(const SecondLevelCells* previous, bool reached)
    {
        m_previous = previous;
        m_collect = reached;
        m_worst.reset();
        m_reached.clear();
    }

private:
    bool isNew(const SecondLevelCell& cell) const { return !m_previous || !m_previous->contains(cell); }
    const SecondLevelCells* m_previous;
    bool m_collect;
    std::optional<SecondLevelFigure> m_worst;
    QList<SecondLevelFigure> m_reached;
};

// The campaign warnings of the refresh tick: colours the cells of the four
// campaign grids (rows whose column 1 holds a number other than 0) against the
// items. `action` receives the text of the cell being coloured for the tick's
// error lines. Throws what a failing grid or item throws.
// `secondLevel`, when given, receives every cell coloured at the second level
// (SecondLevelCellWatch).
// `figures`, when given, receives what the banner says of each of them.
void ColorCampaignGrids(ConsoleState& state, QString& action, SecondLevelCells* secondLevel = nullptr,
                        SecondLevelFigures* figures = nullptr);

// The agent filter and agent warnings of the refresh tick, for the agent rows
// of the active agents grid: hides the rows of agents whose campaign or room the
// HideAgentProjects / HideAgentRooms settings name, shows the others again, and
// colours the time-in-status and average-time cells of the visible agent rows.
void FilterAndColorAgents(ConsoleState& state, QString& action, SecondLevelCells* secondLevel = nullptr,
                          SecondLevelFigures* figures = nullptr);

// The banner above the views: how many figures stand at their second level
// and the worst of them ("3 second-level warnings - Customer Care: %Drop
// 7.2% (limit 5)"); empty when none does.
// (ConsoleState::WarningBanner)
ConsoleState::WarningBanner bannerOf(int count, const SecondLevelFigures& figures);

// The desktop notices of the second level: a figure that newly reaches it
// while the window is not active is told, at most once a minute per figure
// (a figure is known by its SecondLevelCell text).
class SecondLevelNotices
{
public:
    static constexpr int MinimumSeconds = 60;
    struct Notice
    {
        QString title;
        QString text;
        qint32 campaignID = 0;
    };
    // The figures that reached the second level at this tick; the notices
    // to show (none while the window is active). Several at once make one
    // notice that counts them and names the worst.
    QList<Notice> update(const QList<SecondLevelFigure>& reached, bool windowActive, const QDateTime& now);
    void clear() { m_lastShown.clear(); }

private:
    QHash<QString, QDateTime> m_lastShown;
};

// The sound of a figure reaching its second warning level (a Qt resource).
inline const QString SecondLevelSound = QStringLiteral(":/sounds/SecondWarning.wav");

// Which figures stand at their second warning level, tick by tick, so that
// the sound is heard when a figure first gets there and not again on every
// tick while it stays: a figure that falls back and returns is heard again.
// A cell is known by its grid, its row's campaign or agent and its column
// (SecondLevelCell, or its text).
template <typename Cell>
class BasicSecondLevelWatch
{
public:
    // The cells at the second level after this tick's colouring; true when
    // one of them was not at the previous tick.
    bool update(QSet<Cell> cells)
    {
        bool reached = false;
        for (const Cell& cell : std::as_const(cells)) {
            if (!m_cells.contains(cell)) {
                reached = true;
                break;
            }
        }
        m_cells.swap(cells);
        return reached;
    }
    // Forgets every cell (a new session: the figures start again).
    void clear() { m_cells.clear(); }
    const QSet<Cell>& cells() const { return m_cells; }

private:
    QSet<Cell> m_cells;
};
// The refresh tick's watch.
using SecondLevelCellWatch = BasicSecondLevelWatch<SecondLevelCell>;

// Whether ";" + item + ";" occurs in a membership text (HideAgentProjects,
// HideAgentRooms) without regard to case.
bool listed(const QString& list, const QString& item);

}  // namespace Warnings
