/*
 * Turns a campaign's stored trend into chart and CSV data without changing the console state.
 * series() fixes the period from its end backwards, fetches points at a resolution that depends on
 * its length and adds the warning levels. records() calls series() once per figure and lays the
 * results side by side as columns.
 */
#include "TrendChart.h"

#include "base/Texts.h"
#include "state/ConsoleState.h"

namespace TrendChart {

QString figureName(TrendHistory::Figure figure)
{
    // The enumerator's value is the offset into the texts, so the order of the figures and of the
    // texts must agree.
    return text(2985 + int(figure));
}

QDateTime periodEnd(const ConsoleState& state)
{
    return state.trend.lastTick().isValid() ? state.trend.lastTick() : state.clock().localNow();
}

QList<Level> levels(const ConsoleState& state, qint32 campaignID, TrendHistory::Figure figure)
{
    QStringList items;
    switch (figure) {
    case TrendHistory::DropPct:
        items = {QStringLiteral("Percent_Drop")};
        break;
    case TrendHistory::InQueue:
        items = {QStringLiteral("In_Queue")};
        break;
    case TrendHistory::CallsPerMinute: {
        const clsProject* p = state.mobjProjects.Find(campaignID);
        // The comparison is strict: equal rates, like a campaign that is not found, count as
        // outbound.
        const bool inbound = p && p->IPM() > p->OPM();
        items = inbound ? QStringList{QStringLiteral("IB_PerMinute_Over"), QStringLiteral("IB_PerMinute_Under")}
                        : QStringList{QStringLiteral("OB_PerMinute_Over"), QStringLiteral("OB_PerMinute_Under")};
        break;
    }
    default:
        break;
    }
    QList<Level> out;
    for (const QString& name : items) {
        const clsWarning* item = state.mcolWarnings.Item(name);
        // A first warning of 0 drops both levels, even when a second one is set. Calls per minute
        // can thus yield up to four levels, two for each item.
        if (!item || item->FirstWarning() == 0)
            continue;
        out.append({text(2994).arg(name), double(item->FirstWarning()), item->FirstColor()});
        out.append({text(2995).arg(name), double(item->SecondWarning()), item->SecondColor()});
    }
    return out;
}

Series series(const ConsoleState& state, qint32 campaignID, TrendHistory::Figure figure, int hours)
{
    Series s;
    const clsProject* p = state.mobjProjects.Find(campaignID);
    s.campaign = p ? p->ProjectName() : QString::number(campaignID);
    s.figure = figureName(figure);
    s.to = periodEnd(state);
    // The period is counted back from its end: 8 hours are 28800 seconds. The 64-bit factor keeps
    // the product from overflowing an int.
    s.from = s.to.addSecs(-3600 * qint64(hours));
    s.points = hours <= 1 ? state.trend.ticks(campaignID, figure, s.from, s.to)
                          : state.trend.minutes(campaignID, figure, s.from, s.to);
    s.levels = levels(state, campaignID, figure);
    return s;
}

QList<Csv::Record> records(const ConsoleState& state, qint32 campaignID, int hours, const QLocale& locale)
{
    QList<Csv::Record> out;
    Csv::Record caption{text(2998)};
    QList<QList<TrendHistory::Point>> columns;
    for (int f = 0; f < TrendHistory::FigureCount; ++f) {
        caption.append(figureName(TrendHistory::Figure(f)));
        columns.append(series(state, campaignID, TrendHistory::Figure(f), hours).points);
    }
    out.append(caption);
    // The first figure decides the number of records and their times. Values are paired by index,
    // not by time, so the figures' point lists must line up.
    const qsizetype rows = columns.isEmpty() ? 0 : columns.front().size();
    for (qsizetype r = 0; r < rows; ++r) {
        Csv::Record record{columns.front()[r].at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))};
        for (const auto& column : columns) {
            // A column shorter than the first is filled up with gaps, which become empty fields,
            // so a record keeps as many fields as the caption.
            const double v = r < column.size() ? column[r].value : TrendHistory::Gap;
            record.append(TrendHistory::isGap(v) ? QString() : Csv::cellValue(locale.toString(v, 'f', 1), locale));
        }
        out.append(record);
    }
    return out;
}

QString caption(const ConsoleState& state, qint32 campaignID)
{
    // A campaign that is not found is shown by its number, as in series().
    const clsProject* p = state.mobjProjects.Find(campaignID);
    return text(2979).arg(p ? p->ProjectName() : QString::number(campaignID));
}

}  // namespace TrendChart
