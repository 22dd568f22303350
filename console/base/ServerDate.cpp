#include "ServerDate.h"

#include "Clock.h"
#include "ErrorInfo.h"
#include "SerialDate.h"

#include <QRegularExpression>

#include <array>
#include <cmath>

namespace ServerDate {

namespace {

[[noreturn]] void mismatch(const QString& text)
{
    throw ConsoleError(ConsoleError::TypeMismatch, {}, QStringLiteral("Type mismatch (\"%1\")").arg(text));
}

QDateTime local(QDateTime when)
{
    return when.isValid() ? when.toLocalTime() : QDateTime();
}

QTime usTime(const QString& t)
{
    // A format must fit the whole text, so they are tried in turn: "9:05" fails the first three
    // and is read by "H:mm".
    static const char* const formats[] = {"h:mm:ss AP", "h:mm AP", "H:mm:ss", "H:mm", "h:mm:ssAP", "h:mmAP"};
    for (const char* f : formats) {
        const QTime time = QTime::fromString(t, QLatin1String(f));
        if (time.isValid())
            return time;
    }
    return {};
}

// The form the server writes nearly every date in, "yyyy-MM-ddTHH:mm:ss" (or
// with a blank for the "T"), read without the general parser: an invalid
// result sends the text on to the general parser, which reads it the same
// way (and knows "24:00:00" and the rest).
QDateTime plainIso(const QString& text)
{
    if (text.size() != 19)
        return {};
    const QChar* c = text.constData();
    const auto digits = [c](int at, int count, int& value) {
        value = 0;
        for (int i = at; i < at + count; ++i) {
            const char16_t d = c[i].unicode();
            if (d < u'0' || d > u'9')
                return false;
            value = value * 10 + (d - u'0');
        }
        return true;
    };
    int year, month, day, hour, minute, second;
    // The length check above keeps each index in bounds. The separators are tested first, so
    // digits runs only on a text of the right shape.
    if (c[4] != u'-' || c[7] != u'-' || (c[10] != u'T' && c[10] != u' ') || c[13] != u':' || c[16] != u':'
        || !digits(0, 4, year) || !digits(5, 2, month) || !digits(8, 2, day) || !digits(11, 2, hour)
        || !digits(14, 2, minute) || !digits(17, 2, second))
        return {};
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time);
}

// The plain form again: the server stamps many records with the same second
// (statuses, calls, the dial tables' last import), and making a local
// date-time (the zone's offset looked up) costs far more than comparing the
// text with the one read before. A few recent texts by their hash, kept
// while the local zone stays the one they were read in (the zone follows TZ,
// as the C library's own does).
QDateTime plainIsoRecent(const QString& text)
{
    if (text.size() != 19)
        return {};
    struct Recent
    {
        QString text;
        QDateTime when;
    };
    thread_local std::array<Recent, 64> recent;
    thread_local quint64 zone = 0;
    if (const quint64 now = Clock::zoneGeneration(); now != zone) {
        recent = {};
        zone = now;
    }
    Recent& r = recent[qHash(text) % recent.size()];
    if (r.text == text)
        return r.when;
    QDateTime when = plainIso(text);
    if (when.isValid()) {
        r.text = text;
        r.when = when;
    }
    return when;
}

}  // namespace

QDateTime parse(const QString& text)
{
    if (QDateTime when = plainIsoRecent(text); when.isValid())
        return when;

    const QString t = text.trimmed().toUpper();
    if (t.isEmpty())
        mismatch(text);

    // ISO 8601.
    if (t.size() >= 10 && t[4] == u'-' && t[7] == u'-') {
        QString iso = t;
        if (iso.size() > 10 && iso[10] == u' ')
            iso[10] = u'T';
        QDateTime when = QDateTime::fromString(iso, Qt::ISODateWithMs);
        if (!when.isValid())
            when = QDateTime::fromString(iso, Qt::ISODate);
        if (when.isValid())
            return local(when);
        mismatch(text);
    }

    // Month/day/year with an optional time.
    static const QRegularExpression us(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{2,4})(?:\\s+(.+))?$"));
    if (const auto m = us.match(t); m.hasMatch()) {
        int year = m.captured(3).toInt();
        if (m.captured(3).size() <= 2)
            year += year < 30 ? 2000 : 1900;
        const QDate date(year, m.captured(1).toInt(), m.captured(2).toInt());
        QTime time(0, 0);
        if (m.capturedLength(4) > 0)
            time = usTime(m.captured(4));
        if (date.isValid() && time.isValid())
            return QDateTime(date, time);
        mismatch(text);
    }

    // A time of day alone, on the zero date.
    if (t.contains(u':')) {
        const QTime time = usTime(t);
        if (time.isValid())
            return QDateTime(SerialDate::zero().date(), time);
        mismatch(text);
    }

    // The serial day number.
    bool ok = false;
    const double serial = t.toDouble(&ok);
    if (ok && std::isfinite(serial)) {
        const QDateTime when = SerialDate::fromSerial(serial);
        if (when.isValid())
            return when;
    }
    mismatch(text);
}

}  // namespace ServerDate
