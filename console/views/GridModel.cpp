/*
 * Keeps a table of text cells with colours, alignment and outline attributes, and shows it to Qt
 * views as a flat table model. The fixed rows at the top are ordinary rows in storage but are left
 * out of the model's row count, and row 0 supplies the header captions. Setters change the stored
 * data and then either signal at once or, while redraw is suspended, note what is dirty for
 * resumeRedraw to announce. Exact text searches go through hash indexes, one per column, built on
 * the first search. These hold row ids rather than row numbers, so inserting or moving a row
 * leaves them valid and only the table from id to number has to catch up.
 */
#include "GridModel.h"

#include "base/ErrorInfo.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>

namespace {

Qt::Alignment toQt(GridModel::Align a)
{
    switch (a) {
    case GridModel::Align::Left: return Qt::AlignLeft | Qt::AlignVCenter;
    case GridModel::Align::Center: return Qt::AlignHCenter | Qt::AlignVCenter;
    case GridModel::Align::Right: return Qt::AlignRight | Qt::AlignVCenter;
    case GridModel::Align::General: break;
    }
    // General lands here and is drawn left-aligned, the same as Left.
    return Qt::AlignLeft | Qt::AlignVCenter;
}

}  // namespace

namespace {

// Column versions are unique across grids: a version seen on one grid is
// never another grid's, nor the same grid's after a change.
quint64 nextColsVersion()
{
    // The first version handed out is 1, so 0 is never a real version. The counter is atomic, so
    // grids made on different threads still get distinct values.
    static std::atomic<quint64> last{0};
    return ++last;
}

}  // namespace

GridModel::GridModel(QObject* parent) : GridModel(1, 0, 1, parent) {}

GridModel::GridModel(int rows, int cols, int fixedRows, QObject* parent)
    : QAbstractTableModel(parent), m_fixedRows(fixedRows)
{
    // The columns must exist before the rows are added, because newRow sizes each row's cells from
    // m_cols.
    m_cols.resize(std::max(0, cols));
    m_colsVersion = nextColsVersion();
    appendRows(size_t(std::max(0, rows)));
}

// --- helpers -------------------------------------------------------------------------

GridModel::Row GridModel::newRow()
{
    Row r;
    r.cells.resize(m_cols.size());
    // Ids of removed rows are used again before new ones are made, so m_rowOfId grows only to the
    // largest number of rows held at one time.
    if (!m_freeIds.empty()) {
        r.id = m_freeIds.back();
        m_freeIds.pop_back();
    } else {
        r.id = m_nextId++;
    }
    return r;
}

void GridModel::appendRows(size_t count)
{
    // Called before the rows are added, while Rows() is still the number the first new row will
    // get.
    rowsShifted(Rows());
    m_rows.reserve(m_rows.size() + count);
    for (size_t i = 0; i < count; ++i)
        m_rows.push_back(newRow());
}

// Takes a row's texts out of the indexes already built and frees its id. Call it while the row
// still holds its texts and before it leaves m_rows; otherwise the indexes would keep an id that a
// later row may be given.
void GridModel::dropRow(const Row& r)
{
    for (size_t c = 0; c < m_index.size() && c < r.cells.size(); ++c)
        if (m_index[c])
            indexText(int(c), r.cells[c].text, QString(), r.id);
    m_freeIds.push_back(r.id);
}

// Moves one row id from the entry of the old text to that of the new one. Empty texts are never
// indexed, which is why the find methods scan the rows when asked for an empty value. The column's
// index must already be built.
void GridModel::indexText(int col, const QString& before, const QString& after, quint32 id)
{
    ColumnIndex& index = *m_index[size_t(col)];
    if (!before.isEmpty()) {
        const auto it = index.find(before);
        if (it != index.end()) {
            RowIds& ids = *it;
            for (qsizetype i = 0; i < ids.size(); ++i)
                if (ids[i] == id) {
                    // The last id fills the gap, so removal does not shift the list. The ids are
                    // therefore in no particular row order, and the find methods must compare or
                    // sort the row numbers themselves.
                    ids[i] = ids.back();
                    ids.removeLast();
                    break;
                }
            // An emptied entry is removed so that texts that come and go do not pile up in the
            // hash.
            if (ids.isEmpty())
                index.erase(it);
        }
    }
    if (!after.isEmpty())
        index[after].append(id);
}

// Returns the column's index, building it from all rows on the first call. From then on setText,
// setRowText and dropRow keep it up to date, so code that writes a cell's text directly must do
// the same or drop the index.
const GridModel::ColumnIndex& GridModel::columnIndex(int col) const
{
    // m_index may be shorter than m_cols, since it is not extended when columns are added.
    if (m_index.size() < m_cols.size())
        m_index.resize(m_cols.size());
    auto& slot = m_index[size_t(col)];
    if (!slot) {
        slot = std::make_unique<ColumnIndex>();
        slot->reserve(qsizetype(m_rows.size()));
        for (const Row& r : m_rows)
            if (const QString& t = r.cells[size_t(col)].text; !t.isEmpty())
                (*slot)[t].append(r.id);
    }
    return *slot;
}

// Brings m_rowOfId up to date, starting at the first row whose number may be stale. With 101 rows
// and m_renumberFrom at 90, only the eleven rows 90 to 100 are written again. Many inserts in a
// row thus cost one renumbering at the next search.
void GridModel::syncRowNumbers() const
{
    if (m_renumberFrom >= Rows())
        return;
    if (m_rowOfId.size() < m_nextId)
        m_rowOfId.resize(m_nextId);
    for (int r = std::max(0, m_renumberFrom); r < Rows(); ++r)
        m_rowOfId[m_rows[size_t(r)].id] = r;
    // A value equal to the row count means that no number is stale.
    m_renumberFrom = Rows();
}

// Calls f with the number of each row whose text in the column equals the value exactly, case
// included. The rows come in no set order, and f must not change the grid, as the id list is being
// walked.
template <typename F>
void GridModel::forIndexedRows(const QString& value, int col, F&& f) const
{
    const ColumnIndex& index = columnIndex(col);
    const auto it = index.constFind(value);
    if (it == index.cend())
        return;
    syncRowNumbers();
    for (const quint32 id : *it)
        f(m_rowOfId[id]);
}

void GridModel::checkRow(int row) const
{
    if (row < 0 || row >= Rows())
        throw std::out_of_range("Invalid Row value");
}

void GridModel::checkCol(int col) const
{
    if (col < 0 || col >= Cols())
        throw std::out_of_range("Invalid Column value");
}

// Gives null for a position outside the grid, where cellRef throws. The pointer holds only until
// rows or columns are added, moved or removed.
const GridModel::Cell* GridModel::cell(int row, int col) const
{
    if (row < 0 || row >= Rows() || col < 0 || col >= Cols())
        return nullptr;
    return &m_rows[size_t(row)].cells[size_t(col)];
}

GridModel::Cell& GridModel::cellRef(int row, int col)
{
    checkRow(row);
    checkCol(col);
    return m_rows[size_t(row)].cells[size_t(col)];
}

// Announces a change to one cell, or remembers it while redraw is suspended. Call it after the
// cell has its new value, because views may read it back during the signal.
void GridModel::touched(int row, int col)
{
    // Fixed rows have no model index, so dataChanged cannot name them. While suspended, their
    // change is noted as a structure change, which later makes the views read everything again,
    // header included.
    if (row < m_fixedRows) {
        // Caption and fixed rows show in the header.
        if (notifying())
            emit headerDataChanged(Qt::Horizontal, col, col);
        else
            m_dirtyStructure = true;
        return;
    }
    if (notifying()) {
        const QModelIndex i = indexOf(row, col);
        emit dataChanged(i, i);
        return;
    }
    // One rectangle covers all changed cells, with -1 for none yet. Changes at (3, 2) and (10, 5)
    // give rows 3 to 10 and columns 2 to 5, so unchanged cells in between are announced too.
    if (m_dirtyTop < 0) {
        m_dirtyTop = m_dirtyBottom = row;
        m_dirtyLeft = m_dirtyRight = col;
    } else {
        m_dirtyTop = std::min(m_dirtyTop, row);
        m_dirtyBottom = std::max(m_dirtyBottom, row);
        m_dirtyLeft = std::min(m_dirtyLeft, col);
        m_dirtyRight = std::max(m_dirtyRight, col);
    }
}

void GridModel::touchedRow(int row)
{
    // A row without cells has no first or last index to name in a signal.
    if (Cols() == 0)
        return;
    if (row < m_fixedRows || notifying()) {
        if (row < m_fixedRows) {
            touched(row, 0);
            return;
        }
        emit dataChanged(indexOf(row, 0), indexOf(row, Cols() - 1));
        return;
    }
    // Marking the two end cells stretches the dirty rectangle over the whole row.
    touched(row, 0);
    touched(row, Cols() - 1);
}

// Must come before any change to the number or order of rows or columns, and be paired with
// structureChanged after it, as Qt requires of a model reset. Redraw must not be suspended or
// resumed between the two, or the begin and end calls would not match.
void GridModel::structureChanging()
{
    if (notifying())
        beginResetModel();
    else
        m_dirtyStructure = true;
}

void GridModel::structureChanged()
{
    if (notifying()) {
        endResetModel();
        emit columnsChanged();
        emit rowAttributesChanged();
    }
}

// --- shape ---------------------------------------------------------------------------

void GridModel::setRows(int rows)
{
    rows = std::max(0, rows);
    if (rows == Rows())
        return;
    structureChanging();
    if (rows > Rows()) {
        appendRows(size_t(rows - Rows()));
    } else {
        // Cutting most of the grid: the indexes are built again when next searched.
        if (rows < Rows() / 2)
            dropIndexes();
        // Each cut row must give up its index entries and id before resize destroys it. Going from
        // 100 rows to 60 does this for 40 rows, with the indexes kept.
        for (size_t i = size_t(rows); i < m_rows.size(); ++i)
            dropRow(m_rows[i]);
        m_rows.resize(size_t(rows));
    }
    // A current row that was cut off becomes none; it does not move to the new last row.
    if (m_currentRow >= rows)
        m_currentRow = -1;
    m_selected.removeIf([rows](int r) { return r >= rows; });
    structureChanged();
}

void GridModel::setCols(int cols)
{
    cols = std::max(0, cols);
    if (cols == Cols())
        return;
    structureChanging();
    m_cols.resize(size_t(cols));
    m_colsVersion = nextColsVersion();
    for (auto& r : m_rows)
        r.cells.resize(size_t(cols));
    // Indexes of cut columns go, so a column added later at the same position cannot find an old
    // one. When the grid grows, columnIndex extends the list on demand.
    if (m_index.size() > size_t(cols))
        m_index.resize(size_t(cols));
    structureChanged();
}

void GridModel::setFixedRows(int rows)
{
    if (rows == m_fixedRows)
        return;
    structureChanging();
    m_fixedRows = std::max(0, rows);
    // The grid never has fewer rows than fixed rows, so missing ones are added empty.
    if (Rows() < m_fixedRows)
        appendRows(size_t(m_fixedRows - Rows()));
    structureChanged();
}

// Rebuilds the columns from captions separated by bars, each with an optional alignment mark in
// front. "<Name|>Count" gives a left-aligned "Name" and a right-aligned "Count". The number of
// rows stays, but the cells of every row are emptied and earlier column settings such as keys and
// widths are lost.
void GridModel::setFormatString(const QString& format)
{
    const QStringList parts = format.split(u'|');
    structureChanging();
    m_cols.assign(size_t(parts.size()), Col{});
    m_colsVersion = nextColsVersion();
    // With no index left, the cells and captions below can be written directly, without indexText.
    dropIndexes();
    if (m_rows.empty())
        appendRows(1);
    for (auto& r : m_rows)
        r.cells.assign(m_cols.size(), Cell{});
    for (int c = 0; c < parts.size(); ++c) {
        QString caption = parts[c];
        Align align = Align::General;
        if (!caption.isEmpty()) {
            const QChar mark = caption.front();
            if (mark == u'<')
                align = Align::Left;
            else if (mark == u'^')
                align = Align::Center;
            else if (mark == u'>')
                align = Align::Right;
            // Only one mark is taken off, so "<<A" becomes the left-aligned caption "<A".
            if (align != Align::General)
                caption.remove(0, 1);
        }
        m_cols[size_t(c)].align = align;
        m_rows[0].cells[size_t(c)].text = caption;
    }
    structureChanged();
}

// --- rows ----------------------------------------------------------------------------

int GridModel::insertRow(int row)
{
    // A row equal to Rows() is allowed and appends.
    if (row < 0 || row > Rows())
        throw std::out_of_range("Invalid Row value");
    // Only a row below the fixed ones can be announced as a plain insertion. One inserted among
    // them pushes another row into the model's part, so the model is reset instead. The choice is
    // kept in a variable so that the begin and end calls match.
    const bool modelRow = notifying() && row >= m_fixedRows;
    if (modelRow)
        beginInsertRows({}, row - m_fixedRows, row - m_fixedRows);
    else
        structureChanging();
    m_rows.insert(m_rows.begin() + row, newRow());
    // From this row on every number is one higher; the current row and the selection are moved
    // along so that they stay on the same rows.
    rowsShifted(row);
    if (m_currentRow >= row)
        ++m_currentRow;
    for (int& s : m_selected)
        if (s >= row)
            ++s;
    // Views apply the rows' attributes on rowsInserted: no second signal.
    if (modelRow)
        endInsertRows();
    else {
        structureChanged();
    }
    return row;
}

// A negative row appends. The row is inserted empty and filled afterwards, so while redraw is not
// suspended views hear of two changes.
int GridModel::addItem(const QString& tabText, int row)
{
    const int at = insertRow(row < 0 ? Rows() : row);
    setRowText(at, tabText);
    return at;
}

void GridModel::removeRow(int row)
{
    checkRow(row);
    const bool modelRow = notifying() && row >= m_fixedRows;
    if (modelRow)
        beginRemoveRows({}, row - m_fixedRows, row - m_fixedRows);
    else
        structureChanging();
    // Has to precede the erase, since it needs the row's texts and id.
    dropRow(m_rows[size_t(row)]);
    m_rows.erase(m_rows.begin() + row);
    rowsShifted(row);
    if (m_currentRow == row)
        m_currentRow = -1;
    else if (m_currentRow > row)
        --m_currentRow;
    // The removed row must leave the selection before the others shift. Removing row 4 from a
    // selection of 4 and 5 leaves 5, which becomes 4; in the other order that one would be removed
    // as well.
    m_selected.removeAll(row);
    for (int& s : m_selected)
        if (s > row)
            --s;
    // Views apply the rows' attributes on rowsRemoved: no second signal.
    if (modelRow)
        endRemoveRows();
    else {
        structureChanged();
    }
}

// The fixed rows, and with them the captions, keep their contents.
void GridModel::clearRows()
{
    setRows(m_fixedRows);
}

// The row is taken out first and then inserted, so "to" is its number after the move: moving 2 to
// 5 puts it at 5 and shifts rows 3 to 5 up by one. The current row and the selection are cleared,
// not carried along.
void GridModel::moveRow(int from, int to)
{
    checkRow(from);
    checkRow(to);
    if (from == to)
        return;
    structureChanging();
    Row r = std::move(m_rows[size_t(from)]);
    m_rows.erase(m_rows.begin() + from);
    m_rows.insert(m_rows.begin() + to, std::move(r));
    // The id travels with the row, so the indexes stay right and only numbers from the smaller
    // position on need renewing.
    rowsShifted(std::min(from, to));
    m_currentRow = -1;
    m_selected.clear();
    structureChanged();
}

// --- cells ---------------------------------------------------------------------------

QString GridModel::text(int row, int col) const
{
    checkRow(row);
    checkCol(col);
    return m_rows[size_t(row)].cells[size_t(col)].text;
}

// Compares in place, so a caller can skip making a QString for a text that has not changed.
bool GridModel::holdsText(int row, int col, QStringView text) const
{
    checkRow(row);
    checkCol(col);
    return m_rows[size_t(row)].cells[size_t(col)].text == text;
}

void GridModel::setText(int row, int col, const QString& text)
{
    Cell& c = cellRef(row, col);
    if (c.text == text)
        return;
    // The index needs both the old and the new text, so it is updated before the cell is
    // overwritten.
    if (indexed(col))
        indexText(col, c.text, text, m_rows[size_t(row)].id);
    c.text = text;
    touched(row, col);
}

QString GridModel::rowText(int row) const
{
    checkRow(row);
    QStringList parts;
    parts.reserve(Cols());
    for (const auto& c : m_rows[size_t(row)].cells)
        parts.append(c.text);
    return parts.join(u'\t');
}

// Fills a row from tab-separated text. Missing parts empty their cells and surplus parts are
// ignored: "a", tab, "b" on three columns clears the third.
void GridModel::setRowText(int row, const QString& tabText)
{
    checkRow(row);
    // The parts seen in place: a text is made only for a cell that changes.
    QVarLengthArray<QStringView, 32> parts;
    Fields::cut(tabText, u'\t', parts);
    Row& r = m_rows[size_t(row)];
    auto& cells = r.cells;
    for (int c = 0; c < Cols(); ++c) {
        QString& t = cells[size_t(c)].text;
        const QStringView part = c < parts.size() ? parts[c] : QStringView();
        if (t == part)
            continue;
        QString next = part.toString();
        if (indexed(c))
            indexText(c, t, next, r.id);
        t = std::move(next);
    }
    touchedRow(row);
}

// No value means that the cell has no colour of its own. A position outside the grid throws.
std::optional<quint32> GridModel::foreColor(int row, int col) const
{
    const Cell* c = cell(row, col);
    if (!c)
        throw std::out_of_range("Subscript out of range");
    return c->hasFore ? std::optional<quint32>(c->fore) : std::nullopt;
}

std::optional<quint32> GridModel::backColor(int row, int col) const
{
    const Cell* c = cell(row, col);
    if (!c)
        throw std::out_of_range("Subscript out of range");
    return c->hasBack ? std::optional<quint32>(c->back) : std::nullopt;
}

void GridModel::setForeColor(int row, int col, std::optional<quint32> rgb)
{
    Cell& c = cellRef(row, col);
    // A cell without a colour stores 0, so the flag has to be compared too, or colour 0 could not
    // be told from none.
    if (c.hasFore == rgb.has_value() && c.fore == rgb.value_or(0))
        return;
    c.hasFore = rgb.has_value();
    c.fore = rgb.value_or(0);
    touched(row, col);
}

void GridModel::setBackColor(int row, int col, std::optional<quint32> rgb)
{
    Cell& c = cellRef(row, col);
    if (c.hasBack == rgb.has_value() && c.back == rgb.value_or(0))
        return;
    c.hasBack = rgb.has_value();
    c.back = rgb.value_or(0);
    touched(row, col);
}

// The two corners may come in any order. Both colours are replaced in every cell of the range, and
// one given without a value is cleared, not left as it was.
void GridModel::setRangeColors(int row1, int col1, int row2, int col2,
                               std::optional<quint32> fore, std::optional<quint32> back)
{
    checkRow(row1);
    checkRow(row2);
    checkCol(col1);
    checkCol(col2);
    // Suspending here joins the changes into one signal. If redraw is already suspended, the
    // changes simply add to what the outer resumeRedraw will send.
    const bool batch = notifying();
    if (batch)
        suspendRedraw();
    for (int r = std::min(row1, row2); r <= std::max(row1, row2); ++r)
        for (int c = std::min(col1, col2); c <= std::max(col1, col2); ++c) {
            Cell& cell = m_rows[size_t(r)].cells[size_t(c)];
            cell.hasFore = fore.has_value();
            cell.fore = fore.value_or(0);
            cell.hasBack = back.has_value();
            cell.back = back.value_or(0);
            touched(r, c);
        }
    if (batch)
        resumeRedraw();
}

bool GridModel::cellBold(int row, int col) const
{
    checkRow(row);
    checkCol(col);
    return m_rows[size_t(row)].cells[size_t(col)].bold;
}

void GridModel::setCellBold(int row, int col, bool bold)
{
    Cell& c = cellRef(row, col);
    if (c.bold == bold)
        return;
    c.bold = bold;
    touched(row, col);
}

GridModel::Align GridModel::cellAlign(int row, int col) const
{
    checkRow(row);
    checkCol(col);
    return m_rows[size_t(row)].cells[size_t(col)].align;
}

void GridModel::setCellAlign(int row, int col, Align align)
{
    Cell& c = cellRef(row, col);
    if (c.align == align)
        return;
    c.align = align;
    touched(row, col);
}

QString GridModel::picture(int row, int col) const
{
    checkRow(row);
    checkCol(col);
    return m_rows[size_t(row)].cells[size_t(col)].picture;
}

void GridModel::setPicture(int row, int col, const QString& key)
{
    Cell& c = cellRef(row, col);
    if (c.picture == key)
        return;
    c.picture = key;
    touched(row, col);
}

// Unlike the other cell getters, gives an empty text for a position outside the grid instead of
// throwing.
QString GridModel::cellToolTip(int row, int col) const
{
    const Cell* c = cell(row, col);
    return c ? c->toolTip : QString();
}

void GridModel::setCellToolTip(int row, int col, const QString& tip)
{
    Cell& c = cellRef(row, col);
    if (c.toolTip == tip)
        return;
    c.toolTip = tip;
    touched(row, col);
}

// --- row attributes ------------------------------------------------------------------------

bool GridModel::rowHidden(int row) const
{
    checkRow(row);
    return m_rows[size_t(row)].hidden;
}

// Only the flag changes: the row still counts in rowCount and is still found by searches. Views
// learn of it through RowHiddenRole and rowAttributesChanged.
void GridModel::setRowHidden(int row, bool hidden)
{
    checkRow(row);
    Row& r = m_rows[size_t(row)];
    if (r.hidden == hidden)
        return;
    r.hidden = hidden;
    if (notifying()) {
        // A grid without columns has no cells to tell about.
        if (row >= m_fixedRows && Cols() > 0)
            emit dataChanged(indexOf(row, 0), indexOf(row, Cols() - 1), {RowHiddenRole});
        emit rowAttributesChanged();
    } else {
        m_dirtyAttributes = true;
    }
}

bool GridModel::rowBold(int row) const
{
    checkRow(row);
    const auto& cells = m_rows[size_t(row)].cells;
    // Bold is kept per cell, so a row is bold only if all its cells are. A row without cells
    // counts as not bold, although all_of alone would say it is.
    return !cells.empty() && std::all_of(cells.begin(), cells.end(), [](const Cell& c) { return c.bold; });
}

void GridModel::setRowBold(int row, bool bold)
{
    checkRow(row);
    for (auto& c : m_rows[size_t(row)].cells)
        c.bold = bold;
    touchedRow(row);
}

void GridModel::setRowAlign(int row, Align align)
{
    checkRow(row);
    for (auto& c : m_rows[size_t(row)].cells)
        c.align = align;
    touchedRow(row);
}

int GridModel::outlineLevel(int row) const
{
    checkRow(row);
    return m_rows[size_t(row)].level;
}

void GridModel::setOutlineLevel(int row, int level)
{
    checkRow(row);
    // Negative levels are stored as 0, the top level.
    m_rows[size_t(row)].level = std::max(0, level);
    touchedRow(row);
    if (notifying())
        emit rowAttributesChanged();
    else
        m_dirtyAttributes = true;
}

bool GridModel::isOutlineNode(int row) const
{
    checkRow(row);
    return m_rows[size_t(row)].node;
}

void GridModel::setOutlineNode(int row, bool node)
{
    checkRow(row);
    m_rows[size_t(row)].node = node;
    touchedRow(row);
    if (notifying())
        emit rowAttributesChanged();
    else
        m_dirtyAttributes = true;
}

bool GridModel::isCollapsed(int row) const
{
    checkRow(row);
    return m_rows[size_t(row)].collapsed;
}

// Records the state and tells the views; the hidden flags of the rows beneath are not changed
// here.
void GridModel::setCollapsed(int row, bool collapsed)
{
    checkRow(row);
    Row& r = m_rows[size_t(row)];
    if (r.collapsed == collapsed)
        return;
    r.collapsed = collapsed;
    touchedRow(row);
    if (notifying())
        emit rowAttributesChanged();
    else
        m_dirtyAttributes = true;
}

// Finds the end of a node's branch: the rows right after it with a deeper level, up to the first
// that is not. With levels 0, 1, 2, 1, 0 the branch of row 0 ends at row 3. A node without
// children gives its own number.
int GridModel::lastChildRow(int nodeRow) const
{
    checkRow(nodeRow);
    const int level = m_rows[size_t(nodeRow)].level;
    int last = nodeRow;
    for (int r = nodeRow + 1; r < Rows() && m_rows[size_t(r)].level > level; ++r)
        last = r;
    return last;
}

// --- column attributes -----------------------------------------------------------------------

QString GridModel::colKey(int col) const
{
    checkCol(col);
    return m_cols[size_t(col)].key;
}

void GridModel::setColKey(int col, const QString& key)
{
    checkCol(col);
    m_cols[size_t(col)].key = key;
    // A column number looked up by key under the old version may no longer be right, so the
    // version changes although no column moved.
    m_colsVersion = nextColsVersion();
}

// Returns the first column with exactly this key, or -1. An empty key finds the first column that
// was given none.
int GridModel::colIndex(const QString& key) const
{
    for (int c = 0; c < Cols(); ++c)
        if (m_cols[size_t(c)].key == key)
            return c;
    return -1;
}

GridModel::DataType GridModel::colDataType(int col) const
{
    checkCol(col);
    return m_cols[size_t(col)].type;
}

void GridModel::setColDataType(int col, DataType type)
{
    checkCol(col);
    m_cols[size_t(col)].type = type;
}

bool GridModel::colHidden(int col) const
{
    checkCol(col);
    return m_cols[size_t(col)].hidden;
}

void GridModel::setColHidden(int col, bool hidden)
{
    checkCol(col);
    if (m_cols[size_t(col)].hidden == hidden)
        return;
    m_cols[size_t(col)].hidden = hidden;
    if (notifying())
        emit columnsChanged();
    else
        m_dirtyAttributes = true;
}

int GridModel::colWidth(int col) const
{
    checkCol(col);
    return m_cols[size_t(col)].width;
}

void GridModel::setColWidth(int col, int twips)
{
    checkCol(col);
    if (m_cols[size_t(col)].width == twips)
        return;
    // Widths and hiding do not change which column is where, so the column version stays as it is.
    m_cols[size_t(col)].width = twips;
    if (notifying())
        emit columnsChanged();
    else
        m_dirtyAttributes = true;
}

QStringList GridModel::colSamples(int col) const
{
    checkCol(col);
    return m_cols[size_t(col)].samples;
}

void GridModel::setColSamples(int col, const QStringList& texts)
{
    checkCol(col);
    m_cols[size_t(col)].samples = texts;
}

bool GridModel::colUserWidth(int col) const
{
    checkCol(col);
    return m_cols[size_t(col)].userWidth;
}

void GridModel::setColUserWidth(int col, bool user)
{
    checkCol(col);
    m_cols[size_t(col)].userWidth = user;
}

GridModel::Align GridModel::colAlign(int col) const
{
    checkCol(col);
    return m_cols[size_t(col)].align;
}

void GridModel::setColAlign(int col, Align align)
{
    checkCol(col);
    m_cols[size_t(col)].align = align;
    // Without a row below the fixed ones there is no model index to name. Cells with an alignment
    // of their own keep it, as data prefers it to the column's.
    if (notifying() && Rows() > m_fixedRows)
        emit dataChanged(indexOf(m_fixedRows, col), indexOf(Rows() - 1, col), {Qt::TextAlignmentRole});
}

void GridModel::moveColumn(int from, int to)
{
    checkCol(from);
    checkCol(to);
    if (from == to)
        return;
    structureChanging();
    auto moveIn = [from, to](auto& v) {
        auto item = std::move(v[size_t(from)]);
        v.erase(v.begin() + from);
        v.insert(v.begin() + to, std::move(item));
    };
    moveIn(m_cols);
    m_colsVersion = nextColsVersion();
    for (auto& r : m_rows)
        moveIn(r.cells);
    // The index list may be shorter than the columns, and moveIn needs both positions to exist in
    // it.
    if (m_index.size() < m_cols.size())
        m_index.resize(m_cols.size());
    // An index moves with its column. It holds texts and row ids but no column number, so it
    // remains valid.
    moveIn(m_index);
    structureChanged();
}

int GridModel::addColumn(const QString& caption, const QString& key)
{
    structureChanging();
    m_cols.push_back(Col{key});
    m_colsVersion = nextColsVersion();
    for (auto& r : m_rows)
        r.cells.emplace_back();
    const int col = Cols() - 1;
    // The caption can be written directly, because the new column has no index yet.
    if (!m_rows.empty())
        m_rows[0].cells[size_t(col)].text = caption;
    structureChanged();
    return col;
}

void GridModel::removeColumn(int col)
{
    checkCol(col);
    structureChanging();
    m_cols.erase(m_cols.begin() + col);
    m_colsVersion = nextColsVersion();
    for (auto& r : m_rows)
        r.cells.erase(r.cells.begin() + col);
    // Without this, the columns to the right would move down one place and be searched through
    // their neighbour's index.
    if (size_t(col) < m_index.size())
        m_index.erase(m_index.begin() + col);
    structureChanged();
}

// --- finding ---------------------------------------------------------------------------------

int GridModel::findRow(const QString& value, int col, int startRow, bool caseSensitive) const
{
    checkCol(col);
    startRow = std::max(0, startRow);
    // The index answers exact searches only. Ids come unordered, so the smallest fitting row is
    // kept: for matches in rows 9, 4 and 7 and a start at 5, the result is 7.
    if (caseSensitive && !value.isEmpty()) {
        int found = -1;
        forIndexedRows(value, col, [&](int r) {
            if (r >= startRow && (found < 0 || r < found))
                found = r;
        });
        return found;
    }
    // A search that ignores case, or one for an empty text, walks the rows. With a start at 0 both
    // ways also look at the fixed rows, so a caption can be a match.
    const auto cs = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    for (int r = std::max(0, startRow); r < Rows(); ++r)
        if (m_rows[size_t(r)].cells[size_t(col)].text.compare(value, cs) == 0)
            return r;
    return -1;
}

int GridModel::findRowUp(const QString& value, int col, int startRow) const
{
    checkCol(col);
    // A start outside the grid means the last row. In an empty grid this gives -1, and the search
    // ends without a match.
    if (startRow < 0 || startRow >= Rows())
        startRow = Rows() - 1;
    if (!value.isEmpty()) {
        int found = -1;
        forIndexedRows(value, col, [&](int r) {
            if (r <= startRow && r > found)
                found = r;
        });
        return found;
    }
    for (int r = startRow; r >= 0; --r)
        if (m_rows[size_t(r)].cells[size_t(col)].text == value)
            return r;
    return -1;
}

QList<int> GridModel::findRows(const QString& value, int col, int startRow) const
{
    checkCol(col);
    QList<int> rows;
    if (value.isEmpty()) {
        for (int r = std::max(0, startRow); r < Rows(); ++r)
            if (m_rows[size_t(r)].cells[size_t(col)].text.isEmpty())
                rows.append(r);
        return rows;
    }
    forIndexedRows(value, col, [&](int r) {
        if (r >= startRow)
            rows.append(r);
    });
    // Callers get ascending row numbers, which the index does not provide by itself.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// --- selection ---------------------------------------------------------------------------------

void GridModel::setCurrentRow(int row)
{
    if (row >= Rows())
        throw std::out_of_range("Invalid Row value");
    // Any negative row means no current row and is stored as -1.
    if (row < 0)
        row = -1;
    // The current row becomes the whole selection, replacing any rows selected before.
    m_selected = row < 0 ? QList<int>{} : QList<int>{row};
    if (m_currentRow == row)
        return;
    m_currentRow = row;
    emit currentRowChanged(row);
    emit selectionChanged();
}

void GridModel::setSelectedRows(const QList<int>& rows)
{
    m_selected = rows;
    emit selectionChanged();
}

// --- redraw --------------------------------------------------------------------------------------

void GridModel::suspendRedraw()
{
    // Calls nest: each needs its own resumeRedraw, and only the outermost one sends the signals.
    ++m_suspend;
}

void GridModel::resumeRedraw()
{
    // A resume without a matching suspend does nothing.
    if (m_suspend == 0 || --m_suspend > 0)
        return;
    if (m_dirtyStructure) {
        // The data has already changed, so nothing stands between the two calls; the reset only
        // makes views read everything again. It covers changed cells too, so the dirty rectangle
        // is not sent.
        beginResetModel();
        endResetModel();
        emit columnsChanged();
        emit rowAttributesChanged();
    } else {
        // The corners still exist, because every change of shape made while suspended sets
        // m_dirtyStructure and takes the other branch.
        if (m_dirtyTop >= 0 && Cols() > 0)
            emit dataChanged(indexOf(m_dirtyTop, m_dirtyLeft), indexOf(m_dirtyBottom, m_dirtyRight));
        // One flag serves column and row attributes alike, so both signals are sent.
        if (m_dirtyAttributes) {
            emit columnsChanged();
            emit rowAttributesChanged();
        }
    }
    m_dirtyStructure = m_dirtyAttributes = false;
    m_dirtyTop = m_dirtyBottom = m_dirtyLeft = m_dirtyRight = -1;
}

// --- Qt model ------------------------------------------------------------------------------------

int GridModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat: a valid parent is a cell, and cells have no children. Ten rows with one
    // fixed give nine model rows; outline levels are only attributes.
    return parent.isValid() ? 0 : std::max(0, Rows() - m_fixedRows);
}

int GridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : Cols();
}

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int row = gridRow(index);
    const Cell* c = cell(row, index.column());
    if (!c)
        return {};
    const Row& r = m_rows[size_t(row)];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return c->text;
    case Qt::TextAlignmentRole: {
        // The cell's own alignment wins over the column's.
        const Align a = c->align != Align::General ? c->align : m_cols[size_t(index.column())].align;
        return QVariant::fromValue(int(toQt(a)));
    }
    case ForeColorRole:
        return c->hasFore ? QVariant::fromValue(c->fore) : QVariant();
    case BackColorRole:
        return c->hasBack ? QVariant::fromValue(c->back) : QVariant();
    case BoldRole:
        return c->bold;
    case PictureRole:
        return c->picture;
    case Qt::ToolTipRole:
        return c->toolTip.isEmpty() ? QVariant() : QVariant(c->toolTip);
    case Qt::AccessibleTextRole:
        // Text and tip are read together: "12" with the tip "waiting" becomes "12 waiting". A cell
        // without text, such as one showing only a picture, is read by its tip.
        return c->toolTip.isEmpty() ? c->text : (c->text.isEmpty() ? c->toolTip : c->text + u' ' + c->toolTip);
    case OutlineLevelRole:
        return r.level;
    case OutlineNodeRole:
        return r.node;
    case CollapsedRole:
        return r.collapsed;
    case RowHiddenRole:
        return r.hidden;
    case GridRowRole:
        // Lets a view get from a model index to the row number this class's methods take, which
        // counts the fixed rows.
        return row;
    default:
        return {};
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers, and a grid without rows, fall back to Qt's default header.
    if (orientation != Qt::Horizontal || m_rows.empty() || section < 0 || section >= Cols())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return m_rows[0].cells[size_t(section)].text;
    // The header follows the column's alignment; one set on the caption cell itself is not used
    // here.
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(int(toQt(m_cols[size_t(section)].align)));
    return {};
}
