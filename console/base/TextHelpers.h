#pragma once

#include <QChar>
#include <QString>

// Small text and input helpers shared by the views and dialogs.

// Short duration text: below 3,600 seconds minutes and seconds as two digits
// each ("mm:ss", 59 gives 00:59); from 3,600 the whole minutes, ":" and the
// remaining seconds as two digits (3,725 gives 62:05). A negative duration is
// shown as "-" followed by the text of its size.
QString FormatMinSec(qint64 seconds);

// Long duration text: up to 86,399 seconds the time of day that many seconds
// after midnight, "hh:nn:ss" (307 gives 00:05:07); from 86,400 the whole hours
// without padding, ":", minutes and seconds as two digits (90,061 gives
// 25:01:01). A negative duration is shown as "-" followed by the text of its
// size.
QString ConvSecsToHrsMinSec(qint64 seconds);

// Seconds of a time text: hours x 3600 + minutes x 60 + seconds. Reads a time
// of day ("01:05:00", "1:05 PM") and the console's own duration texts, whose
// hours may pass 23 ("25:01:01") and whose minutes may pass 59 when a short
// duration is read after "00:" ("00:62:05"). Any other text gives 0.
qint64 TimeTextToSeconds(const QString& text);

// Scientific text of a number: the number in scientific notation whose
// mantissa has as many digits as the number's own plain decimal text has
// characters, written without a decimal separator, then "E", the exponent's
// sign and its digits. 36526.375 (9 characters) gives 365263750E-4. The text
// holds no locale-dependent character.
QString ScientificText(double value);

// Rules of the dialogs' text boxes, applied by the widgets.
namespace TextBox {

// Numeric key filter: a key press passes only for the digits, "." and
// backspace.
bool acceptsKey(QChar key);

// Empty means zero: the text a numeric box keeps when it loses the focus.
QString textOnFocusLost(const QString& text);

// Select all on focus: the selection (start, length) given to a box that
// receives the focus.
struct Selection
{
    int start = 0;
    int length = 0;
};
Selection selectionOnFocus(const QString& text);

}  // namespace TextBox

// Fit grid columns: the width a column gets for a cell text of the given
// measured width (twips). Wider texts widen the column to the text + 240.
int FittedColumnWidth(int columnWidth, int textWidth);
