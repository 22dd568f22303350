/*
 * Turns grids and logs into CSV records and writes them to a file. viewRecords picks the grids or
 * the log of a view; grids pass through records() and tables(), and cell texts through cellValue,
 * which settles numbers and formula starts. Quoting comes last, when write() calls document(),
 * which builds each line with record() and field(). Records therefore hold unquoted values until
 * then, and quoting them earlier would double the quotes.
 */
#include "CsvExport.h"

#include "base/Texts.h"
#include "state/ConsoleState.h"
#include "views/Navigation.h"

#include <QRegularExpression>
#include <QSaveFile>

namespace Csv {

namespace {

// The console writes its figures with the locale's decimal separator and no
// group separators: an optional sign, digits, the separator and digits, an
// optional "%".
bool isLocaleNumber(const QString& cell, const QString& point)
{
    if (cell.isEmpty())
        return false;
    // The separator is escaped because a bare "." in the pattern would match any character.
    const QRegularExpression number(QStringLiteral("^[-+]?\\d+(%1\\d+)?%?$").arg(QRegularExpression::escape(point)));
    return number.match(cell).hasMatch();
}

// The records of several grids: one table for grids with the same captions,
// an empty record between different tables.
QList<Record> tables(const QList<GridSnapshot>& grids, const QLocale& locale)
{
    QList<Record> out;
    QStringList lastCaptions;
    bool first = true;
    for (const GridSnapshot& g : grids) {
        const QList<Record> r = records(g, locale);
        // Only neighbouring grids are merged, as the captions are compared with those of the last
        // table started. Its caption record is dropped: two grids with the same captions and 2 and
        // 3 rows give 1 + 2 + 3 = 6 records.
        if (!first && g.captions == lastCaptions) {
            out << r.mid(1);
            continue;
        }
        // An empty line: one empty field, as a reader takes it back.
        if (!first)
            out << Record{QString()};
        out << r;
        lastCaptions = g.captions;
        first = false;
    }
    return out;
}

}  // namespace

QString field(const QString& value)
{
    // Blanks at either end need quotes too, since some readers trim unquoted fields.
    static const QRegularExpression needsQuotes(QStringLiteral("[\",\\r\\n]|^\\s|\\s$"));
    if (!needsQuotes.match(value).hasMatch())
        return value;
    QString quoted = value;
    // Inner quotes are doubled before the outer ones are added, so a"b becomes "a""b".
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString record(const Record& fields)
{
    QStringList out;
    out.reserve(fields.size());
    for (const QString& f : fields)
        out << field(f);
    return out.join(QLatin1Char(','));
}

QByteArray document(const QList<Record>& records)
{
    QString text;
    for (const Record& r : records)
        text += record(r) + QLatin1String("\r\n");
    return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
}

QString cellValue(const QString& cell, const QLocale& locale)
{
    const QString point = locale.decimalPoint();
    // The number tests must come before the formula guard, because a sign also starts a formula:
    // "-12,5" under a comma locale leaves here as "-12.5", while "-abc" falls through and becomes
    // "'-abc".
    if (point != QLatin1String(".") && isLocaleNumber(cell, point))
        return QString(cell).replace(point, QLatin1String("."));
    if (isLocaleNumber(cell, QStringLiteral(".")))
        return cell;
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    if (!cell.isEmpty() && formulaStarts.contains(cell.front()))
        return QLatin1Char('\'') + cell;
    return cell;
}

QList<Record> records(const GridSnapshot& grid, const QLocale& locale)
{
    QList<Record> out;
    Record captions;
    // Captions are only trimmed and do not pass through cellValue.
    for (const QString& c : grid.captions)
        captions << c.trimmed();
    out << captions;
    for (const GridSnapshot::Row& row : grid.rows) {
        Record r;
        for (const GridSnapshot::Cell& c : row.cells)
            r << cellValue(c.text, locale);
        out << r;
    }
    return out;
}

QList<Record> viewRecords(ConsoleState& state, int view, const QLocale& locale)
{
    QList<GridSnapshot> grids;
    // Stays null for the grid views; a log view sets it instead of filling grids, and that decides
    // which form is returned below.
    const LogListModel* log = nullptr;
    switch (view) {
    case Navigation::CampaignsView: {
        const ConsoleState::WindowOptions& w = state.windowOptions();
        grids << GridSnapshot::of(state.grdProjects[0]);
        // Halberd's layout shows no inbound grid.
        if (w.campaignGrid1Visible || !w.halberdLayout)
            grids << GridSnapshot::of(state.grdProjects[1]);
        grids << GridSnapshot::of(state.grdProjects[3]);
        break;
    }
    case Navigation::LinesView:
        for (const auto& g : state.grdLines)
            grids << GridSnapshot::of(*g);
        break;
    case Navigation::DialTableView: grids << GridSnapshot::of(state.grdDialFiles); break;
    case Navigation::ActiveCallsView:
        grids << GridSnapshot::of(state.grdActiveCalls[0]) << GridSnapshot::of(state.grdActiveCalls[1]);
        break;
    case Navigation::HistoryView: grids << GridSnapshot::of(state.grdHistory); break;
    case Navigation::ActiveAgentsView:
        grids << GridSnapshot::of(state.grdProjects[2]) << GridSnapshot::of(state.grdActiveAgents);
        break;
    case Navigation::InactiveAgentsView: grids << GridSnapshot::of(state.grdInactiveAgents); break;
    case Navigation::CrcsByCampaignView: grids << GridSnapshot::of(state.grdCRCs[0]); break;
    case Navigation::CrcsByAgentView: grids << GridSnapshot::of(state.grdCRCs[1]); break;
    case Navigation::IvrRoutinesView: grids << GridSnapshot::of(state.grdIVRs) << GridSnapshot::of(state.grdGDs); break;
    case Navigation::ActivityLogView: log = state.logs.lstKVRControl(); break;
    case Navigation::ErrorLogView: log = state.logs.lstErrors(); break;
    case Navigation::AgentMessageLogView: log = state.logs.lstMessages(); break;
    case Navigation::SupervisorActionsView: grids << GridSnapshot::of(state.actions.grid()); break;
    // An unknown view gives no records at all, not even a caption.
    default: return {};
    }
    if (log) {
        // The title stands where a grid has its captions, and each log line becomes a record of
        // one field.
        QList<Record> out{Record{text(Navigation::titleNumber(view))}};
        for (const QString& line : log->lines())
            out << Record{cellValue(line, locale)};
        return out;
    }
    return tables(grids, locale);
}

QString suggestedFileName(const QString& title)
{
    QString name = title.trimmed();
    static const QRegularExpression unsafe(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]"));
    name.replace(unsafe, QStringLiteral("_"));
    // A name that is empty or starts with a dot gets a stem in front, as it would otherwise be
    // only an extension or a hidden file on Unix: an empty title gives "export.csv". "A/B: C" only
    // has its characters replaced and gives "A_B_ C.csv".
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')))
        name.prepend(QStringLiteral("export"));
    return name + QStringLiteral(".csv");
}

std::optional<QString> write(const QString& path, const QList<Record>& records)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    const QByteArray bytes = document(records);
    if (file.write(bytes) != bytes.size()) {
        // The error text is taken before cancelWriting, so that the cancelling cannot change it.
        const QString error = file.errorString();
        file.cancelWriting();
        return error;
    }
    // Until commit() succeeds the bytes sit in a temporary file, so a full disk noticed only here
    // still leaves the old file in place.
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}

}  // namespace Csv
