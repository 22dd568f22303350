#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class AgentGridModel;
class GridModel;

// What a grid shows at one moment, as data: the captions, widths and
// alignments of its shown columns in their order, and the cells of its shown
// rows. Hidden columns and columns of width 0 are left out; so are hidden
// rows (the fixed rows below the caption row among them) and the rows folded
// away under a collapsed outline node. Reports print it and the CSV export
// writes it.
struct GridSnapshot
{
    struct Cell
    {
        QString text;
        std::optional<quint32> fore;  // 0x00BBGGRR, empty for the grid's default
        std::optional<quint32> back;
        bool bold = false;
        int alignment = 0;  // Qt::Alignment flags of the cell
        QString picture;    // picture key ("Red", "Green", ...), empty for none
    };
    struct Row
    {
        QList<Cell> cells;  // one per shown column
        int outlineLevel = 0;
    };

    QStringList captions;
    QList<int> widths;      // twips; a width never set counts as DefaultWidth
    QList<int> alignments;  // Qt::Alignment flags of the captions
    QList<int> columns;     // the grid column each shown column is
    // Columns of dates and times: a cell of one is printed whole on one line.
    QList<bool> oneLine;
    QList<Row> rows;

    static constexpr int DefaultWidth = 900;  // what a grid shows for a width never set

    int columnCount() const { return int(captions.size()); }
    // The shown columns' widths added up (twips).
    int totalWidth() const;
    // The texts of a shown row.
    QStringList rowTexts(int row) const;

    // The shown part of a grid. Agent grids print every cell bold, as the
    // screen shows them.
    static GridSnapshot of(const GridModel& grid);
    static GridSnapshot of(const AgentGridModel& grid);
};
