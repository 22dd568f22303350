#pragma once

#include "CsvExport.h"
#include "state/TrendHistory.h"

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>

#include <optional>

class ConsoleState;

// The trend window of one campaign ("Trend..." in the campaign pop-up) as
// data: a figure of the campaign's trend of the day over the last 1, 8 or 24
// hours, with the two warning levels of the figure's warning items as lines,
// and the CSV of every figure over the period.
namespace TrendChart {

inline constexpr int Periods[] = {1, 8, 24};  // hours

// The figure's name (texts 2985 on).
QString figureName(TrendHistory::Figure figure);

// A warning level drawn across the chart.
struct Level
{
    QString name;      // "Percent_Drop 1st warning"
    double value = 0;
    quint32 color = 0; // 0x00BBGGRR
};

struct Series
{
    QString campaign;  // the campaign's name
    QString figure;
    QList<TrendHistory::Point> points;  // gaps are NaN
    QList<Level> levels;
    QDateTime from, to;
};

// Where the period ends: the latest tick (the clock's now before any).
QDateTime periodEnd(const ConsoleState& state);

// The warning levels of a figure for a campaign: drop % and calls in queue
// have their items; calls per minute the over and under items of the
// campaign's direction (outbound unless it has more inbound calls). Items
// that are off are left out.
QList<Level> levels(const ConsoleState& state, qint32 campaignID, TrendHistory::Figure figure);

// The figure over the last `hours`: every tick for an hour, minute buckets
// for longer.
Series series(const ConsoleState& state, qint32 campaignID, TrendHistory::Figure figure, int hours);

// The CSV: "Time" and every figure's name, then a record per tick (an hour)
// or per minute, an empty field where the trend has a gap.
QList<Csv::Record> records(const ConsoleState& state, qint32 campaignID, int hours,
                           const QLocale& locale = QLocale());

// "Trend - <campaign>".
QString caption(const ConsoleState& state, qint32 campaignID);

}  // namespace TrendChart
