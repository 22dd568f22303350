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

#include <limits>
#include <optional>
#include <vector>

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
// item is off (FirstWarning 0), the value is not a number (or infinite), or
// it is 0.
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
// (the colouring tells which are new: SecondLevelCellWatch; without a watch
// every cell is new). The new ones are only kept when `reached` is asked
// for (the desktop notices: the window is not active).
class SecondLevelFigures
{
public:
    SecondLevelFigures() = default;
    explicit SecondLevelFigures(bool reached) : m_collect(reached) {}
    // Whether a cell of this severity is wanted: the worst so far, or new.
    bool wants(double severity, bool isNew) const
    {
        return !m_worst || severity > m_worst->severity || (m_collect && isNew);
    }
    void add(const SecondLevelFigure& figure, bool isNew);
    const std::optional<SecondLevelFigure>& worst() const { return m_worst; }
    const QList<SecondLevelFigure>& reached() const { return m_reached; }
    void clear(bool reached)
    {
        m_collect = reached;
        m_worst.reset();
        m_reached.clear();
    }

private:
    bool m_collect = true;
    std::optional<SecondLevelFigure> m_worst;
    QList<SecondLevelFigure> m_reached;
};

// Which figures stand at their second warning level, tick by tick, so that
// the sound is heard when a figure first gets there and not again on every
// tick while it stays: a figure that falls back and returns is heard again.
// A cell is known by its grid, its row's campaign or agent and its column
// (SecondLevelCell, or its text). The cells are kept from tick to tick and
// only what changed is written: a campaign cell is looked up by its key, an
// agent's cells are one entry per agent with a bit per warning item.
//
// A tick's colouring notes its cells between beginTick() and endTick(); a
// colouring cut short (no endTick) says nothing of the cells it did not
// reach: the cells stay those of the last whole tick.
class SecondLevelCellWatch
{
public:
    // An agent's cells at the second level: one bit per item (itemBit()).
    struct AgentCells
    {
        quint64 before = 0;  // at the last whole tick, in the same campaign
        quint64 now = 0;     // noted at this tick
    };
    void beginTick();
    // A cell at the second level; whether it is new (not there at the last
    // whole tick).
    bool note(const SecondLevelCell& cell);
    // The cells of an agent (or of an agent row, in a grid without an ID
    // column) in its campaign: set the bits of this tick in `now`. Valid
    // until the next call. `row` is where the agent is shown (-1: none), a
    // hint: most agents are in the same row at the next tick, and are found
    // there without a look-up.
    AgentCells& agent(qint64 agent, const QString& campaign, int row = -1);
    // The bit of an agent item, by its name; -1 when the watch tells no
    // more items apart (note() the cell instead).
    int itemBit(const QString& itemName);
    // The colouring ran to its end: the cells not noted since beginTick()
    // are gone. True when one of the noted was not there at the last tick.
    bool endTick();
    // Forgets every cell (a new session: the figures start again).
    void clear();
    // The cells at the second level after the last whole tick.
    int count() const { return m_count; }
    // Those cells as their texts (SecondLevelCell::text()).
    QSet<QString> texts() const;

private:
    struct CellEntry
    {
        quint32 seen = 0;
        bool committed = false;  // there at the last whole tick
    };
    static constexpr qint64 FreeEntry = std::numeric_limits<qint64>::min();
    struct AgentEntry
    {
        qint64 agent = FreeEntry;
        QString campaign;       // of the last whole tick
        QString moved;          // this tick's, when another
        quint64 committed = 0;  // the bits of the last whole tick
        AgentCells cells;
        quint32 seen = 0;
    };
    QHash<SecondLevelCell, CellEntry> m_cells;
    // The agents' entries, in the order they were first noted (the rows'
    // order, mostly), found by agent or by the row's hint.
    std::vector<AgentEntry> m_agents;
    QHash<qint64, int> m_agentIndex;
    std::vector<int> m_freeAgents;
    std::vector<int> m_rowHints;  // the entry last found for a row, or -1
    int m_lastAgent = -1;         // the entry found last
    QHash<QString, int> m_itemBits;
    QStringList m_items;  // by bit
    quint32 m_tick = 0;
    int m_count = 0;
};

// The campaign warnings of the refresh tick: colours the cells of the four
// campaign grids (rows whose column 1 holds a number other than 0) against the
// items. `action` receives the text of the cell being coloured for the tick's
// error lines. Throws what a failing grid or item throws.
// `watch`, when given, notes every cell coloured at the second level (between
// its beginTick() and endTick()).
// `figures`, when given, receives what the banner says of each of them.
void ColorCampaignGrids(ConsoleState& state, QString& action, SecondLevelCellWatch* watch = nullptr,
                        SecondLevelFigures* figures = nullptr);

// The agent filter and agent warnings of the refresh tick, for the agent rows
// of the active agents grid: hides the rows of agents whose campaign or room the
// HideAgentProjects / HideAgentRooms settings name, shows the others again, and
// colours the time-in-status and average-time cells of the visible agent rows.
void FilterAndColorAgents(ConsoleState& state, QString& action, SecondLevelCellWatch* watch = nullptr,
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


// Whether ";" + item + ";" occurs in a membership text (HideAgentProjects,
// HideAgentRooms) without regard to case.
bool listed(const QString& list, const QString& item);

}  // namespace Warnings
