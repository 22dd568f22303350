#pragma once

#include "GridSource.h"

#include <QHeaderView>
#include <QGlyphRun>
#include <QStyledItemDelegate>
#include <QTableView>

#include <functional>
#include <memory>
#include <unordered_map>

class QTextLayout;
class GridView;
class TotalsBar;

// Paints one cell of a GridView from the grid's roles: back and fore colours
// (0x00BBGGRR), bold, alignment, a state picture, and in the first visible
// column the outline indentation with the fold box of node rows. Fonts and
// pictures are prepared once; painting allocates nothing per cell.
class GridDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit GridDelegate(GridView* view);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Width of one outline level and of the fold box, in pixels.
    int indentWidth() const { return m_indent; }
    // The width a cell needs to show its whole text (padding, outline
    // indentation and picture included), and the width of a text alone.
    int neededWidth(const QModelIndex& index) const;
    int textWidth(const QString& text, bool bold) const;
    // The cell's text does not fit a cell that wide: it is shown elided.
    bool isElided(const QModelIndex& index, int cellWidth) const;
    QRect foldBox(const QRect& cell, int level) const;
    void fontChanged(const QFont& font);
    // Texts are laid out once and kept (on by default); off, every cell
    // text is laid out as it is drawn. The pictures are the same.
    void setTextCache(bool on);

private:
    // A cell text laid out once: what QPainter::drawText(rect, flags, text)
    // works out again for every cell it draws (the shaping of its glyphs),
    // kept for the texts painted again tick after tick.
    struct LaidOutText
    {
        std::shared_ptr<QTextLayout> layout;
        QList<QGlyphRun> runs;  // the line's glyphs, drawn as they are
        int advance = 0;   // QFontMetrics::horizontalAdvance
        qreal height = 0;  // of the line: ascent and descent
        qreal natural = 0; // the line's natural width
        qreal lineAdvance = 0;
        // The text cut to the width it was last cut to, with "…".
        int elidedWidth = -1;
        QString elided;
    };
    // The layout of a text in the painter's font, or nullptr where the
    // painter's own drawing must do (texts with breaks, tabs or mnemonics,
    // right-to-left texts and painters).
    const LaidOutText* laidOut(QPainter* painter, const QString& text, bool bold) const;
    void drawLaidOut(QPainter* painter, const QRect& rect, int flags, const LaidOutText& text) const;

    GridView* m_view;
    mutable std::unordered_map<QString, LaidOutText> m_texts[2];  // plain, bold
    mutable int m_textsDpi = 0;
    bool m_textCache = true;
    QFont m_plain;
    QFont m_bold;
    QFontMetrics m_plainMetrics{QFont()};
    QFontMetrics m_boldMetrics{QFont()};
    int m_indent = 14;
};

// The caption row of a GridView: a caption that does not fit its column
// ends in "…" and its whole text is the section's tool tip.
class GridHeader : public QHeaderView
{
    Q_OBJECT
public:
    explicit GridHeader(QWidget* parent = nullptr);
    // The width a caption needs to show whole (margins included).
    int captionWidth(int logical) const;
    bool isElided(int logical) const { return captionWidth(logical) > sectionSize(logical); }
    // The header's size for its captions, kept until the captions, the
    // sections or the font change: the table asks for it every time it lays
    // itself out (each time rows are hidden or shown), and the header
    // measures every caption again far more often than they change.
    QSize sizeHint() const override;
    void setModel(QAbstractItemModel* model) override;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    bool viewportEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void forgetSizeHint() { m_sizeHint = QSize(); }
    mutable QSize m_sizeHint;
    QList<QMetaObject::Connection> m_modelConnections;
};

// The frozen leading columns of a GridView: a second table over the same
// model and selection, laid over the grid's left edge, that shows only those
// columns and scrolls only up and down with the grid. It hands the
// supervisor's gestures to its grid, which reports them as its own.
class FrozenColumnView : public QTableView
{
    Q_OBJECT
public:
    explicit FrozenColumnView(GridView* grid);
    // Lays the rows and scroll bars out again now.
    void relayout() { updateGeometries(); }
    // The table's own painting.
    void paintAsTable(QPaintEvent* event) { QTableView::paintEvent(event); }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // Wheel and keys belong to the grid, which scrolls both.
    void wheelEvent(QWheelEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    GridView* m_grid;
};

// A grid of the console (the VSFlexGrid of the original design) over one grid
// model of the core. It shows the caption row as the header, hides the rows
// and columns the grid hides (and the children of folded outline nodes), takes
// its column widths from the grid (twips, at the screen's dpi), paints the
// cell formats, and reports the user's gestures: caption clicks, clicks,
// double-clicks, context clicks, column moves and resizes. The grid's own
// sorting is never used.
class GridView : public QTableView
{
    Q_OBJECT
public:
    explicit GridView(QWidget* parent = nullptr);
    ~GridView() override;

    void setGrid(GridModel* grid);
    void setSource(std::unique_ptr<GridSource> source);
    GridSource* source() const { return m_source.get(); }
    int fixedRows() const { return m_source ? m_source->fixedRows() : 1; }

    // Columns from `first` on may be dragged to another place; the move is
    // reported (columnMoveRequested) and the grid's owner carries it out in
    // the core. -1 (the default) allows no move.
    void setFirstMovableColumn(int first);
    // When the current row goes away: by default the view makes a
    // neighbouring row current; off, no row is current afterwards (a grid
    // whose rows are acted on, so that a second key press does not act on
    // another row).
    void setCurrentMovesOnRemoval(bool moves) { m_currentMovesOnRemoval = moves; }
    int firstMovableColumn() const { return m_firstMovable; }
    // Every cell bold (the agent grids); the header is never bold.
    void setBoldCells(bool bold);
    bool boldCells() const { return m_boldCells; }
    // Repaint with the blink clock (grids that show the "Flash" picture).
    void setAnimatedPictures(bool on);
    // A right-button press counts only over a cell with a text (the call,
    // IVR and campaign grids, whose menus are for a row): elsewhere it moves
    // no row and asks for no menu. Off by default.
    void setMenuOverFilledCellsOnly(bool on) { m_menuOverFilledCellsOnly = on; }
    // The column that takes the grid's spare width (-1: none), kept through
    // every change of the model's columns; the last column keeps its width.
    void setStretchColumn(int col);
    bool menuOverFilledCellsOnly() const { return m_menuOverFilledCellsOnly; }

    // Frozen first column: the leading columns up to the first shown column
    // with a caption (the name) stay in place while the grid scrolls right.
    // Selection, current row, colours, widths and the gestures stay the
    // grid's. Off by default.
    void setFrozenFirstColumn(bool on);
    bool frozenFirstColumn() const { return m_frozen != nullptr; }
    FrozenColumnView* frozenView() const { return m_frozen; }
    // Columns [0, n) are frozen (0 when off), and the width they take.
    int frozenColumnCount() const { return m_frozenCount; }
    int frozenWidth() const;

    // Totals row: a strip below the grid (a sibling in the grid's parent,
    // placed by the panel) with one text per column, aligned with the
    // columns and scrolled with them. The texts come from `totals`, asked
    // again whenever the rows or columns change while the strip shows.
    void setTotalsSource(std::function<QStringList()> totals);
    bool hasTotals() const { return bool(m_totalsSource); }
    void setTotalsShown(bool shown);
    bool totalsShown() const { return m_totalsShown && m_totals; }
    TotalsBar* totalsBar() const { return m_totals; }
    // Asks the totals again now (they are otherwise asked once the events
    // that changed the rows have been handled).
    void refreshTotals();

    // The grid paints its cells itself and then its grid lines in one batch
    // (on by default); off, the table paints them, the lines line by line as
    // it paints each part. The pictures are the same.
    void setOwnPainting(bool on);
    bool ownPainting() const { return m_ownPainting; }

    // Scrolls a row into sight; a cell right of the frozen columns is not
    // left under them, and a frozen cell scrolls the rows only.
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

    // Grid row of a point of the viewport, or -1.
    int gridRowAt(const QPoint& pos) const;
    int gridColumnAt(const QPoint& pos) const { return columnAt(pos.x()); }
    // Grid row of a model index.
    int gridRow(const QModelIndex& index) const { return index.row() + fixedRows(); }
    // Makes a grid row current in the view and in the grid.
    void selectGridRow(int row);

    // The width of a column as the grid keeps it (twips) for the view's dpi.
    int dpi() const;
    int toPixels(int twips) const;
    int toTwips(int pixels) const;

    // The first column that is not hidden (outline indentation), or -1.
    int firstVisibleColumn() const { return m_firstVisible; }

    // Re-reads the column and row attributes from the grid.
    void applyColumns();
    void applyRows();
    // The same for the grid rows of model rows [first, last] and whatever
    // of their outline block lies around them.
    void applyRows(int first, int last);

    // The width in pixels a column needs to show its values: the texts the
    // grid names for it (the widest of its format), the texts of its rows
    // and its caption.
    int neededColumnWidth(int col) const;
    // The tool tip of a cell ("" for none).
    QString cellToolTip(const QModelIndex& index, int cellWidth) const;
    // Widens every shown column that cannot show its values. Columns whose
    // width is the supervisor's own keep it.
    void fitColumnsToValues();
    // The width in pixels of the shown columns as the grid keeps them, with
    // the frame: what the grid needs to show them without scrolling.
    int columnsWidth() const;

signals:
    void captionClicked(int col);
    void cellClicked(int row, int col);
    void cellDoubleClicked(int row, int col);
    // A right-button press on a cell (row -1 below the last row); the row is
    // already current when it is a grid row.
    void contextMenuRequested(int row, int col, const QPoint& globalPos);
    void columnMoveRequested(int from, int to);
    void columnResized(int col, int twips);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    // The context-menu key opens the menu of the current cell.
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Shift+F10 opens the menu of the current cell, as the context-menu key does.
    void keyPressEvent(QKeyEvent* event) override;
    // The cells (see paintCells), then the grid lines in one batch (see
    // paintGridLines).
    void paintEvent(QPaintEvent* event) override;
    // A cell's tool tip: its whole text when it is shown elided, and what
    // the grid says of it (a state picture's name, an agent's login and ID).
    bool viewportEvent(QEvent* event) override;
    void updateGeometries() override;
    // Keeps the current cell out from under the frozen columns.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;

private:
    friend class FrozenColumnView;
    // The gestures of the grid and of its frozen columns, read in the view
    // they happened in: true when handled.
    bool pressIn(QTableView* view, QMouseEvent* event);
    bool doubleClickIn(QTableView* view, QMouseEvent* event);
    void keyboardMenuIn(QTableView* view, QContextMenuEvent* event);
    bool foldClickIn(QTableView* view, const QPoint& pos);
    bool toolTipIn(QTableView* view, QEvent* event);
    void syncFrozen();
    void placeFrozen();
    void relayoutFrom(QTableView* view, int firstRow);
    // The cells and grid lines of the grid or of its frozen columns.
    void paintTable(QTableView* view, QPaintEvent* event, const QStyleOptionViewItem& option, bool dragging);
    void scheduleTotals();

    void connectSource();
    void connectRowChanges();
    void sectionMoved(int logical, int oldVisual, int newVisual);
    void sectionResized(int logical, int oldSize, int newSize);
    void currentChangedInView(const QModelIndex& current);
    void currentChangedInGrid(int row);
    // A grid that keeps its own selection: shown from it, reported to it.
    void selectionChangedInGrid();
    void selectionChangedInView();

    std::unique_ptr<GridSource> m_source;
    QList<QMetaObject::Connection> m_connections;
    QMetaObject::Connection m_rowsInserted;
    QMetaObject::Connection m_rowsRemoved;
    GridDelegate* m_delegate;
    int m_firstMovable = -1;
    int m_firstVisible = 0;
    bool m_boldCells = false;
    bool m_menuOverFilledCellsOnly = false;
    bool m_applying = false;
    bool m_syncing = false;
    bool m_currentMovesOnRemoval = true;
    int m_stretchColumn = -1;
    bool m_ownPainting = true;
    QMetaObject::Connection m_flashConnection;
    FrozenColumnView* m_frozen = nullptr;
    GridDelegate* m_frozenDelegate = nullptr;
    int m_frozenCount = 0;
    std::function<QStringList()> m_totalsSource;
    TotalsBar* m_totals = nullptr;
    bool m_totalsShown = false;
    bool m_totalsPending = false;
};

// The totals row below a GridView: one text per column of the grid, drawn
// under the grid's columns (the frozen ones in place, the others scrolled
// with the grid). It is no row of the grid's model.
class TotalsBar : public QWidget
{
    Q_OBJECT
public:
    explicit TotalsBar(GridView* grid, QWidget* parent);

    void setTexts(const QStringList& texts);
    const QStringList& texts() const { return m_texts; }
    // The text under a column ("" for none).
    QString text(int col) const { return m_texts.value(col); }
    // Where the cell of a column is drawn in the strip (empty when the
    // column is hidden or scrolled out of sight).
    QRect cellRect(int col) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    GridView* m_grid;
    QStringList m_texts;
};
