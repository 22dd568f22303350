#pragma once

#include "state/clsWarnings.h"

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

// The cell value of the dial-in and queue time cells: "mm:ss" texts read as a
// time after "00:" is put in front (an empty cell stays empty).
QString queueTimeValue(const QString& cell);

// The campaign warnings of the refresh tick: colours the cells of the four
// campaign grids (rows whose column 1 holds a number other than 0) against the
// items. `action` receives the text of the cell being coloured for the tick's
// error lines. Throws what a failing grid or item throws.
void ColorCampaignGrids(ConsoleState& state, QString& action);

// The agent filter and agent warnings of the refresh tick, for the agent rows
// of the active agents grid: hides the rows of agents whose campaign or room the
// HideAgentProjects / HideAgentRooms settings name, shows the others again, and
// colours the time-in-status and average-time cells of the visible agent rows.
void FilterAndColorAgents(ConsoleState& state, QString& action);

// Whether ";" + item + ";" occurs in a membership text (HideAgentProjects,
// HideAgentRooms) without regard to case.
bool listed(const QString& list, const QString& item);

}  // namespace Warnings
