#pragma once

#include <QString>

// The string table. A text is found by number: language base + text number.
// English entries sit at 10,000 + n and Spanish at 20,000 + n; the tables
// live in resources/text/ (one file per language) and are compiled in.
//
// Table file format, one entry per line: the text number (without base), a
// tab, then the text to the end of the line, exactly as shown (blanks kept).
// Inside the text, "\n" stands for a line break, "\t" for a tab and "\\" for
// a backslash. Lines that are empty or start with "#" are ignored.

namespace Texts {

inline constexpr int EnglishBase = 10000;
inline constexpr int SpanishBase = 20000;
inline constexpr int FrenchBase = 30000;

// The process-wide language base, set once at start-up (default English).
int languageBase();
void setLanguageBase(int base);

// Whether the table holds the absolute entry (base + number).
bool contains(int absoluteNumber);

// The absolute entry, or an empty string with a warning when it is missing.
QString entry(int absoluteNumber);

// Parses one table file's content into (number, text) pairs; exposed for tests.
// Malformed lines are skipped and counted in *badLines when given.
QList<QPair<int, QString>> parseTable(const QString& content, int* badLines = nullptr);

}  // namespace Texts

// text(n): the entry at language base + n. A number the selected table does
// not hold falls back to the English entry, then to an empty string.
QString text(int number);
