/*
 * Keeps the campaign grids, the list of unloaded campaigns and the campaign objects in step with
 * the server's messages and the supervisor's selection. A message is decoded, its figures go into
 * the clsProject first, and writeStatistics then reads that object to fill the cells, so the rows
 * must exist before the figures can show. Rows are found again by the ID text they carry: IdCol
 * holds the campaign's ID, while KeyCol holds it for a top-level row and "0" for a child row.
 * Grids 0 and 1 are filled row for row alike, and several methods use a row number of one in the
 * other. Selecting a row sets the buttons and moves the other grids along, guarded by a flag in
 * the shared ConsoleState.
 */
#include "CampaignUpdates.h"

#include "base/ErrorInfo.h"
#include "base/ModelError.h"
#include "base/TextHelpers.h"
#include "base/Texts.h"
#include "base/Trace.h"
#include "protocol/CampaignRecords.h"
#include "state/ConsoleState.h"
#include "views/CampaignGrids.h"
#include "views/FigureTexts.h"
#include "views/ViewFormats.h"

#include <bit>
#include <functional>

using namespace CampaignGrids;

namespace {

// Runs one step of a procedure that skips what fails. A template, not a
// std::function: a statistics message runs some forty steps.
template <class Work>
void step(Work&& work)
{
    try {
        work();
    } catch (...) {
    }
}

// The IDs written to the grids and the keys searched for are both made here, so they compare equal
// as text.
QString id(qint64 value)
{
    return QString::number(value);
}

// A figure of message 11 that does not read: the campaign keeps the last
// one, and the System Error Log hears of it once.
void reportUnread(ConsoleState& state, const clsProject& c, const char* name, const protocol::Field& field)
{
    // Works only when called from inside a catch block, because std::current_exception() is null
    // outside one.
    const ErrorInfo error = errorInfo(std::current_exception());
    const QString figure = QLatin1String(name);
    // The key decides what counts as the same failure: campaign 7 with a bad OPM gives "11|7|OPM",
    // so another figure or another campaign is still reported by itself.
    state.reportFigureOnce(QStringLiteral("11|%1|").arg(c.ProjectID()) + figure,
                           QStringLiteral("Error: [frmControl][UpdateProjectStats] ") + c.ProjectName()
                               + QStringLiteral(" (") + id(c.ProjectID()) + QStringLiteral("): ") + figure
                               + QStringLiteral(" \"") + (field.present() ? field.text() : QString())
                               + QStringLiteral("\" is no figure (") + error.description
                               + QStringLiteral("); the last one is kept."));
}

// A campaign grid cell whose figure has no text: said once.
void reportUnshown(ConsoleState& state, int grid, int col, const QString& campaignID, const QString& name)
{
    const ErrorInfo error = errorInfo(std::current_exception());
    // The key is made of grid, column and campaign, for example "grid|0|4|7". The row is not part
    // of it, so several rows of one campaign in a grid share one report.
    state.reportFigureOnce(QStringLiteral("grid|%1|%2|").arg(grid).arg(col) + campaignID,
                           QStringLiteral("Error: [frmControl][UpdateProjectStats] ") + name + QStringLiteral(" (")
                               + campaignID + QStringLiteral("): the figure of column ") + id(col)
                               + QStringLiteral(" of campaign grid ") + id(grid) + QStringLiteral(" cannot be shown (")
                               + error.description + QStringLiteral("); the cell keeps its last text."));
}

// The first row from `start` whose cell in `col` holds `value`, or -1 (also
// when the grid has no such column).
int findRow(const GridModel& grid, const QString& value, int col, int start = 1)
{
    // Callers pass the result of colIndex straight in, so a caption that is not found arrives here
    // as a negative column.
    if (col < 0 || col >= grid.Cols())
        return -1;
    return grid.findRow(value, col, start);
}

// Throws for an unknown campaign instead of returning null. UpdateProject and ShowProjects catch
// that themselves; SetProjectState, LinkChildProject, ArrangeNextChildID and ShowQueue pass it on
// to their caller.
clsProject& existing(const ConsoleState& state, qint32 projectID)
{
    clsProject* campaign = state.mobjProjects.Find(projectID);
    if (!campaign)
        throw ModelError(ModelError::ObjectNotSet, QStringLiteral("clsProjects.Item"),
                         QStringLiteral("Object variable or With block variable not set (campaign %1)").arg(projectID));
    return *campaign;
}

}  // namespace

// States 1 and 3 share one picture, so only the tooltip from StateName tells them apart. States
// without a picture, such as 0 and 2, give an empty name.
QString CampaignUpdates::StatePicture(qint32 state)
{
    switch (state) {
    case 1:
    case 3: return QStringLiteral("Red");
    case 4: return QStringLiteral("Green");
    case 5: return QStringLiteral("Flash");
    case 6: return QStringLiteral("Yellow");
    default: return {};
    }
}

// Must cover the same states as StatePicture, since showState sets picture and tooltip together.
QString CampaignUpdates::StateName(qint32 state)
{
    switch (state) {
    case 1: return text(3440);
    case 3: return text(3441);
    case 4: return text(3442);
    case 5: return text(3443);
    case 6: return text(3444);
    default: return {};
    }
}

void CampaignUpdates::showState(GridModel& grid, int row, qint32 state)
{
    grid.setPicture(row, StateCol, StatePicture(state));
    grid.setCellToolTip(row, StateCol, StateName(state));
}

// Decides whether a campaign may get rows or a list entry at all: it must be known and active, and
// in security mode 1 it must also pass the authorization filter.
bool CampaignUpdates::CanDisplayCampaign(qint32 projectID) const
{
    const clsProject* campaign = m_state.mobjProjects.Find(projectID);
    if (!campaign || !campaign->Active())
        return false;
    if (m_state.settings.securityMode != 1)
        return true;
    // With the filter off, an unauthorized campaign is still shown; ProjectRowChanged is then what
    // withholds its buttons.
    return !m_state.settings.filterAuthenticateCampaign || campaign->Authorized();
}

// --- building the views ------------------------------------------------------------------------

int CampaignUpdates::insertTopLevelRows(const clsProject& campaign)
{
    // KeyCol and IdCol both get the campaign's ID, which is what marks a top-level row for the
    // searches by KeyCol.
    const QString name = campaign.ProjectName();
    const QString key = id(campaign.ProjectID());

    GridModel& g0 = m_state.grdProjects[0];
    GridModel& g1 = m_state.grdProjects[1];
    // Points at the empty last row, so the insertion pushes that row down and keeps it last. After
    // ShowProjects has reset the grids to two rows, the first campaign goes to row 1 and the empty
    // row becomes row 2. The one number serves grids 0 and 1, which must therefore have the same
    // rows.
    const int row = g0.Rows() - 1;
    for (GridModel* grid : {&g0, &g1}) {
        RedrawGuard redraw(*grid);
        grid->insertRow(row);
        grid->setText(row, NameCol, name);
        grid->setText(row, KeyCol, key);
        grid->setText(row, IdCol, key);
        grid->setOutlineNode(row, true);
        grid->setRowBold(row, true);
    }
    showState(g0, row, campaign.State());

    GridModel& g2 = m_state.grdProjects[2];
    {
        RedrawGuard redraw(g2);
        // The position is worked out again for this grid, because it gets no child rows and so has
        // its own row count.
        const int r = g2.insertRow(g2.Rows() - 1);
        g2.setText(r, NameCol, name);
        g2.setText(r, KeyCol, key);
        g2.setText(r, IdCol, key);
        g2.setRowBold(r, true);
    }
    GridModel& g3 = m_state.grdProjects[3];
    {
        RedrawGuard redraw(g3);
        const int r = g3.insertRow(g3.Rows() - 1);
        g3.setText(r, NameCol, name);
        g3.setText(r, KeyCol, key);
        g3.setText(r, IdCol, key);
        // The mark tells the campaign's own row from the ACD group rows, which carry the same ID
        // in IdCol. writeStatistics and ProjectRowChanged rely on it.
        g3.setText(r, AcdMarkCol, QStringLiteral("P"));
        g3.setOutlineNode(r, true);
        g3.setRowBold(r, true);
    }
    // This row number holds for grids 0 and 1 only; insertChildren uses it to place the children
    // below.
    return row;
}

void CampaignUpdates::insertChildRow(int row, const clsProject& child)
{
    // Child rows go into both grids at the same row, otherwise the row numbers shared between
    // grids 0 and 1 would drift apart.
    for (int index : {0, 1}) {
        GridModel& grid = m_state.grdProjects[size_t(index)];
        RedrawGuard redraw(grid);
        grid.insertRow(row);
        grid.setText(row, NameCol, child.ProjectName());
        // The "0" keeps a child out of searches by KeyCol and makes ProjectRowChanged offer no
        // buttons for it. Its real ID in IdCol still lets names and statistics reach the row.
        grid.setText(row, KeyCol, QStringLiteral("0"));
        grid.setText(row, IdCol, id(child.ProjectID()));
        grid.setOutlineLevel(row, 1);
    }
}

bool CampaignUpdates::insertChildren(const clsProject& parent, int parentRow)
{
    int row = parentRow + 1;
    // Without a first link there is no display order, so the children come in the order of the ID
    // list.
    if (parent.NextChildID() == 0) {
        for (qint32 childID : parent.Children().IDs())
            insertChildRow(row++, existing(m_state, childID));
        return true;
    }
    // The display order chain; a list of the IDs met so far detects a loop.
    QString met;
    for (qint32 next = parent.NextChildID(); next != 0;) {
        // The commas on both sides keep one ID from matching inside another: ",12," is not found
        // in ",112,", while a bare "12" would be.
        const QString token = QLatin1Char(',') + id(next) + QLatin1Char(',');
        // In a chain 5, 7, 5 the first two get their rows and the second 5 ends the walk. The rows
        // inserted so far stay in the grids.
        if (met.contains(token)) {
            m_state.AddSysMsg(parent.ProjectName() + QStringLiteral(" has serious recurrance problems with child campaigns."));
            m_state.AddSysMsg(QStringLiteral("Recommend stopping ") + parent.ProjectName()
                              + QStringLiteral(" and moving over to list and starting again."));
            emit m_state.viewRequested(ConsoleState::SystemErrorLogView);
            return false;
        }
        met += token;
        // A link to an unknown campaign throws, which ends the whole build in the catch block of
        // ShowProjects.
        const clsProject& child = existing(m_state, next);
        insertChildRow(row++, child);
        next = child.NextChildID();
    }
    return true;
}

void CampaignUpdates::ShowProjects()
{
    // The views are built afresh: the caption rows and an empty last row.
    m_state.lstCampaigns.clear();
    for (GridModel& grid : m_state.grdProjects) {
        RedrawGuard redraw(grid);
        // The empty row added after the caption is needed by insertTopLevelRows, which inserts at
        // the last row's position.
        grid.setRows(1);
        grid.insertRow(1);
    }
    bool chainLooped = false;
    try {
        for (const clsProject& campaign : m_state.mobjProjects) {
            if (campaign.SubSystemID() != m_state.subSystemId || !CanDisplayCampaign(campaign.ProjectID()))
                continue;
            switch (campaign.State()) {
            case 0:
                if (campaign.Active())
                    m_state.lstCampaigns.addItem(campaign.ProjectName(), campaign.ProjectID());
                break;
            case 2:
                break;  // shown under its parent
            case 1:
            case 3:
            case 4:
            case 5:
            case 6: {
                const int row = insertTopLevelRows(campaign);
                // A looping chain does not stop the build: the remaining campaigns are still added
                // and only the closing trace text differs.
                if (!insertChildren(campaign, row))
                    chainLooped = true;
                // The list holds just name and ID, so no figure is read from it; the call only
                // writes the figures the campaign already has into its new rows. It must follow
                // the insertion, because the rows are looked up by ID.
                UpdateProjectStats({campaign.ProjectName(), id(campaign.ProjectID())});
                break;
            }
            default:
                emit m_state.messageBoxRequested(text(6246) + id(campaign.State()), QString(),
                                                 ConsoleState::MessageBoxPlain);
                break;
            }
        }
    } catch (...) {
        const ErrorInfo error = errorInfo(std::current_exception());
        // Only the first failure is traced and shown. The flag is not cleared here, so later
        // failures end quietly, and the rows built up to that point stay.
        if (!m_state.showProjectsFailed) {
            m_state.showProjectsFailed = true;
            trace(QStringLiteral("frmControl::ShowProjects - ") + QString::number(error.number) + QLatin1Char(':')
                  + error.description);
            emit m_state.messageBoxRequested(error.description + QLatin1Char(' ') + QString::number(error.number),
                                             QStringLiteral("[frmControl][ShowProjects]"),
                                             ConsoleState::MessageBoxCritical);
        }
        return;
    }
    trace(chainLooped ? QStringLiteral("frmControl::ShowProjects - Error with project child campaigns.")
                      : QStringLiteral("Calling frmControl.ShowProjects..."));
}

// --- messages ---------------------------------------------------------------------------------------

void CampaignUpdates::UpdateProject(const QStringList& message)
{
    try {
        const auto m = protocol::decode<protocol::CampaignDefinition>(message);
        const qint32 projectID = Fields::toLong(m.CampaignID);
        const QString name = Fields::text(m.ProjectName);
        clsProject& campaign = existing(m_state, projectID);
        // An unchanged name ends the work before any grid is searched.
        if (name == campaign.ProjectName())
            return;
        // The old name is kept because the line grids have to be matched by the name they show.
        const QString oldName = campaign.ProjectName();
        campaign.setProjectName(name);
        const QString key = id(projectID);

        const int item = m_state.lstCampaigns.findData(projectID);
        if (item >= 0)
            m_state.lstCampaigns.setItemText(item, name);

        for (int index : {0, 1}) {
            GridModel& grid = m_state.grdProjects[size_t(index)];
            const int row = findRow(grid, key, IdCol);
            if (row > 0)
                grid.setText(row, NameCol, name);
        }

        // The columns are looked up by caption, so a grid without one of them is skipped. The
        // search begins at row 2, which leaves rows 0 and 1 out of the match.
        const auto renameIn = [&](GridModel& grid, int idCaption, int nameCaption) {
            const int row = findRow(grid, key, grid.colIndex(text(idCaption)), 2);
            const int nameCol = grid.colIndex(text(nameCaption));
            if (row >= 2 && nameCol >= 0)
                grid.setText(row, nameCol, name);
        };
        renameIn(m_state.grdDialFiles, 6501, 6500);
        renameIn(m_state.grdHistory, 6600, 6601);

        // Lines of the campaign that show its old name.
        for (const clsLine& line : m_state.lines) {
            if ((line.LineType() != 0 && line.LineType() != 1) || line.ProjectID() != projectID || line.State() != 2
                || line.Line() <= 0)
                continue;
            const int gridIndex = (line.Line() - 1) / 24;
            const int row = line.Line() - 24 * gridIndex;
            // There may be fewer line grids than the line number asks for, and an entry may be
            // null.
            if (gridIndex >= int(m_state.grdLines.size()) || !m_state.grdLines[size_t(gridIndex)])
                continue;
            GridModel& grid = *m_state.grdLines[size_t(gridIndex)];
            // Comparing with the old name leaves a cell alone that shows something else at the
            // moment.
            if (row < grid.Rows() && grid.Cols() > 1 && grid.text(row, 1) == oldName)
                grid.setText(row, 1, name);
        }
    } catch (...) {
        // The failure is logged and goes no further. What was changed before it stays changed,
        // including the campaign's own name.
        const ErrorInfo error = errorInfo(std::current_exception());
        m_state.AddSysMsg(QStringLiteral("Error: [UpdateProject]::") + QString::number(error.number)
                          + QStringLiteral("::") + error.description);
    }
}

void CampaignUpdates::UpdateProjectStats(const QStringList& list)
{
    // Decoding stands outside the try block, so a list that cannot be decoded throws to the
    // caller, while an unreadable or unknown campaign ID just ends the call.
    const auto m = protocol::decode<protocol::CampaignStats>(list);
    clsProject* found = nullptr;
    try {
        found = m_state.mobjProjects.Find(Fields::toLong(m.CampaignID));
    } catch (...) {
        return;
    }
    if (!found)
        return;
    clsProject& c = *found;
    const QString key = id(c.ProjectID());
    const bool is564 = m_state.settings.is564Server;
    using Fields::toInteger;
    using Fields::toLong;
    using Fields::toSingle;

    // The Calling count of the dial table, when it is a count: a field that
    // is none leaves the cell and the campaign as they were.
    if (m.Calling.present()) {
        // The conversion comes first, so a bad field throws before the cell or the campaign is
        // touched. Writing the cell is a step of its own: if the grid fails, the count is still
        // stored and is not reported as unreadable.
        try {
            const qint32 calling = toLong(m.Calling);
            step([&] {
                GridModel& dial = m_state.grdDialFiles;
                const int row = findRow(dial, key, dial.colIndex(text(6501)), 2);
                const int col = dial.colIndex(text(6504));
                if (row >= 2 && col >= 0)
                    dial.setText(row, col, m.Calling.text());
            });
            c.setCalling(calling);
        } catch (...) {
            reportUnread(m_state, c, "Calling", m.Calling);
        }
    }

    // The statistics; a figure that does not read is said once.
    const auto figure = [&](const char* name, const protocol::Field& field, auto&& set) {
        // The callbacks convert before they assign, so a failed conversion never reaches the
        // setter, and the figures after it are still read.
        try {
            set();
        } catch (...) {
            reportUnread(m_state, c, name, field);
        }
    };
    // Connects stands for the whole block. The two-item lists that ShowProjects and
    // SetProjectState pass have no such field, so none of these figures is changed or reported as
    // unreadable.
    if (m.Connects.present()) {
        figure("Connects", m.Connects, [&] { c.setConnects(toLong(m.Connects)); });
        figure("OPM", m.OPM, [&] { c.setOPM(toSingle(m.OPM)); });
        figure("InIVR", m.InIVR, [&] { c.setInIVR(toLong(m.InIVR)); });
        figure("WithAgent", m.WithAgent, [&] { c.setWithAgent(toLong(m.WithAgent)); });
        figure("Drops", m.Drops, [&] { c.setDrops(toLong(m.Drops)); });
        figure("Inbounds", m.Inbounds, [&] { c.setInbounds(toLong(m.Inbounds)); });
        figure("IPM", m.IPM, [&] { c.setIPM(toSingle(m.IPM)); });
        // Without this kind of server the queue fields are not read, and the campaign keeps the
        // queue figures it has, such as those set by UpdateACDGroup.
        if (is564) {
            figure("InQueue", m.InQueue, [&] { c.setInQueue(toInteger(m.InQueue)); });
            figure("AvgQueue", m.AvgQueue, [&] { c.setAvgQueue(toLong(m.AvgQueue)); });
            figure("MaxQueue", m.MaxQueue, [&] { c.setMaxQueue(toLong(m.MaxQueue)); });
            figure("Abandons", m.Abandons, [&] { c.setAbandons(toLong(m.Abandons)); });
        }
        figure("ManHours", m.ManHours, [&] { c.setManHours(toSingle(m.ManHours)); });
        figure("Contacts", m.Contacts, [&] { c.setContacts(toLong(m.Contacts)); });
        figure("Successes", m.Successes, [&] { c.setSuccesses(toLong(m.Successes)); });
        figure("Quota", m.Quota, [&] { c.setQuota(Fields::text(m.Quota)); });
        figure("QuotaAchieved", m.QuotaAchieved, [&] { c.setQuotaAchieved(Fields::text(m.QuotaAchieved)); });
        figure("QuotaGoalPct", m.QuotaGoalPct, [&] { c.setQuotaGoalPct(Fields::text(m.QuotaGoalPct)); });
        figure("Revenue", m.Revenue, [&] { c.setRevenue(Fields::text(m.Revenue)); });
        figure("Outbounds", m.Outbounds, [&] { c.setOutbounds(toLong(m.Outbounds)); });
        // The same field also feeds the service level, which writeStatistics shows in column 10 of
        // grid 3.
        if (is564)
            figure("Outbounds", m.Outbounds, [&] { c.setServiceLevel(toLong(m.Outbounds)); });
        figure("Bridged", m.Bridged, [&] { c.setBridged(toLong(m.Bridged)); });
        // This field may be missing from a message that has the others, and its absence is not to
        // be reported as an unreadable figure.
        if (m.OnHold.present())
            figure("OnHold", m.OnHold, [&] { c.setOnHold(toLong(m.OnHold)); });
    }

    // Runs even when the message brought no figures, which is how newly inserted rows get filled.
    writeStatistics(c);
}

void CampaignUpdates::writeStatistics(const clsProject& c)
{
    const QString key = id(c.ProjectID());
    FigureTexts& texts = m_state.campaignFigureTexts[c.ProjectID()].current();
    // Each cell is a step of its own: a figure that cannot be computed or
    // has no text (a rate past what a single holds, a revenue that is no
    // number) leaves its cell as it was, and the log hears of it once. A
    // count's text is made only when the cell does not show it already, a
    // formatted figure's only when the figure changed.
    const auto guarded = [&](GridModel& grid, int col, auto&& work) {
        try {
            work();
        } catch (const std::out_of_range&) {
            // no such cell
        } catch (...) {
            // The grid's number is its distance from the start of grdProjects, so this helper may
            // only be given grids that are elements of that array.
            reportUnshown(m_state, int(&grid - m_state.grdProjects.data()), col, key, c.ProjectName());
        }
    };
    const auto cell = [&](GridModel& grid, int row, int col, auto&& value) {
        // The value comes as a callback and is computed inside the guard, so a getter that throws
        // costs only its own cell.
        guarded(grid, col, [&] { grid.setText(row, col, value()); });
    };
    const auto count = [&](GridModel& grid, int row, int col, auto&& value) {
        guarded(grid, col, [&] { setCountText(grid, row, col, value()); });
    };
    const auto figure = [&](GridModel& grid, int row, int col, FigureSlot slot, auto&& value, auto&& format) {
        guarded(grid, col, [&] {
            // The figure is computed on every call, and the kept text is still written to the
            // cell, so a row that was just rebuilt is filled even when nothing changed.
            const auto v = value();
            grid.setText(row, col, texts.text(slot, v, [&] { return format(v); }));
        });
    };
    const auto fixed1 = [](double v) { return ViewFormat::fixed(v, 1); };
    const auto percent1 = [](double v) { return ViewFormat::percent(v, 1); };
    // Money is compared as the raw integer of Currency and becomes a Currency again only for
    // formatting.
    const auto money = [](qint64 raw) { return ViewFormat::currency(Currency::fromRaw(raw)); };

    GridModel& g0 = m_state.grdProjects[0];
    // A campaign without a row in this grid is skipped. Searching by IdCol finds a child's row as
    // well as a top-level one.
    if (const int row = findRow(g0, key, IdCol); row > 0) {
        RedrawGuard redraw(g0);
        count(g0, row, 3, [&] { return c.Outbounds(); });
        figure(g0, row, 4, OpmSlot, [&] { return double(c.OPM()); }, fixed1);
        count(g0, row, 5, [&] { return c.Connects(); });
        figure(g0, row, 6, ConnectRateSlot, [&] { return double(c.ConnectionRate()); }, percent1);
        count(g0, row, 7, [&] { return c.InIVR(); });
        count(g0, row, 8, [&] { return c.WithAgent(); });
        count(g0, row, 9, [&] { return c.OnHold(); });
        count(g0, row, 10, [&] { return c.Bridged(); });
        count(g0, row, 11, [&] { return c.Drops(); });
        figure(g0, row, 12, DropPctSlot, [&] { return double(c.DropPct()); }, percent1);
        guarded(g0, 13, [&] {
            const qint64 eligible = c.Eligible();
            const qint64 alt = c.EligibleAlt();
            g0.setText(row, 13, texts.text(EligibleSlot, eligible, alt, [&] {
                // With 120 eligible and 15 alternative records the cell reads "120/15"; with no
                // alternative ones it reads "120". Both numbers go to the slot, since a change in
                // either needs a new text.
                return alt != 0 ? id(eligible) + QLatin1Char('/') + id(alt) : id(eligible);
            }));
        });
        guarded(g0, 14, [&] {
            // Without dial records the penetration is not computed at all and the cell shows a
            // dash.
            const bool none = c.TotalDialRecords() == 0;
            const double penetration = none ? 0.0 : double(c.Penetration());
            // The flag is compared along with the figure because penetration is 0.0 in both cases,
            // and the dash could otherwise not be told from a real zero percent. The double is
            // passed bit for bit, so any change of it counts.
            g0.setText(row, 14, texts.text(PenetrationSlot, none, std::bit_cast<qint64>(penetration), [&] {
                return none ? QStringLiteral("-") : ViewFormat::percent(penetration, 0);
            }));
        });
        // A failure here is skipped without a report, unlike the figures above.
        step([&] { showState(g0, row, c.State()); });
    }

    GridModel& g1 = m_state.grdProjects[1];
    if (const int row = findRow(g1, key, IdCol); row > 0) {
        RedrawGuard redraw(g1);
        count(g1, row, 3, [&] { return c.Inbounds(); });
        figure(g1, row, 4, IpmSlot, [&] { return double(c.IPM()); }, fixed1);
        count(g1, row, 5, [&] { return c.TotalCalls(); });
        count(g1, row, 6, [&] { return c.Contacts(); });
        figure(g1, row, 7, ContactRateSlot, [&] { return double(c.ContactRate()); }, percent1);
        count(g1, row, 8, [&] { return c.Successes(); });
        figure(g1, row, 9, ConversionRateSlot, [&] { return double(c.ConversionRate()); }, percent1);
        figure(g1, row, 10, ManHoursSlot, [&] { return double(c.ManHours()); }, fixed1);
        figure(g1, row, 11, CphSlot, [&] { return double(c.CPH()); }, fixed1);
        figure(g1, row, 12, SphSlot, [&] { return double(c.SPH()); }, fixed1);
        // A campaign without figures yet has no revenue text: nothing to say.
        if (!c.Revenue().isEmpty())
            figure(g1, row, 13, RevenueSlot,
                   [&] { return Currency::fromText(c.Revenue(), "clsProject.Revenue").raw(); }, money);
        figure(g1, row, 14, AvgRevenueSlot, [&] { return c.AvgRevenue().raw(); }, money);
        figure(g1, row, 15, RphSlot, [&] { return c.RPH().raw(); }, money);
        cell(g1, row, 16, [&] { return c.Quota(); });
        cell(g1, row, 17, [&] { return c.QuotaAchieved(); });
        cell(g1, row, 18, [&] { return c.QuotaGoalPct(); });
    }

    GridModel& g2 = m_state.grdProjects[2];
    {
        RedrawGuard redraw(g2);
        // The search goes on from the row after each match, so every row of the campaign gets the
        // figure. One operand is widened to 64 bits first, which keeps the sum from overflowing.
        for (int row = findRow(g2, key, IdCol); row > 0; row = findRow(g2, key, IdCol, row + 1))
            count(g2, row, 3, [&] { return qint64(c.InQueue()) + c.InLinkQueue(); });
    }

    if (m_state.settings.is564Server) {
        // The campaign's own rows; its ACD group rows belong to UpdateACDGroup.
        GridModel& g3 = m_state.grdProjects[3];
        RedrawGuard redraw(g3);
        const QString na = QStringLiteral("N/A");
        const auto minSec = [](qint64 v) { return FormatMinSec(v); };
        for (int row = findRow(g3, key, IdCol); row > 0; row = findRow(g3, key, IdCol, row + 1)) {
            // Group rows carry the same campaign ID, and without this test their figures would be
            // overwritten with the campaign's.
            if (g3.text(row, AcdMarkCol) != QLatin1String("P"))
                continue;
            cell(g3, row, 4, [&] { return na; });
            count(g3, row, 6, [&] { return c.InQueue(); });
            figure(g3, row, 7, AvgQueueSlot, [&] { return qint64(c.AvgQueue()); }, minSec);
            figure(g3, row, 8, MaxQueueSlot, [&] { return qint64(c.MaxQueue()); }, minSec);
            cell(g3, row, 9, [&] { return na; });
            count(g3, row, 10, [&] { return c.ServiceLevel(); });
            // UpdateACDGroup fills these columns for the groups; on the campaign's own row they
            // read N/A.
            for (int col = 12; col <= 18; ++col)
                cell(g3, row, col, [&] { return na; });
            count(g3, row, 19, [&] { return c.Abandons(); });
            figure(g3, row, 20, AbandonedPctSlot, [&] { return double(c.AbandonedPct()); },
                   [](double v) { return ViewFormat::percent(v, 0); });
            cell(g3, row, 21, [&] { return na; });
        }
    }
}

void CampaignUpdates::SetProjectState(qint32 projectID, qint32 state)
{
    clsProject& campaign = existing(m_state, projectID);
    // The state is stored before the subsystem test, so campaigns of other subsystems are kept
    // current too, although their rows are not handled here.
    campaign.setState(state);
    if (campaign.SubSystemID() != m_state.subSystemId)
        return;
    const QString key = id(projectID);

    switch (state) {
    case 0: {
        QString noted;
        for (int index : {0, 1, 2}) {
            GridModel& grid = m_state.grdProjects[size_t(index)];
            const int row = findRow(grid, key, IdCol);
            if (row > 0) {
                // The name must be read before the row goes, because the list entry below is made
                // from it.
                noted = grid.text(row, NameCol);
                grid.removeRow(row);
            }
        }
        GridModel& g3 = m_state.grdProjects[3];
        {
            RedrawGuard redraw(g3);
            // Runs from the bottom up because a removal moves the later rows up by one; going
            // down, the row after each removed one would be missed. The match on IdCol takes the
            // group rows along with the campaign's own.
            for (int row = g3.Rows() - 1; row >= 1; --row) {
                if (g3.text(row, IdCol) == key)
                    g3.removeRow(row);
            }
        }
        // A campaign is listed once, however often it is reported unloaded.
        if (m_state.lstCampaigns.findData(projectID) < 0)
            m_state.lstCampaigns.addItem(noted, projectID);
        emit m_state.mousePointerRestored();
        // After the removal another campaign may be on the current row, so buttons and selection
        // are worked out again.
        ProjectRowChanged(0);
        break;
    }
    case 1: {
        // A campaign already in the grids keeps its rows.
        if (CanDisplayCampaign(projectID) && findRow(m_state.grdProjects[0], key, KeyCol) < 0) {
            insertTopLevelRows(campaign);
            UpdateProjectStats({campaign.ProjectName(), key});
        }
        const int item = m_state.lstCampaigns.findData(projectID);
        // The entry goes even when the campaign may not be displayed.
        if (item >= 0)
            m_state.lstCampaigns.removeItem(item);
        emit m_state.mousePointerRestored();
        break;
    }
    case 3:
    case 4:
    case 5:
    case 6: {
        GridModel& g0 = m_state.grdProjects[0];
        // KeyCol finds the top-level row only, so a child row does not take a state picture.
        const int row = findRow(g0, key, KeyCol);
        if (row > 0)
            showState(g0, row, state);
        // The buttons depend on the state, so they must be set again even though the selection has
        // not moved.
        ProjectRowChanged(0);
        break;
    }
    // Any other state, such as 2, is only stored in the campaign.
    default:
        break;
    }
}

void CampaignUpdates::LinkChildProject(qint32 parentID, qint32 childID)
{
    const clsProject& child = existing(m_state, childID);
    const QString parentKey = id(parentID);
    for (int index : {0, 1}) {
        GridModel& grid = m_state.grdProjects[size_t(index)];
        // Searching by KeyCol makes sure that the parent's top-level row is found, not a row where
        // it is itself a child.
        const int row = findRow(grid, parentKey, KeyCol);
        if (row <= 0)
            continue;
        RedrawGuard redraw(grid);
        grid.setCollapsed(row, false);
        // The new child goes directly below the parent and ahead of those already there: linking 5
        // and then 7 shows 7, 5. ArrangeNextChildID can move it afterwards.
        grid.insertRow(row + 1);
        grid.setText(row + 1, NameCol, child.ProjectName());
        grid.setText(row + 1, KeyCol, QStringLiteral("0"));
        grid.setText(row + 1, IdCol, id(childID));
        grid.setOutlineLevel(row + 1, 1);
    }
    const int item = m_state.lstCampaigns.findData(childID);
    if (item >= 0)
        m_state.lstCampaigns.removeItem(item);
}

void CampaignUpdates::ArrangeNextChildID(qint32 afterID, qint32 childID)
{
    trace(QStringLiteral("Begin [frmControl][ArrangeNextChildID](") + id(afterID) + QLatin1Char(',') + id(childID)
          + QLatin1Char(')'));
    GridModel& g0 = m_state.grdProjects[0];
    GridModel& g1 = m_state.grdProjects[1];
    // Looked up before any row is removed, so an unknown child throws while the grids are still
    // untouched.
    const clsProject& child = existing(m_state, childID);

    const int old = findRow(g0, id(childID), IdCol);
    if (old > 0) {
        g0.removeRow(old);
        // The row number found in grid 0 is used for grid 1 as well, which relies on both having
        // the same rows in the same order.
        if (old < g1.Rows())
            g1.removeRow(old);
    }
    // Must be searched after the removal, which may have moved the row. With the child at row 3
    // and the target at row 6, the target is now at 5 and the child goes to 6. A parent's ID works
    // here as well and puts the child first.
    const int after = findRow(g0, id(afterID), IdCol);
    if (after > 0)
        insertChildRow(after + 1, child);
}

void CampaignUpdates::UpdateACDGroup(qint32 projectID, const QString& text, bool isCampaignTotal)
{
    clsProject* campaign = m_state.mobjProjects.Find(projectID);
    if (!campaign)
        return;
    const auto f = protocol::decode<protocol::AcdGroupText>(text);
    using Fields::toInteger;
    using Fields::toLong;

    const qint32 groupID = toLong(f.ACDGroupID);
    clsACDGroup* group = campaign->ACDGroups().Find(groupID);
    // A group is created by its first message. The name is taken only then; later messages change
    // just the figures.
    if (!group) {
        auto created = std::make_unique<clsACDGroup>();
        created->setACDGroupID(groupID);
        const QString& name = Fields::text(f.Name);
        // Groups with an ID of zero or more get ten leading blanks, so "Sales" stands indented in
        // the name column; a negative ID keeps the name as sent.
        created->setName(groupID < 0 ? name : QString(10, QLatin1Char(' ')) + name);
        // Ownership passes to the campaign's collection, and the pointer used from here on refers
        // to the object held there.
        group = &campaign->ACDGroups().Add(std::move(created));
    }
    // These conversions are not guarded one by one: a field that does not read throws to the
    // caller, and the figures set before it stay.
    group->setOffered(toLong(f.Offered));
    group->setTransferred(toLong(f.Transferred));
    group->setTimedOut(toLong(f.TimedOut));
    group->setOptedOut(toLong(f.OptedOut));
    group->setAbandoned(toLong(f.Abandoned));
    group->setDiverted(toLong(f.Diverted));
    group->setOverServiceTime(toLong(f.OverServiceTime));
    group->setInQueue(toInteger(f.InQueue));
    group->setAllQueueTime(toLong(f.AllQueueTime));
    group->setMaxTimeInQueue(toInteger(f.MaxTimeInQueue));
    group->setServiceTime(toInteger(f.ServiceTime));
    group->setTransferredQueueTime(toLong(f.TransferredQueueTime));
    group->setExcessQueueTime(toLong(f.ExcessQueueTime));

    // Must come after the setters above, so that figures with no field of their own here, such as
    // AvgTimeInQueue, ASA and AET, are taken from the updated group. The campaign's queue figures
    // show in the grids when writeStatistics or ShowQueue next runs.
    if (isCampaignTotal) {
        campaign->setOffered(group->Offered());
        campaign->setStaffed(group->StaffedAgents());
        campaign->setAvgQueue(group->AvgTimeInQueue());
        campaign->setMaxQueue(group->MaxTimeInQueue());
        campaign->setServiceLevelString(group->ComposeServiceLevelString());
        campaign->setInQueue(group->InQueue());
        campaign->setDelayed(group->OverServiceTime());
        campaign->setASA(group->ASA());
        campaign->setAET(group->AET());
        campaign->setAnswered(group->Transferred());
        campaign->setTimedOut(group->TimedOut());
        campaign->setOptedOut(group->OptedOut());
        campaign->setAbandons(group->Abandoned());
        campaign->setDiverted(group->Diverted());
    }
    group->setServiceLevelString(group->ComposeServiceLevelString());

    // The group's row of grdProjects(3).
    GridModel& g3 = m_state.grdProjects[3];
    const QString key = id(projectID);
    const QString groupKey = id(groupID);
    const QString mark = isCampaignTotal ? QStringLiteral("P") : QString();
    int row = -1;
    for (int r = findRow(g3, key, IdCol); r > 0; r = findRow(g3, key, IdCol, r + 1)) {
        if (g3.text(r, KeyCol) == groupKey && g3.text(r, AcdMarkCol) == mark) {
            row = r;
            break;
        }
    }
    RedrawGuard redraw(g3);
    if (row < 0) {
        const int last = g3.Cols() > IdCol ? g3.findRowUp(key, IdCol) : -1;
        // No row of the campaign in this grid means it is not displayed; the figures are then kept
        // in the objects only. Otherwise the new row goes below the last row with the campaign's
        // ID, after its earlier groups.
        if (last < 1)
            return;
        row = g3.insertRow(last + 1);
        g3.setText(row, KeyCol, groupKey);
        g3.setText(row, IdCol, key);
        g3.setText(row, NameCol, group->Name());
        g3.setOutlineLevel(row, 1);
    }
    // Unlike in writeStatistics, the cells have no guard of their own: an exception leaves the
    // later ones as they were and reaches the caller.
    g3.setText(row, 4, id(group->Offered()));
    g3.setText(row, 6, id(group->InQueue()));
    g3.setText(row, 7, FormatMinSec(group->AvgTimeInQueue()));
    g3.setText(row, 8, FormatMinSec(group->MaxTimeInQueue()));
    g3.setText(row, 9, FormatMinSec(group->ASA()));
    g3.setText(row, 10, group->ServiceLevelString());
    g3.setText(row, 11, id(group->MetServiceLevel()));
    g3.setText(row, 12, ViewFormat::percent(group->MetServiceLevelRate(), 0));
    g3.setText(row, 13, id(group->OverServiceTime()));
    g3.setText(row, 14, ViewFormat::percent(group->DelayedRate(), 0));
    g3.setText(row, 15, FormatMinSec(group->AET()));
    g3.setText(row, 16, id(group->Transferred()));
    g3.setText(row, 17, id(group->TimedOut()));
    g3.setText(row, 18, id(group->OptedOut()));
    g3.setText(row, 19, id(group->Abandoned()));
    g3.setText(row, 20, ViewFormat::percent(group->AbandonedRate(), 0));
    g3.setText(row, 21, id(group->Diverted()));
}

void CampaignUpdates::ShowQueue(qint32 projectID)
{
    const clsProject& campaign = existing(m_state, projectID);
    GridModel& g2 = m_state.grdProjects[2];
    const QString key = id(projectID);
    // This must stay the same sum that writeStatistics puts into column 3, or the cell would
    // switch between two figures.
    const QString queue = id(qint64(campaign.InQueue()) + campaign.InLinkQueue());
    RedrawGuard redraw(g2);
    for (int row = findRow(g2, key, IdCol); row > 0; row = findRow(g2, key, IdCol, row + 1))
        g2.setText(row, 3, queue);
}

// --- selection --------------------------------------------------------------------------------------

void CampaignUpdates::ProjectRowChanged(int index)
{
    // The flag is set while this method moves the selection in other grids, so a row change that
    // calls back here returns at once. Grid 2 takes no part in the selection.
    if (m_state.projectRowChanging || index < 0 || index > 3 || index == 2)
        return;
    GridModel& grid = m_state.grdProjects[size_t(index)];
    const int current = grid.currentRow();
    QString key;
    QString idText;
    // A current row outside the grid leaves both texts empty, which is then handled like the empty
    // last row: no buttons and no selection elsewhere.
    if (current >= 0 && current < grid.Rows() && grid.Cols() > IdCol) {
        key = grid.text(current, KeyCol);
        idText = grid.text(current, IdCol);
    }

    if (key.isEmpty() || key == QLatin1String("0") || idText.isEmpty()) {
        m_state.setButtons(false, false, false);
    } else {
        bool ok = false;
        const clsProject* campaign = m_state.mobjProjects.Find(key.toInt(&ok));
        if (!ok || !campaign || (m_state.authenticating() && !campaign->Authorized())) {
            // A campaign the supervisor may not control offers no button.
            m_state.setButtons(false, false, false);
        } else {
            switch (campaign->State()) {
            case 1:
            case 3: m_state.setButtons(true, false, false); break;
            case 4:
            case 5: m_state.setButtons(false, true, true); break;
            case 6: m_state.setButtons(true, false, true); break;
            // Any other state leaves the buttons as they were last set.
            default: break;
            }
        }
    }

    m_state.projectRowChanging = true;
    try {
        const bool selectable = !key.isEmpty() && key != QLatin1String("0");
        if (selectable) {
            const auto selectIn = [&](int other, int col, const QString& value, const QString& mark, bool useMark) {
                GridModel& g = m_state.grdProjects[size_t(other)];
                // Without a match the other grid keeps its current row.
                for (int r = findRow(g, value, col); r > 0; r = findRow(g, value, col, r + 1)) {
                    // In grid 3, KeyCol of a group row holds the group's ID, which may equal a
                    // campaign's ID, so the mark is needed to land on the campaign's own row.
                    if (!useMark || g.text(r, AcdMarkCol) == mark) {
                        g.setCurrentRow(r);
                        return;
                    }
                }
            };
            if (index == 0 || index == 1) {
                // Grids 0 and 1 share their row numbers, so the row is taken over directly instead
                // of being searched for.
                GridModel& other = m_state.grdProjects[index == 0 ? 1 : 0];
                if (current < other.Rows())
                    other.setCurrentRow(current);
                selectIn(3, KeyCol, key, QStringLiteral("P"), true);
            } else {
                // Grid 3 has group rows in between, so its row numbers mean nothing in grids 0 and
                // 1 and the campaign is looked up by its key.
                selectIn(0, KeyCol, key, {}, false);
                selectIn(1, KeyCol, key, {}, false);
            }
        }
    } catch (...) {
    }
    // Reached after a failure too, because the handler above swallows it. If the flag stayed set,
    // each later call would return at its first test.
    m_state.projectRowChanging = false;
}
