#include "FigureTexts.h"

#include <QStringView>

void setCountText(GridModel& grid, int row, int col, qint64 value)
{
    // The digits from the end of the buffer: 19 digits and a sign at most.
    char16_t digits[24];
    char16_t* end = digits + std::size(digits);
    char16_t* first = end;
    quint64 rest = value < 0 ? 0 - quint64(value) : quint64(value);
    do {
        *--first = char16_t(u'0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    if (value < 0)
        *--first = u'-';
    const QStringView text(first, end);
    if (!grid.holdsText(row, col, text))
        grid.setText(row, col, text.toString());
}
