// The CSV export: field quoting, the cells as a spreadsheet should read
// them, what a view exports, and a written file read back.
#include "support/Printers.h"
#include "support/ViewsFixture.h"

#include "commands/CsvExport.h"
#include "views/Navigation.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// An RFC 4180 reader, written apart from the writer: records of fields.
QList<QStringList> readCsv(const QString& text)
{
    // Three levels are filled as the text is walked: characters into the field, fields into the
    // record, records into the list. Commas and line ends divide only while `quoted` is false.
    QList<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // Inside quotes a doubled quote stands for one quote character. This has to be tested
            // before the closing quote, or the first of the pair would end the quoted part. The
            // second is skipped by the extra step of `i`.
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            record << field;
            field.clear();
        } else if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            // Only the pair CR LF outside quotes ends a record; a lone CR or LF is kept as text.
            // The last field has no comma after it, so it is added here before the record is
            // stored.
            record << field;
            records << record;
            record.clear();
            field.clear();
            ++i;
        } else {
            field += c;
        }
    }
    // A last line without CR LF is not returned. Comparing records read back therefore also checks
    // that the writer ends its final record properly.
    return records;
}

}  // namespace

TEST(CsvFields, QuotingOfCommasQuotesLineBreaksAndNonLatinNames)
{
    struct Case
    {
        const char* value;
        const char* written;
    };
    // A comma, a quote, a CR, a LF or blanks at the ends bring on the quotes, and quotes inside
    // are doubled. Letters outside ASCII do not, and an empty value stays empty.
    const Case cases[] = {
        {"plain", "plain"},
        {"Lee, Ann", "\"Lee, Ann\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"cr\rlf", "\"cr\rlf\""},
        {" padded ", "\" padded \""},
        {"", ""},
        {"Zoë Ñúñez", "Zoë Ñúñez"},
        {"Дмитрий, 王芳", "\"Дмитрий, 王芳\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Csv::field(QString::fromUtf8(c.value)), QString::fromUtf8(c.written)) << c.value;

    // The empty last field still counts, which is why the record ends in a comma.
    EXPECT_EQ(Csv::record({"a", "b,c", ""}), "a,\"b,c\",");
    const QByteArray doc = Csv::document({{"Name", "Calls"}, {"王芳", "3"}});
    EXPECT_TRUE(doc.startsWith("\xEF\xBB\xBF"));
    // The first three bytes are the UTF-8 byte order mark checked above; the records start after
    // it.
    EXPECT_EQ(doc.mid(3), QString::fromUtf8("Name,Calls\r\n王芳,3\r\n").toUtf8());
}

TEST(CsvFields, NumbersWithThePointAndNoFormulas)
{
    const QLocale spanish(QLocale::Spanish, QLocale::Spain);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    struct Case
    {
        const QLocale* locale;
        const char* cell;
        const char* written;
    };
    // A cell is changed only if the whole of it reads as a number in the given locale: "12,5"
    // becomes "12.5" in Spanish, while "1,2,3" stays. The number test also decides about the
    // apostrophe, so "-7" is left alone but a single "-" gets one. No quotes are added at this
    // stage, as "Lee, Ann" shows.
    const Case cases[] = {
        {&spanish, "12,5", "12.5"},        {&spanish, "12,5%", "12.5%"},   {&spanish, "-0,3", "-0.3"},
        {&spanish, "120", "120"},          {&spanish, "Lee, Ann", "Lee, Ann"}, {&spanish, "1,2,3", "1,2,3"},
        {&english, "12.5", "12.5"},        {&english, "12.5%", "12.5%"},   {&english, "-7", "-7"},
        {&english, "00:01:35", "00:01:35"},
        // A text a spreadsheet would run as a formula.
        {&english, "=HYPERLINK(\"x\")", "'=HYPERLINK(\"x\")"}, {&english, "+1-555", "'+1-555"},
        {&english, "@SUM(A1)", "'@SUM(A1)"}, {&english, "-", "'-"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Csv::cellValue(QString::fromUtf8(c.cell), *c.locale), QString::fromUtf8(c.written)) << c.cell;
}

TEST(CsvExport, AViewExportsWhatItsGridsShowAndReadsBack)
{
    ViewsFixture views;
    ConsoleState& state = views.state;
    GridModel& outbound = state.grdProjects[0];
    const int winback = outbound.findRow(QStringLiteral("Winback"), 0);
    // One name with a comma, quotes and a line break, so that a single cell puts all of these
    // through the writer and the reader.
    outbound.setText(winback, 0, QStringLiteral("Winback, \"Gold\"\nTier"));
    outbound.setColHidden(5, true);

    // Campaigns: grid 0, an empty record, grid 1, an empty record, grid 3.
    const QList<Csv::Record> campaigns = Csv::viewRecords(state, Navigation::CampaignsView);
    // Taken after the column is hidden, so its column count is that of the exported records.
    const GridSnapshot g0 = GridSnapshot::of(outbound);
    // Record 0 holds the captions and the rows follow from 1, so the separator stands at
    // rows.size() + 1. The assertion makes that index valid.
    ASSERT_GT(campaigns.size(), g0.rows.size() + 1);
    EXPECT_EQ(campaigns[0].size(), g0.columnCount());
    EXPECT_EQ(campaigns[0].first(), g0.captions.first().trimmed());
    EXPECT_FALSE(campaigns[0].contains(outbound.text(0, 5).trimmed()));
    // The separator is a record with one empty field, not a record without fields. That is also
    // what a blank line gives when read back.
    EXPECT_EQ(campaigns[g0.rows.size() + 1], Csv::Record{QString()});

    // Written and read back: the same records, the odd name whole.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("campaigns.csv"));
    // The result holds an error text on failure and is empty on success, hence ASSERT_FALSE.
    ASSERT_FALSE(Csv::write(path, campaigns));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    const QList<QStringList> back = readCsv(QString::fromUtf8(bytes.mid(3)));
    EXPECT_EQ(back, campaigns);
    // The comparison above would also hold if the campaign were absent from both sides, so the
    // name is searched for separately.
    bool found = false;
    for (const QStringList& r : back)
        found = found || r.value(0) == "Winback, \"Gold\"\nTier";
    EXPECT_TRUE(found);

    // The two call grids are one table.
    const QList<Csv::Record> calls = Csv::viewRecords(state, Navigation::ActiveCallsView);
    // One caption record serves both grids, followed by one call from each.
    ASSERT_EQ(calls.size(), 3);
    EXPECT_EQ(calls[1].value(0), "7");
    EXPECT_EQ(calls[2].value(0), "8");

    // A log view: its title, then a line a record.
    const QList<Csv::Record> log = Csv::viewRecords(state, Navigation::ActivityLogView);
    ASSERT_EQ(log.size(), 3);
    EXPECT_EQ(log[0], Csv::Record{text(6082)});
    EXPECT_TRUE(log[2].value(0).endsWith("Campaign Winback paused"));

    EXPECT_TRUE(Csv::viewRecords(state, 0).isEmpty());
}

TEST(CsvExport, AFileThatCannotBeWrittenIsReported)
{
    QTemporaryDir dir;
    // The missing folders are not created; the write fails and returns a text.
    const std::optional<QString> error = Csv::write(dir.filePath(QStringLiteral("no/such/folder/x.csv")), {{"a"}});
    ASSERT_TRUE(error.has_value());
    EXPECT_FALSE(error->isEmpty());

    // A second export to the same name replaces the first.
    const QString path = dir.filePath(QStringLiteral("twice.csv"));
    ASSERT_FALSE(Csv::write(path, {{"old"}}));
    ASSERT_FALSE(Csv::write(path, {{"new"}}));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("\xEF\xBB\xBF" "new\r\n"));

    EXPECT_EQ(Csv::suggestedFileName(QStringLiteral("Dial Table")), "Dial Table.csv");
    // The slash, the colon and the asterisk each become an underscore, while blanks stay.
    EXPECT_EQ(Csv::suggestedFileName(QStringLiteral("CRCs By Campaign/Agent: *")), "CRCs By Campaign_Agent_ _.csv");
    EXPECT_EQ(Csv::suggestedFileName(QString()), "export.csv");
}
