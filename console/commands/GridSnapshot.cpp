/*
 * Copies what a grid shows into plain data that no longer depends on the grid. Both versions of
 * of() first choose the shown columns and then read the cells of each shown row through that same
 * column list, so the cells of a row line up with captions, widths and alignments. They differ in
 * how rows are left out: by hidden and folded rows in a GridModel, by the view's filters in an
 * agent grid.
 */
#include "GridSnapshot.h"

#include "views/AgentGridModel.h"
#include "views/GridModel.h"

#include <climits>

namespace {

int widthOf(int twips)
{
    // Only a negative width means never set. A width of 0 is a real value, and both callers skip
    // such columns before asking.
    return twips < 0 ? GridSnapshot::DefaultWidth : twips;
}

// The cell as the model gives it to a view.
GridSnapshot::Cell cellOf(const QAbstractItemModel& model, const QModelIndex& index, bool allBold)
{
    GridSnapshot::Cell cell;
    cell.text = model.data(index, Qt::DisplayRole).toString();
    // A colour the model does not give stays an empty optional, which keeps it apart from black,
    // whose value is 0.
    const QVariant fore = model.data(index, GridModel::ForeColorRole);
    if (fore.isValid())
        cell.fore = fore.value<quint32>();
    const QVariant back = model.data(index, GridModel::BackColorRole);
    if (back.isValid())
        cell.back = back.value<quint32>();
    cell.bold = allBold || model.data(index, GridModel::BoldRole).toBool();
    cell.alignment = model.data(index, Qt::TextAlignmentRole).toInt();
    cell.picture = model.data(index, GridModel::PictureRole).toString();
    return cell;
}

}  // namespace

int GridSnapshot::totalWidth() const
{
    int total = 0;
    for (int w : widths)
        total += w;
    return total;
}

QStringList GridSnapshot::rowTexts(int row) const
{
    QStringList texts;
    if (row < 0 || row >= rows.size())
        return texts;
    for (const Cell& c : rows[row].cells)
        texts << c.text;
    return texts;
}

GridSnapshot GridSnapshot::of(const GridModel& grid)
{
    GridSnapshot s;
    for (int col = 0; col < grid.Cols(); ++col) {
        if (grid.colHidden(col) || grid.colWidth(col) == 0)
            continue;
        s.columns << col;
        s.captions << grid.text(0, col);
        s.widths << widthOf(grid.colWidth(col));
        s.alignments << grid.headerData(col, Qt::Horizontal, Qt::TextAlignmentRole).toInt();
        s.oneLine << (grid.colDataType(col) == GridModel::DataType::Date || !grid.colSamples(col).isEmpty());
    }
    // Rows deeper than a folded node's level lie inside it.
    int foldedLevel = INT_MAX;
    // INT_MAX means that no fold is open. After a collapsed node at level 1, rows at levels 2 and
    // 3 are skipped; the next row at level 1 or less ends the fold and is judged afresh. The
    // collapsed node itself is kept, since the fold begins only after its own test.
    for (int row = grid.FixedRows(); row < grid.Rows(); ++row) {
        const int level = grid.outlineLevel(row);
        if (level <= foldedLevel)
            foldedLevel = INT_MAX;
        if (foldedLevel != INT_MAX || grid.rowHidden(row))
            continue;
        if (grid.isOutlineNode(row) && grid.isCollapsed(row))
            foldedLevel = level;
        Row r;
        r.outlineLevel = level;
        for (int col : s.columns)
            r.cells << cellOf(grid, grid.indexOf(row, col), false);
        s.rows << r;
    }
    return s;
}

GridSnapshot GridSnapshot::of(const AgentGridModel& grid)
{
    GridSnapshot s;
    for (int col = 0; col < grid.Cols(); ++col) {
        if (grid.colHidden(col) || grid.colWidth(col) == 0)
            continue;
        s.columns << col;
        s.captions << grid.text(0, col);
        s.widths << widthOf(grid.colWidth(col));
        s.alignments << grid.headerData(col, Qt::Horizontal, Qt::TextAlignmentRole).toInt();
        s.oneLine << false;
    }
    // What the screen shows: the rows the view filter and the typed quick filter leave.
    for (int row = AgentGridModel::FirstAgentRow; row < grid.Rows(); ++row) {
        if (!grid.rowShown(row))
            continue;
        Row r;
        for (int col : s.columns)
            r.cells << cellOf(grid, grid.indexOf(row, col), true);
        s.rows << r;
    }
    return s;
}
