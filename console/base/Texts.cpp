/*
 * Resolves numbered display texts and holds the rules for choosing a language. The first lookup
 * parses both embedded table files into one hash keyed by base + number, and later lookups only
 * read it, so changing the base needs no reload. text() tries the current base and then English.
 * The language functions turn the stored setting or a dialog option into a base, a refusal or
 * captions, but leave it to the caller to call setLanguageBase().
 */
#include "Texts.h"

#include <QFile>
#include <QHash>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcTexts, "console.texts")

namespace Texts {
namespace {

int g_languageBase = EnglishBase;

// Consumes a backslash together with the character after it, so two backslashes followed by "n"
// give one backslash and the letter n, not a line break. A single backslash at the very end is
// kept as it is.
QString unescape(QStringView raw)
{
    QString out;
    out.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw[i];
        if (c == u'\\' && i + 1 < raw.size()) {
            const QChar n = raw[++i];
            if (n == u'n')
                out += u'\n';
            else if (n == u't')
                out += u'\t';
            else if (n == u'r')
                out += u'\r';
            else
                out += n;  // "\\" and any other escaped character stand for themselves
        } else {
            out += c;
        }
    }
    return out;
}

// A file that cannot be opened costs only its own language. Numbers in a file must stay below
// 10,000: English 10,001 would land on 20,001, the key of Spanish entry 1. For a repeated number
// the later line wins.
QHash<int, QString> loadAll()
{
    QHash<int, QString> table;
    const struct { const char* file; int base; } files[] = {
        {":/text/en.txt", EnglishBase},
        {":/text/es.txt", SpanishBase},
    };
    for (const auto& f : files) {
        QFile file(QString::fromLatin1(f.file));
        if (!file.open(QIODevice::ReadOnly)) {
            qCWarning(lcTexts) << "string table missing:" << f.file;
            continue;
        }
        int bad = 0;
        const auto entries = parseTable(QString::fromUtf8(file.readAll()), &bad);
        if (bad)
            qCWarning(lcTexts) << f.file << "has" << bad << "malformed lines";
        for (const auto& [number, value] : entries)
            table.insert(f.base + number, value);
    }
    return table;
}

const QHash<int, QString>& table()
{
    static const QHash<int, QString> t = loadAll();
    return t;
}

}  // namespace

int languageBase() { return g_languageBase; }
void setLanguageBase(int base) { g_languageBase = base; }

QLocale dateLocale()
{
    // A system locale that is already Spanish is kept, so the formats of its own country survive;
    // Spain is used only when the system speaks another language.
    if (g_languageBase == SpanishBase && QLocale().language() != QLocale::Spanish)
        return QLocale(QLocale::Spanish, QLocale::Spain);
    return QLocale();
}

bool contains(int absoluteNumber) { return table().contains(absoluteNumber); }

QString entry(int absoluteNumber)
{
    const auto& t = table();
    const auto it = t.constFind(absoluteNumber);
    if (it != t.constEnd())
        return *it;
    qCWarning(lcTexts) << "no text" << absoluteNumber;
    return {};
}

QList<QPair<int, QString>> parseTable(const QString& content, int* badLines)
{
    QList<QPair<int, QString>> out;
    int bad = 0;
    const auto lines = QStringView(content).split(u'\n');
    for (QStringView line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        // Only the first tab separates; later ones belong to the text. With no tab, or a tab in
        // first place, ok stays false and the line counts as malformed.
        const qsizetype tab = line.indexOf(u'\t');
        bool ok = false;
        const int number = tab > 0 ? line.left(tab).toInt(&ok) : 0;
        if (!ok || number < 0) {
            ++bad;
            continue;
        }
        // An empty text after the tab is still an entry, so text() returns it empty instead of
        // falling back to English.
        out.append({number, unescape(line.mid(tab + 1))});
    }
    if (badLines)
        *badLines = bad;
    return out;
}

std::optional<int> baseForLanguage(int language, const std::function<bool(const QString& prompt)>& askContinueInEnglish)
{
    switch (language) {
    case LanguageSpanish:
        return SpanishBase;
    case LanguageFrench:
        // Without a callback nobody can agree, which counts as a cancel.
        if (askContinueInEnglish && askContinueInEnglish(frenchStartupPrompt()))
            return EnglishBase;
        return std::nullopt;
    default:
        return EnglishBase;
    }
}

QString frenchStartupPrompt()
{
    return QStringLiteral("MultiLingual Functionality for French Language is under construction\n"
                          "Click OK to Continue with English");
}

QString frenchUnderConstruction()
{
    return QStringLiteral("Multi-lingual functionality is under construction for the selected language");
}

QString languageDialogCaption()
{
    return QStringLiteral("Veltrix Language Settings");
}

QString languageDialogFrame()
{
    return QStringLiteral("Language Settings");
}

QStringList languageOptions()
{
    QStringList options;
    for (int i = 0; i < 3; ++i)
        options.append(entry(EnglishBase + 1101 + i));
    return options;
}

int languageDialogSelection(std::optional<int> storedLanguage)
{
    const int stored = storedLanguage.value_or(LanguageEnglish);
    return stored >= LanguageEnglish && stored <= LanguageFrench ? stored : LanguageEnglish;
}

LanguageChoice chooseLanguage(int option)
{
    // Tested before the range check, because French lies inside the valid range and would
    // otherwise be accepted.
    if (option == LanguageFrench)
        return {false, option, frenchUnderConstruction()};
    if (option < LanguageEnglish || option > LanguageFrench)
        return {false, option, {}};  // nothing selected
    return {true, option, {}};
}

QString languageListItem(int i)
{
    return entry(EnglishBase + 1101 + i) + QStringLiteral(" - ") + ::text(1101 + i);
}

}  // namespace Texts

QString text(int number)
{
    const int base = Texts::languageBase();
    // Asks contains() first because entry() logs a warning for a missing number. With base 20,000,
    // text(1101) tries 21,101 and then 11,101 without one.
    if (Texts::contains(base + number))
        return Texts::entry(base + number);
    if (base != Texts::EnglishBase && Texts::contains(Texts::EnglishBase + number))
        return Texts::entry(Texts::EnglishBase + number);
    // Reached when no table has the number: the call logs it under the selected base and returns
    // the empty string.
    return Texts::entry(base + number);
}
