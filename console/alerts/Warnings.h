#pragma once

#include "state/clsWarnings.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

class ConsoleState;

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

// The campaign warnings of the refresh tick: colours the cells of the four
// campaign grids (rows whose column 1 holds a number other than 0) against the
// items. `action` receives the text of the cell being coloured for the tick's
// error lines. Throws what a failing grid or item throws.
// `secondLevel`, when given, receives a key for every cell coloured at the
// second level (SecondLevelWatch).
void ColorCampaignGrids(ConsoleState& state, QString& action, QSet<QString>* secondLevel = nullptr);

// The agent filter and agent warnings of the refresh tick, for the agent rows
// of the active agents grid: hides the rows of agents whose campaign or room the
// HideAgentProjects / HideAgentRooms settings name, shows the others again, and
// colours the time-in-status and average-time cells of the visible agent rows.
void FilterAndColorAgents(ConsoleState& state, QString& action, QSet<QString>* secondLevel = nullptr);

// The sound of a figure reaching its second warning level (a Qt resource).
inline const QString SecondLevelSound = QStringLiteral(":/sounds/SecondWarning.wav");

// Which figures stand at their second warning level, tick by tick, so that
// the sound is heard when a figure first gets there and not again on every
// tick while it stays: a figure that falls back and returns is heard again.
// A cell is known by its grid, its row's campaign or agent and its column.
class SecondLevelWatch
{
public:
    // The cells at the second level after this tick's colouring; true when
    // one of them was not at the previous tick.
    bool update(QSet<QString> cells);
    // Forgets every cell (a new session: the figures start again).
    void clear() { m_cells.clear(); }
    const QSet<QString>& cells() const { return m_cells; }

private:
    QSet<QString> m_cells;
};

// Whether ";" + item + ";" occurs in a membership text (HideAgentProjects,
// HideAgentRooms) without regard to case.
bool listed(const QString& list, const QString& item);

}  // namespace Warnings
