/*
 * Presents the session tree of one agent as a flat table. refresh() fixes the row count in
 * m_records, while each read looks the agent up afresh, so the two can disagree until the next
 * refresh(). data() turns a model row into a grid row by adding FixedRows; text() and rowKind()
 * subtract it again and let record() find the session. recordCount() and record() must count the
 * tree in the same way, or rows would be missing or empty.
 */
#include "AgentDetailsModel.h"

#include "GridModel.h"
#include "base/Texts.h"
#include "model/clsAgents.h"

#include <stdexcept>

AgentDetailsModel::AgentDetailsModel(const clsAgents* list, const clsAgents* otherList, qint32 agentID,
                                     QObject* parent)
    : QAbstractTableModel(parent), m_list(list), m_other(otherList), m_agentID(agentID)
{
    refresh();
}

const clsAgent* AgentDetailsModel::agent() const
{
    if (m_list) {
        if (const clsAgent* found = m_list->Find(m_agentID))
            return found;
    }
    return m_other ? m_other->Find(m_agentID) : nullptr;
}

int AgentDetailsModel::recordCount(const clsAgent& agent)
{
    // The first 1 is the agent row, and each group adds its parent row and its campaigns. Groups
    // of 2 and 3 campaigns give 1 + 3 + 4 = 8.
    int count = 1;
    for (const clsProjectSessions& group : agent.ParentSessions())
        count += 1 + group.Count();
    return count;
}

bool AgentDetailsModel::record(const clsAgent& agent, int number, Record& out) const
{
    if (number < 0)
        return false;
    const clsParentSessions& tree = agent.ParentSessions();
    if (number == 0) {
        out = {&tree.MasterParentSession(), AgentFields::RowKind::Agent};
        return true;
    }
    // `at` is the number of the next parent row, then of that group's first campaign. With groups
    // of 2 and 3 campaigns, number 6 passes the first group (1 to 3), misses the parent at 4 and,
    // with `at` now 5, takes At(1) of the second group.
    int at = 1;
    for (const clsProjectSessions& group : tree) {
        if (number == at) {
            out = {&group.ParentSession(), AgentFields::RowKind::Parent};
            return true;
        }
        ++at;
        if (number < at + group.Count()) {
            // The session pointer leads into the agent's own tree, so a Record is for use at once
            // and not for keeping.
            out = {group.At(number - at), AgentFields::RowKind::Campaign};
            return out.session != nullptr;
        }
        at += group.Count();
    }
    return false;
}

void AgentDetailsModel::refresh()
{
    // The count changes only between begin and end, so attached views discard their old indexes
    // before they see the new number of rows.
    beginResetModel();
    const clsAgent* a = agent();
    m_records = a ? recordCount(*a) : 0;
    endResetModel();
}

QString AgentDetailsModel::text(int row, int col) const
{
    if (row < 0 || row >= Rows() || col < 0 || col >= Cols())
        throw std::out_of_range("agent details cell outside the grid");
    if (row == 0)
        return col == 0 ? QStringLiteral(" ") : AgentFields::caption(col);
    const clsAgent* a = agent();
    Record r;
    // The row was valid at the last refresh(), but the agent may since have gone or lost sessions.
    // That gives an empty cell, not an exception.
    if (!a || !record(*a, row - FixedRows, r))
        return {};
    return AgentFields::safeCellText(col, *a, *r.session, r.kind, AgentFields::View::Details);
}

AgentFields::RowKind AgentDetailsModel::rowKind(int row) const
{
    const clsAgent* a = agent();
    Record r;
    if (row < FixedRows || !a || !record(*a, row - FixedRows, r))
        throw std::out_of_range("agent details row without a record");
    return r.kind;
}

bool AgentDetailsModel::rowBold(int row) const
{
    // data() asks this for rows whose record may have vanished since the last refresh(), so the
    // exception of rowKind() stops here and does not travel into the view. The caption row also
    // ends up as not bold.
    try {
        return rowKind(row) != AgentFields::RowKind::Campaign;
    } catch (const std::out_of_range&) {
        return false;
    }
}

int AgentDetailsModel::outlineLevel(int row) const
{
    try {
        switch (rowKind(row)) {
        case AgentFields::RowKind::Agent: return 0;
        case AgentFields::RowKind::Parent: return 1;
        case AgentFields::RowKind::Campaign: return 2;
        }
    } catch (const std::out_of_range&) {
    }
    return 0;
}

bool AgentDetailsModel::isOutlineNode(int row) const
{
    return rowBold(row);
}

void AgentDetailsModel::setupColumns(const QString& hideAgentStats, const QMap<int, int>& storedWidths)
{
    m_hidden.clear();
    m_widths.clear();
    for (int field : {0, 1, 2, 4, 5, 6, 7, 61, 63})
        m_hidden.insert(field);
    for (int field = 8; field <= 62; ++field) {
        // The semicolons on both sides make the match exact: ";39;" does not hide field 9. The
        // first and last numbers of the list need them too, so "9;12" hides neither field.
        if (hideAgentStats.contains(QLatin1Char(';') + QString::number(field) + QLatin1Char(';')))
            m_hidden.insert(field);
    }
    // Fields without an entry, such as 18 to 30, make colWidth() return -1. Hidden fields such as
    // 5 and 6 may have a width as well.
    m_widths.insert(3, 1400);
    m_widths.insert(5, 1100);
    m_widths.insert(6, 1000);
    m_widths.insert(8, 1400);
    m_widths.insert(9, 1200);
    for (int field = 10; field <= 17; ++field)
        m_widths.insert(field, 400);
    for (int field = 31; field <= 62; ++field)
        m_widths.insert(field, 900);
    // Stored widths come last so that they replace the defaults; keys outside 0 to 63 are ignored.
    for (auto it = storedWidths.cbegin(); it != storedWidths.cend(); ++it) {
        if (it.key() >= 0 && it.key() < Cols())
            m_widths.insert(it.key(), it.value());
    }
    emit columnsChanged();
}

QString AgentDetailsModel::caption() const
{
    const clsAgent* a = agent();
    // The leading :: is needed because the member text(row, col) hides the string-table function.
    // Without an agent the caption ends after the blank.
    return ::text(5100) + QLatin1Char(' ') + (a ? a->LastName() + QStringLiteral(", ") + a->FirstName() : QString());
}

int AgentDetailsModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells have no children; the tree shows only through the
    // outline roles.
    return parent.isValid() ? 0 : m_records;
}

int AgentDetailsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : Cols();
}

QVariant AgentDetailsModel::data(const QModelIndex& index, int role) const
{
    // These checks also keep text() from throwing, as the grid rows that result run from 1 to
    // m_records.
    if (!index.isValid() || index.row() >= m_records || index.column() >= Cols())
        return {};
    const int row = index.row() + FixedRows;
    switch (role) {
    case Qt::DisplayRole:
        return text(row, index.column());
    case GridModel::BoldRole:
        return rowBold(row);
    case GridModel::OutlineLevelRole:
        return outlineLevel(row);
    case GridModel::OutlineNodeRole:
        return isOutlineNode(row);
    case GridModel::GridRowRole:
        return row;
    default:
        return {};
    }
}

QVariant AgentDetailsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= Cols())
        return {};
    return text(0, section);
}
