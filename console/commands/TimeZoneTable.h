#pragma once

#include "views/GridModel.h"

#include <QString>
#include <QStringList>

// The contents of the Time Zone window frmTimeZone: the breakdown of one
// campaign's dial records by time zone, as the server's answer (19) lists it,
// one row per zone (hidden zone code, zone name, total). A click on a column
// caption sorts the rows by that column: descending at the first click on a
// column, the other way round at each further click on the same column.
class TimeZoneTable
{
public:
    TimeZoneTable();

    GridModel& grid() { return m_grid; }
    const GridModel& grid() const { return m_grid; }
    // "Time Zone for <campaign>", or "Time Zone" before the first answer.
    const QString& caption() const { return m_caption; }

    // Empties the grid and fills it with one row per line (tab-separated
    // cells), in order; the sort direction starts again.
    void fill(const QString& caption, const QStringList& lines);

    // A click on the caption of a column; nothing without data rows.
    void CaptionClicked(int col);
    int sortColumn() const { return m_sortCol; }
    bool descending() const { return m_descending; }

private:
    GridModel m_grid;
    QString m_caption;
    int m_sortCol = -1;
    bool m_descending = false;
};
