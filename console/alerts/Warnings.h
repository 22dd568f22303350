#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class ConsoleState;

// One warning item: two thresholds with their colours for one measured value.
// Colours are 0x00BBGGRR numbers; a FirstWarning of 0 switches the item off.
class clsWarning
{
public:
    static constexpr quint32 DefaultFirstColor = 128;   // dark red
    static constexpr quint32 DefaultSecondColor = 255;  // red

    const QString& WarningName() const { return m_name; }
    void setWarningName(const QString& name) { m_name = name; }
    qint32 FirstWarning() const { return m_first; }
    void setFirstWarning(qint32 v) { m_first = v; }
    quint32 FirstColor() const { return m_firstColor; }
    void setFirstColor(quint32 v) { m_firstColor = v; }
    qint32 SecondWarning() const { return m_second; }
    void setSecondWarning(qint32 v) { m_second = v; }
    quint32 SecondColor() const { return m_secondColor; }
    void setSecondColor(quint32 v) { m_secondColor = v; }

private:
    QString m_name;
    qint32 m_first = 0;
    quint32 m_firstColor = DefaultFirstColor;
    qint32 m_second = 0;
    quint32 m_secondColor = DefaultSecondColor;
};

// The warning items of the main window (mcolWarnings), keyed by WarningName
// in the order they were added. Names are looked up without regard to case,
// as the agent status texts that pick an item may differ in case.
class clsWarnings
{
public:
    // Adds the item under its name; a name already present (any case) keeps
    // the first item and returns nullptr.
    clsWarning* Add(std::unique_ptr<clsWarning> item);
    // The item of that name, or nullptr.
    clsWarning* Item(const QString& name) const;
    int Count() const { return int(m_items.size()); }
    bool isEmpty() const { return m_items.empty(); }
    void Clear();

    // The items in order.
    clsWarning* At(int position) const
    {
        return position >= 0 && position < Count() ? m_items[size_t(position)].get() : nullptr;
    }

private:
    std::vector<std::unique_ptr<clsWarning>> m_items;
    QHash<QString, clsWarning*> m_index;  // lower-case name -> item
};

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
