/*
 * Keeps the time zone rows in a grid model and sorts them on caption clicks. fill replaces the
 * rows and forgets the sort; CaptionClicked reads the row texts out, sorts them and writes them
 * back over the same rows. The column and direction of the last click decide the direction of the
 * next.
 */
#include "TimeZoneTable.h"

#include "base/Texts.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <optional>

namespace {

// Reads with the C locale, so the decimal sign is a point in either console language.
std::optional<double> number(const QString& text)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

}  // namespace

TimeZoneTable::TimeZoneTable() : m_grid(1, 0), m_caption(text(3500))
{
    m_grid.setFormatString(text(3501));
    m_grid.setColHidden(0, true);
    // Room for the longest zone name and a total of several digits (twips).
    m_grid.setColWidth(1, 2400);
    m_grid.setColWidth(2, 1200);
}

void TimeZoneTable::fill(const QString& caption, const QStringList& lines)
{
    m_caption = caption;
    // No column has position -1, so the first click after filling counts as a new column and sorts
    // descending.
    m_sortCol = -1;
    m_descending = false;
    RedrawGuard redraw(m_grid);
    m_grid.clearRows();
    for (const QString& line : lines)
        m_grid.addItem(line);
}

void TimeZoneTable::CaptionClicked(int col)
{
    if (col < 0 || col >= m_grid.Cols() || m_grid.Rows() <= m_grid.FixedRows())
        return;
    m_descending = col == m_sortCol ? !m_descending : true;
    m_sortCol = col;

    QStringList rows;
    for (int row = m_grid.FixedRows(); row < m_grid.Rows(); ++row)
        rows << m_grid.rowText(row);
    QCollator collator;
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    const auto key = [col](const QString& row) { return row.section(QLatin1Char('\t'), col, col); };
    // Numbers by value, other texts in collation order.
    const auto less = [&](const QString& a, const QString& b) {
        const QString ka = key(a), kb = key(b);
        const std::optional<double> na = number(ka), nb = number(kb);
        if (na && nb)
            return *na < *nb;
        return collator.compare(ka, kb) < 0;
    };
    // Descending swaps the arguments instead of reversing the sorted list, so rows with equal keys
    // keep their present order in both directions.
    if (m_descending)
        std::stable_sort(rows.begin(), rows.end(), [&](const QString& a, const QString& b) { return less(b, a); });
    else
        std::stable_sort(rows.begin(), rows.end(), less);

    RedrawGuard redraw(m_grid);
    for (int i = 0; i < rows.size(); ++i)
        m_grid.setRowText(m_grid.FixedRows() + i, rows[i]);
}
