#include "ReportDocument.h"

#include "ui/widgets/StateIcons.h"
#include "ui/widgets/Twips.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QScreen>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace ReportDocument {

namespace {

constexpr quint32 CaptionBack = 0x00E0E0E0;  // the caption row's grey
constexpr quint32 RuleColor = 0x00A0A0A0;
// Twips: the rule between cells (half a point) and the padding inside them.
constexpr int RuleWidth = 10;
constexpr int CellPadding = 30;

QColor colorOf(quint32 bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

// The report's fonts, with the metric-compatible free faces where the named
// ones are not installed.
QFont fontOf(const Reports::Font& f)
{
    QFont font;
    if (f.family == QLatin1String("Times New Roman"))
        font.setFamilies({f.family, QStringLiteral("Liberation Serif"), QStringLiteral("Tinos"),
                          QStringLiteral("DejaVu Serif"), QStringLiteral("serif")});
    else
        font.setFamilies({f.family, QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                          QStringLiteral("DejaVu Sans"), QStringLiteral("sans-serif")});
    font.setPointSizeF(f.points);
    font.setBold(f.bold);
    font.setItalic(f.italic);
    return font;
}

QTextCharFormat charFormat(const Reports::Font& f)
{
    QTextCharFormat format;
    format.setFont(fontOf(f), QTextCharFormat::FontPropertiesAll);
    return format;
}

// The document layout reads lengths (column widths, borders, padding,
// margins, picture sizes) in pixels of the screen's logical dpi, the dpi Qt
// lays text out for by default, and scales them to the paint device.
qreal layoutDpi()
{
    if (QCoreApplication::testAttribute(Qt::AA_Use96Dpi))
        return 96;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        return qRound(screen->logicalDotsPerInchY());
    return 96;
}

Qt::Alignment horizontal(int alignment)
{
    const Qt::Alignment h = Qt::Alignment(alignment) & Qt::AlignHorizontal_Mask;
    return h ? h : Qt::AlignLeft;
}

class Builder
{
public:
    // Texts and the page width are measured on the paint device.
    Builder(QTextDocument& doc, QPaintDevice* device)
        : m_doc(doc), m_cursor(&doc), m_device(device), m_pageDpi(device->logicalDpiX()), m_lengthDpi(layoutDpi())
    {
    }

    void text(const Reports::Block& b)
    {
        const QTextCharFormat format = charFormat(b.font);
        for (const QString& line : b.text.split(QLatin1Char('\n'))) {
            startBlock(format);
            m_cursor.insertText(line, format);
        }
    }

    void emptyLine(const Reports::Block& b) { startBlock(charFormat(b.font)); }

    void grid(const Reports::Block& b, qreal pageWidth)
    {
        const GridSnapshot& g = b.grid;
        if (g.columnCount() == 0)
            return;
        // A table column's width takes in its padding and rule: the cell's text
        // gets the width the supervisor gave the grid's column, or what its
        // texts need (fittedWidth).
        QList<int> widths;
        for (int col = 0; col < g.columnCount(); ++col)
            widths << fittedWidth(g, col, b.font) + 2 * CellPadding + RuleWidth;
        const QList<QList<int>> bands = Reports::columnBands(widths, Twips::fromPixels(int(pageWidth), m_pageDpi));
        for (int i = 0; i < bands.size(); ++i) {
            if (i > 0)
                emptyLine(b);
            table(g, widths, bands[i], charFormat(b.font));
        }
    }

    // The width of a column's texts (twips): at least the grid's width, and
    // wide enough that no word of a caption or cell is broken in two and that
    // a date or time stands on one line.
    int fittedWidth(const GridSnapshot& g, int col, const Reports::Font& f) const
    {
        QFont regular = fontOf(f);
        QFont bold = regular;
        bold.setBold(true);
        const QFontMetricsF plain(regular, m_device);
        const QFontMetricsF heavy(bold, m_device);
        qreal needed = 0;
        auto measure = [&](const QString& text, bool isBold, bool whole, qreal indent) {
            const QFontMetricsF& m = isBold ? heavy : plain;
            if (whole) {
                needed = std::max(needed, indent + m.horizontalAdvance(text.trimmed()));
                return;
            }
            for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                needed = std::max(needed, indent + m.horizontalAdvance(word));
        };
        measure(g.captions[col].trimmed(), false, false, 0);
        const bool oneLine = g.oneLine.value(col);
        for (const GridSnapshot::Row& row : g.rows) {
            const GridSnapshot::Cell& c = row.cells[col];
            // Outline children are indented in the first column; pictures
            // stand before the text.
            qreal extra = col == 0 ? Twips::toPixels(180, m_pageDpi) * row.outlineLevel : 0;
            if (!c.picture.isEmpty())
                extra += Twips::toPixels(160, m_pageDpi) + plain.horizontalAdvance(QLatin1Char(' '));
            measure(c.text, c.bold, oneLine, extra);
        }
        // Rounded up, with a little room for the rounding of the layout.
        const int twips = int(std::ceil(needed * Twips::PerInch / m_pageDpi)) + 10;
        return std::max(g.widths[col], needed > 0 ? twips : 0);
    }

private:
    // A new paragraph, or the empty one the document holds at its start and
    // after a table.
    void startBlock(const QTextCharFormat& format)
    {
        m_cursor.movePosition(QTextCursor::End);
        if (m_reuseBlock) {
            m_cursor.setBlockFormat(QTextBlockFormat());
            m_cursor.setBlockCharFormat(format);
            m_cursor.setCharFormat(format);
            m_reuseBlock = false;
        } else {
            m_cursor.insertBlock(QTextBlockFormat(), format);
        }
    }

    // A length of the layout (see layoutDpi).
    qreal px(qreal twips) const { return twips * m_lengthDpi / Twips::PerInch; }

    void table(const GridSnapshot& g, const QList<int>& columnWidths, const QList<int>& band,
               const QTextCharFormat& font)
    {
        startBlock(font);
        QTextTableFormat tf;
        tf.setBorder(px(RuleWidth));
        tf.setBorderBrush(colorOf(RuleColor));
        tf.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        tf.setBorderCollapse(true);
        tf.setCellSpacing(0);
        tf.setCellPadding(px(CellPadding));
        tf.setHeaderRowCount(1);
        tf.setAlignment(Qt::AlignLeft);
        tf.setMargin(0);
        QList<QTextLength> widths;
        for (int col : band)
            widths << QTextLength(QTextLength::FixedLength, px(columnWidths[col]));
        tf.setColumnWidthConstraints(widths);

        QTextTable* table = m_cursor.insertTable(int(g.rows.size()) + 1, int(band.size()), tf);
        for (int i = 0; i < band.size(); ++i) {
            const int col = band[i];
            GridSnapshot::Cell caption;
            caption.text = g.captions[col].trimmed();
            caption.back = CaptionBack;
            caption.alignment = g.alignments.value(col);
            cell(table->cellAt(0, i), caption, font, 0);
        }
        for (int r = 0; r < g.rows.size(); ++r) {
            const GridSnapshot::Row& row = g.rows[r];
            for (int i = 0; i < band.size(); ++i) {
                const int col = band[i];
                // Outline children are indented in the first shown column.
                cell(table->cellAt(r + 1, i), row.cells[col], font, col == 0 ? row.outlineLevel : 0);
            }
        }
        m_cursor.movePosition(QTextCursor::End);
        m_reuseBlock = true;
    }

    void cell(QTextTableCell cell, const GridSnapshot::Cell& c, const QTextCharFormat& font, int indent)
    {
        if (c.back) {
            QTextTableCellFormat cf = cell.format().toTableCellFormat();
            cf.setBackground(colorOf(*c.back));
            cell.setFormat(cf);
        }
        QTextCursor cursor = cell.firstCursorPosition();
        QTextBlockFormat bf;
        bf.setAlignment(horizontal(c.alignment));
        if (indent > 0)
            bf.setLeftMargin(px(180) * indent);
        cursor.setBlockFormat(bf);
        QTextCharFormat format = font;
        if (c.bold)
            format.setFontWeight(QFont::Bold);
        if (c.fore)
            format.setForeground(colorOf(*c.fore));
        if (!c.picture.isEmpty() && StateIcons::knownKey(c.picture)) {
            const QString name = QStringLiteral("state-picture:") + c.picture;
            if (!m_doc.resource(QTextDocument::ImageResource, QUrl(name)).isValid())
                m_doc.addResource(QTextDocument::ImageResource, QUrl(name),
                                  StateIcons::instance().picture(c.picture == QLatin1String("Flash") ? QStringLiteral("Green")
                                                                                                      : c.picture,
                                                                 64, 1.0));
            QTextImageFormat image;
            image.setName(name);
            image.setWidth(px(160));
            image.setHeight(px(160));
            cursor.insertImage(image);
            if (!c.text.isEmpty())
                cursor.insertText(QStringLiteral(" "), format);
        }
        cursor.insertText(c.text, format);
    }

    QTextDocument& m_doc;
    QTextCursor m_cursor;
    QPaintDevice* m_device;
    int m_pageDpi;
    qreal m_lengthDpi;
    bool m_reuseBlock = true;
};

}  // namespace

QPageLayout::Orientation orientationFor(const Reports::Report& report, QPageLayout::Orientation current)
{
    switch (report.orientation) {
    case Reports::Orientation::Portrait: return QPageLayout::Portrait;
    case Reports::Orientation::Landscape: return QPageLayout::Landscape;
    case Reports::Orientation::Unchanged: break;
    }
    return current;
}

std::unique_ptr<QTextDocument> build(const Reports::Report& report, QPagedPaintDevice* device)
{
    auto doc = std::make_unique<QTextDocument>();
    doc->documentLayout()->setPaintDevice(device);
    doc->setDocumentMargin(0);
    doc->setUndoRedoEnabled(false);
    QTextOption option = doc->defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    doc->setDefaultTextOption(option);
    doc->setDefaultFont(fontOf(Reports::bodyFont()));
    doc->setMetaInformation(QTextDocument::DocumentTitle, report.title);

    const int dpi = device->logicalDpiX();
    const QRect page = device->pageLayout().paintRectPixels(dpi);
    doc->setPageSize(page.size());

    // One edit: the document is laid out once at the end rather than after
    // every cell.
    QTextCursor edit(doc.get());
    edit.beginEditBlock();
    Builder builder(*doc, device);
    for (const Reports::Block& b : report.blocks) {
        switch (b.kind) {
        case Reports::Block::Kind::Text: builder.text(b); break;
        case Reports::Block::Kind::EmptyLine: builder.emptyLine(b); break;
        case Reports::Block::Kind::Grid: builder.grid(b, page.width()); break;
        }
    }
    edit.endEditBlock();
    return doc;
}

bool print(const Reports::Report& report, QPagedPaintDevice* device, QPageLayout::Orientation orientation)
{
    device->setPageOrientation(orientation);
    device->setPageMargins(QMarginsF(1, 1, 1, 1), QPageLayout::Inch);
    const std::unique_ptr<QTextDocument> doc = build(report, device);

    QPainter painter;
    if (!painter.begin(device))
        return false;
    const QSizeF page = doc->pageSize();
    const int pages = doc->pageCount();
    for (int i = 0; i < pages; ++i) {
        if (i > 0 && !device->newPage())
            break;
        painter.save();
        painter.setClipRect(QRectF(QPointF(0, 0), page));
        painter.translate(0, -i * page.height());
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = QRectF(0, i * page.height(), page.width(), page.height());
        context.palette.setColor(QPalette::Text, Qt::black);
        doc->documentLayout()->draw(&painter, context);
        painter.restore();
    }
    painter.end();
    return true;
}

}  // namespace ReportDocument
