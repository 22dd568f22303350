#pragma once

#include <QLocale>

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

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
// The locale of dates and times shown where no format is fixed: the
// chosen language's (Spanish month and day names in Spanish), else the
// system's. Numbers keep the system's locale.
QLocale dateLocale();

// Whether the table holds the absolute entry (base + number).
bool contains(int absoluteNumber);

// The absolute entry, or an empty string with a warning when it is missing.
QString entry(int absoluteNumber);

// Parses one table file's content into (number, text) pairs; exposed for tests.
// Malformed lines are skipped and counted in *badLines when given.
QList<QPair<int, QString>> parseTable(const QString& content, int* badLines = nullptr);

// ---- Languages ----------------------------------------------------------

// Values of the Language setting.
inline constexpr int LanguageEnglish = 0;
inline constexpr int LanguageSpanish = 1;
inline constexpr int LanguageFrench = 2;

// The language base for the Language setting (an absent setting counts as
// English): Spanish 20,000, English and any other value 10,000. French is not
// finished, so the user is asked whether to go on in English: the console
// calls askContinueInEnglish with frenchStartupPrompt(), which the UI shows
// with OK and Cancel (OK returns true). An empty result means the user
// cancelled and the console shuts down.
std::optional<int> baseForLanguage(int language, const std::function<bool(const QString& prompt)>& askContinueInEnglish);

// "MultiLingual Functionality for French Language is under construction",
// a line break, "Click OK to Continue with English".
QString frenchStartupPrompt();
// Shown (critical icon) when French is chosen in the language dialog or the
// settings dialog.
QString frenchUnderConstruction();

// The language dialog shown on a first start, before any language is set.
QString languageDialogCaption();
QString languageDialogFrame();
// Captions of its three options: the English table's names of the languages
// (absolute entries 11,101 to 11,103), whatever the language base.
QStringList languageOptions();
// The option selected when the dialog opens: the stored language, 0 when
// none (or an unknown one) is stored.
int languageDialogSelection(std::optional<int> storedLanguage);
// What OK does with the selected option: French is refused with
// frenchUnderConstruction() and the dialog stays open; English and Spanish
// are accepted and stored as the Language setting; no selection (-1) is not
// accepted.
struct LanguageChoice
{
    bool accepted = false;
    int language = LanguageEnglish;
    QString refusal;
};
LanguageChoice chooseLanguage(int option);

// Item i (0 to 2) of the settings dialog's language list: the language's
// English name, " - ", and its name in the current language.
QString languageListItem(int i);

}  // namespace Texts

// text(n): the entry at language base + n. A number the selected table does
// not hold falls back to the English entry, then to an empty string.
QString text(int number);
