#pragma once

#include <QList>
#include <QString>

class ConsoleState;

// The agent view dialog frmAgentView ("Agent Window View") without its
// window: the three check lists it shows - campaigns whose agents to hide,
// statistic columns to hide, rooms whose agents to hide - built from the
// settings and the agent grid when the dialog loads, the room editing, and
// Apply, which stores the four filter values and refilters the agent views.
// The dialog keeps nothing between openings.
class AgentViewDialog
{
public:
    struct Entry
    {
        QString text;
        qint64 data = 0;  // the field number of a statistic, the campaign ID
        bool checked = false;
    };
    enum class List { Projects, Stats, Rooms };

    explicit AgentViewDialog(ConsoleState& state) : m_state(state) {}

    // Dialog loading: the campaigns of the console's sub-system (sorted), the
    // statistic fields 6 up to the last column of the active grid without the
    // Campaign field, and the rooms (sorted): the known rooms, then the rooms
    // of the agents in the active grid. Ticks from the filter values.
    void Load();

    const QList<Entry>& entries(List list) const;
    void setChecked(List list, int index, bool checked);

    // "+": adds a room unless it is empty or already listed (exact
    // comparison); returns its index in the sorted list, or -1.
    int AddRoom(const QString& room);
    // The Delete key in the room list: removes the entry (nothing for -1).
    void RemoveRoom(int index);
    // The room box accepts digits and "." only (and the backspace key).
    static bool AcceptsRoomCharacter(QChar c) { return c.isDigit() || c == QLatin1Char('.'); }

    // The four values Apply stores, from the lists as they stand.
    QString hideAgentStats() const;
    QString hideAgentProjects() const;
    QString hideAgentRooms() const;
    QString agentRooms() const;
    // Apply (and OK before closing): stores the values in the settings
    // store, replaces the console's copies and refilters.
    void Apply();

private:
    static int insertSorted(QList<Entry>& list, const Entry& entry);
    QList<Entry>& listOf(List list);

    ConsoleState& m_state;
    QList<Entry> m_projects;
    QList<Entry> m_stats;
    QList<Entry> m_rooms;
};
