#pragma once

#include <QDateTime>
#include <QString>

// Dates and times as the server writes them, read leniently: ISO 8601
// ("2024-03-04T09:05:00", with a blank instead of the "T", milliseconds or a
// zone), the US form "3/4/2024 9:05:00 AM" (seconds, the time or the AM/PM
// optional), a time of day alone (on the zero date), and the serial day
// number ("45355.378"). The result is a local date-time.
namespace ServerDate {

// Throws ConsoleError TypeMismatch for a text that is none of these.
QDateTime parse(const QString& text);

}  // namespace ServerDate
