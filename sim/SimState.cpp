// What every unit of the simulator shares: time and chance, output, look-ups
// and the checks of what a console sends.
#include "SimState.h"

#include <algorithm>
#include <cmath>

namespace sim {

QString dateText(const QDateTime& when)
{
    return when.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

// Tries the ISO form first, then the serial number. Text that fits neither gives an invalid date,
// which the caller has to test for.
QDateTime parseServerDate(const QString& text)
{
    const QString t = text.trimmed();
    QDateTime d = QDateTime::fromString(t, Qt::ISODate);
    if (d.isValid())
        return d;
    // The serial day number: days since 30 December 1899, the time of day as
    // the fraction; also in the scientific form 365263750E-4.
    bool ok = false;
    const double serial = t.toDouble(&ok);
    // NaN would pass both range comparisons, hence the separate test. The range also keeps the
    // milliseconds far inside 64 bits.
    if (!ok || !std::isfinite(serial) || serial < -657434 || serial > 2958465)
        return {};
    // 36526.375 becomes 36526 days and 32400000 ms, which is nine o'clock. Rounding is needed
    // because most fractions of a day are not exact in a double.
    const qint64 ms = qint64(std::llround(serial * 86400000.0));
    return zeroDate().addMSecs(ms);
}

// On failure out keeps its value. The range is checked in 64 bits before narrowing, so min and max
// must lie within int for the cast to keep the value.
bool intAt(const QStringList& f, int i, int& out, qint64 min, qint64 max)
{
    if (i >= f.size())
        return false;
    bool ok = false;
    const qint64 v = f.at(i).trimmed().toLongLong(&ok);
    if (!ok || v < min || v > max)
        return false;
    out = int(v);
    return true;
}

// The range applies after rounding: with a maximum of 255, 255.4 passes as 255 while 255.5 becomes
// 256 and fails. 2.5 gives 2.
bool roundedAt(const QStringList& f, int i, int& out, int min, int max)
{
    if (i >= f.size())
        return false;
    bool ok = false;
    const double v = f.at(i).trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return false;
    const double r = std::nearbyint(v);  // halves to even
    if (r < min || r > max)
        return false;
    out = int(r);
    return true;
}

// The return value says whether the field could be read, out what it says. Other text, such as "2"
// or an empty field, leaves out unchanged.
bool boolAt(const QStringList& f, int i, bool& out)
{
    if (i >= f.size())
        return false;
    const QString t = f.at(i).trimmed();
    if (t == QLatin1String("-1") || t == QLatin1String("1") || t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) {
        out = true;
        return true;
    }
    if (t == QLatin1String("0") || t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) {
        out = false;
        return true;
    }
    return false;
}

bool validPhone(const QString& phone)
{
    // The limit counts separators too: "+1 (555) 010-0199" has 17 characters.
    if (phone.isEmpty() || phone.size() > 24)
        return false;
    return std::all_of(phone.begin(), phone.end(), [](QChar c) {
        return c.isDigit() || c == QLatin1Char(' ') || c == QLatin1Char('-') || c == QLatin1Char('+')
            || c == QLatin1Char('(') || c == QLatin1Char(')') || c == QLatin1Char('.');
    });
}

// The index holds positions in w.campaigns, so both must change together. The pointer is null for
// an unknown ID and should not be kept across changes to the list.
const Campaign* campaign(const WorldState& w, int id)
{
    const auto it = w.campaignIndex.find(id);
    return it == w.campaignIndex.end() ? nullptr : &w.campaigns.at(*it);
}

const Agent* agent(const WorldState& w, int id)
{
    const auto it = w.agentIndex.find(id);
    return it == w.agentIndex.end() ? nullptr : &w.agents.at(*it);
}

const Line* line(const WorldState& w, int number)
{
    const auto it = w.lines.find(number);
    return it == w.lines.end() ? nullptr : &it->second;
}

const Callback* callback(const WorldState& w, int id)
{
    const auto it = w.callbacks.find(id);
    return it == w.callbacks.end() ? nullptr : &it->second;
}

QString campaignName(const WorldState& w, int id)
{
    const Campaign* c = campaign(w, id);
    return c ? c->name : QString();
}

// Goes up one level only. Campaign 12 with parent 5 gives 5; a campaign without a parent, or an
// unknown ID, gives the ID itself.
int rootOf(const WorldState& w, int campaignId)
{
    const Campaign* c = campaign(w, campaignId);
    return c && c->parent != 0 ? c->parent : campaignId;
}

// Draws an exponentially distributed wait: with a mean of 1000, u = 0.5 gives 693. The floor under
// u avoids log(0) and caps the result near 20.7 times the mean; the result is at least 1, so time
// always moves on.
qint64 jitter(WorldState& w, double mean)
{
    const double u = std::max(1e-9, w.rng.generateDouble());
    return std::max<qint64>(1, qint64(-std::log(u) * mean));
}

void emitOut(WorldState& w, int ssid, const QVariantList& fields, int excludeNode)
{
    if (w.out)
        w.out->broadcast(ssid, fields, excludeNode);
}

void log(WorldState& w, const QString& line)
{
    if (w.out)
        w.out->log(line);
}

QString randomPhone(WorldState& w)
{
    // Gives ten digits: 245 and 1234 become "2450001234", the second part being padded with zeros.
    return QStringLiteral("%1%2").arg(200 + w.rng.bounded(700)).arg(w.rng.bounded(10000000), 7, 10, QLatin1Char('0'));
}

bool onDoNotCall(const WorldState& w, const QString& phone)
{
    // Compares the text exactly, so the same number with other separators does not match.
    return std::any_of(w.dnc.begin(), w.dnc.end(), [&](const auto& entry) { return entry.second == phone; });
}

// Wraps intAt and logs a failure, counting fields from 1 in the line: index 2 is reported as field
// 3.
bool num(WorldState& w, const QStringList& f, int i, int& out, qint64 min, qint64 max)
{
    if (intAt(f, i, out, min, max))
        return true;
    log(w, QStringLiteral("%1: field %2 is not valid ('%3')")
            .arg(f.value(0), QString::number(i + 1), i < f.size() ? f.at(i).left(40) : QStringLiteral("missing")));
    return false;
}

bool denied(WorldState& w, const Session& s, int ssid, const QString& what)
{
    // The test for 0 matters: a connection without a PIN has ssid 0 and would otherwise pass for
    // sub-system 0.
    if (s.ssid != 0 && s.ssid == ssid)
        return false;
    if (s.ssid == 0)
        log(w, QStringLiteral("refused %1: the connection has not validated a sub-system PIN").arg(what));
    else
        log(w, QStringLiteral("refused %1: sub-system %2 is not the connection's sub-system %3").arg(what).arg(ssid).arg(s.ssid));
    return true;
}

// Checks number, existence and ownership in that order, and logs the reason before it returns
// null, so callers can simply stop.
Campaign* campaignFor(WorldState& w, Session& s, const QStringList& f, int index, const char* what)
{
    int id = 0;
    if (!num(w, f, index, id)) {
        log(w, QStringLiteral("%1: field %2 is not a campaign ID ('%3')")
                .arg(QLatin1String(what))
                .arg(index + 1)
                .arg(index < f.size() ? f.at(index) : QStringLiteral("missing")));
        return nullptr;
    }
    const auto it = w.campaignIndex.find(id);
    if (it == w.campaignIndex.end()) {
        log(w, QStringLiteral("%1: unknown campaign %2").arg(QLatin1String(what)).arg(id));
        return nullptr;
    }
    Campaign& c = w.campaigns[*it];
    // Uses the campaign's own sub-system, not one the console sent.
    if (denied(w, s, c.ssid, QStringLiteral("%1 for campaign %2").arg(QLatin1String(what)).arg(id)))
        return nullptr;
    return &c;
}

}  // namespace sim
