// The string tables and the language choice.
#include "base/Texts.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

namespace {

// Restores the process-wide language base after a test changes it.
class TextsTest : public ::testing::Test
{
protected:
    // GoogleTest also calls this after a failed assertion has ended the test early, so a language
    // set there cannot leak into the next test.
    void TearDown() override { Texts::setLanguageBase(Texts::EnglishBase); }
};

// Parses a table directly from its resource, past the lookup in Texts. A resource that does not
// open gives an empty list, so a caller that needs entries has to check the size.
QList<QPair<int, QString>> table(const char* resource)
{
    QFile file(QString::fromLatin1(resource));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Starts at -1 so that the 0 expected below can only come from parseTable itself.
    int bad = -1;
    const auto entries = Texts::parseTable(QString::fromUtf8(file.readAll()), &bad);
    EXPECT_EQ(bad, 0) << resource;
    return entries;
}

// These two name the language block outright, so their results do not depend on the language base
// that is set at the moment. An entry's full number is the base of its block plus the text number.
QString en(int n) { return Texts::entry(Texts::EnglishBase + n); }
QString es(int n) { return Texts::entry(Texts::SpanishBase + n); }

struct Wording
{
    int number;
    const char* english;
};

class EnglishWording : public TextsTest, public ::testing::WithParamInterface<Wording>
{
};

// Texts whose exact form is easy to get wrong: blanks at the ends, double
// blanks, typographic characters, quotes and the system's own misspellings.
TEST_P(EnglishWording, IsKeptCharacterForCharacter)
{
    // Compares without trimming, so a lost blank at an end fails. The expected text is read as
    // UTF-8 because some entries hold characters beyond ASCII, such as the ellipsis.
    EXPECT_EQ(en(GetParam().number), QString::fromUtf8(GetParam().english));
}

// The text number becomes the test name, so a number may appear only once in this list.
INSTANTIATE_TEST_SUITE_P(
    Quoted, EnglishWording,
    ::testing::Values(Wording{1101, "English"}, Wording{1102, "Spanish"}, Wording{1103, "French"},
                      Wording{3407, "Unable to connect to "}, Wording{3501, "<|<Time Zone         |<Total"},
                      Wording{4303, "Version "}, Wording{4304, "Build "},
                      Wording{4508, ">Call ID|<|<Call Start|<Phone Number  |<Status"},
                      Wording{4832, "Posititve Answer Machine Detection"},
                      Wording{4928, "The Language settings will takes place only when the Supervisor application restarts again."},
                      Wording{5020, "CB was assigned to "}, Wording{5021, ", set for "},
                      Wording{6046, "Status "}, Wording{6073, "AvgTalk     "}, Wording{6074, "AvgWait    "},
                      Wording{6085, "K e  y     Q u e s   t   i  o n"},
                      Wording{6091, "Se&ttings…"},
                      Wording{6164, "Connected to Broadcaster.  Logging In..."},
                      Wording{6173, "Requesting Line information…"},
                      Wording{6191, "The CallControl component has errored, crashed, and/or is not responding to your request.  Ensure CallControl is running and is connected to the same Broadcaster Server as this application is."},
                      Wording{6199, "#0;[Clear]|#-2;[Force Reset]"},
                      Wording{6208, "General failure adding Child campaign to Parent. Mixing campaigns of non-compatible type. Parent: "},
                      Wording{6229, "CallID: "}, Wording{6230, "Blocking "},
                      Wording{6247, "Some Agents are still logged into this campaign. Stopping this campaign will disconnect all conversations  in progress and may cause serious errors on the agent's application."},
                      Wording{6252, "agent project"}, Wording{6400, "   "}, Wording{6612, "Invalid "},
                      Wording{6616, "\"Refresh Connection\" is in process, please try after some time."}),
    [](const auto& info) { return std::to_string(info.param.number); });

TEST_F(TextsTest, BothTablesHoldTheSameNumbers)
{
    const auto english = table(":/text/en.txt");
    const auto spanish = table(":/text/es.txt");
    // Two empty tables would also be equal, so this makes sure that there is something to compare.
    ASSERT_GT(english.size(), 500);
    QSet<int> enNumbers, esNumbers;
    for (const auto& [n, t] : english) {
        // Asked before the insert, because a set swallows repeats silently and the comparison at
        // the end would not see them.
        EXPECT_FALSE(enNumbers.contains(n)) << "duplicate English " << n;
        EXPECT_FALSE(t.isEmpty()) << n;
        enNumbers.insert(n);
    }
    for (const auto& [n, t] : spanish) {
        EXPECT_FALSE(esNumbers.contains(n)) << "duplicate Spanish " << n;
        EXPECT_FALSE(t.isEmpty()) << n;
        esNumbers.insert(n);
    }
    // Catches a text added to or dropped from one language only.
    EXPECT_EQ(enNumbers, esNumbers);
}

// The Spanish texts are joined to other texts and values, matched against
// cells and used as grid formats exactly like the English ones, so they must
// keep the same shape.
TEST_F(TextsTest, SpanishTextsKeepTheShapeOfTheEnglishOnes)
{
    // Both patterns also match zero blanks, so a text without any gives a length of 0 rather than
    // a failed match.
    static const QRegularExpression lead(QStringLiteral("^\\s*")), trail(QStringLiteral("\\s*$"));
    for (const auto& [n, english] : table(":/text/en.txt")) {
        const QString spanish = es(n);
        // Adds the text number to any failure in this round, since the compared lengths and counts
        // would not tell which text is meant.
        SCOPED_TRACE(n);
        EXPECT_EQ(lead.match(spanish).capturedLength(), lead.match(english).capturedLength());
        EXPECT_EQ(trail.match(spanish).capturedLength(), trail.match(english).capturedLength());
        // The same number of ampersands keeps the access keys, and below the same number of bars
        // keeps the columns or list entries.
        EXPECT_EQ(spanish.count(u'&'), english.count(u'&'));
        EXPECT_EQ(spanish.count(u'|'), english.count(u'|'));
    }
    // Grid formats: the same alignment marks, column by column.
    for (int n : {3501, 4508, 4509}) {
        // The format is cut at the bars, so "<|<Time Zone         |<Total" gives three columns
        // that each start with their mark.
        const QStringList enColumns = en(n).split(u'|'), esColumns = es(n).split(u'|');
        // Asserted because the loop below uses one index for both lists.
        ASSERT_EQ(enColumns.size(), esColumns.size()) << n;
        for (int i = 0; i < enColumns.size(); ++i)
            EXPECT_EQ(enColumns[i].left(1), esColumns[i].left(1)) << n << " column " << i;
    }
}

TEST_F(TextsTest, LineListsAreBuiltFromTheLineStateTexts)
{
    for (auto base : {Texts::EnglishBase, Texts::SpanishBase}) {
        // text adds the current base to its number, so the same checks run on each language in
        // turn.
        Texts::setLanguageBase(base);
        SCOPED_TRACE(base);
        // The lists repeat the line state texts word for word, so a changed wording of 6195 or
        // 6197 has to be changed in the lists too.
        EXPECT_EQ(text(6198), "#0;" + text(6195));
        EXPECT_EQ(text(6201), "#0;" + text(6197));
        EXPECT_EQ(text(6202), "#0;" + text(6195) + "|#0;" + text(6197));
        // In English 6199 is "#0;[Clear]|#-2;[Force Reset]", so this holds only while 6197 is
        // "[Clear]". The rest of the text is left open.
        EXPECT_TRUE(text(6199).startsWith("#0;" + text(6197) + "|#-2;"));
        EXPECT_TRUE(text(6200).startsWith("#0;["));
        // Agent session windows are found by this prefix of their caption.
        EXPECT_TRUE(text(5100).startsWith(text(6252), Qt::CaseInsensitive));
    }
}

struct CaptionRange
{
    const char* grid;
    // First and last both belong to the range.
    int first;
    int last;
};

class GridCaptions : public TextsTest, public ::testing::WithParamInterface<CaptionRange>
{
};

// Columns of these grids are found by their caption, so within a grid every
// caption must exist and be unique, in both languages.
TEST_P(GridCaptions, AreCompleteAndUnique)
{
    for (auto base : {Texts::EnglishBase, Texts::SpanishBase}) {
        // A new set for each language: a caption may be the same in English and Spanish, but not
        // twice within one of them.
        QSet<QString> seen;
        for (int n = GetParam().first; n <= GetParam().last; ++n) {
            // Checked on the language's own block before the text is fetched, so a gap is reported
            // as a missing number and ends the test.
            ASSERT_TRUE(Texts::contains(base + n)) << base + n;
            const QString caption = Texts::entry(base + n);
            EXPECT_FALSE(seen.contains(caption)) << base + n << " repeats " << caption.toStdString();
            seen.insert(caption);
        }
    }
}

// The number of captions has to fit the column orders that the settings tests expect: 6400 to 6464
// are 65 agent columns, 6500 to 6513 are 14 for dial files and 6600 to 6615 are 16 for history.
INSTANTIATE_TEST_SUITE_P(Grids, GridCaptions,
                         ::testing::Values(CaptionRange{"Agents", 6400, 6464}, CaptionRange{"DialTable", 6500, 6513},
                                           CaptionRange{"History", 6600, 6615}, CaptionRange{"DayNames", 3901, 3908},
                                           CaptionRange{"Views", 6001, 6009}, CaptionRange{"Languages", 1101, 1103}),
                         [](const auto& info) { return std::string(info.param.grid); });

// Every text number written in the console's code is in both tables.
TEST_F(TextsTest, EveryNumberUsedInTheCodeIsInBothTables)
{
    // The path is fixed at build time and the sources are read when the test runs, so the source
    // tree must still be in place then.
    const QString root = QStringLiteral(CONSOLE_SOURCE_DIR) + QStringLiteral("/console");
    // Finds only calls with a plain number, such as text(6001); a number held in a variable or
    // computed is not seen. The word boundary keeps out longer names that end in "text".
    static const QRegularExpression call(QStringLiteral("\\btext\\(\\s*(\\d+)\\s*\\)"));
    int files = 0;
    QDirIterator it(root, {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        ++files;
        const QString source = QString::fromUtf8(file.readAll());
        // Goes through all matches of the file, since one line can hold several calls.
        for (auto m = call.globalMatch(source); m.hasNext();) {
            const int n = m.next().captured(1).toInt();
            EXPECT_TRUE(Texts::contains(Texts::EnglishBase + n)) << n << " in " << file.fileName().toStdString();
            EXPECT_TRUE(Texts::contains(Texts::SpanishBase + n)) << n << " in " << file.fileName().toStdString();
        }
    }
    // With a wrong folder the loop would find no files and check nothing, and the test would pass
    // for that reason alone.
    EXPECT_GT(files, 0);
}

TEST_F(TextsTest, LookupFollowsTheLanguageBaseAndFallsBackToEnglish)
{
    EXPECT_EQ(text(6001), "Campaigns");
    // Takes effect at the next lookup; nothing has to be loaded again.
    Texts::setLanguageBase(Texts::SpanishBase);
    EXPECT_EQ(text(6001), "Campañas");
    EXPECT_EQ(text(6154), "Morvik");
    Texts::setLanguageBase(Texts::FrenchBase);  // no French block: English it is
    EXPECT_EQ(text(6001), "Campaigns");
}

struct BaseCase
{
    const char* name;
    int language;
    bool answer;
    // Empty means that the user declined, so there is no language to go on with.
    std::optional<int> base;
    bool asked;
};

class LanguageBase : public TextsTest, public ::testing::WithParamInterface<BaseCase>
{
};

// The question is passed in as a callback, so no dialog opens here. The lambda records the prompt
// and gives the row's answer.
TEST_P(LanguageBase, FollowsTheLanguageSetting)
{
    QString prompt;
    const auto base = Texts::baseForLanguage(GetParam().language, [&](const QString& p) {
        prompt = p;
        return GetParam().answer;
    });
    EXPECT_EQ(base, GetParam().base);
    // The prompt stays empty unless the callback ran, so this tells whether the user was asked.
    EXPECT_EQ(!prompt.isEmpty(), GetParam().asked);
    if (GetParam().asked) {
        EXPECT_EQ(prompt, "MultiLingual Functionality for French Language is under construction\n"
                          "Click OK to Continue with English");
    }
}

// Only language 2 asks: OK leads to the English base, Cancel to none. The unknown numbers 7 and -1
// fall back to English without asking, and their answer of false would show if it were used.
INSTANTIATE_TEST_SUITE_P(
    Settings, LanguageBase,
    ::testing::Values(BaseCase{"English", 0, true, Texts::EnglishBase, false},
                      BaseCase{"Spanish", 1, true, Texts::SpanishBase, false},
                      BaseCase{"FrenchOk", 2, true, Texts::EnglishBase, true},
                      BaseCase{"FrenchCancel", 2, false, std::nullopt, true},
                      BaseCase{"Unknown", 7, false, Texts::EnglishBase, false},
                      BaseCase{"Negative", -1, false, Texts::EnglishBase, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextsTest, LanguageDialogShowsTheEnglishNamesAndRefusesFrench)
{
    // Spanish is set first, so that English names below prove the dialog's independence from the
    // current language.
    Texts::setLanguageBase(Texts::SpanishBase);
    EXPECT_EQ(Texts::languageOptions(), (QStringList{"English", "Spanish", "French"}));
    EXPECT_EQ(Texts::languageDialogCaption(), "Veltrix Language Settings");
    // No stored language and an unknown one, 9, both select the first entry.
    EXPECT_EQ(Texts::languageDialogSelection(std::nullopt), 0);
    EXPECT_EQ(Texts::languageDialogSelection(1), 1);
    EXPECT_EQ(Texts::languageDialogSelection(9), 0);

    // The dialog refuses French outright with a message, unlike baseForLanguage, which offers to
    // go on in English.
    const auto french = Texts::chooseLanguage(Texts::LanguageFrench);
    EXPECT_FALSE(french.accepted);
    EXPECT_EQ(french.refusal, "Multi-lingual functionality is under construction for the selected language");
    const auto spanish = Texts::chooseLanguage(Texts::LanguageSpanish);
    EXPECT_TRUE(spanish.accepted);
    EXPECT_EQ(spanish.language, 1);
    // An index of -1, the usual value for no selection in a list, is not accepted either.
    EXPECT_FALSE(Texts::chooseLanguage(-1).accepted);

    EXPECT_EQ(Texts::languageListItem(1), "Spanish - Español");
}

}  // namespace
