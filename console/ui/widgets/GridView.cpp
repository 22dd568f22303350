/*
 * Shows a GridSource's grid as a table, with painted cells, a caption header, leading columns
 * frozen in a second table and a bar of totals. setSource takes the source's model, connectSource
 * routes the source's change signals into applyColumns, applyRows and currentChangedInGrid, and
 * the user's resizes, moves and selections travel back from the view's handlers. m_applying and
 * m_syncing mark changes made by the view itself, so that they are not echoed to where they came
 * from. Sources count rows with their fixed rows included, the model without them: model row 3
 * under 2 fixed rows is grid row 5.
 */
#include "GridView.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QStyleOptionHeader>
#include <QToolTip>

#include "AppTheme.h"
#include "StateIcons.h"
#include "Twips.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTextLayout>
#include <QVarLengthArray>
#include <QBitArray>
#include <QItemSelectionModel>

#include <climits>
#include <cmath>
#include <optional>
#include <vector>

namespace {

// The red byte is the lowest one, the reverse of QRgb: 0x00FF8000 gives red 0, green 128 and blue
// 255. The top byte is ignored and the colour is opaque.
QColor fromBgr(quint32 bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

// Pixels kept free at the left and the right of a cell's text. textWidth, neededWidth and paint
// share this figure; if one of them used another, fitted columns would cut their texts.
constexpr int TextPadding = 4;
// The width of a column whose source reports a negative width, one that was never set. A twip is
// 1/1440 inch, so 900 twips make 60 pixels at 96 dpi.
constexpr int DefaultColumnTwips = 900;

// Turns a header's updates off for a scope, and back on when they were on.
// The table still hears of every section it resized and repaints those rows.
class HeaderUpdatesOff
{
public:
    // A null header, or one whose updates are already off, is stored as null and the destructor
    // then does nothing. Nested scopes therefore leave it to the outermost one to turn the updates
    // on again.
    explicit HeaderUpdatesOff(QHeaderView* header) : m_header(header && header->updatesEnabled() ? header : nullptr)
    {
        if (m_header)
            m_header->setUpdatesEnabled(false);
    }
    ~HeaderUpdatesOff()
    {
        if (m_header)
            m_header->setUpdatesEnabled(true);
    }
    // Not copyable: a copy's destructor would turn the updates on while the first scope still
    // needs them off.
    HeaderUpdatesOff(const HeaderUpdatesOff&) = delete;
    HeaderUpdatesOff& operator=(const HeaderUpdatesOff&) = delete;

private:
    QHeaderView* m_header;
};

// The grid lines QTableView draws after each part of the viewport it
// paints, a line at a time (a long line of a pen is drawn span by span,
// handed to the painter's thread pool, which cost more than the cells), drawn
// here at once as filled rectangles over the same pixels: a line under each
// shown row and right of each shown column, up to the last row's bottom and
// the last column's right edge. The view leaves the cells' room for them
// (its grid stays on with a pen that draws nothing) and the painter's clip
// keeps them inside the parts repainted.
void paintGridLines(QTableView* view, QPainter& painter, const QRegion& region, const QColor& color,
                    bool leftTopLines)
{
    const QHeaderView* rows = view->verticalHeader();
    const QHeaderView* cols = view->horizontalHeader();
    if (cols->count() == 0 || rows->count() == 0 || region.isEmpty() || !view->isLeftToRight())
        return;
    // The last pixels of the columns and the rows in viewport coordinates. Columns 500 pixels
    // long, scrolled by 120, end at pixel 379, and no line is drawn beyond that.
    const int right = cols->length() - cols->offset() - 1;
    const int bottom = rows->length() - rows->offset() - 1;
    QRect area = region.boundingRect();
    area.setBottom(qMin(area.bottom(), bottom));
    area.setRight(qMin(area.right(), right));
    if (!area.isValid())
        return;
    int firstRow = rows->visualIndexAt(area.top());
    int lastRow = rows->visualIndexAt(area.bottom());
    // visualIndexAt gives -1 where there is no section, so the last row stands in for a missing
    // end. A missing first row is not replaced: it leaves out the lines under the rows, while
    // those beside the columns are still drawn.
    if (lastRow == -1)
        lastRow = rows->count() - 1;
    int firstCol = cols->visualIndexAt(area.left());
    int lastCol = cols->visualIndexAt(area.right());
    if (firstCol == -1)
        firstCol = 0;
    if (lastCol == -1)
        lastCol = cols->count() - 1;
    QVarLengthArray<QRect, 128> lines;
    if (firstRow != -1) {
        for (int v = firstRow; v <= lastRow; ++v) {
            const int row = rows->logicalIndex(v);
            if (rows->isSectionHidden(row))
                continue;
            // A row's height includes its line, which takes the bottom pixel: a row at 40 with
            // height 20 gets its line at 59. paintCells makes its cells one pixel less high and
            // wide, so that line and cell do not overlap.
            const int y = view->rowViewportPosition(row) + view->rowHeight(row) - 1;
            lines.append(QRect(area.left(), y, area.width(), 1));
        }
    }
    for (int v = firstCol; v <= lastCol; ++v) {
        const int col = cols->logicalIndex(v);
        if (cols->isSectionHidden(col))
            continue;
        const int x = view->columnViewportPosition(col) + view->columnWidth(col) - 1;
        lines.append(QRect(x, area.top(), 1, area.height()));
    }
    // The top and left edges need a line of their own only where the header on that side is
    // hidden, and only when the first section starts exactly at the edge of the area being
    // painted.
    if (leftTopLines && firstRow != -1 && cols->isHidden()) {
        const int row = rows->logicalIndex(firstRow);
        if (!rows->isSectionHidden(row) && view->rowViewportPosition(row) == area.top())
            lines.append(QRect(area.left(), area.top(), area.width(), 1));
    }
    if (leftTopLines && rows->isHidden()) {
        const int col = cols->logicalIndex(firstCol);
        if (!cols->isSectionHidden(col) && view->columnViewportPosition(col) == area.left())
            lines.append(QRect(area.left(), area.top(), 1, area.height()));
    }
    if (lines.isEmpty())
        return;
    // Without a pen, drawRects fills exactly the one-pixel rectangles; an outline would make them
    // a pixel larger.
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawRects(lines.constData(), int(lines.size()));
}

// Whether a view's cells can be painted by paintCells: every column drawn
// by a GridDelegate, which fills each cell's background itself (opaquely),
// so that the style's row panel under it (QTableView draws one per cell)
// would not show.
bool ownCells(const QTableView* view, const QStyleOptionViewItem& option)
{
    // paintCells relies on these conditions: it casts the view's delegate to GridDelegate without
    // a check, leaves a pixel for the grid line and lays out left to right. A view that fails one
    // of them is painted by Qt.
    if (!qobject_cast<const GridDelegate*>(view->itemDelegate()) || !view->model() || !view->isLeftToRight()
        || !view->showGrid())
        return false;
    const int cols = view->model()->columnCount(view->rootIndex());
    for (int c = 0; c < cols; ++c) {
        if (QAbstractItemDelegate* d = view->itemDelegateForColumn(c); d && !qobject_cast<GridDelegate*>(d))
            return false;
    }
    // A selection or alternate-row brush that is patterned or translucent would let the style's
    // row panel show through, and then the panel cannot be left out.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::AlternateBase}) {
            const QBrush& brush = option.palette.brush(group, role);
            if (brush.style() != Qt::SolidPattern || brush.color().alpha() != 255)
                return false;
        }
    }
    return true;
}

// The cells of a view as QTableView::paintEvent paints them (a grid shown,
// no spans, left to right): the same cells, rectangles, alternate rows and
// states, each handed to its delegate, less the style's row panel that the
// delegate paints over.
void paintCells(QTableView* view, QPainter& painter, const QRegion& region, QStyleOptionViewItem option)
{
    const QHeaderView* rows = view->verticalHeader();
    const QHeaderView* cols = view->horizontalHeader();
    const QAbstractItemModel* model = view->model();
    auto* delegate = static_cast<GridDelegate*>(view->itemDelegate());
    if (cols->count() == 0 || rows->count() == 0 || !delegate)
        return;
    const QModelIndex root = view->rootIndex();
    const QItemSelectionModel* selection = view->selectionModel();
    const QModelIndex current = view->currentIndex();
    // Focus on the view or on its viewport counts. Without a valid current cell no cell gets the
    // focus frame.
    const bool focus = (view->hasFocus() || view->viewport()->hasFocus()) && current.isValid();
    const bool alternate = view->alternatingRowColors();
    const int x = cols->length() - cols->offset() - 1;
    const int y = rows->length() - rows->offset() - 1;
    // The visible span of rows and columns sizes the bit array below. Where visualIndexAt finds no
    // section, the first or the last one is taken instead.
    const int firstVisualRow = qMax(rows->visualIndexAt(0), 0);
    int lastVisualRow = rows->visualIndexAt(rows->height());
    if (lastVisualRow == -1)
        lastVisualRow = model->rowCount(root) - 1;
    int firstVisualColumn = cols->visualIndexAt(0);
    int lastVisualColumn = cols->visualIndexAt(cols->width());
    if (firstVisualColumn == -1)
        firstVisualColumn = 0;
    if (lastVisualColumn == -1)
        lastVisualColumn = cols->count() - 1;
    const int across = lastVisualColumn - firstVisualColumn + 1;
    // One bit per visible cell. The rectangles of a region can touch the same cell, which must be
    // painted once. With first row 10, first column 2 and 5 columns across, the cell at row 12,
    // column 4 has bit 2 * 5 + 2 = 12.
    QBitArray drawn((lastVisualRow - firstVisualRow + 1) * across);
    for (QRect dirtyArea : region) {
        dirtyArea.setBottom(qMin(dirtyArea.bottom(), y));
        dirtyArea.setRight(qMin(dirtyArea.right(), x));
        if (!dirtyArea.isValid())
            continue;
        int left = cols->visualIndexAt(dirtyArea.left());
        int right = cols->visualIndexAt(dirtyArea.right());
        if (left == -1)
            left = 0;
        if (right == -1)
            right = cols->count() - 1;
        int bottom = rows->visualIndexAt(dirtyArea.bottom());
        if (bottom == -1)
            bottom = rows->count() - 1;
        int top = 0;
        bool alternateBase = false;
        // With hidden rows a row's number no longer tells its colour, so the shown rows above the
        // viewport are counted: three of them make the first row in sight an alternate one.
        // Painting then starts at that row rather than at the dirty rectangle's top, and the
        // painter's clip drops the surplus.
        if (alternate && rows->sectionsHidden()) {
            // The rows shown above the first one in sight set the parity.
            const int offset = rows->offset();
            for (int at = 0; ((at += rows->sectionSize(top)) <= offset) && (top < bottom); ++top) {
                if (!rows->isSectionHidden(rows->logicalIndex(top)))
                    alternateBase = !alternateBase;
            }
        } else {
            // With no rows hidden the parity follows from the row number: row 7 is an alternate
            // row, row 8 is not.
            top = rows->visualIndexAt(dirtyArea.top());
            alternateBase = (top & 1) && alternate;
        }
        if (top == -1 || top > bottom)
            continue;
        for (int visualRow = top; visualRow <= bottom; ++visualRow) {
            const int row = rows->logicalIndex(visualRow);
            if (rows->isSectionHidden(row))
                continue;
            const int rowY = view->rowViewportPosition(row);
            const int rowHeight = view->rowHeight(row) - 1;
            for (int visualCol = left; visualCol <= right; ++visualCol) {
                const int bit = (visualRow - firstVisualRow) * across + visualCol - firstVisualColumn;
                // Skips cells painted for an earlier rectangle, and positions outside the visible
                // span, which have no bit.
                if (bit < 0 || bit >= drawn.size() || drawn.testBit(bit))
                    continue;
                drawn.setBit(bit);
                const int col = cols->logicalIndex(visualCol);
                if (cols->isSectionHidden(col))
                    continue;
                const QModelIndex index = model->index(row, col, root);
                if (!index.isValid())
                    continue;
                // One pixel less in both directions leaves room for the line that paintGridLines
                // puts on the cell's last column and last row of pixels.
                option.rect = QRect(view->columnViewportPosition(col), rowY, view->columnWidth(col) - 1, rowHeight);
                if (alternate) {
                    if (alternateBase)
                        option.features |= QStyleOptionViewItem::Alternate;
                    else
                        option.features &= ~QStyleOptionViewItem::Alternate;
                }
                // The selected, disabled and focus states belong to one cell, so they are set on a
                // copy; set on the shared option they would spread to the cells after it. The
                // alternate feature holds for the whole row and stays on the shared option.
                QStyleOptionViewItem cell = option;
                if (selection && selection->isSelected(index))
                    cell.state |= QStyle::State_Selected;
                // In an enabled view an item can still be disabled by its own flags. It then loses
                // the enabled state and gets the disabled colours.
                if (option.state & QStyle::State_Enabled) {
                    QPalette::ColorGroup group = QPalette::Normal;
                    if (!(model->flags(index) & Qt::ItemIsEnabled)) {
                        cell.state &= ~QStyle::State_Enabled;
                        group = QPalette::Disabled;
                    }
                    cell.palette.setCurrentColorGroup(group);
                }
                if (focus && index == current)
                    cell.state |= QStyle::State_HasFocus;
                delegate->paint(&painter, cell, index);
            }
            // Reached for shown rows only, since hidden ones left the loop earlier. A hidden row
            // therefore does not break the alternation of the colours.
            alternateBase = !alternateBase && alternate;
        }
    }
}

}  // namespace

// --- GridDelegate ------------------------------------------------------------------------

GridDelegate::GridDelegate(GridView* view) : QStyledItemDelegate(view), m_view(view)
{
    fontChanged(view->font());
}

// Everything derived from the font is renewed together: both fonts, their metrics, the outline
// indent (at least 12 pixels) and the cached layouts, which hold glyphs of the old font. The
// constructor and GridView::changeEvent call it.
void GridDelegate::fontChanged(const QFont& font)
{
    m_plain = font;
    m_bold = font;
    m_bold.setBold(true);
    m_plainMetrics = QFontMetrics(m_plain);
    m_boldMetrics = QFontMetrics(m_bold);
    m_indent = qMax(12, QFontMetrics(font).height());
    for (auto& texts : m_texts)
        texts.clear();
}

void GridDelegate::setTextCache(bool on)
{
    m_textCache = on;
    for (auto& texts : m_texts)
        texts.clear();
}

// Returns the cached layout of a text, making it when it is new, or null when the caller has to
// use QPainter::drawText. The painter must already carry the plain or bold font that matches the
// flag, because the layout takes the painter's font but is filed under the flag. The pointer leads
// into the cache and is lost once the cache is cleared.
const GridDelegate::LaidOutText* GridDelegate::laidOut(QPainter* painter, const QString& text, bool bold) const
{
    if (!m_textCache || painter->layoutDirection() != Qt::LeftToRight || !painter->device())
        return nullptr;
    const int dpi = painter->device()->logicalDpiY();
    // Layouts are made for one resolution. A painter on a device with another dpi, such as a
    // printer, empties both caches instead of getting glyphs of the wrong size.
    if (dpi != m_textsDpi) {
        for (auto& texts : m_texts)
            texts.clear();
        m_textsDpi = dpi;
    }
    auto& texts = m_texts[bold ? 1 : 0];
    if (const auto found = texts.find(text); found != texts.end())
        return &found->second;
    // Line breaks, tabs, ampersands and the Unicode line and paragraph separators can mean more to
    // drawText than a glyph, so a text containing one is left to it. Such texts are not cached and
    // are checked again at the next painting.
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\n' || u == u'\r' || u == u'\t' || u == u'&' || u == 0x9c || u == 0x2028 || u == 0x2029)
            return nullptr;
    }
    if (text.isRightToLeft())
        return nullptr;
    // Laid out as drawText lays out a single line of text that does not wrap.
    QTextOption option;
    option.setWrapMode(QTextOption::ManualWrap);
    option.setTextDirection(Qt::LeftToRight);
    auto layout = std::make_shared<QTextLayout>(text, painter->font());
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    layout->beginLayout();
    QTextLine line = layout->createLine();
    if (!line.isValid()) {
        layout->endLayout();
        return nullptr;
    }
    // A width no cell reaches keeps the text on one line. Alignment is worked out later in
    // drawLaidOut, so one layout serves cells of different widths.
    line.setLineWidth(1e6);
    line.setPosition(QPointF(0, 0));
    layout->endLayout();
    if (layout->lineCount() != 1)
        return nullptr;
    // A grid shows a few thousand texts at most; a cache that outgrows
    // that starts again.
    if (texts.size() >= 4096)
        texts.clear();
    LaidOutText entry;
    // Three widths with three uses: paint compares the advance with the room in the cell,
    // drawLaidOut aligns the bounds by the natural width, and it places the line by the line's own
    // advance.
    entry.advance = (bold ? m_boldMetrics : m_plainMetrics).horizontalAdvance(text);
    entry.height = line.ascent() + line.descent();
    entry.natural = line.naturalTextWidth();
    entry.lineAdvance = line.horizontalAdvance();
    entry.runs = layout->glyphRuns();
    entry.layout = std::move(layout);
    // The plain and the bold cache are separate maps, so the same text can be held once in each.
    return &texts.emplace(text, std::move(entry)).first->second;
}

void GridDelegate::drawLaidOut(QPainter* painter, const QRect& rect, int flags, const LaidOutText& text) const
{
    // The placing of QPainter::drawText(rect, flags, text), one line.
    const QRectF r(rect);
    // Worked example: in a rectangle 100 wide and 20 high, a text 40 wide and 14 high that is
    // aligned right and centred vertically gets the offsets 60 and 3. Flags without right, centre
    // or bottom leave an offset at 0.
    qreal yoff = 0;
    if (flags & Qt::AlignBottom)
        yoff = r.height() - text.height;
    else if (flags & Qt::AlignVCenter)
        yoff = (r.height() - text.height) / 2;
    qreal xoff = 0;
    if (flags & Qt::AlignRight)
        xoff = r.width() - text.natural;
    else if (flags & Qt::AlignHCenter)
        xoff = (r.width() - text.natural) / 2;
    const QRectF bounds(r.x() + xoff, r.y() + yoff, text.natural, text.height);
    // Saving the painter and setting a clip cost time for each cell, so this is done only for a
    // text that reaches outside its rectangle.
    const bool clip = !(flags & Qt::TextDontClip) && !r.contains(bounds);
    if (clip) {
        painter->save();
        painter->setClipRect(r, Qt::IntersectClip);
    }
    // The bounds above used the natural width for the clip test; the drawing position is worked
    // out again with the line's advance, which can differ from it.
    xoff = 0;
    if (flags & Qt::AlignRight)
        xoff = r.width() - text.lineAdvance;
    else if (flags & Qt::AlignHCenter)
        xoff = (r.width() - text.lineAdvance) / 2;
    const QPointF at(r.x() + xoff, r.y() + yoff);
    // The glyph runs land on the same pixels as the line's own drawing on
    // a painter that only moves by whole pixels; a scaled one (a display
    // scale, a print) rounds the glyphs' places otherwise.
    const QTransform& device = painter->deviceTransform();
    if (device.type() <= QTransform::TxTranslate && device.dx() == std::floor(device.dx())
        && device.dy() == std::floor(device.dy())) {
        for (const QGlyphRun& run : text.runs)
            painter->drawGlyphRun(at, run);
    } else {
        text.layout->lineAt(0).draw(painter, at);
    }
    if (clip)
        painter->restore();
}

// The box is centred in the indent step of its level. With an indent of 16, a cell 20 high at the
// origin and level 1, the side is 9, x is 16 + 3 = 19 and y is 5. paint draws this box and
// foldClickIn tests clicks against it, so the two cannot drift apart.
QRect GridDelegate::foldBox(const QRect& cell, int level) const
{
    const int side = qMin(9, cell.height() - 4);
    const int x = cell.left() + level * m_indent + (m_indent - side) / 2;
    const int y = cell.top() + (cell.height() - side) / 2;
    return QRect(x, y, side, side);
}

// Measured in the bold font whatever the cell's own font is, so the hint does not depend on the
// bold role. Outline indent and picture are not part of it; neededWidth counts those.
QSize GridDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QString text = index.data(Qt::DisplayRole).toString();
    const QFontMetrics fm(m_bold);
    return QSize(fm.horizontalAdvance(text) + 2 * TextPadding, fm.height() + 6);
}

// A text of 50 pixels gives 50 + 8 + 2 = 60. isElided takes the last 2 pixels off again, so a
// change here has to be made there too.
int GridDelegate::textWidth(const QString& text, bool bold) const
{
    // The padding on both sides, the grid line and a pixel for the rounding
    // of the glyphs' positions.
    return QFontMetrics(bold ? m_bold : m_plain).horizontalAdvance(text) + 2 * TextPadding + 2;
}

// Adds up what paint lays out from left to right: indent, picture, text and padding. An empty text
// needs nothing, even beside a picture. The result is compared with the cell's width in isElided
// and with the column's width in fitColumnsToValues.
int GridDelegate::neededWidth(const QModelIndex& index) const
{
    const QString text = index.data(Qt::DisplayRole).toString();
    if (text.isEmpty())
        return 0;
    int width = textWidth(text, m_view->boldCells() || index.data(GridModel::BoldRole).toBool());
    if (index.column() == m_view->firstVisibleColumn()) {
        const int level = qMax(0, index.data(GridModel::OutlineLevelRole).toInt());
        // paint replaces the left padding by the indent, hence the subtraction. At level 1 with an
        // indent of 16 that adds 32 + 2 - 4 = 30 pixels. A top-level row that is no node keeps the
        // plain padding.
        if (level > 0 || index.data(GridModel::OutlineNodeRole).toBool())
            width += (level + 1) * m_indent + 2 - TextPadding;
    }
    if (!index.data(GridModel::PictureRole).toString().isEmpty())
        width += 16 + TextPadding;
    return width;
}

// The steps build on each other: the background comes first, then the fold box and the picture
// each move the left edge of textRect, and the text takes what is left. The focus frame comes last
// so that nothing covers it.
void GridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QRect cell = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette::ColorGroup group = (option.state & QStyle::State_Active) ? QPalette::Active : QPalette::Inactive;

    // Background: the selection, the cell's own colour, or the alternate base.
    const QVariant back = index.data(GridModel::BackColorRole);
    const bool alternate = option.features & QStyleOptionViewItem::Alternate;
    // The selection wins over the cell's own colour, and that over the alternate row colour. A
    // cell with none of the three is not filled and shows the viewport's background.
    if (selected)
        painter->fillRect(cell, option.palette.brush(group, QPalette::Highlight));
    else if (back.isValid())
        painter->fillRect(cell, fromBgr(back.toUInt()));
    else if (alternate)
        painter->fillRect(cell, option.palette.brush(group, QPalette::AlternateBase));

    // The text: the cell's own colour, kept readable on the theme's
    // background (Themes::cellTextColor).
    QColor fore;
    const QVariant foreVar = index.data(GridModel::ForeColorRole);
    if (selected) {
        fore = option.palette.color(group, QPalette::HighlightedText);
    } else {
        // A colour the cell does not set is passed on as nullopt rather than as black, since 0 is
        // a colour a cell may really have.
        const auto bgr = [](const QVariant& v) { return v.isValid() ? std::optional<quint32>(v.toUInt()) : std::nullopt; };
        const QColor themeBack = option.palette.color(group, alternate ? QPalette::AlternateBase : QPalette::Base);
        fore = AppTheme::toColor(Themes::cellTextColor(bgr(foreVar), bgr(back), AppTheme::toBgr(themeBack),
                                                       AppTheme::toBgr(option.palette.color(group, QPalette::Text))));
    }

    QRect textRect = cell.adjusted(TextPadding, 0, -TextPadding, 0);

    // Outline: indentation and the fold box in the first visible column.
    {
        // The outline follows the first visible column, not column 0, so hiding the leading
        // columns does not take the fold boxes away.
        const int first = m_view->firstVisibleColumn();
        if (index.column() == first) {
            const int level = qMax(0, index.data(GridModel::OutlineLevelRole).toInt());
            const bool node = index.data(GridModel::OutlineNodeRole).toBool();
            if (node || level > 0)
                textRect.setLeft(cell.left() + (level + 1) * m_indent + 2);
            if (node) {
                const QRect box = foldBox(cell, level);
                painter->save();
                painter->setRenderHint(QPainter::Antialiasing, false);
                painter->setPen(selected ? fore : option.palette.color(group, QPalette::Mid));
                painter->setBrush(selected ? Qt::NoBrush : option.palette.brush(group, QPalette::Base));
                painter->drawRect(box.adjusted(0, 0, -1, -1));
                painter->setPen(fore);
                const int cy = box.center().y();
                // The horizontal stroke is drawn for open and folded nodes alike; the vertical one
                // is added for a folded node, which turns the minus into a plus.
                painter->drawLine(box.left() + 2, cy, box.right() - 2, cy);
                if (m_view->source() && m_view->source()->isCollapsed(m_view->gridRow(index))) {
                    const int cx = box.center().x();
                    painter->drawLine(cx, box.top() + 2, cx, box.bottom() - 2);
                }
                painter->restore();
            }
        }
    }

    // Picture: centred in an otherwise empty cell, else before the text.
    const QString picture = index.data(GridModel::PictureRole).toString();
    const QString text = index.data(Qt::DisplayRole).toString();
    if (!picture.isEmpty()) {
        // The picture fits the row with 2 pixels above and below, within 8 to 16 pixels: a row
        // cell 19 high gives 15. The device pixel ratio is passed along so that the picture
        // matches the screen's scale.
        const int side = qMax(8, qMin(cell.height() - 4, 16));
        const QPixmap& pm = StateIcons::instance().picture(picture, side, painter->device()->devicePixelRatioF());
        if (!pm.isNull()) {
            QRect target(0, 0, side, side);
            if (text.isEmpty())
                target.moveCenter(cell.center());
            else {
                target.moveTopLeft(QPoint(textRect.left(), cell.top() + (cell.height() - side) / 2));
                textRect.setLeft(target.right() + TextPadding);
            }
            painter->drawPixmap(target, pm);
        }
    }

    if (!text.isEmpty()) {
        const bool bold = m_view->boldCells() || index.data(GridModel::BoldRole).toBool();
        const QVariant align = index.data(Qt::TextAlignmentRole);
        const int flags = (align.isValid() ? align.toInt() : int(Qt::AlignLeft | Qt::AlignVCenter)) | Qt::TextSingleLine;
        const QFontMetrics& metrics = bold ? m_boldMetrics : m_plainMetrics;
        // The font has to be set before laidOut is called, which lays the text out in the
        // painter's current font.
        painter->setFont(bold ? m_bold : m_plain);
        painter->setPen(fore);
        const LaidOutText* laid = laidOut(painter, text, bold);
        // A text that does not fit ends in "…" (its tool tip is the whole
        // text): a cut figure would read as another figure.
        if ((laid ? laid->advance : metrics.horizontalAdvance(text)) > textRect.width()) {
            QString elided;
            // Each cached text remembers its shortened form for one width. Repainting an unchanged
            // column finds it again; after a resize it is worked out once more and replaced.
            if (laid && laid->elidedWidth == textRect.width()) {
                elided = laid->elided;
            } else {
                elided = metrics.elidedText(text, Qt::ElideRight, textRect.width());
                if (laid) {
                    // laidOut hands out its entries as const. The shortened form is cached data
                    // about the entry, so it is written back into it here.
                    auto* kept = const_cast<LaidOutText*>(laid);
                    kept->elidedWidth = textRect.width();
                    kept->elided = elided;
                }
            }
            // Looked up after the text's own entry was used: a new entry
            // may start the cache again.
            if (const LaidOutText* cut = laidOut(painter, elided, bold))
                drawLaidOut(painter, textRect, flags, *cut);
            else
                painter->drawText(textRect, flags, elided);
        } else if (laid) {
            drawLaidOut(painter, textRect, flags, *laid);
        } else {
            painter->drawText(textRect, flags, text);
        }
    }

    // The current cell of a grid with the focus: a frame that stands out on
    // the selection and on the cell's own colours.
    if (option.state & QStyle::State_HasFocus) {
        painter->save();
        const QColor frame = selected ? option.palette.color(group, QPalette::HighlightedText)
                                      : option.palette.color(group, QPalette::Highlight);
        // A pen 2 pixels wide is centred on the rectangle's edge; drawn one pixel inside the cell,
        // the frame does not spill over the neighbouring cells.
        painter->setPen(QPen(frame, 2));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(cell.adjusted(1, 1, -1, -1));
        painter->restore();
    }
}

// Agrees with the test in paint. A text of 50 pixels needs 60; a cell of 58 has 50 left between
// its paddings and shows it whole, and 60 > 58 + 2 is false. At 57 the text is cut and the test is
// true.
bool GridDelegate::isElided(const QModelIndex& index, int cellWidth) const
{
    return neededWidth(index) > cellWidth + 2;
}

// --- GridHeader ----------------------------------------------------------------------------------

GridHeader::GridHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
{
    // The size hint is kept between calls, so whatever can change it has to drop it: here the
    // sections, in setModel the captions and columns, and in event the font, style and palette.
    connect(this, &QHeaderView::sectionCountChanged, this, &GridHeader::forgetSizeHint);
    connect(this, &QHeaderView::sectionResized, this, &GridHeader::forgetSizeHint);
    connect(this, &QHeaderView::sectionMoved, this, &GridHeader::forgetSizeHint);
}

// Works the hint out on the first call after it was dropped and returns the kept one until then. A
// cause that does not drop it would leave the header at an outdated height.
QSize GridHeader::sizeHint() const
{
    if (!m_sizeHint.isValid())
        m_sizeHint = QHeaderView::sizeHint();
    return m_sizeHint;
}

void GridHeader::setModel(QAbstractItemModel* model)
{
    // The connections to the previous model are cut first. Otherwise an old model would go on
    // dropping the hint, and setting the same model twice would connect it twice.
    for (const auto& c : m_modelConnections)
        disconnect(c);
    m_modelConnections.clear();
    QHeaderView::setModel(model);
    forgetSizeHint();
    if (!model)
        return;
    const auto forget = [this] { forgetSizeHint(); };
    m_modelConnections << connect(model, &QAbstractItemModel::headerDataChanged, this, forget)
                       << connect(model, &QAbstractItemModel::modelReset, this, forget)
                       << connect(model, &QAbstractItemModel::layoutChanged, this, forget)
                       << connect(model, &QAbstractItemModel::columnsInserted, this, forget)
                       << connect(model, &QAbstractItemModel::columnsRemoved, this, forget)
                       << connect(model, &QAbstractItemModel::columnsMoved, this, forget);
}

bool GridHeader::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::LanguageChange:
    case QEvent::PaletteChange:
    case QEvent::ApplicationFontChange:
        // Dropped before the base class handles the event, so that a layout it starts already
        // measures with the new font or style.
        forgetSizeHint();
        break;
    default:
        break;
    }
    return QHeaderView::event(event);
}

// The caption, the style's margin on both sides and 2 pixels to spare: 60 pixels with a margin of
// 4 need 70. No model or no caption gives 0, which leaves the column's width to its cells in
// neededColumnWidth.
int GridHeader::captionWidth(int logical) const
{
    if (!model())
        return 0;
    const QString caption = model()->headerData(logical, orientation(), Qt::DisplayRole).toString();
    if (caption.isEmpty())
        return 0;
    const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
    return fontMetrics().horizontalAdvance(caption) + 2 * margin + 2;
}

void GridHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    if (!rect.isValid() || !model())
        return;
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    // Fills in the caption and the section's place among its neighbours. The rectangle and the
    // shortened text are set afterwards because they replace what this call and the one before it
    // put there.
    initStyleOptionForIndex(&opt, logicalIndex);
    opt.rect = rect;
    const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
    opt.text = fontMetrics().elidedText(opt.text, Qt::ElideRight, qMax(0, rect.width() - 2 * margin));
    painter->save();
    painter->setFont(font());
    style()->drawControl(QStyle::CE_Header, &opt, painter, this);
    painter->restore();
}

bool GridHeader::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip && model()) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int logical = logicalIndexAt(help->pos());
        if (logical >= 0 && isElided(logical)) {
            // The section's rectangle is handed over with the tip, so that the tip goes away when
            // the mouse leaves this caption.
            const QRect section(sectionViewportPosition(logical), 0, sectionSize(logical), height());
            QToolTip::showText(help->globalPos(),
                               model()->headerData(logical, orientation(), Qt::DisplayRole).toString(), viewport(),
                               section);
        } else {
            QToolTip::hideText();
            event->ignore();
        }
        // The event is reported as handled even when there is no tip, so the base class does not
        // show one of its own for a caption that is fully visible.
        return true;
    }
    return QHeaderView::viewportEvent(event);
}

// --- GridView ----------------------------------------------------------------------------------

GridView::GridView(QWidget* parent) : QTableView(parent), m_delegate(new GridDelegate(this))
{
    // The header is replaced before anything else is set up, because the settings and connections
    // below go to the header object that is installed at that time.
    setHorizontalHeader(new GridHeader(this));
    setItemDelegate(m_delegate);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Arrows move between cells; Tab moves on to the next control, so a
    // keyboard user is never held inside a grid.
    setTabKeyNavigation(false);
    setSortingEnabled(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setAlternatingRowColors(true);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Scrolling by rows makes the scroll bar's value count rows. The frozen view takes over the
    // same mode, so the values of the two bars can be copied to each other.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    // The grid lines are drawn in paintEvent.
    setGridStyle(Qt::NoPen);

    // Uniform row heights: the rows are never measured.
    QHeaderView* rows = verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(fontMetrics().height() + 6);
    // Without a low minimum the style's own one could keep the rows higher than the default
    // section size asks for. The frozen view sets the same, as its rows must line up with these.
    rows->setMinimumSectionSize(1);

    QHeaderView* header = horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setHighlightSections(false);
    header->setSectionsClickable(true);
    // Lets a column become as narrow as its stored width says; applyColumns itself does not go
    // below one pixel for a shown column.
    header->setMinimumSectionSize(0);
    header->setDefaultSectionSize(toPixels(DefaultColumnTwips));
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setStretchLastSection(false);
    QFont plain = header->font();
    plain.setBold(false);
    header->setFont(plain);

    connect(header, &QHeaderView::sectionClicked, this, [this](int col) { emit captionClicked(col); });
    connect(header, &QHeaderView::sectionMoved, this, &GridView::sectionMoved);
    connect(header, &QHeaderView::sectionResized, this, &GridView::sectionResized);
    // The signal carries the grid row number, fixed rows included, not the model row of the index.
    connect(this, &QTableView::clicked, this, [this](const QModelIndex& i) {
        emit cellClicked(gridRow(i), i.column());
    });
}

GridView::~GridView()
{
    // The members, m_source among them, are destroyed before QObject's destructor would cut these
    // connections. A signal arriving in between would run a lambda on members that no longer
    // exist.
    for (const auto& c : m_connections)
        disconnect(c);
    disconnect(m_rowsInserted);
    disconnect(m_rowsRemoved);
}

int GridView::dpi() const
{
    return logicalDpiX();
}

int GridView::toPixels(int twips) const
{
    return Twips::toPixels(twips, dpi());
}

int GridView::toTwips(int pixels) const
{
    return Twips::fromPixels(pixels, dpi());
}

void GridView::setGrid(GridModel* grid)
{
    setSource(grid ? std::make_unique<GridModelSource>(grid) : nullptr);
}

// Takes ownership of the source; null empties the view. The order matters: the old connections go
// first, since their lambdas use m_source, and the model is set before connectSource, which needs
// the selection model that setModel creates. The sources hold plain pointers, so replacing one
// leaves its grid model alive.
void GridView::setSource(std::unique_ptr<GridSource> source)
{
    for (const auto& c : m_connections)
        disconnect(c);
    m_connections.clear();
    disconnect(m_rowsInserted);
    disconnect(m_rowsRemoved);
    m_source = std::move(source);
    setModel(m_source ? m_source->model() : nullptr);
    if (m_frozen) {
        // The frozen columns share the grid's selection; the one their view
        // makes for the model goes.
        m_frozen->setModel(model());
        // setModel gave the frozen view a selection model of its own. It is replaced before it is
        // deleted, so the view does not hold a deleted one in between.
        if (model()) {
            QItemSelectionModel* created = m_frozen->selectionModel();
            m_frozen->setSelectionModel(selectionModel());
            delete created;
        }
    }
    if (m_source)
        connectSource();
}

void GridView::connectSource()
{
    QAbstractItemModel* model = m_source->model();
    GridSource::Notify notify;
    notify.columns = [this] { applyColumns(); };
    notify.rows = [this] { applyRows(); };
    notify.current = [this](int row) { currentChangedInGrid(row); };
    notify.selection = [this] { selectionChangedInGrid(); };
    m_connections = m_source->connectNotify(this, notify);
    // A reset leaves the view without its hidden rows and its current cell, so the same three
    // steps run as at the end of this method: the columns, the rows, then the current row.
    m_connections << connect(model, &QAbstractItemModel::modelReset, this, [this] {
        applyColumns();
        applyRows();
        currentChangedInGrid(m_source->currentRow());
    });
    connectRowChanges();
    m_connections << connect(model, &QAbstractItemModel::columnsInserted, this, [this] { applyColumns(); });
    m_connections << connect(model, &QAbstractItemModel::columnsRemoved, this, [this] { applyColumns(); });
    // Changed data and a new layout are repainted by QTableView itself; only the totals have to be
    // asked for again.
    m_connections << connect(model, &QAbstractItemModel::dataChanged, this, [this] { scheduleTotals(); });
    m_connections << connect(model, &QAbstractItemModel::layoutChanged, this, [this] { scheduleTotals(); });
    m_connections << connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                             [this](const QModelIndex& current) { currentChangedInView(current); });
    // Sources that keep no selection get the current row alone. Their selection in the view simply
    // follows it.
    if (m_source->keepsSelection())
        m_connections << connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
                                 [this] { selectionChangedInView(); });
    applyColumns();
    applyRows();
    currentChangedInGrid(m_source->currentRow());
}

// Keeps its two connections apart from m_connections so that setFrozenFirstColumn can renew them
// alone. Connecting again drops the old pair first, so rows are not worked out twice.
void GridView::connectRowChanges()
{
    disconnect(m_rowsInserted);
    disconnect(m_rowsRemoved);
    if (!m_source)
        return;
    // The headers keep the other rows' hidden state through an insert or a
    // removal: only the rows that came (or those after the ones that went)
    // and the outline block around them are worked out again. Connected
    // after both views took the model, so that their headers have heard of
    // the change first.
    QAbstractItemModel* model = m_source->model();
    m_rowsInserted = connect(model, &QAbstractItemModel::rowsInserted, this,
                             [this](const QModelIndex& parent, int first, int last) {
                                 if (!parent.isValid())
                                     applyRows(first, last);
                             });
    m_rowsRemoved = connect(model, &QAbstractItemModel::rowsRemoved, this,
                            [this](const QModelIndex& parent, int first, int) {
                                // The removed rows no longer exist, so an empty range is passed.
                                // applyRows(5, 4) still covers the row now at 5 together with the
                                // outline block around it.
                                if (!parent.isValid())
                                    applyRows(first, first - 1);
                            });
}

// Columns left of this one cannot be moved, which sectionMoved enforces after the drop; a negative
// number turns dragging of the captions off altogether.
void GridView::setFirstMovableColumn(int first)
{
    m_firstMovable = first;
    horizontalHeader()->setSectionsMovable(first >= 0);
}

void GridView::setBoldCells(bool bold)
{
    m_boldCells = bold;
    viewport()->update();
}

void GridView::setAnimatedPictures(bool on)
{
    // The connection itself serves as the on/off state, so switching on twice does not connect
    // twice. It has to be set to an empty one when switching off.
    if (on == bool(m_flashConnection))
        return;
    if (on)
        m_flashConnection = connect(&StateIcons::instance(), &StateIcons::flashed, this, [this] {
            if (isVisible())
                viewport()->update();
        });
    else {
        disconnect(m_flashConnection);
        m_flashConnection = {};
    }
}

void GridView::setStretchColumn(int col)
{
    // The previous stretch column becomes resizable by hand again, if the header still has it.
    // applyColumns then gives it back its stored width and stretches the new one.
    if (m_stretchColumn >= 0 && m_stretchColumn < horizontalHeader()->count())
        horizontalHeader()->setSectionResizeMode(m_stretchColumn, QHeaderView::Interactive);
    m_stretchColumn = col;
    applyColumns();
}

// Brings the columns' widths and hidden state from the source into the view. m_applying stays set
// while it does, or sectionResized would store the widths as if the user had chosen them. It ends
// with syncFrozen, which copies the finished widths.
void GridView::applyColumns()
{
    if (!m_source)
        return;
    m_applying = true;
    const int cols = m_source->model()->columnCount();
    for (int c = 0; c < cols; ++c) {
        const int twips = m_source->colWidth(c);
        // A width of 0 twips hides a column just as the flag does. A negative width is shown at
        // the default width, and a tiny one that rounds to 0 pixels at one pixel.
        const bool hidden = m_source->colHidden(c) || twips == 0;
        if (isColumnHidden(c) != hidden)
            setColumnHidden(c, hidden);
        if (!hidden) {
            const int px = twips < 0 ? toPixels(DefaultColumnTwips) : qMax(1, toPixels(twips));
            if (columnWidth(c) != px)
                setColumnWidth(c, px);
        }
    }
    if (m_stretchColumn >= 0 && m_stretchColumn < cols
        && horizontalHeader()->sectionResizeMode(m_stretchColumn) != QHeaderView::Stretch)
        horizontalHeader()->setSectionResizeMode(m_stretchColumn, QHeaderView::Stretch);
    m_applying = false;
    // Looked up after the hidden states are settled. paint, neededWidth and foldClickIn take the
    // column that carries the outline from here; it is -1 when all columns are hidden.
    m_firstVisible = -1;
    for (int c = 0; c < cols; ++c) {
        if (!isColumnHidden(c)) {
            m_firstVisible = c;
            break;
        }
    }
    syncFrozen();
    viewport()->update();
    scheduleTotals();
}

void GridView::applyRows()
{
    // An empty model gives the range 0 to -1, which the bounds in the other overload turn into no
    // rows at all.
    if (m_source)
        applyRows(0, m_source->model()->rowCount() - 1);
}

void GridView::applyRows(int first, int last)
{
    if (!m_source)
        return;
    const int fixed = m_source->fixedRows();
    const int rows = m_source->model()->rowCount();
    // Whether a row shows depends on the folded nodes above it within its
    // outline block: the walk starts at the top-level row at or above
    // `first` and ends before the first top-level row past `last` (or past
    // `first`, for rows removed before it), where nothing above matters.
    int begin = qBound(0, first, rows);
    while (begin > 0 && begin < rows && m_source->outlineLevel(begin + fixed) > 0)
        --begin;
    int end = qMax(last, first) + 1;
    while (end < rows && m_source->outlineLevel(end + fixed) > 0)
        ++end;
    end = qMin(end, rows);
    // A header whose updates are on works out where the changed row now
    // starts on every hide and show, which walks all the rows: a thousand
    // rows changing at once would cost a thousand walks. With its updates off
    // it only records the sizes; the table lays the rows out once afterwards.
    std::vector<char> hide(size_t(end - begin), 0);
    int changes = 0;
    int foldedLevel = INT_MAX;  // rows deeper than this lie inside a folded node
    for (int r = begin; r < end; ++r) {
        const int row = r + fixed;
        const int level = m_source->outlineLevel(row);
        bool hidden = m_source->rowHidden(row);
        // A row at the folded node's level or above it ends the fold. If a node at level 1 is
        // folded, the following rows of level 2 and 3 are hidden until the next row of level 1 or
        // 0.
        if (level <= foldedLevel)
            foldedLevel = INT_MAX;
        // Inside a folded node a row is hidden whatever the source says, and its own fold state is
        // not looked at. A folded node that is itself filtered out still hides the rows below it.
        if (foldedLevel != INT_MAX)
            hidden = true;
        else if (m_source->isOutlineNode(row) && m_source->isCollapsed(row))
            foldedLevel = level;
        // The row's new state, and which views must take it.
        char state = hidden ? 1 : 0;
        if (isRowHidden(r) != hidden)
            state |= 2;
        if (m_frozen && m_frozen->isRowHidden(r) != hidden)
            state |= 4;
        hide[size_t(r - begin)] = state;
        if (state & 6)
            ++changes;
    }
    if (changes > 0) {
        // Many rows at once (a quick filter's keystroke): the tables do not
        // hear of each row's new height (they would note each one and look
        // for the highest changed row again); they are laid out once here,
        // as they would be on their next pass, and repainted from the highest
        // changed row down.
        const bool batch = changes >= 32;
        HeaderUpdatesOff quiet(verticalHeader());
        HeaderUpdatesOff quietFrozen(m_frozen ? m_frozen->verticalHeader() : nullptr);
        std::optional<QSignalBlocker> block, blockFrozen;
        if (batch) {
            block.emplace(verticalHeader());
            if (m_frozen)
                blockFrozen.emplace(m_frozen->verticalHeader());
        }
        // The first changed row in this range, not the parameter of the same name. Everything
        // above it keeps its place and need not be repainted.
        int first = -1;
        for (int r = begin; r < end; ++r) {
            const char state = hide[size_t(r - begin)];
            if (!(state & 6))
                continue;
            if (state & 2)
                setRowHidden(r, state & 1);
            if (state & 4)
                m_frozen->setRowHidden(r, state & 1);
            if (first < 0)
                first = r;
        }
        if (batch) {
            // The signals are let through again before the new layout, since the layout itself may
            // have to tell others about the headers.
            block.reset();
            blockFrozen.reset();
            relayoutFrom(this, first);
            if (m_frozen)
                relayoutFrom(m_frozen, first);
        }
    }
    scheduleTotals();
}

// Works for this view and for the frozen one, which reaches its own layout through relayout().
void GridView::relayoutFrom(QTableView* view, int firstRow)
{
    // What the table does once its rows' heights changed: lays itself out
    // and repaints from the highest changed row down (all of it when the
    // scroll range changed).
    const int oldMax = view->verticalScrollBar()->maximum();
    if (view == this)
        updateGeometries();
    else
        static_cast<FrozenColumnView*>(view)->relayout();
    QWidget* port = view->viewport();
    int top = 0;
    // If the scroll range changed, the rows in sight may have shifted and all is repainted.
    // Otherwise, in a viewport 400 high, a first changed row at 120 repaints the lower 280 pixels,
    // one above the viewport repaints all and one below it nothing.
    if (view->verticalScrollBar()->maximum() == oldMax && firstRow >= 0)
        top = qBound(0, view->rowViewportPosition(firstRow), port->height());
    port->update(QRect(0, top, port->width(), port->height() - top));
}

// Gives -1 below the last row, so that an empty place is not mistaken for one of the fixed rows.
int GridView::gridRowAt(const QPoint& pos) const
{
    const int r = rowAt(pos.y());
    return r < 0 ? -1 : r + fixedRows();
}

void GridView::selectGridRow(int row)
{
    if (!m_source)
        return;
    // The source is told first, then the view is moved by a direct call, because a source need not
    // announce a current row that it was just given.
    m_source->setCurrentRow(row);
    currentChangedInGrid(row);
}

void GridView::currentChangedInView(const QModelIndex& current)
{
    // m_syncing is shared by both directions. While the grid's row is being shown this returns at
    // once, so the two sides cannot call each other in a circle.
    if (m_syncing || !m_source)
        return;
    m_syncing = true;
    m_source->setCurrentRow(current.isValid() ? gridRow(current) : -1);
    m_syncing = false;
}

void GridView::currentChangedInGrid(int row)
{
    if (m_syncing || !m_source || !selectionModel())
        return;
    m_syncing = true;
    const int r = row - fixedRows();
    const bool ownSelection = m_source->keepsSelection();
    // A fixed row or one past the end has no cell in the model, so it clears the current cell
    // instead of moving it.
    if (r >= 0 && r < model()->rowCount()) {
        // The current column is kept while the row changes; with no current cell its column is -1,
        // and column 0 is taken.
        const int col = qMax(0, currentIndex().column());
        const QModelIndex index = model()->index(r, col);
        // For a source with its own selection the current cell moves without touching what is
        // selected; otherwise the row becomes the selection.
        selectionModel()->setCurrentIndex(index, ownSelection ? QItemSelectionModel::NoUpdate
                                                              : QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    } else {
        if (!ownSelection)
            selectionModel()->clearSelection();
        selectionModel()->setCurrentIndex({}, QItemSelectionModel::NoUpdate);
    }
    m_syncing = false;
    // Called after m_syncing was cleared, since selectionChangedInGrid does nothing while it is
    // set.
    if (ownSelection)
        selectionChangedInGrid();
}

// Builds one selection of whole rows and sets it in a single step, so the selection is replaced
// with one change. Row numbers that lie in the fixed rows or past the end are skipped.
void GridView::selectionChangedInGrid()
{
    if (m_syncing || !m_source || !selectionModel() || !m_source->keepsSelection())
        return;
    m_syncing = true;
    QItemSelection selection;
    const int fixed = fixedRows();
    const int last = model()->columnCount() - 1;
    for (int row : m_source->selectedRows()) {
        const int r = row - fixed;
        if (r >= 0 && r < model()->rowCount() && last >= 0)
            selection.select(model()->index(r, 0), model()->index(r, last));
    }
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    m_syncing = false;
}

void GridView::selectionChangedInView()
{
    if (m_syncing || !m_source)
        return;
    m_syncing = true;
    QList<int> rows;
    // selectedRows() reports rows selected across their full width, which is what selecting by
    // rows produces. They are turned into grid row numbers before the source gets them.
    for (const QModelIndex& index : selectionModel()->selectedRows())
        rows << gridRow(index);
    m_source->setSelectedRows(rows);
    m_syncing = false;
}

void GridView::sectionMoved(int logical, int oldVisual, int newVisual)
{
    Q_UNUSED(logical);
    if (m_applying)
        return;
    // The view keeps display order = grid order: the drag is undone here and
    // the grid's owner moves the column in the core, which the view then shows.
    m_applying = true;
    // Moving the section back raises the same signal again, which m_applying stops. A drag from 2
    // to 5 is undone by moving 5 to 2 and then requested as columnMoveRequested(2, 5). As display
    // order equals grid order, these positions are also column numbers.
    horizontalHeader()->moveSection(newVisual, oldVisual);
    m_applying = false;
    // Both ends must lie in the movable part; a drop among the fixed leading columns is undone and
    // not reported.
    if (m_firstMovable < 0 || oldVisual < m_firstMovable || newVisual < m_firstMovable)
        return;
    emit columnMoveRequested(oldVisual, newVisual);
}

// The widest of the column's samples, its cells and its caption, in pixels. Hidden rows are
// measured too, so a row that appears later fits as well. The cost grows with the number of rows.
int GridView::neededColumnWidth(int col) const
{
    if (!m_source)
        return 0;
    int needed = 0;
    for (const QString& sample : m_source->colSamples(col))
        needed = qMax(needed, m_delegate->textWidth(sample, m_boldCells));
    const QAbstractItemModel* m = m_source->model();
    for (int r = 0; r < m->rowCount(); ++r)
        needed = qMax(needed, m_delegate->neededWidth(m->index(r, col)));
    if (auto* header = qobject_cast<const GridHeader*>(horizontalHeader()))
        needed = qMax(needed, header->captionWidth(col));
    return needed;
}

QString GridView::cellToolTip(const QModelIndex& index, int cellWidth) const
{
    if (!index.isValid())
        return {};
    const QString own = index.data(Qt::ToolTipRole).toString();
    const QString shown = index.data(Qt::DisplayRole).toString();
    // The cell's own tip is enough when the text is empty or shown whole, or when the tip already
    // begins with the text. Otherwise the full text comes first and the own tip, if there is one,
    // on the next line.
    if (shown.isEmpty() || !m_delegate->isElided(index, cellWidth) || own.startsWith(shown))
        return own;
    return own.isEmpty() ? shown : shown + u'\n' + own;
}

bool GridView::toolTipIn(QTableView* view, QEvent* event)
{
    auto* help = static_cast<QHelpEvent*>(event);
    // The position is relative to the viewport of the view that got the event, so the cell is
    // looked up in that view. Outside the cells the index is invalid, the tip is empty and a tip
    // still showing is hidden.
    const QModelIndex index = view->indexAt(help->pos());
    const QRect cell = view->visualRect(index);
    const QString tip = cellToolTip(index, cell.width());
    if (tip.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
    } else {
        QToolTip::showText(help->globalPos(), tip, view->viewport(), cell);
    }
    return true;
}

void GridView::setOwnPainting(bool on)
{
    m_ownPainting = on;
    // The pen style has to change with the flag. With own painting off Qt must draw the lines
    // again; with it on, Qt's lines would come on top of those of paintGridLines.
    setGridStyle(on ? Qt::NoPen : Qt::SolidLine);
    if (m_frozen)
        m_frozen->setGridStyle(gridStyle());
    viewport()->update();
}

// Paints this view or the frozen one. There are three ways: Qt alone when own painting is off or
// there is no grid or model, paintCells with own lines, or Qt's cells with own lines while
// dragging or when ownCells refuses.
void GridView::paintTable(QTableView* view, QPaintEvent* event, const QStyleOptionViewItem& option, bool dragging)
{
    if (!m_ownPainting || !view->showGrid() || !view->model()) {
        if (view == this)
            QTableView::paintEvent(event);
        else
            static_cast<FrozenColumnView*>(view)->paintAsTable(event);
        return;
    }
    if (!dragging && ownCells(view, option)) {
        // This painter ends with its block, before the one for the lines is opened: a widget can
        // have only one active painter at a time.
        QPainter painter(view->viewport());
        paintCells(view, painter, event->region(), option);
    } else if (view == this) {
        QTableView::paintEvent(event);
    } else {
        static_cast<FrozenColumnView*>(view)->paintAsTable(event);
    }
    const QColor color = QColor::fromRgba(QRgb(view->style()->styleHint(QStyle::SH_Table_GridLineColor, &option, view)));
    const bool leftTop = view->style()->styleHint(QStyle::SH_Table_AlwaysDrawLeftTopGridLines, &option, view);
    QPainter painter(view->viewport());
    paintGridLines(view, painter, event->region(), color, leftTop);
}

void GridView::paintEvent(QPaintEvent* event)
{
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    paintTable(this, event, option, state() == DraggingState);
}

void FrozenColumnView::paintEvent(QPaintEvent* event)
{
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    m_grid->paintTable(this, event, option, state() == DraggingState);
}

bool GridView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip)
        return toolTipIn(this, event);
    return QTableView::viewportEvent(event);
}

void GridView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        // Shift+F10 is turned into a keyboard menu event, because keyboardMenuIn ignores other
        // reasons. The position given here is not used; the menu opens at the current cell.
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(), QCursor::pos(), Qt::NoModifier);
        keyboardMenuIn(this, &menu);
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

int GridView::columnsWidth() const
{
    // The frame on both sides and the shown columns at the widths the source stores. Those are
    // used rather than the widths on screen, so a stretched column counts with its own width, not
    // with the room it fills.
    int width = 2 * frameWidth();
    if (!m_source)
        return width;
    for (int c = 0; c < m_source->model()->columnCount(); ++c) {
        if (isColumnHidden(c))
            continue;
        const int twips = m_source->colWidth(c);
        width += twips < 0 ? toPixels(DefaultColumnTwips) : toPixels(twips);
    }
    return width;
}

void GridView::fitColumnsToValues()
{
    if (!m_source)
        return;
    const QAbstractItemModel* m = m_source->model();
    for (int c = 0; c < m->columnCount(); ++c) {
        if (isColumnHidden(c) || m_source->colUserWidth(c))
            continue;
        const int needed = neededColumnWidth(c);
        const int twips = m_source->colWidth(c);
        const int kept = twips < 0 ? toPixels(DefaultColumnTwips) : toPixels(twips);
        // Columns are only widened here, not narrowed, and those with a width set by the
        // supervisor were skipped above. The new width goes through setFittedColWidth, so that it
        // can stay apart from widths the user chose.
        if (needed > kept) {
            // Rounded up, so that the width in pixels is never short of it.
            int fitted = toTwips(needed);
            while (toPixels(fitted) < needed)
                ++fitted;
            m_source->setFittedColWidth(c, fitted);
        }
    }
}

void GridView::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end)
{
    const QModelIndex current = currentIndex();
    if (!m_currentMovesOnRemoval && current.isValid() && !parent.isValid() && current.row() >= start
        && current.row() <= end) {
        // The grid forgets its current row itself; the view must not pick a neighbour.
        m_syncing = true;
        selectionModel()->clearSelection();
        selectionModel()->setCurrentIndex({}, QItemSelectionModel::NoUpdate);
        m_syncing = false;
    }
    QTableView::rowsAboutToBeRemoved(parent, start, end);
}

void GridView::sectionResized(int logical, int oldSize, int newSize)
{
    Q_UNUSED(oldSize);
    // Resizes made by applyColumns and syncFrozen are not stored. Another resize of a shown column
    // is written to the source in twips: 80 pixels at 96 dpi become 1200.
    if (m_applying || !m_source || isColumnHidden(logical))
        return;
    const int twips = toTwips(newSize);
    m_applying = true;
    m_source->setColWidth(logical, twips);
    m_applying = false;
    emit columnResized(logical, twips);
    if (m_frozen && logical < m_frozenCount)
        syncFrozen();
    if (m_totals)
        m_totals->update();
}

// Returns true when the click was used for folding, and the caller then must not pass it on. It
// has to hit the first visible column of an outline node, in the box or within 3 pixels around it:
// a box of 9 pixels reacts over 15.
bool GridView::foldClickIn(QTableView* view, const QPoint& pos)
{
    const QModelIndex index = view->indexAt(pos);
    if (!index.isValid() || !m_source)
        return false;
    const int row = gridRow(index);
    if (!m_source->isOutlineNode(row))
        return false;
    if (index.column() != m_firstVisible)
        return false;
    const QRect box = m_delegate->foldBox(view->visualRect(index), m_source->outlineLevel(row));
    if (!box.adjusted(-3, -3, 3, 3).contains(pos))
        return false;
    m_source->setCollapsed(row, !m_source->isCollapsed(row));
    // A source that keeps the folding itself reports the change through its row notification,
    // which runs applyRows. For the others it is called here.
    if (!m_source->keepsCollapsedState())
        applyRows();
    // The click may have come from the frozen view, so both viewports are repainted.
    view->viewport()->update();
    viewport()->update();
    return true;
}

// Serves the presses of both views and returns whether the press is used up. A left press may
// fold, a right press asks for the context menu, and the rest is left to QTableView.
bool GridView::pressIn(QTableView* view, QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && foldClickIn(view, event->position().toPoint())) {
        event->accept();
        return true;
    }
    if (event->button() == Qt::RightButton) {
        const QPoint pos = event->position().toPoint();
        const QModelIndex index = view->indexAt(pos);
        // In this mode a right press on an empty cell or beside the cells is swallowed: it opens
        // no menu and does not move the current row.
        if (m_menuOverFilledCellsOnly && (!index.isValid() || index.data().toString().isEmpty())) {
            event->accept();
            return true;
        }
        int row = -1;
        if (index.isValid()) {
            row = gridRow(index);
            // A click inside a selection of several rows keeps it: the
            // menu acts on all of them.
            if (m_source && m_source->keepsSelection() && m_source->selectedRows().contains(row)) {
                m_source->setCurrentRow(row);
                currentChangedInGrid(row);
            } else {
                selectGridRow(row);
                // For such a source selectGridRow moves the current cell without changing the
                // selection, so the clicked row is selected explicitly. The menu then acts on the
                // row under the mouse.
                if (m_source && m_source->keepsSelection())
                    m_source->setSelectedRows({row});
            }
        }
        // Below the last row the row is -1, but the column is still taken from the horizontal
        // position.
        emit contextMenuRequested(row, index.isValid() ? index.column() : view->columnAt(pos.x()),
                                  event->globalPosition().toPoint());
        event->accept();
        return true;
    }
    return false;
}

bool GridView::doubleClickIn(QTableView* view, QMouseEvent* event)
{
    const QModelIndex index = view->indexAt(event->position().toPoint());
    if (event->button() != Qt::LeftButton || !index.isValid())
        return false;
    emit cellDoubleClicked(gridRow(index), index.column());
    return true;
}

void GridView::keyboardMenuIn(QTableView* view, QContextMenuEvent* event)
{
    // The mouse's menu opens on the press; the keyboard's on the current cell.
    if (event->reason() != QContextMenuEvent::Keyboard) {
        event->accept();
        return;
    }
    const QModelIndex current = currentIndex();
    const int row = current.isValid() ? gridRow(current) : -1;
    // The cell is looked up in this view even when the event came from the frozen one, since both
    // share the current cell. Without one, the menu opens at the viewport's top left corner with
    // row and column -1.
    const QRect cell = current.isValid() ? visualRect(current) : QRect();
    const QPoint pos = viewport()->mapToGlobal(cell.isValid() ? cell.center() : QPoint(0, 0));
    Q_UNUSED(view);
    emit contextMenuRequested(row, current.isValid() ? current.column() : -1, pos);
    event->accept();
}

void GridView::mousePressEvent(QMouseEvent* event)
{
    // pressIn comes before the base class, so a click on a fold box does not also move the current
    // row.
    if (!pressIn(this, event))
        QTableView::mousePressEvent(event);
}

void GridView::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTableView::mouseDoubleClickEvent(event);
    doubleClickIn(this, event);
}

void GridView::contextMenuEvent(QContextMenuEvent* event)
{
    keyboardMenuIn(this, event);
}

void GridView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange) {
        m_delegate->fontChanged(font());
        // The row height follows the font: a font 16 high gives rows of 22. The frozen view must
        // get the same height, or its rows would no longer line up with the grid's.
        verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
        if (m_frozen) {
            m_frozenDelegate->fontChanged(font());
            m_frozen->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
        }
    }
    QTableView::changeEvent(event);
}

// --- Frozen first column -------------------------------------------------------------------------

FrozenColumnView::FrozenColumnView(GridView* grid) : QTableView(grid), m_grid(grid)
{
    setHorizontalHeader(new GridHeader(this));
    setObjectName(grid->objectName() + QStringLiteral("Frozen"));
    // The keyboard stays with the grid; the frozen view shares its current cell and takes no focus
    // of its own.
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    // Both scroll bars are hidden, but the vertical one still works: its value is tied to the
    // grid's in setFrozenFirstColumn.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(grid->verticalScrollMode());
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setDefaultAlignment(grid->horizontalHeader()->defaultAlignment());
    horizontalHeader()->setFont(grid->horizontalHeader()->font());
}

void FrozenColumnView::mousePressEvent(QMouseEvent* event)
{
    if (!m_grid->pressIn(this, event))
        QTableView::mousePressEvent(event);
}

void FrozenColumnView::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTableView::mouseDoubleClickEvent(event);
    m_grid->doubleClickIn(this, event);
}

void FrozenColumnView::contextMenuEvent(QContextMenuEvent* event)
{
    m_grid->keyboardMenuIn(this, event);
}

bool FrozenColumnView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip)
        return m_grid->toolTipIn(this, event);
    return QTableView::viewportEvent(event);
}

void FrozenColumnView::wheelEvent(QWheelEvent* event)
{
    // The wheel is handed to the grid, whose scroll bar then moves this view too.
    QCoreApplication::sendEvent(m_grid->viewport(), event);
}

void GridView::setFrozenFirstColumn(bool on)
{
    if (on == frozenFirstColumn())
        return;
    if (!on) {
        // The view goes before its delegate, which it uses until it is gone. The count is reset so
        // that frozenWidth() gives 0 and the scrolling code no longer keeps room for it.
        delete m_frozen;
        m_frozen = nullptr;
        delete m_frozenDelegate;
        m_frozenDelegate = nullptr;
        m_frozenCount = 0;
        viewport()->update();
        return;
    }
    m_frozen = new FrozenColumnView(this);
    m_frozenDelegate = new GridDelegate(this);
    m_frozen->setItemDelegate(m_frozenDelegate);
    m_frozen->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    m_frozen->setModel(model());
    if (model()) {
        QItemSelectionModel* created = m_frozen->selectionModel();
        m_frozen->setSelectionModel(selectionModel());
        delete created;
    }
    // Connected anew so that these handlers run after the frozen view's own ones: Qt calls slots
    // in the order of connection, and applyRows needs a header that already knows the inserted or
    // removed rows.
    connectRowChanges();
    // The grid's own vertical scroll bar moves both; the frozen columns
    // scroll with the wheel and the keys through the grid.
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, m_frozen->verticalScrollBar(),
            &QAbstractSlider::setValue);
    // The two connections form a circle that ends by itself, because a scroll bar given the value
    // it already has sends no signal.
    connect(m_frozen->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(),
            &QAbstractSlider::setValue);
    QHeaderView* header = m_frozen->horizontalHeader();
    connect(header, &QHeaderView::sectionClicked, this, [this](int col) { emit captionClicked(col); });
    // A frozen column resized at its own caption is resized in the grid,
    // which keeps the width.
    connect(header, &QHeaderView::sectionResized, this, [this](int logical, int, int newSize) {
        // syncFrozen's copying of widths is kept out by m_applying. A drag by the user sets the
        // grid's column, whose sectionResized stores the width and brings the frozen view in line.
        if (!m_applying && columnWidth(logical) != newSize)
            setColumnWidth(logical, newSize);
    });
    connect(m_frozen, &QTableView::clicked, this,
            [this](const QModelIndex& i) { emit cellClicked(gridRow(i), i.column()); });
    // The frozen view's headers forget hidden rows and columns when the
    // model resets, and its reset clears the shared selection after the grid
    // has shown it again: both are applied again after it.
    if (model())
        connect(model(), &QAbstractItemModel::modelReset, m_frozen, [this] {
            syncFrozen();
            applyRows();
            if (m_source)
                currentChangedInGrid(m_source->currentRow());
        });
    syncFrozen();
    if (model())
        applyRows();
    m_frozen->show();
}

int GridView::frozenWidth() const
{
    int width = 0;
    for (int c = 0; c < m_frozenCount; ++c) {
        if (!isColumnHidden(c))
            width += columnWidth(c);
    }
    return width;
}

// Decides which columns are frozen and copies the grid's settings, widths and hidden states to the
// frozen view. It has to run after the columns changed; applyColumns and sectionResized call it
// for that.
void GridView::syncFrozen()
{
    if (!m_frozen)
        return;
    // The leading columns up to the first shown one with a caption: the
    // spacer of the agent grids stays with the name.
    const QAbstractItemModel* m = model();
    const int cols = m ? m->columnCount() : 0;
    int count = 0;
    for (int c = 0; c < cols; ++c) {
        if (isColumnHidden(c))
            continue;
        // With a blank caption in column 0 and a name in column 1 the count is 2. If no shown
        // column has a caption it stays 0 and the frozen view is hidden.
        if (!m->headerData(c, Qt::Horizontal).toString().trimmed().isEmpty()) {
            count = c + 1;
            break;
        }
    }
    m_frozenCount = count;
    // The former value is put back rather than cleared, so a caller that is itself applying
    // changes keeps its protection.
    const bool applying = m_applying;
    m_applying = true;
    m_frozen->setSelectionMode(selectionMode());
    m_frozen->setSelectionBehavior(selectionBehavior());
    m_frozen->setAlternatingRowColors(alternatingRowColors());
    m_frozen->setShowGrid(showGrid());
    m_frozen->setGridStyle(gridStyle());
    for (int c = 0; c < cols; ++c) {
        const bool hidden = c >= count || isColumnHidden(c);
        if (m_frozen->isColumnHidden(c) != hidden)
            m_frozen->setColumnHidden(c, hidden);
        if (!hidden && m_frozen->columnWidth(c) != columnWidth(c))
            m_frozen->setColumnWidth(c, columnWidth(c));
    }
    m_applying = applying;
    m_frozen->setVisible(count > 0);
    placeFrozen();
}

void GridView::placeFrozen()
{
    if (!m_frozen)
        return;
    const int header = horizontalHeader()->isVisible() ? horizontalHeader()->height() : 0;
    m_frozen->horizontalHeader()->setFixedHeight(header);
    // Lies over the grid's header and viewport, inside the frame. With a frame of 1, a header of
    // 24 and a viewport of 300 it starts at (1, 1) and is 324 high. The header height is fixed to
    // the grid's so that the first rows line up.
    m_frozen->setGeometry(frameWidth(), frameWidth(), frozenWidth(), viewport()->height() + header);
    m_frozen->verticalScrollBar()->setValue(verticalScrollBar()->value());
}

void GridView::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    placeFrozen();
}

void GridView::updateGeometries()
{
    QTableView::updateGeometries();
    // A new layout can change the header's height or the viewport's size, which the frozen view's
    // place depends on.
    placeFrozen();
}

QModelIndex GridView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex current = QTableView::moveCursor(action, modifiers);
    // A cell that would end up under the frozen columns is scrolled out from
    // under them.
    if (m_frozen && current.isValid() && current.column() >= m_frozenCount) {
        // With 150 pixels frozen and the cell starting at 120, 30 pixels are covered and the view
        // scrolls back by 30. Columns that are frozen themselves are left out, as they cannot be
        // covered.
        const int hidden = frozenWidth() - visualRect(current).left();
        if (hidden > 0)
            horizontalScrollBar()->setValue(horizontalScrollBar()->value() - hidden);
    }
    return current;
}

void GridView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    if (!m_frozen || !index.isValid()) {
        QTableView::scrollTo(index, hint);
        return;
    }
    if (index.column() < m_frozenCount) {
        // A frozen cell is always in sight across: only the rows scroll.
        const int across = horizontalScrollBar()->value();
        QTableView::scrollTo(index, hint);
        horizontalScrollBar()->setValue(across);
        return;
    }
    QTableView::scrollTo(index, hint);
    // The base class takes a cell under the frozen columns for visible; the same correction as in
    // moveCursor brings it out.
    const int hidden = frozenWidth() - visualRect(index).left();
    if (hidden > 0)
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - hidden);
}

// --- Totals row ------------------------------------------------------------------------------------

void GridView::setTotalsSource(std::function<QStringList()> totals)
{
    m_totalsSource = std::move(totals);
    if (!m_totalsSource) {
        setTotalsShown(false);
        return;
    }
    if (!m_totals) {
        // A child of the grid's parent, not of the grid, as it stands beside the grid and not
        // inside its viewport. It is made once and kept when the source of the totals is replaced.
        m_totals = new TotalsBar(this, parentWidget());
        m_totals->hide();
        connect(horizontalScrollBar(), &QAbstractSlider::valueChanged, m_totals, qOverload<>(&QWidget::update));
    }
    scheduleTotals();
}

void GridView::setTotalsShown(bool shown)
{
    // Totals cannot be shown without a function that supplies them, whatever is asked for.
    m_totalsShown = shown && m_totalsSource;
    if (!m_totals)
        return;
    if (m_totalsShown)
        refreshTotals();
    else
        m_totals->hide();
}

// Collects changes: a thousand data changes in one go of the event loop ask for the totals once.
// Nothing is scheduled while the totals are not shown.
void GridView::scheduleTotals()
{
    if (!totalsShown() || m_totalsPending)
        return;
    m_totalsPending = true;
    QTimer::singleShot(0, this, [this] {
        // A direct refreshTotals in the meantime has cleared the flag, and the timer then has
        // nothing left to do.
        if (m_totalsPending)
            refreshTotals();
    });
}

void GridView::refreshTotals()
{
    m_totalsPending = false;
    if (!totalsShown())
        return;
    m_totals->setTexts(m_totalsSource());
}

TotalsBar::TotalsBar(GridView* grid, QWidget* parent) : QWidget(parent), m_grid(grid)
{
    setObjectName(grid->objectName() + QStringLiteral("Totals"));
    setFocusPolicy(Qt::NoFocus);
    // Tells Qt not to clear the background first. This holds because paintEvent fills the whole
    // rectangle before it draws.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TotalsBar::setTexts(const QStringList& texts)
{
    // The same texts cause neither a repaint nor a new accessible description, so frequent
    // refreshes cost little.
    if (texts == m_texts)
        return;
    m_texts = texts;
    // Screen readers read the figures as captions and values.
    QStringList figures;
    const QAbstractItemModel* model = m_grid->model();
    for (int col = 0; col < m_texts.size(); ++col) {
        // Empty figures and those of hidden columns are not read out. A figure with a caption
        // reads as "Calls: 12", one without as the bare value, and they are joined by semicolons.
        if (m_texts[col].isEmpty() || (model && col < model->columnCount() && m_grid->isColumnHidden(col)))
            continue;
        const QString caption =
            model && col < model->columnCount() ? model->headerData(col, Qt::Horizontal).toString().trimmed() : QString();
        figures << (caption.isEmpty() ? m_texts[col] : caption + QStringLiteral(": ") + m_texts[col]);
    }
    setAccessibleDescription(figures.join(QStringLiteral("; ")));
    update();
}

QSize TotalsBar::sizeHint() const
{
    // One row's height, the frame above and below and a pixel more: rows of 22 with a frame of 1
    // give 25.
    return QSize(m_grid->width(), m_grid->verticalHeader()->defaultSectionSize() + 2 * m_grid->frameWidth() + 1);
}

// The place of a column's figure under that column, or an empty rectangle when it is hidden,
// unknown or scrolled out of sight. paintEvent skips the empty ones.
QRect TotalsBar::cellRect(int col) const
{
    const QAbstractItemModel* m = m_grid->model();
    if (!m || col < 0 || col >= m->columnCount() || m_grid->isColumnHidden(col))
        return {};
    const int frame = m_grid->frameWidth();
    const int frozen = m_grid->frozenColumnCount();
    int x = 0;
    // Frozen columns do not scroll, so their place is the sum of the shown widths before them. The
    // others take the viewport position, which moves with the horizontal scroll bar.
    if (col < frozen) {
        for (int c = 0; c < col; ++c) {
            if (!m_grid->isColumnHidden(c))
                x += m_grid->columnWidth(c);
        }
    } else {
        x = m_grid->columnViewportPosition(col);
    }
    QRect cell(frame + x, frame, m_grid->columnWidth(col), height() - 2 * frame);
    // A scrolled column goes under the frozen ones, and ends at the grid's
    // viewport.
    const int left = frame + (col < frozen ? 0 : m_grid->frozenWidth());
    const int right = frame + m_grid->viewport()->width();
    // With a frame of 1, 150 pixels frozen and a column 80 wide at viewport position 120, the cell
    // runs from 121 to 200 and is cut to 151 to 200, which leaves 50 pixels.
    cell.setLeft(qMax(cell.left(), left));
    cell.setRight(qMin(cell.right(), right - 1));
    return cell.width() > 0 ? cell : QRect();
}

void TotalsBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QPalette& pal = m_grid->palette();
    p.fillRect(rect(), pal.brush(QPalette::Button));
    p.setPen(pal.color(QPalette::Mid));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    QFont bold = m_grid->font();
    bold.setBold(true);
    p.setFont(bold);
    const QAbstractItemModel* m = m_grid->model();
    if (!m)
        return;
    const int frozen = m_grid->frozenColumnCount();
    // Bounded by both counts, since the list of texts may be shorter or longer than the model's
    // columns.
    for (int col = 0; col < m->columnCount() && col < m_texts.size(); ++col) {
        const QRect cell = cellRect(col);
        if (cell.isEmpty())
            continue;
        p.setPen(pal.color(QPalette::Mid));
        p.drawLine(cell.topRight(), cell.bottomRight());
        if (col == frozen - 1)  // the edge of the frozen columns
            p.drawLine(cell.right() - 1, cell.top(), cell.right() - 1, cell.bottom());
        const QString text = m_texts[col];
        if (text.isEmpty())
            continue;
        const QVariant align = m->headerData(col, Qt::Horizontal, Qt::TextAlignmentRole);
        // Figures line up horizontally as their column's caption does; the vertical part of the
        // alignment is replaced below by centring in the bar.
        const int flags = align.isValid() ? align.toInt() : int(Qt::AlignLeft | Qt::AlignVCenter);
        p.setPen(pal.color(QPalette::ButtonText));
        p.drawText(cell.adjusted(4, 0, -4, 0), (flags & ~Qt::AlignVertical_Mask) | Qt::AlignVCenter | Qt::TextSingleLine,
                   text);
    }
}
