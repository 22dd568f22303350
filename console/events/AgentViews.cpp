/*
 * Sets up the two agent grids, decides which of their rows and columns show, and answers clicks,
 * column moves and menu requests. Each handler gets its grid and agent list through grid() and
 * list(), so both kinds of agent share the same code. Sorting and moving a column change the list
 * and then bind the grid to it again. Agents hidden in either grid also lose their rows in the
 * CRC-by-agent view, so RefreshAgentView filters the agent grids first. Opening the details asks
 * the server for a fresh record before the model is built.
 */
#include "AgentViews.h"

#include "AgentUpdates.h"
#include "CampaignUpdates.h"
#include "LinkwellEnums.h"
#include "qzlLinkwell.h"
#include "base/ErrorInfo.h"
#include "base/Settings.h"
#include "base/Texts.h"
#include "protocol/MessageCodes.h"
#include "state/ConsoleState.h"
#include "views/AgentDetailsModel.h"
#include "views/AgentFields.h"
#include "views/AgentGridModel.h"

using AgentFields::caption;

namespace {

// The list needs a semicolon before and after each entry. In ";Sales;Support;" the item "Sales" is
// found and "Sale" is not; in "Sales;Support" neither name would be found.
bool contains(const QString& list, const QString& item, Qt::CaseSensitivity cs)
{
    // A list shorter than the item between its separators (the usual
    // nearly empty one) holds nothing: no text made to ask it.
    return list.size() >= item.size() + 2 && list.contains(QLatin1Char(';') + item + QLatin1Char(';'), cs);
}

Settings::WidthGrid widthKey(AgentViews::Grid grid)
{
    return grid == AgentViews::Grid::Active ? Settings::WidthGrid::Agents : Settings::WidthGrid::InactiveAgents;
}

// Columns of the CRC-by-agent view.
constexpr int CrcAgentIdCol = 1;
constexpr int CrcAgentNameCol = 2;
constexpr int CrcCampaignCol = 3;
// The cells from this column to the last one are added up when rows with zero counts are to be
// hidden.
constexpr int CrcFirstCountCol = 4;

// Both the position and the caption have to match, so a last row that belongs to an agent is still
// filtered. The column count is tested before the name cell is read.
bool isCrcTotalRow(const GridModel& crc, int row)
{
    return row == crc.Rows() - 1 && crc.Cols() > CrcAgentNameCol && crc.text(row, CrcAgentNameCol) == text(6275);
}

}  // namespace

AgentGridModel& AgentViews::grid(Grid grid) const
{
    return grid == Grid::Active ? m_state.grdActiveAgents : m_state.grdInactiveAgents;
}

// Has to pick the same side as grid(): the handlers bind the grid they get there to the list they
// get here.
clsAgents& AgentViews::list(Grid grid) const
{
    return grid == Grid::Active ? m_state.mobjActiveAgents : m_state.mobjInactiveAgents;
}

void AgentViews::InitAgentGrids()
{
    for (Grid g : {Grid::Active, Grid::Inactive}) {
        AgentGridModel& m = grid(g);
        clsAgents& l = list(g);
        // The column order the supervisor left at the last close (the
        // settings hold the default order when none was stored).
        const QStringList& stored =
            g == Grid::Active ? m_state.settings.activeAgentColFormat : m_state.settings.inactiveAgentColFormat;
        // The stored order goes to the list before the grid is bound to it, the same sequence as
        // in ColumnMoved.
        if (!stored.isEmpty())
            l.setFormatString(stored);
        m.suspendRedraw();
        m.bind(&l);
        for (int field : {AgentFields::AgentID, AgentFields::Login, AgentFields::SessionID, AgentFields::ProjectID,
                          AgentFields::SecondaryID, AgentFields::SessionType, AgentFields::HiddenTIS})
            m.setFieldHidden(field, true);
        if (g == Grid::Inactive) {
            m.setFieldHidden(AgentFields::TimeInStatus, true);
            m.setFieldHidden(AgentFields::Status, true);
        }
        // Every field gets its default width and loses its user mark before the stored widths are
        // applied, because applyStoredWidths compares a stored width with the one the field has at
        // that moment.
        for (int field = 0; field < AgentFields::ListFieldCount; ++field) {
            m.setFieldWidth(field, defaultWidth(g, field));
            m.setFieldUserWidth(field, false);
        }
        applyStoredWidths(g);
        m.resumeRedraw();
    }
}

// The named fields are decided first, then the two number ranges, both ends included: field 17
// gives 400 unless the switch names it. A field that fits neither gives -1, meaning it has no
// default.
int AgentViews::defaultWidth(Grid g, int field)
{
    switch (field) {
    case AgentFields::Name: return 1400;
    case AgentFields::TimeInStatus: return g == Grid::Active ? 1100 : 1400;
    case AgentFields::Status: return 1000;
    case AgentFields::Campaign: return 1400;
    case AgentFields::SessionStart: return 1200;
    default: break;
    }
    if (field >= AgentFields::FirstCount && field <= 17)
        return 400;
    if (field >= 31 && field <= 62)
        return 900;
    return -1;
}

void AgentViews::applyStoredWidths(Grid g)
{
    // A stored width other than the field's default is the supervisor's own;
    // one equal to it (the default the last close wrote back) does not undo
    // a column widened to show its values.
    AgentGridModel& m = grid(g);
    const QMap<int, int> widths = Settings::columnWidths(widthKey(g));
    for (auto it = widths.cbegin(); it != widths.cend(); ++it) {
        const int field = it.key();
        // Stored keys that are not list fields are skipped, so they never reach the grid.
        if (field < 0 || field >= AgentFields::ListFieldCount)
            continue;
        // Take Campaign with its default of 1400. A stored 1000 is set and marked as the user's
        // own. A stored 1400 is skipped while the column stands at 1800, but raises a column of
        // 1200 to 1400 without the mark.
        const bool own = it.value() != defaultWidth(g, field);
        if (!own && m.fieldWidth(field) > it.value())
            continue;
        m.setFieldWidth(field, it.value());
        m.setFieldUserWidth(field, own);
    }
}

// Sets the hidden flag both ways, so a row shows again once its campaign and room have left the
// lists. A column that is not found switches off its own test. The set is only added to, which
// lets the two calls in RefreshAgentView collect into one.
void AgentViews::filterRows(AgentGridModel& m, QSet<qint32>& hiddenAgents)
{
    const QString& projects = m_state.settings.hideAgentProjects;
    const QString& rooms = m_state.settings.hideAgentRooms;
    const int campaignCol = m.colIndex(caption(AgentFields::Campaign));
    const int roomCol = m.colIndex(caption(AgentFields::Room));
    AgentRedrawGuard redraw(m);
    for (int row = AgentGridModel::FirstAgentRow; row < m.Rows(); ++row) {
        const clsAgent* agent = m.agentAt(row);
        if (!agent)
            continue;
        const bool hidden = (campaignCol >= 0 && contains(projects, m.text(row, campaignCol), Qt::CaseInsensitive))
                            || (roomCol >= 0 && contains(rooms, m.text(row, roomCol), Qt::CaseInsensitive));
        m.setRowHidden(row, hidden);
        if (hidden)
            hiddenAgents.insert(agent->AgentID());
    }
}

void AgentViews::RefreshAgentView()
{
    AgentGridModel& active = m_state.grdActiveAgents;
    AgentGridModel& inactive = m_state.grdInactiveAgents;
    const QString& stats = m_state.settings.hideAgentStats;

    // Statistic columns, by the field number in the active grid's hidden row 1.
    AgentRedrawGuard activeRedraw(active);
    AgentRedrawGuard inactiveRedraw(inactive);
    // The column is looked up by field because columns can be moved. The list entry is the number
    // in row 1, so ";12;" hides field 12, and the inactive grid follows by field whatever its own
    // column order.
    for (int field = AgentFields::Status; field <= AgentFields::SecondaryCampaign; ++field) {
        const int col = active.colOfField(field);
        if (col < 0)
            continue;
        const bool hidden = contains(stats, active.text(1, col), Qt::CaseSensitive);
        active.setFieldHidden(field, hidden);
        inactive.setFieldHidden(field, hidden);
    }
    // These fixed columns are hidden after the loop above, so they stay hidden whatever the
    // statistics setting made of them.
    for (int field : {AgentFields::Status, AgentFields::ProjectID, AgentFields::SecondaryID, AgentFields::SessionType})
        inactive.setFieldHidden(field, true);
    for (int field : {AgentFields::ProjectID, AgentFields::SecondaryID, AgentFields::SessionType})
        active.setFieldHidden(field, true);

    // Agent rows, and with them the agents' rows of the CRC-by-agent view.
    QSet<qint32> hiddenAgents;
    // Both grids have to be filtered before the CRC rows below, which read the collected agent
    // IDs.
    filterRows(active, hiddenAgents);
    filterRows(inactive, hiddenAgents);

    // The CRC-by-agent view: a row is hidden when its campaign (column PName)
    // is hidden, when its agent is hidden, or when Hide Zero CRCs hides it.
    GridModel& crc = m_state.grdCRCs[1];
    // Row 0 is never filtered, so a view with no further rows, or without a campaign column, needs
    // no work.
    if (crc.Rows() <= 1 || crc.Cols() <= CrcCampaignCol)
        return;
    const QString& projects = m_state.settings.hideAgentProjects;
    RedrawGuard crcRedraw(crc);
    for (int row = 1; row < crc.Rows(); ++row) {
        if (isCrcTotalRow(crc, row))
            continue;
        bool hidden = contains(projects, crc.text(row, CrcCampaignCol), Qt::CaseInsensitive);
        bool ok = false;
        const qint32 agentID = crc.text(row, CrcAgentIdCol).toInt(&ok);
        if (ok && hiddenAgents.contains(agentID))
            hidden = true;
        if (!hidden && m_state.hideZeroCRCs) {
            qint64 sum = 0;
            // A cell that is not a number adds 0, so a row of blank counts is hidden like a row of
            // zeros.
            for (int col = CrcFirstCountCol; col < crc.Cols(); ++col)
                sum += crc.text(row, col).toLongLong();
            hidden = sum == 0;
        }
        crc.setRowHidden(row, hidden);
    }
}

// The first list that holds the agent decides, the active one being asked first. An agent in
// neither list counts as not hidden.
bool AgentViews::AgentIsHidden(qint32 agentID) const
{
    for (Grid g : {Grid::Active, Grid::Inactive}) {
        if (list(g).Find(agentID))
            return grid(g).agentHidden(agentID);
    }
    return false;
}

// Acts on hiding only. Showing rows again is left to RefreshAgentView, which works out the flag of
// each agent row anew.
void AgentViews::ShowHideCRCsByAgent(qint32 agentID, bool hide)
{
    if (!hide)
        return;
    try {
        GridModel& crc = m_state.grdCRCs[1];
        const QString key = QString::number(agentID);
        for (int row = 1; row < crc.Rows() - 1; ++row) {
            if (crc.text(row, CrcAgentIdCol) == key) {
                crc.setRowHidden(row, true);
                return;
            }
        }
    } catch (...) {
    }
}

// --- grid reactions ------------------------------------------------------------------------------

void AgentViews::CaptionClicked(Grid g, int col)
{
    AgentGridModel& m = grid(g);
    clsAgents& l = list(g);
    try {
        const QString clicked = m.text(0, col);
        // A click on another caption changes the sort field; a second click on the same one flips
        // the order between 0 and 1.
        if (clicked != l.SortField())
            l.setSortField(clicked);
        else
            l.setSortOrder(l.SortOrder() == 0 ? 1 : 0);
        // After the sort an agent can stand in a different row, so the hidden flags are worked out
        // again once the grid is bound.
        m.bind(&l);
        RefreshAgentView();
    } catch (...) {
        const ErrorInfo error = errorInfo(std::current_exception());
        if (g == Grid::Active)
            m_state.AddSysMsg(QStringLiteral("Error: [grdActiveAgents][Click]"));
        else
            m_state.AddSysMsg(QStringLiteral("Error: [grdInactiveAgents][BeforeSort](") + QString::number(col)
                              + QLatin1Char(',') + QString::number(l.SortOrder()) + QLatin1Char(')'));
        m_state.AddSysMsg(error.numberAndDescription());
    }
}

void AgentViews::ColumnMoved(Grid g, int from, int to)
{
    AgentGridModel& m = grid(g);
    clsAgents& l = list(g);
    try {
        m.moveColumn(from, to);
        // The order is read back from the grid after the move and given to the list before
        // binding. The settings take it last, so an exception on the way leaves the remembered
        // order unchanged.
        const QStringList order = m.columnOrder();
        l.setFormatString(order);
        m.bind(&l);
        (g == Grid::Active ? m_state.settings.activeAgentColFormat : m_state.settings.inactiveAgentColFormat) = order;
    } catch (...) {
        // A move outside the grid changes nothing.
    }
}

void AgentViews::ColumnResized(Grid g, int col, int twips)
{
    try {
        AgentGridModel& m = grid(g);
        m.setColWidth(col, twips);
        // Only widths of the active grid are stored, and they are stored by field, so a width
        // stays with its column after a move.
        if (g == Grid::Active && m.fieldAt(col) >= 0)
            Settings::setColumnWidth(Settings::WidthGrid::Agents, m.fieldAt(col), twips);
    } catch (...) {
    }
}

std::unique_ptr<AgentDetailsModel> AgentViews::DoubleClicked(Grid g, int row)
{
    // Runs before the row is checked, so a double click on a heading row also brings the stored
    // widths back.
    if (g == Grid::Active)
        applyStoredWidths(g);
    AgentGridModel& m = grid(g);
    if (row < AgentGridModel::FirstAgentRow || row >= m.Rows())
        return nullptr;
    // ShowDetails takes the agent from the current row, so the row has to be set before the call.
    m.setCurrentRow(row);
    return ShowDetails(g);
}

std::unique_ptr<AgentDetailsModel> AgentViews::ShowDetails(Grid g)
{
    try {
        AgentGridModel& m = grid(g);
        const QString idText = m.text(m.currentRow(), m.colIndex(caption(AgentFields::AgentID)));
        bool numeric = false;
        const qint32 agentID = idText.trimmed().toInt(&numeric);
        if (!numeric)
            return nullptr;
        qzlLinkwell* link = m_state.link();
        if (!link)
            return nullptr;
        const QStringList reply = link->SendCommand(
            nstAgentServer, {qint16(ToServer::Agents), idText, quint8(m_state.subSystemId), qint16(1)});
        // A first entry of "-1" is not applied. Any other is treated as a full agent record, with
        // the same effect on lists and grids as one sent by the server.
        if (Fields::at(reply, 0) != QLatin1String("-1"))
            AgentUpdates(m_state).UpdateAgent3(reply[0]);
        // Looked up again because the fresh record may have moved the agent to the other list; in
        // that case no details open.
        if (!list(g).Find(agentID))
            return nullptr;
        const Grid other = g == Grid::Active ? Grid::Inactive : Grid::Active;
        auto details = std::make_unique<AgentDetailsModel>(&list(g), &list(other), agentID);
        details->setupColumns(m_state.settings.hideAgentStats, Settings::columnWidths(Settings::WidthGrid::Agents));
        return details;
    } catch (...) {
        return nullptr;
    }
}

// With security mode 2 the inactive grid gives no menu and keeps its current row, while the active
// grid still shows one, with log-off disabled and no campaigns.
AgentViews::AgentMenu AgentViews::RightClicked(Grid g, int row)
{
    AgentMenu menu;
    const bool viewOnly = m_state.settings.securityMode == 2;
    AgentGridModel& m = grid(g);
    if (row < AgentGridModel::FirstAgentRow || row >= m.Rows())
        return menu;
    if (g == Grid::Inactive) {
        if (viewOnly)
            return menu;
        m.setCurrentRow(row);
        menu.show = true;
        return menu;
    }
    m.setCurrentRow(row);
    menu.show = true;
    const int statusCol = m.colIndex(caption(AgentFields::Status));
    const QString status = statusCol >= 0 ? m.text(row, statusCol) : QString();
    static const QStringList onBreak{QStringLiteral("On Break"), QStringLiteral("At Meal"),
                                     QStringLiteral("At Meeting"), QStringLiteral("At Other")};
    // The status cell is compared with fixed English texts, case included, so "On Break" disables
    // log-off. An empty status, also the result of a missing status column, disables it too.
    menu.logOffEnabled = !status.isEmpty() && !onBreak.contains(status) && !viewOnly;
    if (!viewOnly) {
        CampaignUpdates campaigns(m_state);
        // Offers the campaigns in state 4 that belong to this sub-system and pass the same display
        // check UpdateAgent3 applies to an agent's master campaign.
        for (const clsProject& campaign : m_state.mobjProjects) {
            if (campaign.State() == 4 && campaign.SubSystemID() == m_state.subSystemId
                && campaigns.CanDisplayCampaign(campaign.ProjectID()))
                menu.campaigns.append({campaign.ProjectID(), campaign.ProjectName()});
        }
    }
    return menu;
}
