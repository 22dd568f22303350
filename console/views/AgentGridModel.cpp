/*
 * Serves the cells of an agent list to Qt views on demand and works out which rows the views must
 * be told about when the list changes. List changes arrive through bind(), agentAppended() or
 * refreshRows(); the last two fall back to bind() when the length or column order no longer fits.
 * Between those calls m_records and m_fields fix the grid's shape. Hidden rows, colours and
 * selection are kept by agent ID, so they outlive a rebind. Setters notify through cellsChanged()
 * and attributesChanged(), which only set flags while redraw is suspended; resumeRedraw() then
 * sends what was gathered. Most methods take grid rows, two above the Qt model rows.
 */
#include "AgentGridModel.h"

#include "base/Texts.h"

#include "AgentFields.h"
#include "GridModel.h"
#include "model/clsAgents.h"

#include <algorithm>
#include <stdexcept>

AgentGridModel::AgentGridModel(QObject* parent) : QAbstractTableModel(parent) {}

// The result has ListFieldCount entries whatever the length of the format, so the column count of
// a bound grid does not depend on it. A format of "3", "x" gives 3, then -1 for the unreadable
// entry and -1 for each column past the end.
std::vector<int> AgentGridModel::fieldsOf(const clsAgents& source)
{
    const QStringList& format = source.FormatString();
    std::vector<int> fields;
    fields.reserve(AgentFields::ListFieldCount);
    for (int col = 0; col < AgentFields::ListFieldCount; ++col) {
        if (format.isEmpty()) {
            fields.push_back(col);
            continue;
        }
        bool ok = false;
        const int field = col < format.size() ? format[col].trimmed().toInt(&ok) : -1;
        // Rejecting fields out of range here lets the other methods pass any field that is not
        // negative straight to AgentFields.
        fields.push_back(ok && field >= 0 && field < AgentFields::ListFieldCount ? field : -1);
    }
    return fields;
}

// Needs a bound source. The columns depend on the format alone, so the cached result stays right
// when another list with the same format is bound.
const std::vector<int>& AgentGridModel::sourceFields() const
{
    const QStringList& format = m_source->FormatString();
    // The flag matters on the first call: an empty format equals the initial m_sourceFormat, and
    // without the flag the still empty field vector would be returned.
    if (!m_sourceFieldsKnown || format != m_sourceFormat) {
        m_sourceFormat = format;
        m_sourceFields = fieldsOf(*m_source);
        m_sourceFieldsKnown = true;
    }
    return m_sourceFields;
}

// A record without an agent gives the default stamp, so two empty records in a row compare equal
// and cause no repaint.
AgentGridModel::RowStamp AgentGridModel::stampOf(const clsAgent* agent)
{
    if (!agent)
        return {};
    const clsProjectSession& session = agent->ParentSessions().MasterParentSession();
    // The session's address is part of the stamp because another session may become the master one
    // while carrying the same revision number.
    return {agent, &session, agent->Revision(), session.Revision(), session.Goal().Revision()};
}

// Accepts null, which leaves no columns and no agent rows. Hidden agents, colours and widths are
// not touched, as they are keyed by agent or field and not by position.
void AgentGridModel::bind(const clsAgents* source)
{
    beginResetModel();
    m_source = source;
    m_fields.clear();
    m_records = 0;
    if (source) {
        // m_source must already be set here, since sourceFields() reads it.
        m_fields = sourceFields();
        m_records = int(source->Count());
    }
    m_stamps.resize(size_t(m_records));
    for (int i = 0; i < m_records; ++i)
        m_stamps[size_t(i)] = stampOf(source->At(i));
    // The reset tells every row.
    m_changedRows.assign(size_t(m_records), 0);
    // Changes noted during a suspension are dropped too, because the reset makes the views read
    // everything again.
    m_anyChangedRow = m_clockChanged = false;
    m_quickMatchesValid = false;
    const int oldCurrent = m_currentRow;
    const qsizetype selected = m_selectedAgents.size();
    // Done inside the reset, so that a view reacting to its end already finds the current row and
    // selection moved. The signals wait for the second call below, when the model is consistent
    // again.
    followAgents(oldCurrent, -1);
    endResetModel();
    emit columnsChanged();
    emit rowAttributesChanged();
    followAgents(oldCurrent, selected);
}

// Stamps of the earlier rows are left alone, so a value changed in one of them is still found by
// the next refreshRows().
void AgentGridModel::agentAppended()
{
    if (!m_source || m_source->Count() != m_records + 1 || sourceFields() != m_fields) {
        bind(m_source);
        return;
    }
    // These are model row numbers: with 5 records the new agent is model row 5 and grid row 7. The
    // call must precede the increment of m_records, as rowCount() has to report the old count
    // until then.
    beginInsertRows({}, m_records, m_records);
    m_stamps.push_back(stampOf(m_source->At(m_records)));
    m_changedRows.push_back(0);
    ++m_records;
    m_quickMatchesValid = false;
    endInsertRows();
}

void AgentGridModel::followAgents(int oldCurrent, qsizetype oldSelected)
{
    // Called twice by a binding: first to move the current row and drop the
    // agents that left (oldSelected -1), then to tell the views.
    if (oldSelected < 0) {
        // A current row with an agent follows that agent and becomes -1 if it left. A current row
        // without one, such as a fixed row, keeps its number while it lies inside the grid.
        if (m_currentAgent)
            m_currentRow = rowOfAgent(*m_currentAgent);
        else if (m_currentRow >= Rows())
            m_currentRow = -1;
        if (m_currentRow < 0)
            m_currentAgent.reset();
        // Agents are only removed here, never added or reordered, which is why comparing sizes is
        // enough to detect a changed selection in the second call.
        m_selectedAgents.removeIf([this](qint32 id) { return !m_source || !m_source->Find(id); });
        return;
    }
    if (m_currentRow != oldCurrent)
        emit currentRowChanged(m_currentRow);
    if (m_selectedAgents.size() != oldSelected)
        emit selectionChanged();
}

// Compares a fresh stamp of every record with the one last noted and flags the rows that differ.
// It is also the step that renews the quick filter's answers for changed agents.
void AgentGridModel::refreshRows()
{
    if (!m_source || m_source->Count() != m_records || sourceFields() != m_fields) {
        bind(m_source);
        return;
    }
    bool moved = false;
    // Existing flags are kept: rows flagged during a suspension have not been told yet.
    m_changedRows.resize(size_t(m_records), 0);
    for (int i = 0; i < m_records; ++i) {
        // The agents asked for a few rows ahead (a pass over thousands).
        if (i + 8 < m_records)
            if (const clsAgent* ahead = m_source->At(i + 8))
                ahead->prefetch();
        // From row 8 on, an agent was itself asked for four iterations before its session is asked
        // for here.
        if (i + 4 < m_records)
            if (const clsAgent* ahead = m_source->At(i + 4))
                ahead->prefetchSession();
        const RowStamp now = stampOf(m_source->At(i));
        RowStamp& was = m_stamps[size_t(i)];
        if (now == was)
            continue;
        moved = moved || now.agent != was.agent;
        // The stamp is renewed even while redraw is suspended. From then on m_changedRows alone
        // remembers that the row must be told, so that flag must not be cleared before it is sent.
        was = now;
        m_changedRows[size_t(i)] = 1;
        m_anyChangedRow = true;
    }
    // Time in status grows without any write to the agent, so no stamp reveals it and the clock
    // columns are told on every refresh.
    m_clockChanged = m_records > 0;
    // The quick filter matches the agents as they are now.
    m_quickMatchesValid = false;
    const int oldCurrent = m_currentRow;
    const qsizetype selected = m_selectedAgents.size();
    // The current row moves before any signal goes out, so receivers of dataChanged see it in its
    // new place.
    followAgents(oldCurrent, -1);
    // Hidden rows belong to their agents: they move when the agents do.
    if (moved || !m_quick.isEmpty())
        attributesChanged(false);
    if (m_suspend == 0)
        sendChangedRows();
    followAgents(oldCurrent, selected);
}

// Joins neighbouring flagged rows into one signal each: flags 0 1 1 0 1 give one signal for model
// rows 1 to 2 and another for row 4. All flags are cleared at the end.
void AgentGridModel::sendChangedRows()
{
    const int last = Cols() - 1;
    if (m_anyChangedRow && last >= 0) {
        for (int i = 0; i < m_records;) {
            if (!m_changedRows[size_t(i)]) {
                ++i;
                continue;
            }
            int j = i;
            while (j + 1 < m_records && m_changedRows[size_t(j + 1)])
                ++j;
            emit dataChanged(index(i, 0), index(j, last));
            i = j + 1;
        }
    }
    if (m_clockChanged && m_records > 0) {
        for (int field : {int(AgentFields::TimeInStatus), int(AgentFields::HiddenTIS)}) {
            // A field that no column shows gives -1 and is skipped.
            const int col = colOfField(field);
            if (col >= 0)
                emit dataChanged(index(0, col), index(m_records - 1, col));
        }
    }
    std::fill(m_changedRows.begin(), m_changedRows.end(), 0);
    m_anyChangedRow = m_clockChanged = false;
}

// Walks the list from the start, so the cost grows with its length; selectedRows() builds a hash
// instead of calling this for each agent.
int AgentGridModel::rowOfAgent(qint32 agentID) const
{
    if (!m_source)
        return -1;
    for (int i = 0; i < m_records; ++i) {
        const clsAgent* agent = m_source->At(i);
        if (agent && agent->AgentID() == agentID)
            return FirstAgentRow + i;
    }
    return -1;
}

void AgentGridModel::checkCell(int row, int col) const
{
    if (row < 0 || row >= Rows() || col < 0 || col >= Cols())
        throw std::out_of_range("agent grid cell outside the grid");
}

int AgentGridModel::fieldAt(int col) const
{
    if (col < 0 || col >= Cols())
        throw std::out_of_range("agent grid column outside the grid");
    return m_fields[size_t(col)];
}

int AgentGridModel::colOfField(int field) const
{
    for (int col = 0; col < Cols(); ++col) {
        if (m_fields[size_t(col)] == field)
            return col;
    }
    return -1;
}

int AgentGridModel::colIndex(const QString& caption) const
{
    for (int col = 0; col < Cols(); ++col) {
        const int field = m_fields[size_t(col)];
        if (field >= 0 && AgentFields::caption(field) == caption)
            return col;
    }
    return -1;
}

// Returns null for rows outside the grid instead of throwing, so callers can pass -1 or a fixed
// row and test the result.
const clsAgent* AgentGridModel::agentAt(int row) const
{
    if (!m_source || row < FirstAgentRow || row >= Rows())
        return nullptr;
    return m_source->At(row - FirstAgentRow);
}

QString AgentGridModel::text(int row, int col) const
{
    checkCell(row, col);
    const int field = m_fields[size_t(col)];
    if (row == 0)
        return field >= 0 ? AgentFields::caption(field) : QString();
    if (row == 1)
        return field >= 0 ? QString::number(field) : QString();
    // A record may be empty even inside the grid, so the null test is needed after checkCell() has
    // passed.
    const clsAgent* agent = agentAt(row);
    if (!agent || field < 0)
        return {};
    return AgentFields::safeCellText(field, *agent, agent->ParentSessions().MasterParentSession(),
                                     AgentFields::RowKind::Agent, AgentFields::View::List);
}

bool AgentGridModel::rowHidden(int row) const
{
    if (row == 1)
        return true;
    const clsAgent* agent = agentAt(row);
    return agent && m_hiddenAgents.contains(agent->AgentID());
}

// The fixed rows pass the range check but have no agent, so hiding or showing them does nothing.
void AgentGridModel::setRowHidden(int row, bool hidden)
{
    if (row < 0 || row >= Rows())
        throw std::out_of_range("agent grid row outside the grid");
    if (const clsAgent* agent = agentAt(row))
        setAgentHidden(agent->AgentID(), hidden);
}

// The agent need not be in the list: the ID is remembered and takes effect once a row shows that
// agent.
void AgentGridModel::setAgentHidden(qint32 agentID, bool hidden)
{
    const bool was = m_hiddenAgents.contains(agentID);
    if (was == hidden)
        return;
    if (hidden)
        m_hiddenAgents.insert(agentID);
    else
        m_hiddenAgents.remove(agentID);
    attributesChanged(false);
}

void AgentGridModel::setQuickFilter(const QString& text)
{
    AgentQuickFilter filter(text);
    // Compared before the move below, which replaces m_quick. Filters are compared, not the typed
    // texts.
    const bool changed = !(filter == m_quick);
    m_quick = std::move(filter);
    if (!changed)
        return;
    m_quickMatchesValid = false;
    attributesChanged(false);
    // Sent at once even while redraw is suspended, whereas the row attribute signal above is then
    // held back until the resume.
    emit quickFilterChanged();
}

// Worked out on first use after m_quickMatchesValid was cleared. Whatever changes the filter, the
// records or their number must clear that flag, or rowFilteredOut() could index a vector of the
// wrong length.
const std::vector<char>& AgentGridModel::quickMatches() const
{
    if (!m_quickMatchesValid) {
        m_quickMatches.assign(size_t(m_records), 1);
        if (m_source && !m_quick.isEmpty()) {
            for (int i = 0; i < m_records; ++i) {
                const clsAgent* agent = m_source->At(i);
                // A record without an agent counts as a match, so the quick filter does not remove
                // its row.
                m_quickMatches[size_t(i)] = !agent || m_quick.matches(*agent);
            }
        }
        m_quickMatchesValid = true;
    }
    return m_quickMatches;
}

bool AgentGridModel::rowFilteredOut(int row) const
{
    if (m_quick.isEmpty() || row < FirstAgentRow || row >= Rows() || !m_source)
        return false;
    return !quickMatches()[size_t(row - FirstAgentRow)];
}

bool AgentGridModel::rowShown(int row) const
{
    return !rowHidden(row) && !rowFilteredOut(row);
}

// Records without an agent are not counted here, though agentCount() includes them.
int AgentGridModel::shownAgentCount() const
{
    if (!m_source)
        return 0;
    const std::vector<char>& matches = quickMatches();
    int shown = 0;
    for (int i = 0; i < m_records; ++i) {
        const clsAgent* agent = m_source->At(i);
        if (agent && matches[size_t(i)] && !m_hiddenAgents.contains(agent->AgentID()))
            ++shown;
    }
    return shown;
}

// The row must be an agent row, as a smaller one would wrap to a huge index. The cached entry is
// used when agent and generation both match; otherwise the hash is asked and the entry renewed.
int AgentGridModel::slotOf(int row, const clsAgent& agent, bool create) const
{
    const size_t i = size_t(row - FirstAgentRow);
    if (m_rowSlots.size() <= i)
        m_rowSlots.resize(std::max(i + 1, size_t(m_records)));
    RowSlot& cached = m_rowSlots[i];
    const qint32 id = agent.AgentID();
    // A cached "no slot" answers a lookup but not a creation. New entries have generation 0 while
    // the counter starts at 1, so an untouched entry is not taken for agent 0.
    if (cached.agent == id && cached.generation == m_slotGeneration && (cached.slot >= 0 || !create))
        return cached.slot;
    int slot = -1;
    if (const auto found = m_slotOfAgent.constFind(id); found != m_slotOfAgent.cend()) {
        slot = *found;
    } else if (create) {
        slot = int(m_slots.size());
        m_slots.push_back(ColorSlot{id, {}});
        m_slotOfAgent.insert(id, slot);
        // Rows that knew this agent had no slot must look again.
        ++m_slotGeneration;
    }
    // Stored after the generation was raised, so this row's entry is current while the entries of
    // other rows are looked up once more.
    cached = RowSlot{id, slot, m_slotGeneration};
    return slot;
}

// The pointer leads into the slot's array, so it must be used before the next colour change, which
// may move or remove entries.
const AgentGridModel::CellColors* AgentGridModel::colorsOf(int row, int col) const
{
    checkCell(row, col);
    const clsAgent* agent = agentAt(row);
    const int field = m_fields[size_t(col)];
    if (!agent || field < 0 || m_slots.empty())
        return nullptr;
    const int slot = slotOf(row, *agent, false);
    if (slot < 0)
        return nullptr;
    for (const CellColors& c : m_slots[size_t(slot)].cells)
        if (c.field == field)
            return &c;
    return nullptr;
}

std::optional<quint32> AgentGridModel::foreColor(int row, int col) const
{
    const CellColors* c = colorsOf(row, col);
    return c && c->hasFore ? std::optional<quint32>(c->fore) : std::nullopt;
}

std::optional<quint32> AgentGridModel::backColor(int row, int col) const
{
    const CellColors* c = colorsOf(row, col);
    return c && c->hasBack ? std::optional<quint32>(c->back) : std::nullopt;
}

// An empty rgb takes the colour away and never creates a slot or an entry. The result tells the
// callers whether a repaint is needed.
bool AgentGridModel::setColor(int row, int col, std::optional<quint32> rgb, bool back)
{
    checkCell(row, col);
    const clsAgent* agent = agentAt(row);
    const int field = m_fields[size_t(col)];
    if (!agent || field < 0)
        return false;
    const int slot = slotOf(row, *agent, rgb.has_value());
    if (slot < 0)
        return false;  // no colour to take away
    auto& cells = m_slots[size_t(slot)].cells;
    qsizetype at = 0;
    while (at < cells.size() && cells[at].field != field)
        ++at;
    if (at == cells.size()) {
        if (!rgb)
            return false;
        cells.append(CellColors{field});
    }
    CellColors& c = cells[at];
    bool& has = back ? c.hasBack : c.hasFore;
    quint32& value = back ? c.back : c.fore;
    // Setting the same colour again stops here, which spares a repaint. A newly appended entry has
    // no flag set and always gets past.
    if (has == rgb.has_value() && (!rgb || value == *rgb))
        return false;
    has = rgb.has_value();
    value = rgb.value_or(0);
    // An entry lives only while it holds a colour. The emptied slot itself stays, so the slot
    // numbers held in m_slotOfAgent and m_rowSlots remain right.
    if (!c.hasFore && !c.hasBack)
        cells.remove(at);
    return true;
}

void AgentGridModel::setForeColor(int row, int col, std::optional<quint32> rgb)
{
    if (setColor(row, col, rgb, false))
        cellsChanged(row, col, row, col);
}

void AgentGridModel::setBackColor(int row, int col, std::optional<quint32> rgb)
{
    if (setColor(row, col, rgb, true))
        cellsChanged(row, col, row, col);
}

// An absent colour in a cell clears the one stored there; it does not mean leave as it is.
void AgentGridModel::setRowColors(int row, std::span<const CellColor> cells)
{
    const clsAgent* agent = row >= FirstAgentRow ? agentAt(row) : nullptr;
    int slot = -1;
    bool looked = false;
    int firstChanged = -1;
    int lastChanged = -1;
    for (const CellColor& cell : cells) {
        checkCell(row, cell.col);
        const int field = m_fields[size_t(cell.col)];
        if (!agent || field < 0)
            continue;
        const bool colours = cell.fore.has_value() || cell.back.has_value();
        // Looks up once, and again only when a slot must be made. For the cells clear, clear, red
        // on an uncoloured agent, the first finds no slot, the second does not ask again and the
        // third creates it.
        if (slot < 0 && (colours || !looked)) {
            slot = slotOf(row, *agent, colours);
            looked = true;
        }
        if (slot < 0)
            continue;  // no colour to take away
        auto& list = m_slots[size_t(slot)].cells;
        qsizetype at = 0;
        while (at < list.size() && list[at].field != field)
            ++at;
        if (at == list.size()) {
            if (!colours)
                continue;
            list.append(CellColors{field});
        }
        CellColors& c = list[at];
        const bool changed = c.hasFore != cell.fore.has_value() || c.hasBack != cell.back.has_value()
                          || (cell.fore && c.fore != *cell.fore) || (cell.back && c.back != *cell.back);
        if (!changed)
            continue;
        c.hasFore = cell.fore.has_value();
        c.fore = cell.fore.value_or(0);
        c.hasBack = cell.back.has_value();
        c.back = cell.back.value_or(0);
        if (!colours)
            list.remove(at);
        // The changes are told as one span: changes in columns 7, 3 and 12 send columns 3 to 12,
        // including unchanged ones between them.
        firstChanged = firstChanged < 0 ? cell.col : std::min(firstChanged, cell.col);
        lastChanged = std::max(lastChanged, cell.col);
    }
    if (lastChanged >= 0)
        cellsChanged(row, firstChanged, row, lastChanged);
}

void AgentGridModel::clearForeColors()
{
    if (m_slots.empty())
        return;
    bool any = false;
    // Slots may be left without cells, so having slots does not prove that anything was coloured.
    for (const ColorSlot& slot : m_slots)
        any = any || !slot.cells.isEmpty();
    m_slots.clear();
    m_slotOfAgent.clear();
    // Makes every cached row entry stale without visiting it. Otherwise those entries would still
    // give slot numbers into the emptied vector.
    ++m_slotGeneration;
    if (any && Rows() > FixedRows && Cols() > 0)
        cellsChanged(FirstAgentRow, 0, Rows() - 1, Cols() - 1);
}

bool AgentGridModel::colHidden(int col) const
{
    const int field = fieldAt(col);
    return field >= 0 && m_hiddenFields.contains(field);
}

// A column that shows no field has nothing to key the attribute by, so the call is ignored.
void AgentGridModel::setColHidden(int col, bool hidden)
{
    const int field = fieldAt(col);
    if (field >= 0)
        setFieldHidden(field, hidden);
}

void AgentGridModel::setFieldHidden(int field, bool hidden)
{
    if (m_hiddenFields.contains(field) == hidden)
        return;
    if (hidden)
        m_hiddenFields.insert(field);
    else
        m_hiddenFields.remove(field);
    attributesChanged(true);
}

int AgentGridModel::colWidth(int col) const
{
    const int field = fieldAt(col);
    return field >= 0 ? m_widths.value(field, -1) : -1;
}

void AgentGridModel::setColWidth(int col, int twips)
{
    const int field = fieldAt(col);
    if (field >= 0)
        setFieldWidth(field, twips);
}

void AgentGridModel::setFieldWidth(int field, int twips)
{
    // An unset width reads as -1, so setting -1 on such a field changes nothing and sends nothing.
    if (m_widths.value(field, -1) == twips)
        return;
    m_widths.insert(field, twips);
    attributesChanged(true);
}

QStringList AgentGridModel::colSamples(int col) const
{
    const int field = fieldAt(col);
    return field >= 0 ? AgentFields::samples(field) : QStringList();
}

bool AgentGridModel::colUserWidth(int col) const
{
    const int field = fieldAt(col);
    return field >= 0 && fieldUserWidth(field);
}

// Sends no signal, unlike the setters for width and hiding.
void AgentGridModel::setFieldUserWidth(int field, bool user)
{
    if (user)
        m_userWidths.insert(field);
    else
        m_userWidths.remove(field);
}

// Until the caller stores the new order in the list's format, m_fields differs from
// sourceFields(), and the next agentAppended() or refreshRows() would bind again and bring the old
// order back.
void AgentGridModel::moveColumn(int from, int to)
{
    if (from < 0 || from >= Cols() || to < 0 || to >= Cols())
        throw std::out_of_range("agent grid column outside the grid");
    if (from == to)
        return;
    beginResetModel();
    const int field = m_fields[size_t(from)];
    m_fields.erase(m_fields.begin() + from);
    // The target counts after the removal, so it is the final position: moving 0 to 2 in fields 4
    // 5 6 7 gives 5 6 4 7.
    m_fields.insert(m_fields.begin() + to, field);
    endResetModel();
    emit columnsChanged();
}

// A column without a field gives an empty entry, which fieldsOf() reads back as -1, so the
// position is kept.
QStringList AgentGridModel::columnOrder() const
{
    QStringList order;
    order.reserve(Cols());
    for (int col = 0; col < Cols(); ++col)
        order << text(1, col);
    return order;
}

void AgentGridModel::setCurrentRow(int row)
{
    if (row < -1 || row >= Rows())
        throw std::out_of_range("agent grid row outside the grid");
    const clsAgent* agent = agentAt(row);
    // Noted before the early return, since the same row number may by now show another agent.
    m_currentAgent = agent ? std::optional<qint32>(agent->AgentID()) : std::nullopt;
    if (row == m_currentRow)
        return;
    m_currentRow = row;
    emit currentRowChanged(row);
}

QList<int> AgentGridModel::selectedRows() const
{
    QList<int> rows;
    if (m_selectedAgents.isEmpty() || !m_source)
        return rows;
    // One pass over the list serves all selected agents, and walking the IDs afterwards keeps the
    // order of selection.
    QHash<qint32, int> rowOf;
    rowOf.reserve(m_records);
    for (int i = 0; i < m_records; ++i) {
        if (const clsAgent* agent = m_source->At(i))
            rowOf.insert(agent->AgentID(), FirstAgentRow + i);
    }
    for (qint32 id : m_selectedAgents) {
        const auto it = rowOf.constFind(id);
        if (it != rowOf.cend())
            rows << *it;
    }
    return rows;
}

void AgentGridModel::setSelectedRows(const QList<int>& rows)
{
    QList<qint32> ids;
    for (int row : rows) {
        const clsAgent* agent = agentAt(row);
        if (agent && !ids.contains(agent->AgentID()))
            ids << agent->AgentID();
    }
    setSelectedAgents(ids);
}

// Drops IDs the list does not hold and repeated ones. With no source bound the selection becomes
// empty.
void AgentGridModel::setSelectedAgents(const QList<qint32>& agentIDs)
{
    QList<qint32> ids;
    for (qint32 id : agentIDs) {
        if (m_source && m_source->Find(id) && !ids.contains(id))
            ids << id;
    }
    // The order counts: the same agents in another order are a new selection and are signalled.
    if (ids == m_selectedAgents)
        return;
    m_selectedAgents = ids;
    emit selectionChanged();
}

// Takes grid rows, both ends included, and cuts off the fixed rows, which have no model index.
void AgentGridModel::cellsChanged(int row1, int col1, int row2, int col2)
{
    if (row2 < FirstAgentRow)
        return;
    if (m_suspend > 0) {
        // Turns grid rows into a half-open range of records: rows 2 to 4 become 0 to 3, flagging
        // records 0, 1 and 2. The columns are not kept, so the resume tells these rows in full.
        const int first = std::max(row1, FirstAgentRow) - FirstAgentRow;
        const int end = std::min(row2 - FirstAgentRow + 1, m_records);
        if (first < end) {
            m_changedRows.resize(size_t(m_records), 0);
            std::fill(m_changedRows.begin() + first, m_changedRows.begin() + end, 1);
            m_anyChangedRow = true;
        }
        return;
    }
    emit dataChanged(indexOf(std::max(row1, FirstAgentRow), col1), indexOf(row2, col2));
}

// Any number of changes during a suspension leaves one flag per kind, and so at most one signal of
// each kind on resume.
void AgentGridModel::attributesChanged(bool columns)
{
    if (m_suspend > 0) {
        (columns ? m_dirtyColumns : m_dirtyRows) = true;
        return;
    }
    if (columns)
        emit columnsChanged();
    else
        emit rowAttributesChanged();
}

void AgentGridModel::resumeRedraw()
{
    // A resume without a suspension is ignored, so the counter cannot go negative. With two
    // suspensions open, the first resume only lowers the counter and the second sends.
    if (m_suspend == 0 || --m_suspend > 0)
        return;
    sendChangedRows();
    if (m_dirtyRows)
        emit rowAttributesChanged();
    if (m_dirtyColumns)
        emit columnsChanged();
    m_dirtyRows = m_dirtyColumns = false;
}

int AgentGridModel::rowCount(const QModelIndex& parent) const
{
    // Counts agent rows only, two fewer than Rows(). A table has no child rows, hence 0 under a
    // valid parent.
    return parent.isValid() ? 0 : m_records;
}

int AgentGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : Cols();
}

QVariant AgentGridModel::data(const QModelIndex& index, int role) const
{
    // An index kept from before the list shrank gets an empty value here; text() and the colour
    // getters would throw for it.
    if (!index.isValid() || index.row() >= m_records || index.column() >= Cols())
        return {};
    const int row = gridRow(index);
    const int col = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return text(row, col);
    case GridModel::ForeColorRole: {
        const auto color = foreColor(row, col);
        // No colour gives an invalid QVariant, which a receiver can tell from the colour 0.
        return color ? QVariant::fromValue(*color) : QVariant();
    }
    case GridModel::BackColorRole: {
        const auto color = backColor(row, col);
        return color ? QVariant::fromValue(*color) : QVariant();
    }
    case GridModel::RowHiddenRole:
        // Tells the view filter's answer alone; rows left out by the quick filter are found with
        // rowFilteredOut().
        return rowHidden(row);
    case GridModel::GridRowRole:
        return row;
    case Qt::ToolTipRole:
        // Two agents of one name are told apart by their login and ID.
        if (m_fields[size_t(col)] == AgentFields::Name) {
            if (const clsAgent* agent = agentAt(row))
                return nameToolTip(*agent);
        }
        return {};
    default:
        return {};
    }
}

QString AgentGridModel::nameToolTip(const clsAgent& agent)
{
    // The leading colons on text() pick the global function, which the member of the same name
    // would otherwise hide.
    return AgentFields::safeCellText(AgentFields::Name, agent, agent.ParentSessions().MasterParentSession(),
                                     AgentFields::RowKind::Agent, AgentFields::View::List)
           + u'\n' + ::text(3445).arg(agent.Login()).arg(agent.AgentID());
}

QVariant AgentGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // There are no vertical headers, and a section outside the columns is answered with an empty
    // value before text() could throw.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= Cols())
        return {};
    return text(0, section);
}
