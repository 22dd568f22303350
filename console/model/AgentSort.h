#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>

#include <cmath>

class clsAgent;

// The sort table of the agent lists: which key each sortable column caption
// (texts 6403 to 6462) orders by, and how keys compare.
namespace AgentSort {

enum class KeyType { Text, Integer, Real };

struct Column
{
    int captionNumber;  // text number of the caption (base 6400 + field number)
    KeyType type;
    // Exactly one reader is set, by type. Integer keys cover 16/32-bit fields,
    // TimeInStatus (from `serverNow`), dates (wall-clock milliseconds) and
    // currency (ten-thousandths); real keys the single fields.
    bool readsClock;    // the key depends on the time (TimeInStatus)
    QString (*text)(const clsAgent&);
    qint64 (*integer)(const clsAgent&, const QDateTime& serverNow);
    double (*real)(const clsAgent&);
    // A text key the agent keeps (the name key): read in place, not copied.
    const QString& (*kept)(const clsAgent&) = nullptr;
};

// The column whose localized caption (current language base) equals `caption`
// exactly, case-sensitive; nullptr when none does (also for an empty text and
// for the columns without a sort key, such as Login).
const Column* columnForCaption(const QString& caption);

// Every sortable column, in table order.
const Column* columnsBegin();
const Column* columnsEnd();

// Key order. Texts compare by character code; reals are totally ordered with
// NaN below every number, so a bad figure can never upset a sort.
inline bool less(const QString& a, const QString& b) { return a < b; }
inline bool less(QStringView a, QStringView b) { return a < b; }
inline bool less(qint64 a, qint64 b) { return a < b; }
inline bool less(double a, double b)
{
    if (std::isnan(a))
        return !std::isnan(b);
    if (std::isnan(b))
        return false;
    return a < b;
}

}  // namespace AgentSort
