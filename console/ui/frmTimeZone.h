#pragma once

#include "commands/TimeZoneTable.h"

#include <QDialog>

class GridView;

// The Time Zone window: a campaign's dial records by time zone, as the
// server answered the dial table's Time Zone request. Modeless, owned by the
// main window; a click on a column caption sorts by that column.
class frmTimeZone : public QDialog
{
    Q_OBJECT
public:
    explicit frmTimeZone(QWidget* parent = nullptr);

    // Shows an answer: the caption and one row per zone.
    void showZones(const QString& caption, const QStringList& lines);

    TimeZoneTable& table() { return m_table; }
    GridView* grid() const { return m_grid; }

private:
    TimeZoneTable m_table;
    GridView* m_grid = nullptr;
};
