/*
 * Keeps a trend of each campaign's figures in two rings of single bytes, one slot per refresh tick
 * and one per minute. beginTick() must open a tick before sample() is called for the campaigns;
 * sample() writes the tick slot and adds to the open minute, whose mean is written once a sample
 * of a later minute arrives. A byte counts steps of a size shared by the whole ring of one figure,
 * so encode() may rescale older bytes. Slots are reused after a full turn, so skipped ones are
 * overwritten with gaps or recognised as stale on reading.
 */
#include "TrendHistory.h"

#include <algorithm>

// The size of one step at exponent 0, which is also the finest difference a ring can show: four
// figures keep tenths, the others whole numbers.
double TrendHistory::unit(Figure figure)
{
    switch (figure) {
    case ContactRate:
    case DropPct:
    case CallsPerMinute:
    case SuccessesPerHour:
        return 0.1;
    default:
        return 1.0;
    }
}

TrendHistory::Campaign& TrendHistory::campaign(qint32 id)
{
    auto found = m_campaigns.find(id);
    if (found != m_campaigns.end())
        return *found->second;
    auto c = std::make_unique<Campaign>();
    c->ticks.fill(GapByte);
    c->minutes.fill(GapByte);
    // A new campaign counts as sampled up to the previous tick, so its first sample finds no
    // missed ticks; its rings hold nothing but gaps anyway. Before the first tick this is -1.
    c->lastTick = std::max<qint64>(m_tick - 1, -1);
    Campaign& ref = *c;
    m_campaigns.emplace(id, std::move(c));
    return ref;
}

const TrendHistory::Campaign* TrendHistory::find(qint32 id) const
{
    const auto found = m_campaigns.find(id);
    return found == m_campaigns.end() ? nullptr : found->second.get();
}

// Sorted, so the result does not depend on the order of the table.
QList<qint32> TrendHistory::campaigns() const
{
    QList<qint32> ids;
    ids.reserve(qsizetype(m_campaigns.size()));
    for (const auto& [id, c] : m_campaigns)
        ids.append(id);
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Returns the byte for the caller to store, and may change the ring and its exponent on the way.
// Zero and negative values become 0. The exponent is never lowered here, so after one large value
// the ring stays coarse.
quint8 TrendHistory::encode(double v, Figure f, quint8* ring, int size, quint8& exponent)
{
    // A figure past every figure (a rate of a few calls in no time) is no
    // point of the trend.
    if (isGap(v) || !std::isfinite(v))
        return GapByte;
    if (v <= 0)
        return 0;
    double steps = v / std::ldexp(unit(f), exponent);
    // A value beyond the scale doubles the step of the whole ring (compared
    // as a double: a huge value has no rounded whole number).
    while (steps >= MaxStep + 0.5 && exponent < 60) {
        ++exponent;
        steps /= 2;
        for (int i = 0; i < size; ++i) {
            // Gaps are left out, or halving would turn them into figures. The others round up, 5
            // to 3 and 1 to 1, so a small figure does not sink to zero.
            if (ring[i] != GapByte)
                ring[i] = quint8((ring[i] + 1) / 2);
        }
    }
    return quint8(std::lround(std::min(steps, double(MaxStep))));
}

// The reverse of encode(): byte 10 with unit 0.1 and exponent 3 is 10 * 0.8 = 8.0.
double TrendHistory::decode(quint8 b, Figure f, quint8 exponent)
{
    return b == GapByte ? Gap : double(b) * std::ldexp(unit(f), exponent);
}

void TrendHistory::beginTick(const QDateTime& now)
{
    ++m_tick;
    // Tick times are kept once for all campaigns, in the same slot numbers as their tick rings.
    m_tickTimes[size_t(m_tick % TickSlots)] = now.toMSecsSinceEpoch();
    m_lastTickAt = now;
    m_tickMinute = minuteOf(now);
}

void TrendHistory::sample(qint32 campaignID, const Values& values)
{
    if (m_tick < 0)
        return;
    Campaign& c = campaign(campaignID);
    // A second sample would also count twice in the minute's mean.
    if (c.lastTick == m_tick)
        return;  // sampled at this tick already
    // The ticks it missed are gaps.
    const qint64 missed = std::min<qint64>(m_tick - c.lastTick - 1, TickSlots);
    // These slots still hold figures from one turn earlier. With the last sample at tick 7 and now
    // tick 10, ticks 8 and 9 become gaps; the cap at TickSlots avoids going round the ring more
    // than once.
    for (qint64 s = std::max<qint64>(m_tick - missed, 0); s < m_tick; ++s) {
        const int slot = int(s % TickSlots);
        for (int f = 0; f < FigureCount; ++f)
            c.ticks[size_t(f * TickSlots + slot)] = GapByte;
    }
    const int slot = int(m_tick % TickSlots);
    for (int f = 0; f < FigureCount; ++f) {
        quint8* ring = c.ticks.data() + f * TickSlots;
        ring[slot] = encode(values[size_t(f)], Figure(f), ring, TickSlots, c.tickExponent[size_t(f)]);
    }
    c.lastTick = m_tick;

    const qint64 minute = m_tickMinute;
    if (c.openMinute != minute) {
        // Only a later minute closes the open one. If the clock was set back, a minute already
        // written is not opened again, and its samples reach the tick ring alone.
        if (c.openMinute >= 0 && minute > c.openMinute)
            closeMinute(c);
        if (minute > c.lastMinute) {
            c.openMinute = minute;
            c.openSum.fill(0);
            c.openCount.fill(0);
        }
    }
    if (c.openMinute == minute) {
        for (int f = 0; f < FigureCount; ++f) {
            const double v = values[size_t(f)];
            // Gaps count neither in the sum nor in the number: 4, a gap and 6 give a mean of 5.
            if (!isGap(v)) {
                c.openSum[size_t(f)] += float(v);
                ++c.openCount[size_t(f)];
            }
        }
    }
    c.lastSampleMinute = minute;
}

// A figure without a single value in the minute is a gap, which also avoids dividing by zero.
double TrendHistory::openMean(const Campaign& c, int f) const
{
    return c.openCount[size_t(f)] == 0 ? Gap : double(c.openSum[size_t(f)]) / c.openCount[size_t(f)];
}

void TrendHistory::closeMinute(Campaign& c) const
{
    if (c.openMinute < 0)
        return;
    Values means;
    for (int f = 0; f < FigureCount; ++f)
        means[size_t(f)] = openMean(c, f);
    writeMinute(c, c.openMinute, means);
    c.openMinute = -1;
}

// Minutes are written in rising order only; one at or before the last written is ignored.
void TrendHistory::writeMinute(Campaign& c, qint64 minute, const Values& values) const
{
    if (minute <= c.lastMinute)
        return;
    if (c.lastMinute >= 0) {
        // Clears what an earlier turn left in the skipped slots: after minute 100, writing 104
        // makes 101 to 103 gaps. At most one turn is cleared.
        const qint64 first = std::max(c.lastMinute + 1, minute - MinuteSlots + 1);
        for (qint64 m = first; m < minute; ++m) {
            const int slot = int(m % MinuteSlots);
            for (int f = 0; f < FigureCount; ++f)
                c.minutes[size_t(f * MinuteSlots + slot)] = GapByte;
        }
    }
    const int slot = int(minute % MinuteSlots);
    for (int f = 0; f < FigureCount; ++f) {
        quint8* ring = c.minutes.data() + f * MinuteSlots;
        ring[slot] = encode(values[size_t(f)], Figure(f), ring, MinuteSlots, c.minuteExponent[size_t(f)]);
    }
    c.lastMinute = minute;
}

// Puts back a minute recorded earlier, if it is before `current` and still within the ring.
// Because writeMinute() only goes forward, a campaign's minutes must be restored in rising order
// and before live ones are closed.
void TrendHistory::restoreMinute(qint32 campaignID, qint64 minute, const Values& values, qint64 current)
{
    if (minute >= current || minute <= current - MinuteSlots)
        return;
    Campaign& c = campaign(campaignID);
    // From the open minute on, live samples take precedence.
    if (c.openMinute >= 0 && minute >= c.openMinute)
        return;
    writeMinute(c, minute, values);
    // Without this, dropStale() could remove a campaign that has restored minutes but no sample
    // yet.
    c.lastSampleMinute = std::max(c.lastSampleMinute, minute);
}

QList<TrendHistory::Point> TrendHistory::ticks(qint32 campaignID, Figure figure, const QDateTime& from,
                                               const QDateTime& to) const
{
    QList<Point> points;
    const Campaign* c = find(campaignID);
    if (!c || m_tick < 0)
        return points;
    const qint64 lo = from.toMSecsSinceEpoch();
    const qint64 hi = to.toMSecsSinceEpoch();
    const quint8* ring = c->ticks.data() + int(figure) * TickSlots;
    const quint8 exponent = c->tickExponent[size_t(figure)];
    for (qint64 s = std::max<qint64>(0, m_tick - TickSlots + 1); s <= m_tick; ++s) {
        const int slot = int(s % TickSlots);
        const qint64 at = m_tickTimes[size_t(slot)];
        // Skips instead of stopping, as tick times need not rise if the clock is set back.
        if (at < lo || at > hi)
            continue;
        // Ticks after the campaign's last sample were never cleared for it, so their slots still
        // hold an older turn.
        const double v = s > c->lastTick ? Gap : decode(ring[slot], figure, exponent);
        points.append({QDateTime::fromMSecsSinceEpoch(at), v});
    }
    return points;
}

QList<TrendHistory::Point> TrendHistory::minutes(qint32 campaignID, Figure figure, const QDateTime& from,
                                                 const QDateTime& to) const
{
    QList<Point> points;
    const Campaign* c = find(campaignID);
    if (!c)
        return points;
    const qint64 last = minuteOf(to);
    const qint64 first = std::max(minuteOf(from), last - MinuteSlots);
    const quint8* ring = c->minutes.data() + int(figure) * MinuteSlots;
    const quint8 exponent = c->minuteExponent[size_t(figure)];
    points.reserve(qsizetype(last - first + 1));
    // Each minute in the range gives a point, a gap if nothing is known. The open minute shows its
    // mean so far, so that point can still change.
    for (qint64 m = first; m <= last; ++m) {
        double v = Gap;
        if (m == c->openMinute)
            v = openMean(*c, int(figure));
        else if (m <= c->lastMinute && m > c->lastMinute - MinuteSlots)
            v = decode(ring[m % MinuteSlots], figure, exponent);
        points.append({QDateTime::fromMSecsSinceEpoch(m * 60000), v});
    }
    return points;
}

// Leaves out the open minute and minutes in which every figure is a gap. The pairs rise by minute,
// the order restoreMinute() needs.
QList<QPair<qint64, TrendHistory::Values>> TrendHistory::closedMinutes(qint32 campaignID, qint64 firstMinute) const
{
    QList<QPair<qint64, Values>> out;
    const Campaign* c = find(campaignID);
    if (!c || c->lastMinute < 0)
        return out;
    for (qint64 m = std::max(firstMinute, c->lastMinute - MinuteSlots + 1); m <= c->lastMinute; ++m) {
        Values values;
        bool any = false;
        for (int f = 0; f < FigureCount; ++f) {
            values[size_t(f)] = decode(c->minutes[size_t(f * MinuteSlots + m % MinuteSlots)], Figure(f),
                                       c->minuteExponent[size_t(f)]);
            any = any || !isGap(values[size_t(f)]);
        }
        if (any)
            out.append({m, values});
    }
    return out;
}

std::optional<double> TrendHistory::latest(qint32 campaignID, Figure figure) const
{
    const Campaign* c = find(campaignID);
    // Only a sample of the current tick counts; between beginTick() and the campaign's sample()
    // there is no latest value.
    if (!c || c->lastTick != m_tick || m_tick < 0)
        return std::nullopt;
    const double v = decode(c->ticks[size_t(int(figure) * TickSlots + m_tick % TickSlots)], figure,
                            c->tickExponent[size_t(figure)]);
    if (isGap(v))
        return std::nullopt;
    return v;
}

qint64 TrendHistory::memoryBytes() const
{
    // Each campaign's rings, and a node of the table with its bucket.
    return qint64(sizeof(*this)) + qint64(m_campaigns.size()) * qint64(sizeof(Campaign) + 48);
}

// Removes campaigns without a sample or restored minute in the last MinuteSlots minutes;
// references to them end here.
void TrendHistory::dropStale(const QDateTime& now)
{
    const qint64 oldest = minuteOf(now) - MinuteSlots;
    for (auto it = m_campaigns.begin(); it != m_campaigns.end();) {
        if (it->second->lastSampleMinute < oldest)
            it = m_campaigns.erase(it);
        else
            ++it;
    }
}

void TrendHistory::clear()
{
    // Campaigns go together with the tick number: one kept would have a lastTick ahead of the
    // restarted count. Until the next beginTick(), sample() does nothing.
    m_campaigns.clear();
    m_tick = -1;
    m_tickMinute = -1;
    m_tickTimes.fill(0);
    m_lastTickAt = {};
}
