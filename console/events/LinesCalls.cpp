/*
 * Keeps the line grids and the active call grids in step with the console's state, plays the
 * sounds named in call texts, and turns an edit of a line's cell into a message to the server. A
 * line change goes through ShowLineRow, which updates the stored line and then its cell. A call's
 * row is added, updated and removed by its ID, with callGridIndex leading to the same grid at each
 * step. While a call is active its ID can take over the line's state cell, and removal puts the
 * campaign back. InitCallGrids must run before calls are added, because it lays out the columns
 * that their rows fill.
 */
#include "LinesCalls.h"

#include "LinkwellEnums.h"
#include "qzlLinkwell.h"
#include "SoundPlayer.h"
#include "base/ErrorInfo.h"
#include "base/ServerDate.h"
#include "base/Settings.h"
#include "base/TextHelpers.h"
#include "base/Texts.h"
#include "base/Trace.h"
#include "protocol/LineCallRecords.h"
#include "protocol/MessageCodes.h"
#include "state/ConsoleState.h"
#include "views/DefaultWidths.h"
#include "views/GridModel.h"
#include "views/ViewFormats.h"

#include <QDir>
#include <QFileInfo>
#include <QVariantList>

namespace {

constexpr int kLineCol = 0;
constexpr int kStateCol = 1;
// Counts the call columns 0 to 5 (ID, type, line, start, phone number, status). The elapsed time
// comes after them, which is why InitCallGrids asks for one column more.
constexpr int kCallCols = 6;
constexpr int kStatusCol = LinesCalls::StatusCol;

QString num(qint64 v) { return QString::number(v); }

}  // namespace

LinesCalls::LinesCalls(ConsoleState& state) : m_state(state) {}

// ---------------------------------------------------------------------------------------------
// Grid set-up

void LinesCalls::InitCallGrids()
{
    // Cutting each grid back to its header row drops any calls it holds, so this is a set-up step
    // and not a way to refresh a filled grid.
    for (GridModel& grid : m_state.grdActiveCalls) {
        RedrawGuard guard(grid);
        grid.setFixedRows(1);
        grid.setRows(1);
        grid.setCols(kCallCols + 1);
        grid.setLayoutCols(kCallCols);
        // These are numbers for text(); 0 stands for a blank header and belongs to column 1, which
        // is hidden below.
        const int captions[kCallCols] = {6019, 0, 6020, 6021, 6022, 6023};
        for (int c = 0; c < kCallCols; ++c)
            grid.setText(0, c, captions[c] ? text(captions[c]) : QString());
        grid.setText(0, ElapsedCol, text(3446));
        grid.setColAlign(ElapsedCol, GridModel::Align::Right);
        grid.setColWidth(ElapsedCol, DefaultWidths::CallElapsed);
        // The sample is 35999 seconds, one second short of ten hours, so the column is measured
        // for a long call.
        grid.setColSamples(ElapsedCol, {ConvSecsToHrsMinSec(10 * 3600 - 1)});
        grid.setColAlign(0, GridModel::Align::Right);
        grid.setColAlign(2, GridModel::Align::Right);
        // The hidden column holds the call type. It must stay filled, because colorCallRow and
        // SetCallGridColors read the type back from it to choose a row's colours.
        grid.setColHidden(1, true);
        // The widths of Restore Grid Columns until remembered ones are applied.
        for (int c = 0; c < kCallCols; ++c)
            grid.setColWidth(c, DefaultWidths::Calls[c]);
        // The call start is a time of day.
        grid.setColSamples(3, {ViewFormat::timeOfDay(QDateTime(QDate(2000, 12, 28), QTime(22, 58, 58)))});
    }
}

// Returns the line grid at this index, first creating it and any missing ones before it. With one
// grid present, index 2 creates grids 1 and 2. The grids are held by pointer, so a reference
// returned earlier stays valid when the list grows. A negative index throws.
GridModel& LinesCalls::ensureLineGrid(int index)
{
    if (index < 0)
        throw ConsoleError(ConsoleError::SubscriptOutOfRange, QStringLiteral("[frmControl][grdLines]"),
                           QStringLiteral("Subscript out of range (line grid %1)").arg(index));
    auto& grids = m_state.grdLines;
    const size_t before = grids.size();
    while (int(grids.size()) <= index) {
        // Row 0 is the header, hence one row more than LinesPerGrid; the lines take rows 1 to
        // LinesPerGrid.
        auto grid = std::make_unique<GridModel>(LinesPerGrid + 1, 2, 1);
        grid->setText(0, kLineCol, text(6029));
        grid->setText(0, kStateCol, text(6030));
        for (int row = 1; row <= LinesPerGrid; ++row)
            grid->setBackColor(row, kStateCol, ButtonFaceColor);
        // A grid added later takes over the samples of the first one, so that its state column is
        // measured alike without waiting for the next ShowLines.
        if (!grids.empty())
            grid->setColSamples(kStateCol, grids.front()->colSamples(kStateCol));
        grids.push_back(std::move(grid));
    }
    // Told once after the loop, however many grids were added, and not at all when the grid
    // already existed.
    if (grids.size() != before)
        emit m_state.lineGridsChanged();
    return *grids[size_t(index)];
}

// Finds a line's grid without creating one. The result is null for a line below 1 or a grid not
// yet made, so callers must check it; ensureLineGrid is the variant that creates.
GridModel* LinesCalls::lineGrid(int line) const
{
    if (line < 1)
        return nullptr;
    const int index = gridIndexOf(line);
    return index < int(m_state.grdLines.size()) ? m_state.grdLines[size_t(index)].get() : nullptr;
}

int LinesCalls::viewPortWidth() const
{
    return GridSpacingTwips * int(m_state.grdLines.size());
}

// ---------------------------------------------------------------------------------------------
// Lines

void LinesCalls::ShowLines()
{
    trace(QStringLiteral("Begin [frmControl][ShowLines]"));
    const qint32 maxLine = m_state.lines.MaxLineNum();
    // Rounds up to whole grids: a highest line of LinesPerGrid gives 1 and LinesPerGrid + 1 gives
    // 2. With no lines the division gives 0, and qMax still keeps one grid.
    const int grids = qMax(1, (maxLine + LinesPerGrid - 1) / LinesPerGrid);
    ensureLineGrid(grids - 1);
    for (const clsLine& line : m_state.lines)
        ShowLineRow(line.Line(), line.ProjectID(), line.State());
    // The samples are gathered once and given to all grids, including those that the loop above
    // may have added, so their state columns share the same measure.
    const QStringList samples = lineStateSamples();
    for (const auto& grid : m_state.grdLines)
        grid->setColSamples(kStateCol, samples);
}

QStringList LinesCalls::lineStateSamples() const
{
    // What a line's state cell can come to show: the campaigns of the
    // sub-system, a call, the agents of the agent lines, the marks.
    QStringList samples{text(6229) + QStringLiteral("99999999"), text(6195), text(6232), text(6233)};
    // Campaigns of other sub-systems are left out, so their names do not influence the column's
    // measure.
    for (const clsProject& campaign : m_state.mobjProjects)
        if (campaign.SubSystemID() == m_state.subSystemId)
            samples << campaign.ProjectName();
    // An agent line contributes both its down text and its state 3 text, since the words added
    // around the name differ. Lines with a blank agent name add nothing.
    for (const clsLine& line : m_state.lines)
        if (line.LineType() == 2 && !line.AgentName().trimmed().isEmpty())
            samples << line.AgentName() + text(6231) << text(6230) + line.AgentName();
    return samples;
}

// Gives the campaign's name, or its number with a mark when it is not in mobjProjects: campaign 12
// then shows as "12 [Missing]". A line can thus be drawn before its campaign is known.
QString LinesCalls::campaignText(qint32 campaignID) const
{
    if (const clsProject* campaign = m_state.mobjProjects.Find(campaignID))
        return campaign->ProjectName();
    return num(campaignID) + QStringLiteral(" [Missing]");
}

void LinesCalls::colorLineRow(GridModel& grid, int row, qint32 lineType)
{
    const auto& colors = m_state.gridColors;
    // The range check comes first because the type is used as an index into the colour tables.
    // Type 3, when the tables do not reach it, gets the plain button face; other types outside the
    // tables leave the cell's colours as they are.
    if (lineType >= 0 && lineType < int(colors.lineBack.size())) {
        grid.setBackColor(row, kStateCol, colors.lineBack[size_t(lineType)]);
        grid.setForeColor(row, kStateCol, colors.lineFore[size_t(lineType)]);
    } else if (lineType == 3) {
        grid.setBackColor(row, kStateCol, ButtonFaceColor);
    }
}

void LinesCalls::ShowLineRow(qint16 line, qint32 campaignID, qint32 state)
{
    if (line == 0)
        return;
    clsLine& l = m_state.lines.Item(num(line));
    GridModel& grid = ensureLineGrid(gridIndexOf(line));
    const int row = rowOf(line);

    l.setProjectID(campaignID);
    // A down agent line stays down when it is reported idle.
    if (!(l.LineType() == 2 && l.State() == 1 && state == 0))
        l.setState(state);

    RedrawGuard guard(grid);
    colorLineRow(grid, row, l.LineType());
    grid.setText(row, kLineCol, num(line));

    const bool agentLine = l.LineType() == 2;
    QString shown;
    // The text follows the state passed in. For states 1 to 3 an agent line shows its agent's
    // name, while other lines show a fixed text or, in state 2, the campaign.
    switch (state) {
    case 0:
        break;
    case 1:
        shown = agentLine ? l.AgentName() + text(6231) : text(6232);
        break;
    case 2:
        shown = agentLine ? l.AgentName() : campaignText(campaignID);
        break;
    case 3:
        shown = agentLine ? text(6230) + l.AgentName() : text(6233);
        break;
    case 4:
        shown = text(6195);
        break;
    default:
        // An unknown state leaves the old text standing, but the stored line, the colours and the
        // line number have already been updated by now.
        return;  // column 1 unchanged
    }
    grid.setText(row, kStateCol, shown);
}

void LinesCalls::SetLinesGridColors()
{
    for (const clsLine& line : m_state.lines) {
        // Uses lineGrid and not ensureLineGrid, so that recolouring never creates grids; a line
        // without one is skipped.
        GridModel* grid = lineGrid(line.Line());
        if (!grid)
            continue;
        colorLineRow(*grid, rowOf(line.Line()), line.LineType());
    }
}

// ---------------------------------------------------------------------------------------------
// Active calls

int LinesCalls::callTypeIndex(const QString& typeText)
{
    // The order matters: the position found here is the index into callFore and callBack, so "PV"
    // gives 2. The comparison is exact, and an unknown type gives -1, which callers must replace
    // before indexing.
    static const QString types[] = {QStringLiteral("IB"), QStringLiteral("OB"), QStringLiteral("PV"),
                                    QStringLiteral("AG"), QStringLiteral("CB")};
    for (int i = 0; i < 5; ++i)
        if (typeText == types[i])
            return i;
    return -1;
}

void LinesCalls::colorCallRow(GridModel& grid, int row)
{
    int type = callTypeIndex(grid.text(row, 1));
    // An unknown type takes the colours of index 0, those of "IB"; -1 must not reach the colour
    // tables.
    if (type < 0)
        type = 0;
    const auto& colors = m_state.gridColors;
    grid.setRangeColors(row, 0, row, grid.Cols() - 1, colors.callFore[size_t(type)], colors.callBack[size_t(type)]);
}

void LinesCalls::AddToCallGrid(qint32 callID, const QString& callText, qint16 line)
{
    if (Trace::instance().isOn())
        trace(QStringLiteral("[frmControl][AddToCallGrid](") + num(callID) + QLatin1Char(',') + callText
              + QLatin1Char(',') + num(line) + QLatin1Char(')'));
    const auto parts = protocol::decode<protocol::CallTextView>(callText);
    const QString start = Fields::text(parts.CallStart);
    const std::optional<qint64> elapsed = CallElapsedSeconds(start, m_state.clock().serverNow());
    const QString id = num(callID);
    const QString row = QStringList{id, Fields::text(parts.CallType), num(line), start,
                                    Fields::text(parts.PhoneNumber), Fields::text(parts.Status),
                                    elapsed ? ConvSecsToHrsMinSec(*elapsed) : QString()}
                            .join(QLatin1Char('\t'));

    // The new row is told as inserted, then filled and coloured (a row and a
    // range of cells): a grid of thousands of calls is not reset for one.
    GridModel& grid = m_state.grdActiveCalls[size_t(callGridIndex(callID))];
    // A call ID seen again (the server told the call once more, or a
    // restarted server gave the ID to a new call) replaces its row in place.
    int added = grid.Rows() > 1 ? grid.findRow(id, 0, 1) : -1;
    if (added > 0) {
        grid.setRowText(added, row);
    } else {
        grid.addItem(row);
        added = grid.findRowUp(id, 0);
    }
    if (added > 0)
        colorCallRow(grid, added);

    // The call takes over the line's state cell only when that cell already shows something; an
    // empty cell stays empty. RemoveFromCallGrid compares against this same text, so both must
    // build it alike.
    if (line > 0) {
        if (GridModel* lines = lineGrid(line); lines && !lines->text(rowOf(line), kStateCol).isEmpty())
            lines->setText(rowOf(line), kStateCol, text(6229) + id);
    }
    if (m_state.settings.playWave)
        PlaySound(callText);
}

void LinesCalls::UpdateCallStatus(qint32 callID, const QString& statusText)
{
    GridModel& grid = m_state.grdActiveCalls[size_t(callGridIndex(callID))];
    const int row = grid.findRow(num(callID), 0, 1);
    // A call that is not in the grid is passed over without adding a row, but a sound named in the
    // status text is still played.
    if (row > 0)
        grid.setText(row, kStatusCol, statusText);
    if (m_state.settings.playWave)
        PlaySound(statusText);
}

namespace {
// How far a call's start may stand ahead of the console's server clock and
// still count as a start of today.
constexpr qint64 kClockSkewSeconds = 3600;
}  // namespace

// Gives the seconds from a call's start to now, or nothing when the start is empty or unreadable
// or now is invalid. Times of day are tried first, then full dates. A start ahead of now never
// gives a negative result.
std::optional<qint64> LinesCalls::CallElapsedSeconds(const QString& start, const QDateTime& now)
{
    const QString t = start.trimmed();
    if (t.isEmpty() || !now.isValid())
        return std::nullopt;
    // A text with a "-" is a date (the server's usual "yyyy-MM-ddTHH:mm:ss"),
    // never one of the times of day: the time readers are not tried on it.
    static const QString timeFormats[] = {QStringLiteral("H:mm:ss"), QStringLiteral("h:mm:ss AP"),
                                          QStringLiteral("H:mm")};
    for (const QString& format : timeFormats) {
        if (t.contains(u'-'))
            break;
        const QTime time = QTime::fromString(t, format);
        if (!time.isValid())
            continue;
        // A time of day after now began the day before, unless it is only a
        // little ahead: the console's estimate of the server clock and the
        // server's own stamps differ by seconds or minutes, which is no call
        // of nearly a day.
        qint64 seconds = time.secsTo(now.time());
        // Start 23:59:50 with now 00:00:10 gives -86380, and adding 86400 makes it 20 seconds.
        // Start 12:05:00 with now 12:00:00 gives -300, which is within the allowed skew and
        // becomes 0 below.
        if (seconds < -kClockSkewSeconds)
            seconds += 24 * 3600;
        return std::max<qint64>(0, seconds);
    }
    try {
        const QDateTime at = ServerDate::parse(t);
        // A date in 1900 or earlier counts as no start at all, so the cell stays empty instead of
        // showing an elapsed time of many decades.
        if (at.isValid() && at.date().year() > 1900)
            return std::max<qint64>(0, at.secsTo(now));
    } catch (const std::exception&) {
        // Not a time: the cell stays empty.
    }
    return std::nullopt;
}

void LinesCalls::UpdateCallElapsed(const QDateTime& now)
{
    for (GridModel& grid : m_state.grdActiveCalls) {
        // Skips a grid that does not have the elapsed column yet, as before InitCallGrids has run.
        if (grid.Cols() <= ElapsedCol)
            continue;
        RedrawGuard guard(grid);
        for (int row = grid.FixedRows(); row < grid.Rows(); ++row) {
            // The time is worked out afresh from the start text in column 3 and not counted up, so
            // late or missed updates do not add up to an error.
            const std::optional<qint64> elapsed = CallElapsedSeconds(grid.text(row, 3), now);
            grid.setText(row, ElapsedCol, elapsed ? ConvSecsToHrsMinSec(*elapsed) : QString());
        }
    }
}

void LinesCalls::RemoveFromCallGrid(qint32 callID, qint16 line)
{
    if (Trace::instance().isOn())
        trace(QStringLiteral("[frmControl][RemoveFromCallGrid](") + num(callID) + QLatin1Char(',') + num(line)
              + QLatin1Char(')'));
    GridModel& grid = m_state.grdActiveCalls[size_t(callGridIndex(callID))];
    if (grid.Rows() <= 1)
        return;
    const int row = grid.findRow(num(callID), 0, 1);
    if (row > 0)
        grid.removeRow(row);

    const clsLine* l = m_state.lines.Find(line);
    GridModel* lines = lineGrid(line);
    // A call without a known line, or one whose line has no grid yet, ends here with just its own
    // row removed.
    if (!l || !lines)
        return;
    const int lineRow = rowOf(line);
    // The line's cell is restored only while it still shows this very call. If call 512 has since
    // taken the cell, removing call 511 leaves it alone. A campaign of 0 means none, so the cell
    // is cleared.
    if (lines->text(lineRow, kStateCol).compare(text(6229) + num(callID), Qt::CaseInsensitive) == 0)
        lines->setText(lineRow, kStateCol, l->ProjectID() == 0 ? QString() : campaignText(l->ProjectID()));
}

void LinesCalls::SetCallGridColors()
{
    for (GridModel& grid : m_state.grdActiveCalls) {
        RedrawGuard guard(grid);
        // Within a grid the last known type carries on: a row whose type is unknown gets the
        // colours of the row above, or those of index 0 when no known type came before it.
        int type = 0;
        for (int row = 1; row < grid.Rows(); ++row) {
            const int t = callTypeIndex(grid.text(row, 1));
            if (t >= 0)
                type = t;
            const auto& colors = m_state.gridColors;
            grid.setRangeColors(row, 0, row, grid.Cols() - 1, colors.callFore[size_t(type)],
                                colors.callBack[size_t(type)]);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Sounds

QString LinesCalls::soundFolder() const
{
    const QString folder = m_state.settings.wavePath;
    return folder.isEmpty() ? Settings::consoleFolder() : folder;
}

// Takes the name between the "<pw>" tags and returns the real path of an existing wav file inside
// the folder, or nothing as soon as a check fails. "<pw>ring.wav</pw>" gives from 4 and end 12, so
// the name is "ring.wav".
std::optional<QString> LinesCalls::resolveWaveFile(const QString& callText, const QString& folderSetting)
{
    static const QString open = QStringLiteral("<pw>");
    static const QString close = QStringLiteral("</pw>");
    const qsizetype start = callText.indexOf(open);
    if (start < 0)
        return std::nullopt;
    const qsizetype from = start + open.size();
    const qsizetype end = callText.indexOf(close, from);
    // Covers both a missing closing tag, where end is -1, and an empty name, where end equals
    // from.
    if (end <= from)
        return std::nullopt;
    QString name = callText.mid(from, end - from);
    // Qt's path functions work with forward slashes; off Windows a backslash would count as part
    // of the file name.
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (folderSetting.isEmpty())
        return std::nullopt;

    // The file must lie inside the sound folder, also after links are followed.
    const QString folder = QDir::cleanPath(QDir(folderSetting).absolutePath());
    const QString path = QDir::cleanPath(QDir(folder).absoluteFilePath(name));
    // cleanPath has already resolved any "..", so a name that climbs out of the folder fails here.
    // The added slash keeps a neighbour such as "sounds2" from passing as "sounds".
    if (!path.startsWith(folder + QLatin1Char('/')))
        return std::nullopt;
    const QFileInfo file(path);
    if (file.suffix().compare(QLatin1String("wav"), Qt::CaseInsensitive) != 0 || !file.isFile())
        return std::nullopt;
    // canonicalFilePath follows links and is empty for a path that does not exist. The folder
    // check is repeated on the result, since a link inside the folder may point elsewhere.
    const QString realFolder = QFileInfo(folder).canonicalFilePath();
    const QString realPath = file.canonicalFilePath();
    if (realFolder.isEmpty() || !realPath.startsWith(realFolder + QLatin1Char('/')))
        return std::nullopt;
    // The suffix is checked again because a link named as a wav file can lead to a file of another
    // kind.
    if (QFileInfo(realPath).suffix().compare(QLatin1String("wav"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    return realPath;
}

void LinesCalls::PlaySound(const QString& callText)
{
    try {
        // Call and status texts without the tag are the plain case and leave here, so they put no
        // "not played" entry in the trace.
        if (!callText.contains(QLatin1String("<pw>")))
            return;
        const std::optional<QString> file = resolveWaveFile(callText, soundFolder());
        if (!file) {
            trace(QStringLiteral("Info [frmControl][PlaySound] not played: ") + callText);
            return;
        }
        if (m_state.soundPlayer)
            m_state.soundPlayer->play(*file);
    } catch (...) {
        // Sounds never disturb the console.
    }
}

// ---------------------------------------------------------------------------------------------
// Line actions

QString LinesCalls::RunningCampaignList() const
{
    // Builds entries such as "#12;Sales|#15;Survey" from the campaigns of this sub-system whose
    // state is above 3. The result is empty when there are none, which BeforeLineEdit relies on.
    // parseChoices reads the same format.
    QStringList entries;
    for (const clsProject& campaign : m_state.mobjProjects) {
        if (campaign.State() > 3 && campaign.SubSystemID() == m_state.subSystemId)
            entries << QLatin1Char('#') + num(campaign.ProjectID()) + QLatin1Char(';') + campaign.ProjectName();
    }
    return entries.join(QLatin1Char('|'));
}

QList<LinesCalls::Choice> LinesCalls::parseChoices(const QString& list)
{
    QList<Choice> choices;
    for (const QString& entry : list.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        Choice choice;
        const qsizetype semi = entry.indexOf(QLatin1Char(';'));
        // Cuts out the number between an optional "#" and the ";". In "#12;Sales" the semicolon is
        // at 3, so two characters from position 1 give "12". Without a semicolon the rest of the
        // entry is taken and the text stays empty.
        const QString value = entry.mid(entry.startsWith(QLatin1Char('#')) ? 1 : 0,
                                        semi < 0 ? -1 : semi - (entry.startsWith(QLatin1Char('#')) ? 1 : 0));
        bool ok = false;
        choice.value = value.toInt(&ok);
        // An entry whose value is not a whole number is dropped, and the others are still
        // returned.
        if (!ok)
            continue;
        choice.text = semi < 0 ? QString() : entry.mid(semi + 1);
        choices << choice;
    }
    return choices;
}

// Decides whether a line's cell may be edited and returns the choices to offer; nothing means that
// no edit starts. Security mode 2, a row outside the grid and a row without a line number all
// refuse. An error is written to the system messages and refuses as well.
std::optional<QString> LinesCalls::BeforeLineEdit(int gridIndex, int row)
{
    try {
        if (m_state.settings.securityMode == 2)
            return std::nullopt;
        if (gridIndex < 0 || gridIndex >= int(m_state.grdLines.size()))
            return std::nullopt;
        GridModel& grid = *m_state.grdLines[size_t(gridIndex)];
        if (row < 1 || row >= grid.Rows())
            return std::nullopt;
        const QString lineText = grid.text(row, kLineCol);
        if (lineText.isEmpty())
            return std::nullopt;
        grid.setTag(grid.text(row, kStateCol));
        const clsLine& line = m_state.lines.Item(num(Fields::toInteger(lineText)));

        const bool agentLine = line.LineType() == 2;
        // Puts the running campaigns after the fixed choices, and leaves out the separator when
        // there are none.
        auto withRunning = [this](const QString& head) {
            const QString running = RunningCampaignList();
            return running.isEmpty() ? head : head + QLatin1Char('|') + running;
        };
        QString list;
        switch (line.State()) {
        case 0:
            if (agentLine) {
                list = text(6198);
            } else {
                // An idle line that is not an agent line can only be given a running campaign, so
                // with none running there is nothing to choose and the edit is refused.
                list = RunningCampaignList();
                if (list.isEmpty())
                    return std::nullopt;
            }
            break;
        case 1:
            list = agentLine ? text(6198) : text(6199);
            break;
        case 2:
            list = agentLine ? text(6202) : withRunning(text(6201));
            break;
        case 3:
            list = agentLine ? text(6200) : withRunning(text(6201));
            break;
        case 4:
            list = agentLine ? text(6200) : text(6201);
            break;
        default:
            return std::nullopt;
        }
        return list;
    } catch (...) {
        const ErrorInfo e = errorInfo(std::current_exception());
        m_state.AddSysMsg(QStringLiteral("Error: [frmControl][grdLines_BeforeEdit]"));
        m_state.AddSysMsg(QStringLiteral("Error: ") + e.numberAndDescription());
        return std::nullopt;
    }
}

void LinesCalls::sendLineAction(qint16 route, qint16 line, const QVariant& value)
{
    // The link is fetched for each message because the control is replaced at every reconnection.
    // The error thrown without one is caught and reported by AfterLineEdit.
    qzlLinkwell* link = m_state.link();
    if (!link)
        throw ConsoleError(ConsoleError::ObjectNotSet, QStringLiteral("[frmControl][grdLines_AfterEdit]"),
                           QStringLiteral("Not connected to the server"));
    link->SendMessage(route, QVariantList{int(ToServer::LineAction), int(line), value});
}

void LinesCalls::AfterLineEdit(int gridIndex, int row, qint32 value, const QString& shownText)
{
    // Guards against re-entry: an edit reported while another is being handled is dropped. Errors
    // are caught below, so the flag is cleared at the end also after a failed send.
    if (m_inAfterEdit)
        return;
    m_inAfterEdit = true;
    try {
        if (gridIndex < 0 || gridIndex >= int(m_state.grdLines.size()))
            throw ConsoleError(ConsoleError::SubscriptOutOfRange, {},
                               QStringLiteral("Subscript out of range (line grid %1)").arg(gridIndex));
        GridModel& grid = *m_state.grdLines[size_t(gridIndex)];
        // The new text must be in the cell first, because the agent branch below reads it back to
        // choose its action.
        grid.setText(row, kStateCol, shownText);
        const qint16 lineNumber = Fields::toInteger(grid.text(row, kLineCol));
        const clsLine& line = m_state.lines.Item(num(lineNumber));
        if (line.LineType() == 2) {
            const QString shown = grid.text(row, kStateCol);
            // For agent lines the text chosen decides and the value is not used: text 6195 blocks,
            // text 6197 clears and anything else unblocks. The block text is also what ShowLineRow
            // shows for state 4.
            const QString action = shown == text(6195)   ? QStringLiteral("block")
                                   : shown == text(6197) ? QStringLiteral("clear")
                                                         : QStringLiteral("unblock");
            sendLineAction(nstAgentServer, lineNumber, action);
            // Unblocking takes a second message: after the agent server is told, the control route
            // gets -2 for the same line. Blocking and clearing go to the agent server alone.
            if (action == QLatin1String("unblock"))
                sendLineAction(nstControl, lineNumber, -2);
        } else {
            sendLineAction(nstControl, lineNumber, value);
        }
    } catch (...) {
        const ErrorInfo e = errorInfo(std::current_exception());
        m_state.AddSysMsg(QStringLiteral("Error: [frmControl][grdLines_AfterEdit]"));
        m_state.AddSysMsg(QStringLiteral("Error: ") + e.numberAndDescription());
    }
    m_inAfterEdit = false;
}
