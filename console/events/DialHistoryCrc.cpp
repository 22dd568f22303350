#include "DialHistoryCrc.h"

#include "AgentViews.h"
#include "CampaignUpdates.h"
#include "LinkwellEnums.h"
#include "qzlLinkwell.h"
#include "base/ErrorInfo.h"
#include "base/NumberText.h"
#include "base/ServerDate.h"
#include "base/Texts.h"
#include "base/Trace.h"
#include "protocol/MessageCodes.h"
#include "protocol/StatisticsRecords.h"
#include "state/ConsoleState.h"
#include "views/DefaultWidths.h"
#include "views/FigureTexts.h"
#include "views/GridModel.h"
#include "views/ViewFormats.h"

#include <QSet>
#include <QVariantList>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

QString num(qint64 v) { return QString::number(v); }

constexpr int kDialLastImport = 8;    // logical number of "Last Import"
constexpr int kCampaignCrcFirst = 3;  // first CRC column of grdCRCs(0)
constexpr int kAgentCrcFirst = 4;     // first CRC column of grdCRCs(1)

// The column whose key is text n, or a failure naming it.
int keyColumn(const GridModel& grid, int textNumber)
{
    // arrangeColumns uses the caption text as the column key, so a text number finds its column
    // wherever the order list has put it.
    const int col = grid.colIndex(text(textNumber));
    if (col < 0)
        throw ConsoleError(ConsoleError::SubscriptOutOfRange, QStringLiteral("[frmControl]"),
                           QStringLiteral("Subscript out of range (column \"%1\")").arg(text(textNumber)));
    return col;
}

// A cell of plain digits ("0", "125"; no sign, no leading zero), the usual
// count, read without the locale's number reader: the same value.
bool plainCount(const QString& cell, double& value)
{
    const qsizetype n = cell.size();
    // Fifteen digits is the limit at which every whole number still fits a double exactly and the
    // running value cannot overflow a qint64. Longer cells, and ones such as "007", are left to
    // the general reader in cellNumber.
    if (n == 0 || n > 15 || (n > 1 && cell[0] == u'0'))
        return false;
    qint64 v = 0;
    for (const QChar c : cell) {
        if (c < u'0' || c > u'9')
            return false;
        // "125" is built up as 1, 12, 125.
        v = v * 10 + (c.unicode() - u'0');
    }
    value = double(v);
    return true;
}

// A cell read as a number, as the grids' totals read them.
bool cellNumber(const QString& cell, double& value)
{
    if (plainCount(cell, value))
        return true;
    // A finite number has a digit (of any script) and starts with none of
    // the letters: a name ("Campaign 12") is none, without asking the
    // readers (whose words, "inf" and "nan", are no finite numbers either).
    if (std::none_of(cell.cbegin(), cell.cend(), [](QChar c) { return c.isDigit(); }))
        return false;
    const QString t = cell.trimmed();
    if (t.isEmpty() || t.front().isLetter())
        return false;
    bool ok = false;
    value = t.toDouble(&ok);
    if (!ok) {
        value = QLocale().toDouble(t, &ok);
    }
    return ok && std::isfinite(value);
}

QString wholeText(double v)
{
    // Sums are kept as doubles but shown whole, with halves rounded away from zero: 2.5 becomes
    // "3".
    return QString::number(std::llround(v));
}

// A count of the history text as the server writes it: a whole number of
// 32 bits ("0", "-3", "125").
bool historyCount(QStringView field)
{
    const qsizetype first = !field.isEmpty() && field[0] == u'-' ? 1 : 0;
    const qsizetype n = field.size() - first;
    if (n == 0 || n > 10)
        return false;
    qint64 v = 0;
    for (qsizetype i = first; i < field.size(); ++i) {
        const char16_t c = field[i].unicode();
        if (c < u'0' || c > u'9')
            return false;
        v = v * 10 + (c - u'0');
    }
    return v <= std::numeric_limits<qint32>::max();
}

// The order list as logical numbers, or the identity when it is not an
// arrangement of 0..count-1.
QList<int> validOrder(const QStringList& order, int count)
{
    QList<int> result;
    QSet<int> seen;
    for (const QString& entry : order) {
        bool ok = false;
        const int n = entry.trimmed().toInt(&ok);
        // Reading stops at the first entry that is not a number, is out of range or repeats. For a
        // count of 4, "2, 0, 2, 1" stops after two entries and so gives 0, 1, 2, 3. Entries after
        // a complete arrangement do no harm: for a count of 3, "2, 0, 1, 1" still gives 2, 0, 1.
        if (!ok || n < 0 || n >= count || seen.contains(n))
            break;
        seen.insert(n);
        result << n;
    }
    if (result.size() != count) {
        result.clear();
        for (int i = 0; i < count; ++i)
            result << i;
    }
    return result;
}

}  // namespace

DialHistoryCrc::DialHistoryCrc(ConsoleState& state) : m_state(state) {}

// ---------------------------------------------------------------------------------------------
// Filters shared by the updaters

bool DialHistoryCrc::displayable(qint32 campaignID) const
{
    // Uses the same rule as the campaign views, so a campaign hidden there gets no figures here
    // either.
    return CampaignUpdates(m_state).CanDisplayCampaign(campaignID);
}

bool DialHistoryCrc::ourDisplayable(qint32 campaignID) const
{
    // Stricter than displayable: the campaign must also belong to this console's subsystem. The
    // null test has to come first, because an unknown ID gives no campaign to ask.
    const clsProject* campaign = m_state.mobjProjects.Find(campaignID);
    return campaign && campaign->SubSystemID() == m_state.subSystemId && displayable(campaignID);
}

bool DialHistoryCrc::agentHidden(qint32 agentID) const
{
    return AgentViews(m_state).AgentIsHidden(agentID);
}

// ---------------------------------------------------------------------------------------------
// Set-up

void DialHistoryCrc::arrangeColumns(GridModel& grid, int textBase, int count, const QStringList& orderList,
                                    int dateColumn)
{
    // Safe to repeat on a filled grid: if row 1 already holds a full set of logical numbers, whole
    // columns are moved and their data goes with them; otherwise the columns are set up and
    // numbered from scratch. The order is checked first, so the loops below can rely on each
    // logical number occurring exactly once.
    const QList<int> order = validOrder(orderList, count);
    RedrawGuard guard(grid);
    if (grid.Rows() < 2)
        grid.setRows(2);
    grid.setFixedRows(2);

    // Columns that already carry their logical numbers are moved with their cells.
    bool arranged = grid.Cols() == count;
    if (arranged) {
        QSet<int> present;
        for (int c = 0; c < count; ++c) {
            bool ok = false;
            const int n = grid.text(1, c).toInt(&ok);
            if (!ok || n < 0 || n >= count)
                break;
            present.insert(n);
        }
        // An early break leaves fewer than count numbers in the set, and so does a duplicate, so
        // the size alone proves that row 1 is a complete arrangement.
        arranged = present.size() == count;
    }
    if (arranged) {
        for (int i = 0; i < count; ++i) {
            const QString wanted = num(order[i]);
            // Columns left of i are already final, so the search starts at i. With row 1 reading
            // 0, 1, 2 and the order 2, 0, 1, the first pass moves column 2 to the front, and the
            // later passes find their columns already in place.
            for (int c = i; c < count; ++c) {
                if (grid.text(1, c) == wanted) {
                    grid.moveColumn(c, i);
                    break;
                }
            }
        }
    } else {
        grid.setCols(count);
        for (int i = 0; i < count; ++i)
            grid.setText(1, i, num(order[i]));
    }
    // A date column must show a whole date and time.
    const QString widestDate = ViewFormat::generalDate(QDateTime(QDate(2000, 12, 28), QTime(22, 58, 58)));
    // Captions, keys and types are set by logical number on both paths. The sample date has two
    // digits in its month, day, hour, minute and second, so it stands for the longest dates the
    // column must hold.
    for (int i = 0; i < count; ++i) {
        const int n = order[i];
        grid.setText(0, i, text(textBase + n));
        grid.setColKey(i, text(textBase + n));
        grid.setColDataType(i, n == dateColumn ? GridModel::DataType::Date : GridModel::DataType::Text);
        grid.setColSamples(i, n == dateColumn ? QStringList{widestDate} : QStringList());
    }
    // Row 1 is hidden but must stay filled: the column order getters, ArrangeHistoryFields and the
    // next call here all read it.
    grid.setRowHidden(1, true);
}

void DialHistoryCrc::InitDialGrid(const QStringList& order)
{
    GridModel& grid = m_state.grdDialFiles;
    // Must be read before arrangeColumns sets the column count. Default widths are then given only
    // on the first set-up, and a later call with another order keeps the widths in use.
    const bool fresh = grid.Cols() != DialColumns;
    arrangeColumns(grid, DialTextBase, DialColumns, order, kDialLastImport);
    if (fresh) {
        for (int c = 0; c < DialColumns; ++c) {
            const int n = grid.text(1, c).toInt();
            // The width goes by logical number, not by position, so logical columns 0 and 1 get
            // their own widths wherever the order has placed them.
            grid.setColWidth(c, n == 0 ? 1600 : n == 1 ? 400 : 900);
        }
    }
}

void DialHistoryCrc::InitHistoryGrid(const QStringList& order)
{
    GridModel& grid = m_state.grdHistory;
    const bool fresh = grid.Cols() != HistoryColumns;
    // No logical number is -1, so no history column is typed as a date.
    arrangeColumns(grid, HistoryTextBase, HistoryColumns, order, -1);
    if (fresh) {
        for (int c = 0; c < HistoryColumns; ++c)
            grid.setColWidth(c, DefaultWidths::History[c]);
    }
    // The campaign ID column only serves to find rows.
    grid.setColHidden(keyColumn(grid, HistoryTextBase), true);
}

QStringList DialHistoryCrc::dialColumnOrder() const
{
    // Returns the logical numbers from left to right, in the form InitDialGrid takes back. A grid
    // without columns gives an empty list, which validOrder turns into the natural order.
    QStringList order;
    for (int c = 0; c < m_state.grdDialFiles.Cols(); ++c)
        order << m_state.grdDialFiles.text(1, c);
    return order;
}

QStringList DialHistoryCrc::historyColumnOrder() const
{
    QStringList order;
    for (int c = 0; c < m_state.grdHistory.Cols(); ++c)
        order << m_state.grdHistory.text(1, c);
    return order;
}

// Sets up the leading columns where they are missing, then makes sure there is a column for each
// known CRC name. A column that already exists keeps its place and is merely shown again, so the
// stored order affects only columns created here.
void DialHistoryCrc::InitCRCGrids(const QStringList& campaignOrder, const QStringList& agentOrder)
{
    struct Layout
    {
        GridModel& grid;
        int first;
        QStringList& names;
        const QStringList& order;
        int nameWidth;
    };
    Layout layouts[2] = {{m_state.grdCRCs[0], kCampaignCrcFirst, m_state.campaignCrcNames, campaignOrder, 2000},
                         {m_state.grdCRCs[1], kAgentCrcFirst, m_state.agentCrcNames, agentOrder, 3000}};
    for (Layout& l : layouts) {
        GridModel& grid = l.grid;
        RedrawGuard guard(grid);
        if (grid.Rows() < 1)
            grid.setRows(1);
        // Columns 0 and 1 get no width: they hold the group key "1" and the row's ID, which the
        // row searches and isTotalRow depend on. The agent grid also has a hidden column 3 for the
        // campaign name, so its CRC columns start one further right.
        if (grid.Cols() < l.first) {
            grid.setCols(l.first);
            grid.setText(0, 2, text(&l.grid == &m_state.grdCRCs[0] ? 6078 : 6079));
            if (l.first == kAgentCrcFirst) {
                grid.setText(0, 3, text(6080));
                grid.setColHidden(3, true);
            }
            grid.setColWidth(0, 0);
            grid.setColWidth(1, 0);
            grid.setColWidth(2, l.nameWidth);
        }
        // The stored order first, then the names not in it.
        QStringList names;
        // With the stored order B, X, A, B and the known names A, B, C, the result is B, A, C: X
        // is not known and the second B is skipped.
        for (const QString& name : l.order)
            if (l.names.contains(name) && !names.contains(name))
                names << name;
        for (const QString& name : l.names)
            if (!names.contains(name))
                names << name;
        for (const QString& name : names)
            crcColumn(grid, l.first, name, l.names);
    }
}

void DialHistoryCrc::InitIVRGrids()
{
    GridModel& ivrs = m_state.grdIVRs;
    {
        RedrawGuard guard(ivrs);
        if (ivrs.Rows() < 1)
            ivrs.setRows(1);
        ivrs.setCols(3);
        ivrs.setText(0, 1, text(6086));
        ivrs.setText(0, 2, text(6087));
        ivrs.setColHidden(0, true);
        ivrs.setColWidth(0, 90);
        ivrs.setColWidth(1, 3210);
        ivrs.setColWidth(2, 510);
    }
    GridModel& gds = m_state.grdGDs;
    RedrawGuard guard(gds);
    gds.setCols(GdsColumns);
    // Rows are only added, never cut, so a longer digit list already in the grid keeps its rows.
    if (gds.Rows() < GdsRows + 1)
        gds.setRows(GdsRows + 1);
    for (int row = 1; row <= GdsRows; ++row)
        gds.setText(row, 0, num(row));
}

// ---------------------------------------------------------------------------------------------
// Dial table

int DialHistoryCrc::dialColumn(const GridModel& grid, int textNumber)
{
    DialKeyColumns& known = m_dialColumns;
    if (known.version != grid.colsVersion() || known.languageBase != Texts::languageBase()) {
        for (size_t n = 0; n < known.cols.size(); ++n)
            known.cols[n] = grid.colIndex(text(DialTextBase + int(n)));
        known.version = grid.colsVersion();
        known.languageBase = Texts::languageBase();
    }
    const int n = textNumber - DialTextBase;
    const int col = n >= 0 && size_t(n) < known.cols.size() ? known.cols[size_t(n)] : -1;
    return col >= 0 ? col : keyColumn(grid, textNumber);
}

void DialHistoryCrc::UpdateDialGrid(qint32 campaignID, const QString& dialText)
{
    clsProject* campaign = m_state.mobjProjects.Find(campaignID);
    if (!campaign || campaign->SubSystemID() != m_state.subSystemId || !displayable(campaignID))
        return;

    // Reading the text: failures go to the dispatcher.
    const auto f = protocol::decode<protocol::DialTextView>(dialText);
    campaign->setNotCalled(Fields::toLong(f.NotCalled));
    campaign->setCalling(Fields::toLong(f.Calling));
    campaign->setCalled(Fields::toLong(f.Called));
    campaign->setCBToday(Fields::toLong(f.CBToday));
    campaign->setCBBeyond(Fields::toLong(f.CBBeyond));
    campaign->setLastImported(ServerDate::parse(Fields::text(f.LastImported)));
    campaign->setEligible(Fields::toLong(f.Eligible));
    if (f.hasAlt()) {
        campaign->setNotCalledAlt(Fields::toLong(f.NotCalledAlt));
        campaign->setCalledAlt(Fields::toLong(f.CalledAlt));
        campaign->setCBTodayAlt(Fields::toLong(f.CBTodayAlt));
        campaign->setCBBeyondAlt(Fields::toLong(f.CBBeyondAlt));
        campaign->setEligibleAlt(Fields::toLong(f.EligibleAlt));
    }

    // Writing the grid: failures are logged here.
    GridModel& grid = m_state.grdDialFiles;
    try {
        RedrawGuard guard(grid);
        const int idCol = dialColumn(grid, 6501);
        int row = grid.findRow(num(campaignID), idCol, 2);
        if (row < 0) {
            row = grid.insertRow(grid.Rows());
            grid.setText(row, idCol, num(campaignID));
        }
        const clsProject& p = *campaign;
        const std::pair<int, qint64> counts[] = {
            {6502, p.Eligible()},  {6509, p.EligibleAlt()}, {6503, p.NotCalled()},  {6510, p.NotCalledAlt()},
            {6504, p.Calling()},   {6505, p.Called()},      {6511, p.CalledAlt()},  {6506, p.CBToday()},
            {6512, p.CBTodayAlt()}, {6507, p.CBBeyond()},   {6513, p.CBBeyondAlt()},
        };
        grid.setText(row, dialColumn(grid, 6500), p.ProjectName());
        for (const auto& [key, value] : counts)
            setCountText(grid, row, dialColumn(grid, key), value);
        const QDateTime imported = p.LastImported();
        static const QDateTime never(QDate(2000, 1, 1), QTime(0, 0));
        const bool neverImported = imported == never;
        // The date's text is made again only when the date changed.
        const QString& importedText = m_state.campaignFigureTexts[campaignID].current().text(
            CampaignUpdates::LastImportedSlot, imported.date().toJulianDay(),
            neverImported ? -1 : imported.time().msecsSinceStartOfDay(),
            [&] { return neverImported ? QString() : ViewFormat::generalDate(imported); });
        grid.setText(row, dialColumn(grid, 6508), importedText);
        grid.setRowHidden(row, m_state.hideZeroCallRecords && p.TotalDialRecords() == 0);
    } catch (...) {
        m_state.AddSysMsg(QStringLiteral("Error: [frmControl][UpdateDialGrid]")
                          + errorInfo(std::current_exception()).description);
    }
}

void DialHistoryCrc::RefreshDialGrid()
{
    trace(QStringLiteral("Begin [frmControl][RefreshDialGrid]()"));
    GridModel& grid = m_state.grdDialFiles;
    // Before set-up the grid has no columns, and keyColumn would throw.
    if (grid.Cols() == 0)
        return;
    RedrawGuard guard(grid);
    // The columns are looked up once, before the row loop. A row counts as zero only when all five
    // cells read exactly "0", so an empty cell keeps its row visible.
    const int cols[] = {keyColumn(grid, 6502), keyColumn(grid, 6503), keyColumn(grid, 6504),
                        keyColumn(grid, 6505), keyColumn(grid, 6506)};
    for (int row = 2; row < grid.Rows(); ++row) {
        bool zero = true;
        for (int c : cols)
            zero = zero && grid.text(row, c) == QLatin1String("0");
        grid.setRowHidden(row, m_state.hideZeroCallRecords && zero);
    }
}

void DialHistoryCrc::RequestDialStats(bool initial)
{
    // Having no connection is raised as an error, so the caller learns that no figures were asked
    // for.
    qzlLinkwell* link = m_state.link();
    if (!link)
        throw ConsoleError(ConsoleError::ObjectNotSet, QStringLiteral("[frmControl][RequestDialStats]"),
                           QStringLiteral("Not connected to the server"));
    link->SendMessage(nstControl, QVariantList{int(ToServer::DialStatsRequest), initial});
}

// ---------------------------------------------------------------------------------------------
// History

QString DialHistoryCrc::ArrangeHistoryFields(const QString& historyText, QList<int>* noCounts) const
{
    QVarLengthArray<QStringView, 32> fields;
    Fields::cut(historyText, u'\t', fields);
    const GridModel& grid = m_state.grdHistory;
    QString arranged;
    arranged.reserve(historyText.size() + grid.Cols());
    for (int c = 0; c < grid.Cols(); ++c) {
        if (c > 0)
            arranged += u'\t';
        const qint32 field = Fields::toLong(grid.text(1, c));
        const QStringView value = Fields::at(fields, field);
        // The counts (from the total on) are shown when they are counts: a
        // field that is none ("nan", letters, a number past 32 bits) leaves
        // its cell empty.
        if (field >= 2 && !historyCount(value)) {
            if (noCounts)
                noCounts->append(field);
            continue;
        }
        arranged += value;
    }
    return arranged;
}

void DialHistoryCrc::UpdateHistoryGrid(qint32 campaignID, const QString& historyText)
{
    if (!ourDisplayable(campaignID))
        return;
    GridModel& grid = m_state.grdHistory;
    QList<int> noCounts;
    const QString arranged = ArrangeHistoryFields(historyText, &noCounts);
    for (const int field : noCounts)
        m_state.reportFigureOnce(QStringLiteral("3|%1|%2").arg(campaignID).arg(field),
                                 QStringLiteral("Error: [frmControl][UpdateHistoryGrid] campaign %1: the %2 count is no "
                                                "figure; its cell is left empty.")
                                     .arg(campaignID)
                                     .arg(text(6600 + field)));
    const int idCol = keyColumn(grid, 6600);
    const int totalCol = keyColumn(grid, 6602);
    const QString id = num(campaignID);

    RedrawGuard guard(grid);
    bool matched = false;
    // The campaign's rows through the grid's row index, not a scan of every row.
    for (const int row : grid.findRows(id, idCol, 2)) {
        matched = true;
        grid.setRowText(row, arranged);
        grid.setRowHidden(row, m_state.hideZeroHistory && grid.text(row, totalCol) == QLatin1String("0"));
    }
    if (!matched) {
        const int row = grid.addItem(arranged);
        grid.setRowHidden(row, m_state.hideZeroHistory && grid.text(row, totalCol) == QLatin1String("0"));
    }
}

void DialHistoryCrc::RefreshHistoryGrid()
{
    trace(QStringLiteral("Begin [frmControl][RefreshHistoryGrid]()"));
    GridModel& grid = m_state.grdHistory;
    if (grid.Cols() == 0)
        return;
    const int totalCol = keyColumn(grid, 6602);
    RedrawGuard guard(grid);
    for (int row = 2; row < grid.Rows(); ++row)
        grid.setRowHidden(row, m_state.hideZeroHistory && grid.text(row, totalCol) == QLatin1String("0"));
}

// ---------------------------------------------------------------------------------------------
// CRCs

int DialHistoryCrc::crcColumnWidth(const QString& name)
{
    // Names of up to four characters get the minimum of 600; five characters give 750.
    return qMax(600, 150 * int(name.size()));
}

// Only the last row can be the total, and never the header. This is why new data rows must go in
// above it and must have "1" in column 0, while buildTotalRow leaves that cell alone.
bool DialHistoryCrc::isTotalRow(const GridModel& grid, int row)
{
    // Data rows carry the group key "1" in column 0; the total row does not.
    return row >= 1 && row == grid.Rows() - 1 && grid.Cols() > 0 && grid.text(row, 0) != QLatin1String("1");
}

// Finds the column by its caption or appends one. A column hidden for being all zero is shown
// again, since a count is about to be written to it. New names are also recorded in the names
// list, from which InitCRCGrids creates columns.
int DialHistoryCrc::crcColumn(GridModel& grid, int first, const QString& name, QStringList& names)
{
    for (int c = first; c < grid.Cols(); ++c) {
        if (grid.text(0, c) == name) {
            grid.setColHidden(c, false);
            return c;
        }
    }
    const int col = grid.addColumn(name, name);
    grid.setColWidth(col, crcColumnWidth(name));
    grid.setColAlign(col, GridModel::Align::Center);
    // The zeros go into the total row as well, so an existing total still equals the sum of its
    // column.
    for (int row = 1; row < grid.Rows(); ++row) {
        grid.setText(row, col, QStringLiteral("0"));
        grid.setCellAlign(row, col, GridModel::Align::Center);
    }
    if (!names.contains(name))
        names << name;
    return col;
}

int DialHistoryCrc::insertCrcRow(GridModel& grid, const QStringList& leading, int first)
{
    const int last = grid.Rows() - 1;
    // With a header, two data rows and a total in row 3, the new row becomes row 3 and the total
    // moves to row 4. Callers that hold the total's row number must fetch it after this call.
    const int row = grid.insertRow(isTotalRow(grid, last) ? last : grid.Rows());
    for (int c = 0; c < leading.size() && c < grid.Cols(); ++c)
        grid.setText(row, c, leading[c]);
    for (int c = first; c < grid.Cols(); ++c) {
        grid.setText(row, c, QStringLiteral("0"));
        grid.setCellAlign(row, c, GridModel::Align::Center);
    }
    return row;
}

void DialHistoryCrc::buildTotalRow(GridModel& grid, int first)
{
    // The old total goes first, so that it is not counted as data in the new one.
    if (isTotalRow(grid, grid.Rows() - 1))
        grid.removeRow(grid.Rows() - 1);
    if (grid.Rows() < 2)
        return;  // no data rows, no totals
    // Taken before the total row is inserted, which keeps that row out of its own sums. Hidden
    // data rows are included.
    const int dataRows = grid.Rows();
    const int row = grid.insertRow(dataRows);
    for (int c = first; c < grid.Cols(); ++c) {
        double sum = 0;
        for (int r = 1; r < dataRows; ++r) {
            double v = 0;
            if (cellNumber(grid.text(r, c), v))
                sum += v;
        }
        grid.setText(row, c, wholeText(sum));
    }
    grid.setText(row, 2, text(6275));
    grid.setRowBold(row, true);
    grid.setRowAlign(row, GridModel::Align::Center);
}

void DialHistoryCrc::UpdateCRCGrid(const QStringList& fields)
{
    trace(QStringLiteral("Begin [frmControl][UpdateCRCGrid]()"));
    if (m_crcRunning)
        return;
    m_crcRunning = true;
    GridModel& grid = m_state.grdCRCs[0];
    try {
        const protocol::CampaignCrcRecord record = protocol::decodeCampaignCrc(fields);
        const qint32 campaignID = Fields::toLong(record.CampaignID);
        const QString name = Fields::text(record.CampaignName);
        if (ourDisplayable(campaignID)) {
            RedrawGuard guard(grid);
            if (grid.Cols() < kCampaignCrcFirst)
                InitCRCGrids();
            const QString id = num(campaignID);
            int row = grid.findRow(id, 1);
            if (row >= 0 && isTotalRow(grid, row))
                row = -1;
            if (row < 0)
                row = insertCrcRow(grid, {QStringLiteral("1"), id, name}, kCampaignCrcFirst);
            for (const protocol::CrcCount& pair : record.Counts) {
                const QString crc = Fields::text(pair.Name);
                const qint32 count = Fields::toLong(pair.Count);
                const int col = crcColumn(grid, kCampaignCrcFirst, crc, m_state.campaignCrcNames);
                grid.setText(row, col, num(count));
            }
            m_state.crcChangedFlag = true;
        }
    } catch (...) {
        m_state.AddSysMsg(QStringLiteral("Error: UpdateCRCGrid"));
        m_state.AddSysMsg(errorInfo(std::current_exception()).numberAndDescription());
    }
    m_crcRunning = false;
}

void DialHistoryCrc::UpdateAgentCRCGrid(const QStringList& fields)
{
    if (Trace::instance().isOn())
        trace(QStringLiteral("Begin [frmControl][UpdateAgentCRCGrid](") + fields.value(0) + QLatin1Char(',')
              + fields.value(1) + QLatin1Char(',') + fields.value(2) + QLatin1Char(')'));
    if (m_agentCrcRunning)
        return;
    m_agentCrcRunning = true;
    GridModel& grid = m_state.grdCRCs[1];
    try {
        const protocol::AgentCrcRecord record = protocol::decodeAgentCrc(fields);
        const qint32 agentID = Fields::toLong(record.AgentID);
        const QString agentName = Fields::text(record.AgentName);
        const QString campaignName = Fields::text(record.CampaignName);
        bool known = false;
        // A centre's names often share their beginnings: the last character
        // is compared first.
        const auto sameName = [&campaignName](const QString& name) {
            return name.size() == campaignName.size() && (name.isEmpty() || name.back() == campaignName.back())
                && name == campaignName;
        };
        for (const clsProject& campaign : m_state.mobjProjects) {
            if (sameName(campaign.ProjectName()) && displayable(campaign.ProjectID())) {
                known = true;
                break;
            }
        }
        if (known) {
            RedrawGuard guard(grid);
            if (grid.Cols() < kAgentCrcFirst)
                InitCRCGrids();
            const QString id = num(agentID);
            // The agent's row through the grid's row index; the total row is
            // none (it is the last, so no other row follows it).
            int row = grid.findRow(id, 1);
            if (row >= 0 && isTotalRow(grid, row))
                row = -1;
            const bool added = row < 0;
            if (added)
                row = insertCrcRow(grid, {QStringLiteral("1"), id, agentName, campaignName}, kAgentCrcFirst);
            // The total row, when there is one, already holds the sums of every
            // other row: a new row and a new column start at zero, so only the
            // counts written here move it, each by its change.
            const int total = grid.Rows() - 1;
            const bool keepsTotals = isTotalRow(grid, total);
            const int columnsBefore = grid.Cols();
            for (const protocol::CrcCount& pair : record.Counts) {
                const QString crc = Fields::text(pair.Name);
                const qint32 count = Fields::toLong(pair.Count);
                const int col = crcColumn(grid, kAgentCrcFirst, crc, m_state.agentCrcNames);
                if (keepsTotals) {
                    double before = 0, sum = 0;
                    if (!cellNumber(grid.text(row, col), before))
                        before = 0;
                    if (!cellNumber(grid.text(total, col), sum))
                        sum = 0;
                    grid.setText(total, col, wholeText(sum - before + double(count)));
                }
                grid.setText(row, col, num(count));
            }
            if (added && agentHidden(agentID))
                grid.setRowHidden(row, true);
            if (keepsTotals) {
                grid.setText(total, 2, text(6275));
                if (grid.Cols() != columnsBefore)
                    grid.setRowBold(total, true);  // the new columns' cells too
            } else
                buildTotalRow(grid, kAgentCrcFirst);
        }
    } catch (...) {
        m_state.AddSysMsg(QStringLiteral("Error: UpdateAgentCRCGrid"));
        m_state.AddSysMsg(errorInfo(std::current_exception()).numberAndDescription());
    }
    m_agentCrcRunning = false;
}

// Works in a fixed order: rows are hidden or shown, then columns, then the total row is rebuilt.
// Any index other than 0 or 1 is ignored.
void DialHistoryCrc::RefreshCRCGrid(int index)
{
    trace(QStringLiteral("Begin [frmControl][RefreshCRCGrid](") + num(index) + QLatin1Char(')'));
    if (index != 0 && index != 1)
        return;
    GridModel& grid = m_state.grdCRCs[size_t(index)];
    const int first = index == 0 ? kCampaignCrcFirst : kAgentCrcFirst;
    const bool hideZero = m_state.hideZeroCRCs;
    {
        RedrawGuard guard(grid);
        const int dataEnd = isTotalRow(grid, grid.Rows() - 1) ? grid.Rows() - 1 : grid.Rows();

        // Rows: the sum of the numeric cells from column 3 on (a cell that is
        // not a number starts the sum again).
        for (int row = 1; row < dataEnd; ++row) {
            double sum = 0;
            if (grid.Cols() >= 4) {
                for (int c = 3; c < grid.Cols(); ++c) {
                    double v = 0;
                    // In the agent grid column 3 is the campaign name, so a name that is not a
                    // number resets the sum before the CRC columns begin: name, 2, 0, 3 gives 5.
                    sum = cellNumber(grid.text(row, c), v) ? sum + v : 0;
                }
            }
            bool hidden = hideZero && sum == 0;
            // Agents hidden by the agent view filter stay hidden.
            if (index == 1 && !hidden)
                hidden = agentHidden(grid.text(row, 1).toInt());
            grid.setRowHidden(row, hidden);
        }

        // Columns, then the total row.
        if (grid.Cols() > first) {
            for (int c = first; c < grid.Cols(); ++c) {
                double sum = 0;
                for (int row = 1; row < dataEnd; ++row) {
                    double v = 0;
                    if (cellNumber(grid.text(row, c), v))
                        sum += v;
                }
                // Also shows the column again when the option is off or a count has come in.
                // Hidden rows count towards the sum.
                grid.setColHidden(c, hideZero && sum == 0);
            }
            buildTotalRow(grid, first);
        }
    }
    m_state.crcChangedFlag = false;
}

// ---------------------------------------------------------------------------------------------
// IVRs

void DialHistoryCrc::UpdateIVRs(qint32 ivrID, const QString& name, const QString& count)
{
    try {
        GridModel& grid = m_state.grdIVRs;
        if (grid.Cols() < 3)
            InitIVRGrids();
        // Parsed before the grid is searched, so an unreadable count is logged and changes no row.
        // A count of zero removes the IVR's row, and an IVR not yet listed is added only for a
        // count above zero.
        const double value = Model::parseDecimal(count, "UpdateIVRs");
        const int row = grid.findRow(num(ivrID), 0, 0);
        if (row >= 0) {
            if (value != 0) {
                grid.setText(row, 1, name);
                grid.setText(row, 2, count);
            } else {
                grid.removeRow(row);
            }
        } else if (value > 0) {
            grid.addItem(num(ivrID) + QLatin1Char('\t') + name + QLatin1Char('\t') + count);
        }
    } catch (...) {
        m_state.AddSysMsg(QStringLiteral("Error: UpdateIVRs"));
        m_state.AddSysMsg(errorInfo(std::current_exception()).numberAndDescription());
    }
}

void DialHistoryCrc::ShowIVRDigits(const QString& digitText)
{
    GridModel& grid = m_state.grdGDs;
    if (grid.Cols() < GdsColumns)
        InitIVRGrids();
    const QStringList lines = digitText.split(QStringLiteral("\r\n"));
    RedrawGuard guard(grid);
    if (grid.Rows() < int(lines.size()) + 1)
        grid.setRows(int(lines.size()) + 1);
    // Line i goes to row i + 1, below the header row. Rows past the last line are not touched, and
    // a text ending in a line break yields one more, empty line.
    for (qsizetype i = 0; i < lines.size(); ++i)
        grid.setRowText(int(i) + 1, lines[i]);
}

// ---------------------------------------------------------------------------------------------
// Hide-zero options

void DialHistoryCrc::setHideZeroCallRecords(bool on)
{
    // The option must be stored before the refresh, which reads it from the state to decide which
    // rows to hide.
    m_state.hideZeroCallRecords = on;
    RefreshDialGrid();
}

void DialHistoryCrc::setHideZeroHistory(bool on)
{
    m_state.hideZeroHistory = on;
    RefreshHistoryGrid();
}

void DialHistoryCrc::setHideZeroCRCs(bool on)
{
    m_state.hideZeroCRCs = on;
    // Each refresh also rebuilds its grid's total row, so the totals are brought up to date along
    // with the hidden rows and columns.
    RefreshCRCGrid(0);
    RefreshCRCGrid(1);
}
