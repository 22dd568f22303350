#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <QVarLengthArray>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

// A grid as the console's views speak of it, kept as data so the whole console
// runs without a window. Rows and columns count from 0; row 0 is the caption
// row (fixed), and a grid may keep further fixed rows (the dial and history
// grids keep each column's logical field number in hidden row 1). Cells carry
// text, fore and back colours (0x00BBGGRR), bold, alignment and a picture key;
// rows can be hidden, bold, outline nodes with an outline level (children
// indented and collapsible under their node); columns carry a key, a data
// type, a width in twips and a hidden flag.
//
// The Qt model exposes the rows below the fixed rows; the header is row 0's
// text. Colours go out as 0x00BBGGRR numbers under custom roles, so this
// stays free of QtGui; the widget layer turns them into brushes.
//
// Redraw suspended: between suspendRedraw() and resumeRedraw() (nestable, or
// the RedrawGuard below) no change signal is sent; the resume sends one batched
// notification (a reset when rows or columns changed, else one dataChanged).
//
// Finding rows by value: the first search of a column builds that column's
// keyed row index (each non-empty text to the rows holding it), and every
// change of the grid keeps it true from then on: cell and row writes, row
// inserts, removes and moves, cuts and clears, column moves and removals. A
// search is then a hash look-up, whatever the size of the grid. This is the
// console's one row index: code that looks a row up by a cell's value calls
// findRow / findRowUp / findRows and keeps no index of its own.
class GridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum class Align : quint8 { General, Left, Center, Right };
    enum class DataType : quint8 { Text, Number, Date };

    // Custom roles beyond Qt::DisplayRole / Qt::TextAlignmentRole.
    enum Role {
        ForeColorRole = Qt::UserRole + 1,  // quint32 0x00BBGGRR, or invalid when default
        BackColorRole,                     // quint32 0x00BBGGRR, or invalid when default
        BoldRole,                          // bool
        PictureRole,                       // QString picture key ("Red", "Green", ...), empty for none
        OutlineLevelRole,                  // int, 0 for top level
        OutlineNodeRole,                   // bool: the row heads the rows of higher level below it
        CollapsedRole,                     // bool: an outline node whose children are folded
        RowHiddenRole,                     // bool
        GridRowRole,                       // int: the grid row number of this model row
    };

    explicit GridModel(QObject* parent = nullptr);
    GridModel(int rows, int cols, int fixedRows = 1, QObject* parent = nullptr);

    // --- Shape -----------------------------------------------------------------
    int Rows() const { return int(m_rows.size()); }
    int Cols() const { return int(m_cols.size()); }
    void setRows(int rows);  // grows with empty rows or cuts from the end
    void setCols(int cols);
    int FixedRows() const { return m_fixedRows; }
    void setFixedRows(int rows);
    int FixedCols() const { return m_fixedCols; }
    void setFixedCols(int cols) { m_fixedCols = cols; }

    // Builds the columns from a format string: captions joined by "|", each
    // optionally preceded by "<" (left), "^" (centre) or ">" (right). Sets the
    // column count and row 0's captions, and the column alignment.
    void setFormatString(const QString& format);

    // --- Rows --------------------------------------------------------------------
    // Inserts an empty row at `row` (0..Rows()); returns its number.
    int insertRow(int row);
    // Appends a row (or inserts it at `row` when given) filled from a tab-separated
    // text, as a grid's "add item" does; returns the new row's number.
    int addItem(const QString& tabText, int row = -1);
    void removeRow(int row);
    // Removes every row below the fixed rows.
    void clearRows();
    void moveRow(int from, int to);

    // --- Cells ---------------------------------------------------------------------
    QString text(int row, int col) const;
    // Whether the cell holds `text` (throws as text() does when outside).
    bool holdsText(int row, int col, QStringView text) const;
    void setText(int row, int col, const QString& text);
    // The whole row's texts joined by tabs.
    QString rowText(int row) const;
    // Replaces a row's cells from tab-separated text (extra parts are ignored,
    // missing parts leave empty cells).
    void setRowText(int row, const QString& tabText);

    std::optional<quint32> foreColor(int row, int col) const;
    std::optional<quint32> backColor(int row, int col) const;
    void setForeColor(int row, int col, std::optional<quint32> rgb);
    void setBackColor(int row, int col, std::optional<quint32> rgb);
    // Colours a block of cells (inclusive bounds).
    void setRangeColors(int row1, int col1, int row2, int col2,
                        std::optional<quint32> fore, std::optional<quint32> back);
    bool cellBold(int row, int col) const;
    void setCellBold(int row, int col, bool bold);
    Align cellAlign(int row, int col) const;
    void setCellAlign(int row, int col, Align align);
    QString picture(int row, int col) const;
    void setPicture(int row, int col, const QString& key);
    // What a cell's picture (or its figure) stands for, in words: the
    // cell's tool tip and the name screen readers give it. Empty for none.
    QString cellToolTip(int row, int col) const;
    void setCellToolTip(int row, int col, const QString& tip);

    // --- Row attributes ----------------------------------------------------------------
    bool rowHidden(int row) const;
    void setRowHidden(int row, bool hidden);
    bool rowBold(int row) const;
    void setRowBold(int row, bool bold);  // every cell of the row
    void setRowAlign(int row, Align align);
    int outlineLevel(int row) const;
    void setOutlineLevel(int row, int level);
    bool isOutlineNode(int row) const;
    void setOutlineNode(int row, bool node);
    bool isCollapsed(int row) const;
    void setCollapsed(int row, bool collapsed);
    // Rows whose outline level is greater than the node's, directly below it.
    int lastChildRow(int nodeRow) const;

    // --- Column attributes -----------------------------------------------------------------
    QString colKey(int col) const;
    void setColKey(int col, const QString& key);
    // The column whose key equals `key`, or -1.
    int colIndex(const QString& key) const;
    // A number that changes whenever a column's key or place may have
    // changed (keys set, columns added, removed, moved or made again), and
    // that no other grid has: a column found by its key stays that key's
    // column while the number stands.
    quint64 colsVersion() const { return m_colsVersion; }
    DataType colDataType(int col) const;
    void setColDataType(int col, DataType type);
    bool colHidden(int col) const;
    void setColHidden(int col, bool hidden);
    int colWidth(int col) const;  // twips; -1 when never set
    void setColWidth(int col, int twips);
    // Texts the column must be able to show although no row may hold them
    // yet: the widest its format gives (a time of day, a date...), or the
    // names it can come to show. Empty for a column that its rows decide.
    QStringList colSamples(int col) const;
    void setColSamples(int col, const QStringList& texts);
    // The width is the supervisor's own (set by resizing the column, or
    // remembered from such a resize): fitting the columns to their values
    // leaves it as it is.
    bool colUserWidth(int col) const;
    void setColUserWidth(int col, bool user);
    Align colAlign(int col) const;
    void setColAlign(int col, Align align);
    // Extra columns after the stored layout: columns from `count` on are the
    // console's own additions (an elapsed time, a trend), appended after the
    // columns whose widths and order the settings remember. They are never
    // stored nor restored, so stored layouts stay valid with or without
    // them. -1 (the default): every column belongs to the layout.
    int layoutCols() const { return m_layoutCols < 0 ? Cols() : std::min(m_layoutCols, Cols()); }
    void setLayoutCols(int count) { m_layoutCols = count; }
    bool isExtraCol(int col) const { return m_layoutCols >= 0 && col >= m_layoutCols; }
    // Moves a column (with its key, width and cells) from one position to another.
    void moveColumn(int from, int to);
    // Appends a column; returns its index.
    int addColumn(const QString& caption = {}, const QString& key = {});
    void removeColumn(int col);

    // --- Finding -----------------------------------------------------------------------------
    // The first row from `startRow` whose cell in `col` equals `value` (exact,
    // case-sensitive unless told otherwise), or -1. Case-sensitive searches of
    // a non-empty value go through the column's row index (see above); the
    // others scan the column.
    int findRow(const QString& value, int col, int startRow = 1, bool caseSensitive = true) const;
    // The same scanning upward from `startRow` (-1 = the last row).
    int findRowUp(const QString& value, int col, int startRow = -1) const;
    // Every row from `startRow` whose cell in `col` equals `value` (exact,
    // case-sensitive), top to bottom.
    QList<int> findRows(const QString& value, int col, int startRow = 0) const;

    // --- Selection ------------------------------------------------------------------------------
    int currentRow() const { return m_currentRow; }
    // Sets the current row (-1 for none) and selects it alone; emits currentRowChanged.
    void setCurrentRow(int row);
    QList<int> selectedRows() const { return m_selected; }
    void setSelectedRows(const QList<int>& rows);

    // --- Redraw ------------------------------------------------------------------------------------
    void suspendRedraw();
    void resumeRedraw();
    bool redrawSuspended() const { return m_suspend > 0; }

    // Free-form value a view may keep with the grid (the grid's Tag).
    QString tag() const { return m_tag; }
    void setTag(const QString& tag) { m_tag = tag; }

    // --- QAbstractTableModel -------------------------------------------------------------------------
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Grid row of a model index, and back.
    int gridRow(const QModelIndex& index) const { return index.row() + m_fixedRows; }
    QModelIndex indexOf(int row, int col) const { return index(row - m_fixedRows, col); }

signals:
    void currentRowChanged(int row);
    void selectionChanged();
    // Column attributes (width, hidden, order) changed: views re-read them.
    void columnsChanged();
    // Row attributes that a view applies itself (hidden, outline) changed.
    void rowAttributesChanged();

private:
    struct Cell {
        QString text;
        quint32 fore = 0;
        quint32 back = 0;
        bool hasFore = false;
        bool hasBack = false;
        bool bold = false;
        Align align = Align::General;
        QString picture;
        QString toolTip;
    };
    struct Row {
        std::vector<Cell> cells;
        quint32 id = 0;  // the row's key in the row index, for the row's life
        bool hidden = false;
        bool node = false;
        bool collapsed = false;
        int level = 0;
    };
    struct Col {
        QString key;
        DataType type = DataType::Text;
        bool hidden = false;
        int width = -1;
        Align align = Align::General;
        QStringList samples;
        bool userWidth = false;
    };

    const Cell* cell(int row, int col) const;
    Cell& cellRef(int row, int col);  // throws std::out_of_range when outside
    void checkRow(int row) const;
    void checkCol(int col) const;
    void touched(int row, int col);       // a cell's data changed
    void touchedRow(int row);             // a whole row's data changed
    void structureChanging();             // before a structural change
    void structureChanged();              // after it
    bool notifying() const { return m_suspend == 0; }

    // Row index: per searched column, each non-empty text to the ids of the
    // rows holding it (in no order); the grid row of an id is m_rowOfId,
    // renumbered from m_renumberFrom down when a search needs it.
    using RowIds = QVarLengthArray<quint32, 1>;
    using ColumnIndex = QHash<QString, RowIds>;
    Row newRow();                         // empty cells, a fresh id
    void appendRows(size_t count);
    void dropRow(const Row& r);           // out of the index, its id free again
    void rowsShifted(int from) { m_renumberFrom = std::min(m_renumberFrom, from); }
    void indexText(int col, const QString& before, const QString& after, quint32 id);
    void dropIndexes() { m_index.clear(); }
    const ColumnIndex& columnIndex(int col) const;  // built on first use
    bool indexed(int col) const { return size_t(col) < m_index.size() && m_index[size_t(col)]; }
    void syncRowNumbers() const;
    // The rows of `value` in `col` that the index knows (unordered grid rows).
    template <typename F> void forIndexedRows(const QString& value, int col, F&& f) const;

    mutable std::vector<std::unique_ptr<ColumnIndex>> m_index;  // by column; null: not searched yet
    mutable std::vector<int> m_rowOfId;
    mutable int m_renumberFrom = 0;
    std::vector<quint32> m_freeIds;
    quint32 m_nextId = 0;

    std::vector<Row> m_rows;
    std::vector<Col> m_cols;
    int m_fixedRows = 1;
    int m_fixedCols = 0;
    int m_layoutCols = -1;
    quint64 m_colsVersion = 0;
    int m_currentRow = -1;
    QList<int> m_selected;
    QString m_tag;

    int m_suspend = 0;
    bool m_dirtyStructure = false;
    bool m_dirtyAttributes = false;
    int m_dirtyTop = -1, m_dirtyBottom = -1, m_dirtyLeft = -1, m_dirtyRight = -1;
};

// Suspends a grid's redraw for the life of a scope.
class RedrawGuard
{
public:
    explicit RedrawGuard(GridModel& grid) : m_grid(grid) { m_grid.suspendRedraw(); }
    ~RedrawGuard() { m_grid.resumeRedraw(); }
    RedrawGuard(const RedrawGuard&) = delete;
    RedrawGuard& operator=(const RedrawGuard&) = delete;

private:
    GridModel& m_grid;
};
