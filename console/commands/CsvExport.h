#pragma once

#include "GridSnapshot.h"

#include <QByteArray>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>

class ConsoleState;

// Export of what a grid (or a whole view) shows to a file a spreadsheet
// opens: comma-separated values as RFC 4180 writes them, UTF-8 with a byte
// order mark, records ended by CR LF.
//
// The cells are the texts the grid shows, in its column order, with two
// changes so that a spreadsheet reads them right:
// - a number written with the locale's decimal separator ("12,5", "12,5%")
//   is written with "." ("12.5", "12.5%"), whatever the user's locale;
// - a text that a spreadsheet would take for a formula (it starts with "=",
//   "+", "-", "@", a tab or a carriage return and is no number) gets a "'"
//   in front: names come from the server and must not run as formulas.
namespace Csv {

using Record = QStringList;

// One field, quoted when it holds a comma, a quote, a line break or blanks at
// either end; quotes inside are doubled.
QString field(const QString& value);
// The fields joined by commas (no line end).
QString record(const Record& fields);
// The whole file: the byte order mark, then every record followed by CR LF.
QByteArray document(const QList<Record>& records);

// The cell as it is written (numbers and formula guard, see above).
QString cellValue(const QString& cell, const QLocale& locale = QLocale());

// The caption record and one record per shown row.
QList<Record> records(const GridSnapshot& grid, const QLocale& locale = QLocale());

// What a view of the main window (1 to 13) shows, as records: its grids one
// after the other with an empty line (one empty field) between them (grids with the same
// captions, such as the line grids or the two call grids, as one table);
// a log view as one column under the view's title.
QList<Record> viewRecords(ConsoleState& state, int view, const QLocale& locale = QLocale());

// The file name offered for an export: the title with the characters a file
// name cannot hold replaced, and ".csv".
QString suggestedFileName(const QString& title);

// Writes the records to `path` in one piece (QSaveFile: the file is whole or
// left as it was). Returns the error text when it could not be written.
std::optional<QString> write(const QString& path, const QList<Record>& records);

}  // namespace Csv
