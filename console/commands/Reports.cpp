/*
 * Builds printable reports as plain data from the console state and answers the small layout and
 * preview questions around them. One table ties a report type to its name and title text number,
 * and the lookups in both directions read it. compose() first gathers grid snapshots or a log
 * paragraph into a body, then sets title, date line and empty lines around it in the final block
 * list. The band, page and zoom functions keep no state and work from their arguments.
 */
#include "Reports.h"

#include "base/Texts.h"
#include "state/ConsoleState.h"

#include <QLocale>

namespace Reports {

namespace {

struct TypeInfo
{
    ReportType type;
    const char* name;
    int title;
};

// Entries are found by their type field, not by position, but their order is what allTypes()
// returns. The array size is fixed: an extra entry does not compile, while a missing one leaves a
// zeroed entry that reads as a second ProjectStats without a name.
constexpr TypeInfo kTypes[ReportTypeCount] = {
    {ReportType::ProjectStats, "ProjectStats", 6243},
    {ReportType::DialFile, "DialFile", 6240},
    {ReportType::Calls, "Calls", 6239},
    {ReportType::History, "History", 6241},
    {ReportType::ActiveAgent, "ActiveAgent", 6238},
    {ReportType::SystemMsgs, "SystemMsgs", 6244},
    {ReportType::AgentMsgs, "AgentMsgs", 6277},
    {ReportType::IVRRoutines, "IVRRoutines", 6242},
    {ReportType::CRCByCampaign, "CRCByCampaign", 6245},
    {ReportType::CRCByAgent, "CRCByAgent", 6009},
    {ReportType::SupervisorActions, "SupervisorActions", 7300},
};

// Searches the table in order. A value that is not in it gets the first entry, so callers can use
// the reference unchecked.
const TypeInfo& info(ReportType type)
{
    for (const TypeInfo& t : kTypes)
        if (t.type == type)
            return t;
    return kTypes[0];
}

QLocale languageLocale()
{
    return Texts::languageBase() == Texts::SpanishBase ? QLocale(QLocale::Spanish, QLocale::Spain)
                                                       : QLocale(QLocale::English, QLocale::UnitedStates);
}

Block textBlock(const Font& font, const QString& text)
{
    Block b;
    b.kind = Block::Kind::Text;
    b.font = font;
    b.text = text;
    return b;
}

Block emptyLine(const Font& font)
{
    Block b;
    b.kind = Block::Kind::EmptyLine;
    b.font = font;
    return b;
}

Block gridBlock(GridSnapshot grid)
{
    Block b;
    b.kind = Block::Kind::Grid;
    b.font = gridFont();
    b.grid = std::move(grid);
    return b;
}

// A log list as one paragraph: every line followed by a line break. An empty
// log gives no paragraph.
std::optional<Block> logBlock(const LogListModel& log)
{
    if (log.lines().isEmpty())
        return std::nullopt;
    // join() puts breaks between the lines only, so the last one is added here: the lines "a" and
    // "b" become "a\nb\n".
    return textBlock(bodyFont(), log.lines().join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

}  // namespace

QString typeName(ReportType type)
{
    return QLatin1String(info(type).name);
}

// The match is exact and case-sensitive: "Calls" is found, "calls" gives nothing.
std::optional<ReportType> typeFromName(const QString& name)
{
    for (const TypeInfo& t : kTypes)
        if (name == QLatin1String(t.name))
            return t.type;
    return std::nullopt;
}

int titleText(ReportType type)
{
    return info(type).title;
}

QList<ReportType> allTypes()
{
    QList<ReportType> types;
    for (const TypeInfo& t : kTypes)
        types << t.type;
    return types;
}

Orientation crcOrientation(const GridSnapshot& crcGrid)
{
    // The limit itself still fits portrait: 9360 stays upright, 9361 turns to landscape.
    return crcGrid.totalWidth() > CrcPortraitWidthLimit ? Orientation::Landscape : Orientation::Portrait;
}

Font titleFont()
{
    return {QStringLiteral("Times New Roman"), 18, true, false};
}

Font dateFont()
{
    return {QStringLiteral("Times New Roman"), 12, true, false};
}

Font bodyFont()
{
    return {QStringLiteral("Arial"), 10, false, false};
}

Font gridFont()
{
    return {QStringLiteral("Arial"), 8.25, false, false};
}

// Empty lines add nothing, so positions in the result do not match positions in blocks. A grid
// gives its captions first, then its cells row by row.
QStringList Report::texts() const
{
    QStringList out;
    for (const Block& b : blocks) {
        switch (b.kind) {
        case Block::Kind::Text:
            out << b.text;
            break;
        case Block::Kind::EmptyLine:
            break;
        case Block::Kind::Grid:
            out << b.grid.captions;
            for (int r = 0; r < b.grid.rows.size(); ++r)
                out << b.grid.rowTexts(r);
            break;
        }
    }
    return out;
}

// The pointers lead into this report's own blocks, so they hold only while the report lives and
// its block list is not changed.
QList<const GridSnapshot*> Report::grids() const
{
    QList<const GridSnapshot*> out;
    for (const Block& b : blocks)
        if (b.kind == Block::Kind::Grid)
            out << &b.grid;
    return out;
}

QString dateLine(const QDateTime& when)
{
    const QDate date = when.date();
    // Qt numbers the days from Monday 1 to Sunday 7, and the remainder turns Sunday into 0:
    // Tuesday gives 3901 + 2 = 3903, Sunday 3901 + 0.
    const QString weekday = text(3901 + date.dayOfWeek() % 7);  // 3901 is Sunday
    const QString month = languageLocale().standaloneMonthName(date.month(), QLocale::LongFormat);
    const QString day = QStringLiteral("%1, %2").arg(date.day(), 2, 10, QLatin1Char('0')).arg(date.year(), 4, 10,
                                                                                               QLatin1Char('0'));
    // AM and PM whatever the language.
    const QString time = QLocale::c().toString(when.time(), QStringLiteral("h:mm AP"));
    return text(6237) + weekday + QStringLiteral(", ") + month + QLatin1Char(' ') + day + QStringLiteral("  ") + time;
}

Report compose(const ConsoleState& constState, ReportType type, const QDateTime& when)
{
    // The log lists are read only; their accessors are not const.
    ConsoleState& state = const_cast<ConsoleState&>(constState);
    Report report;
    report.type = type;
    report.title = text(titleText(type));

    // The body is collected apart from the report so that separators can be set by position
    // afterwards, whatever number of blocks a type yields.
    QList<Block> body;
    auto grid = [&body](GridSnapshot g) { body << gridBlock(std::move(g)); };
    switch (type) {
    case ReportType::ProjectStats:
        report.orientation = Orientation::Unchanged;
        for (int i : {0, 1, 2})
            grid(GridSnapshot::of(state.grdProjects[size_t(i)]));
        break;
    case ReportType::DialFile:
        report.orientation = Orientation::Portrait;
        grid(GridSnapshot::of(state.grdDialFiles));
        break;
    case ReportType::Calls:
        report.orientation = Orientation::Portrait;
        grid(GridSnapshot::of(state.grdActiveCalls[0]));
        grid(GridSnapshot::of(state.grdActiveCalls[1]));
        break;
    case ReportType::History:
        report.orientation = Orientation::Portrait;
        grid(GridSnapshot::of(state.grdHistory));
        break;
    case ReportType::ActiveAgent:
        report.orientation = Orientation::Landscape;
        grid(GridSnapshot::of(state.grdProjects[2]));
        grid(GridSnapshot::of(state.grdActiveAgents));
        break;
    case ReportType::SystemMsgs:
        report.orientation = Orientation::Portrait;
        // An empty log adds no block, so the report then consists of the title, the date line and
        // the empty lines around them.
        if (auto b = logBlock(*state.logs.lstKVRControl()))
            body << *b;
        break;
    case ReportType::AgentMsgs:
        report.orientation = Orientation::Portrait;
        if (auto b = logBlock(*state.logs.lstMessages()))
            body << *b;
        break;
    case ReportType::IVRRoutines:
        report.orientation = Orientation::Portrait;
        grid(GridSnapshot::of(state.grdIVRs));
        break;
    case ReportType::CRCByCampaign:
    case ReportType::CRCByAgent: {
        GridSnapshot crc = GridSnapshot::of(state.grdCRCs[type == ReportType::CRCByCampaign ? 0 : 1]);
        // The width must be measured before the snapshot is moved into the body on the next line;
        // afterwards its contents can no longer be relied on.
        report.orientation = crcOrientation(crc);
        grid(std::move(crc));
        break;
    }
    case ReportType::SupervisorActions:
        report.orientation = Orientation::Landscape;
        grid(GridSnapshot::of(state.actions.grid()));
        break;
    }

    // The heading always takes five blocks: the title and one empty line, then the date and two. A
    // report of two grids therefore has nine blocks: these five, grid, separator, grid and the
    // closing empty line.
    report.blocks << textBlock(titleFont(), report.title) << emptyLine(titleFont());
    report.blocks << textBlock(dateFont(), dateLine(when)) << emptyLine(dateFont()) << emptyLine(dateFont());
    for (int i = 0; i < body.size(); ++i) {
        // The separator goes before a block rather than after it, so the last block is followed by
        // the closing empty line alone.
        if (i > 0)
            report.blocks << emptyLine(bodyFont());
        report.blocks << body[i];
    }
    report.blocks << emptyLine(bodyFont());
    return report;
}

// Fills bands greedily from left to right. Widths 100, 200, 300, 250 on a page of 450 give the
// bands {0, 1}, {0, 2} and {0, 3}: column 2 would bring the first band to 600, and column 3 the
// second to 650. No widths give no bands.
QList<QList<int>> columnBands(const QList<int>& widths, int pageWidth)
{
    QList<QList<int>> bands;
    const int n = int(widths.size());
    int next = 0;
    while (next < n) {
        QList<int> band;
        int used = 0;
        // Later bands start with the first column again when it leaves room.
        if (next > 0 && widths[0] + widths[next] <= pageWidth) {
            band << 0;
            used = widths[0];
        }
        // An empty band takes its column whatever the width, which is how a column wider than the
        // page gets printed. A band that starts with the repeated column has already been checked
        // to have room for one more. Either way next advances in each round, so the outer loop
        // ends.
        while (next < n && (band.isEmpty() || used + widths[next] <= pageWidth)) {
            used += widths[next];
            band << next;
            ++next;
        }
        bands << band;
    }
    return bands;
}

QString pageBoxText(int current, int count)
{
    if (count <= 0)
        return text(2707);
    return QStringLiteral("%1 %2 %3").arg(current).arg(text(2707)).arg(count);
}

int pageAfter(PageStep step, int current, int count)
{
    // Without pages there is no valid range for the clamp below, which needs a count of at least
    // 1.
    if (count <= 0)
        return current;
    int page = current;
    switch (step) {
    case PageStep::First: page = 1; break;
    case PageStep::Previous: page = current - 1; break;
    case PageStep::Next: page = current + 1; break;
    case PageStep::Last: page = count; break;
    }
    // The clamp makes steps past either end stay put: Next on page 5 of 5 remains 5, Previous on
    // page 1 remains 1.
    return qBound(1, page, count);
}

QStringList zoomChoices()
{
    return {QStringLiteral("25"), QStringLiteral("33"), QStringLiteral("45"), QStringLiteral("50"), QStringLiteral("65"),
            QStringLiteral("75"), QStringLiteral("90"), QStringLiteral("100"), QStringLiteral("115")};
}

std::optional<int> parseZoom(const QString& typed)
{
    // Blanks are trimmed before and after the sign is removed, so " 75 % " gives 75. One sign is
    // removed at most: "75%%" is refused.
    QString t = typed.trimmed();
    if (t.endsWith(QLatin1Char('%')))
        t.chop(1);
    bool ok = false;
    const int percent = t.trimmed().toInt(&ok);
    // toInt() clears ok for empty text and fractions such as "33.5"; the range check then refuses
    // 0 and 1001.
    if (!ok || percent < 1 || percent > 1000)
        return std::nullopt;
    return percent;
}

}  // namespace Reports
