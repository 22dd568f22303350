/*
 * Builds three tick lists from the stored filter values, the campaign collection and the active
 * agent grid, lets the caller edit them, and turns them back into the same semicolon-separated
 * values. Load has to run before Apply, because Apply writes whatever the lists hold and unfilled
 * lists would store empty filters. The lists are working copies: ticks and room edits touch
 * neither the settings nor the grids until Apply stores the four values and refreshes the agent
 * views.
 */
#include "AgentViewDialog.h"

#include "base/Settings.h"
#include "events/AgentViews.h"
#include "state/ConsoleState.h"
#include "views/AgentFields.h"
#include "views/AgentGridModel.h"

namespace {

// The membership test of the filter values: ";" + item + ";" inside the value.
bool member(const QString& value, const QString& item, Qt::CaseSensitivity cs)
{
    // The semicolons on both sides keep a part of an item from matching: in "0;17;" the item 17 is
    // found but 7 is not. The value therefore needs a semicolon before its first real item too.
    return value.contains(QLatin1Char(';') + item + QLatin1Char(';'), cs);
}

}  // namespace

int AgentViewDialog::insertSorted(QList<Entry>& list, const Entry& entry)
{
    // Steps past entries that compare equal, so a new entry lands after its equals; case is
    // ignored for the order. AddRoom hands the position on to its caller.
    int at = 0;
    while (at < list.size() && list[at].text.compare(entry.text, Qt::CaseInsensitive) <= 0)
        ++at;
    list.insert(at, entry);
    return at;
}

QList<AgentViewDialog::Entry>& AgentViewDialog::listOf(List list)
{
    switch (list) {
    case List::Projects: return m_projects;
    case List::Stats: return m_stats;
    case List::Rooms: break;
    }
    return m_rooms;
}

const QList<AgentViewDialog::Entry>& AgentViewDialog::entries(List list) const
{
    return const_cast<AgentViewDialog*>(this)->listOf(list);
}

void AgentViewDialog::setChecked(List list, int index, bool checked)
{
    QList<Entry>& l = listOf(list);
    if (index >= 0 && index < l.size())
        l[index].checked = checked;
}

void AgentViewDialog::Load()
{
    const ConsoleSettings& s = m_state.settings;
    m_projects.clear();
    m_stats.clear();
    m_rooms.clear();

    for (const clsProject& campaign : m_state.mobjProjects) {
        if (campaign.SubSystemID() != m_state.subSystemId)
            continue;
        // The filter holds campaign names, not IDs, so a renamed campaign loses its tick.
        insertSorted(m_projects, Entry{campaign.ProjectName(), campaign.ProjectID(),
                                       member(s.hideAgentProjects, campaign.ProjectName(), Qt::CaseInsensitive)});
    }

    const AgentGridModel& active = m_state.grdActiveAgents;
    // While the grid has no columns yet, the constant sets the last field instead.
    const int lastField = (active.Cols() > 0 ? active.Cols() : AgentFields::ListFieldCount) - 1;
    for (int field = AgentFields::Status; field <= lastField; ++field) {
        if (field == AgentFields::Campaign)
            continue;
        m_stats.append(Entry{AgentFields::caption(field), field,
                             member(s.hideAgentStats, QString::number(field), Qt::CaseSensitive)});
    }

    auto listed = [this](const QString& room) {
        for (const Entry& e : m_rooms)
            if (e.text == room)
                return true;
        return false;
    };
    for (const QString& item : s.agentRooms.split(QLatin1Char(';'))) {
        const QString room = item.trimmed();
        if (!room.isEmpty() && !listed(room))
            insertSorted(m_rooms, Entry{room, 0, false});
    }
    const int roomCol = active.colOfField(AgentFields::Room);
    if (roomCol >= 0) {
        for (int row = AgentGridModel::FirstAgentRow; row < active.Rows(); ++row) {
            const QString room = active.text(row, roomCol);
            if (!room.isEmpty() && !listed(room))
                insertSorted(m_rooms, Entry{room, 0, false});
        }
    }
    // Empty pieces between semicolons match nothing, because empty rooms are not listed. A hidden
    // room that neither source above supplied has no entry, so the next Apply drops it from the
    // filter.
    for (const QString& hidden : s.hideAgentRooms.split(QLatin1Char(';'))) {
        for (Entry& e : m_rooms) {
            if (e.text == hidden) {
                e.checked = true;
                break;
            }
        }
    }
}

int AgentViewDialog::AddRoom(const QString& room)
{
    if (room.isEmpty())
        return -1;
    for (const Entry& e : m_rooms)
        if (e.text == room)
            return -1;
    return insertSorted(m_rooms, Entry{room, 0, false});
}

void AgentViewDialog::RemoveRoom(int index)
{
    if (index >= 0 && index < m_rooms.size())
        m_rooms.removeAt(index);
}

QString AgentViewDialog::hideAgentStats() const
{
    // The leading "0;" gives the first ticked field its semicolon in front: fields 7 and 9 give
    // "0;7;9;".
    QString value = QStringLiteral("0;");
    for (const Entry& e : m_stats)
        if (e.checked)
            value += QString::number(e.data) + QLatin1Char(';');
    return value;
}

QString AgentViewDialog::hideAgentProjects() const
{
    QString value = QStringLiteral("0;");
    for (const Entry& e : m_projects)
        if (e.checked)
            value += e.text + QLatin1Char(';');
    return value;
}

QString AgentViewDialog::hideAgentRooms() const
{
    QString value = QStringLiteral(";");
    for (const Entry& e : m_rooms)
        if (e.checked)
            value += e.text + QLatin1Char(';');
    return value;
}

QString AgentViewDialog::agentRooms() const
{
    // Takes ticked and unticked rooms alike, so that a room added by hand is listed again by the
    // next Load.
    QString value;
    for (const Entry& e : m_rooms)
        value += e.text + QLatin1Char(';');
    return value;
}

void AgentViewDialog::Apply()
{
    ConsoleSettings& s = m_state.settings;
    s.hideAgentStats = hideAgentStats();
    s.hideAgentProjects = hideAgentProjects();
    s.hideAgentRooms = hideAgentRooms();
    s.agentRooms = agentRooms();
    using Settings::Key;
    Settings::store(s, std::array{Key::HideAgentStats, Key::HideAgentProjects, Key::HideAgentRooms, Key::AgentRooms});
    AgentViews(m_state).RefreshAgentView();
}
