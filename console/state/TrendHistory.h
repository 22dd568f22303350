#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

// Each campaign's trend of the day: its main figures sampled by the refresh
// tick into a bounded history kept in memory - every tick of the last hour
// (TickSlots samples) and one-minute buckets (the mean of the ticks of the
// minute) for the last 24 hours (MinuteSlots buckets).
//
// A sample is one byte per figure: the value in steps of the figure's unit
// times a power of two (the campaign's scale of that figure in that ring),
// 0 to 254, and GapByte where there is no value. The scale starts at the
// unit, so counts are exact up to 254 and percentages to a tenth up to
// 25.4 %; a larger value doubles the step of the whole ring's figure (every
// stored byte halves), so the figure stays within 1/254 of its largest value
// of the period. A campaign thus takes (TickSlots + MinuteSlots) x
// FigureCount bytes (23,760) and a few dozen more, whatever it does: 2,000
// campaigns about 48 MB (bench/trend_history measures it).
//
// A tick at which a campaign is not sampled (the connection is not live, the
// campaign is not displayed) is a gap in its history, never a zero; so is a
// minute without any sample.
class TrendHistory
{
public:
    enum Figure : int {
        ContactRate = 0,   // %
        DropPct,           // %
        InQueue,           // calls in queue (ACD and link queue)
        Ready,             // agents
        Talking,
        Wrapping,
        NotReady,
        CallsPerMinute,    // outbound and inbound calls per minute
        SuccessesPerHour,  // SPH
        FigureCount
    };
    static constexpr int TickSlots = 1200;     // an hour of 3-second ticks
    static constexpr int MinuteSlots = 1440;   // 24 hours
    static constexpr quint8 GapByte = 255;
    static constexpr quint8 MaxStep = 254;

    using Values = std::array<double, FigureCount>;  // NaN: no value
    static constexpr double Gap = std::numeric_limits<double>::quiet_NaN();
    static bool isGap(double v) { return std::isnan(v); }

    // The smallest step a figure is kept in (its unit).
    static double unit(Figure figure);

    // One point of a series.
    struct Point
    {
        QDateTime at;
        double value = Gap;
    };

    // --- Sampling (the refresh tick) -------------------------------------------------
    // Opens the tick at `now`: every campaign not sampled before the next
    // beginTick has a gap at this tick.
    void beginTick(const QDateTime& now);
    // The figures of a campaign at the tick begun last.
    void sample(qint32 campaignID, const Values& values);

    // A minute bucket read back from the stored day (minute = whole minutes
    // since the epoch); ignored when it is outside the last 24 hours of
    // `now` or the campaign already has that minute.
    void restoreMinute(qint32 campaignID, qint64 minute, const Values& values, const QDateTime& now)
    {
        restoreMinute(campaignID, minute, values, minuteOf(now));
    }
    // The same with the current minute (minuteOf(now)) worked out once.
    void restoreMinute(qint32 campaignID, qint64 minute, const Values& values, qint64 currentMinute);

    // --- Reading ----------------------------------------------------------------------
    bool contains(qint32 campaignID) const { return m_campaigns.count(campaignID) != 0; }
    QList<qint32> campaigns() const;
    int campaignCount() const { return int(m_campaigns.size()); }
    // Every tick of the figure within [from, to] (gaps included).
    QList<Point> ticks(qint32 campaignID, Figure figure, const QDateTime& from, const QDateTime& to) const;
    // Every minute of the figure within [from, to] (the current minute as
    // far as it went), one point per minute at its start.
    QList<Point> minutes(qint32 campaignID, Figure figure, const QDateTime& from, const QDateTime& to) const;
    // The minute buckets (minute number, values) of a campaign from
    // `firstMinute` on that are closed, for the stored day.
    QList<QPair<qint64, Values>> closedMinutes(qint32 campaignID, qint64 firstMinute) const;
    // The last value of the figure sampled at the latest tick, if any.
    std::optional<double> latest(qint32 campaignID, Figure figure) const;
    const QDateTime& lastTick() const { return m_lastTickAt; }

    // The bytes the history holds (the campaigns' rings and the tick times).
    qint64 memoryBytes() const;

    // Campaigns without a sample for 24 hours are forgotten.
    void dropStale(const QDateTime& now);
    void clear();

    static qint64 minuteOf(const QDateTime& at) { return at.toMSecsSinceEpoch() / 60000; }

private:
    // One figure's ring: bytes in steps of unit * 2^exponent.
    struct Campaign
    {
        std::array<quint8, FigureCount * TickSlots> ticks;
        std::array<quint8, FigureCount * MinuteSlots> minutes;
        std::array<quint8, FigureCount> tickExponent{};
        std::array<quint8, FigureCount> minuteExponent{};
        std::array<float, FigureCount> openSum{};
        std::array<quint16, FigureCount> openCount{};
        qint64 lastTick = -1;     // sequence of the last tick written (a value or a gap)
        qint64 openMinute = -1;   // the minute being summed
        qint64 lastMinute = -1;   // the last minute written into `minutes`
        qint64 lastSampleMinute = -1;
    };

    Campaign& campaign(qint32 id);
    const Campaign* find(qint32 id) const;
    static quint8 encode(double v, Figure f, quint8* ring, int size, quint8& exponent);
    static double decode(quint8 b, Figure f, quint8 exponent);
    void closeMinute(Campaign& c) const;
    void writeMinute(Campaign& c, qint64 minute, const Values& values) const;
    double openMean(const Campaign& c, int f) const;

    std::unordered_map<qint32, std::unique_ptr<Campaign>> m_campaigns;
    std::array<qint64, TickSlots> m_tickTimes{};  // ms since the epoch, by slot
    qint64 m_tick = -1;                           // sequence of the current tick
    qint64 m_tickMinute = -1;                     // its minute (minuteOf)
    QDateTime m_lastTickAt;
};
