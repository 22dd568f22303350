#pragma once

#include <QString>
#include <QStringList>

class ConsoleState;
class GridModel;
class clsProject;

// Keeps the campaign views in step with the campaign model: the list of
// campaigns that are not loaded (lstCampaigns) and the four campaign grids
// grdProjects(0) to (3). ShowProjects builds them at the end of the initial
// load; the dispatcher then hands single campaign messages to the other
// operations. Also ties the selection of the grids together and sets the
// Start, Pause and Stop buttons for the selected campaign.
//
// Field lists are as the messaging control raises them: index 0 holds
// field 1 (the message code).
class CampaignUpdates
{
public:
    explicit CampaignUpdates(ConsoleState& state) : m_state(state) {}

    // The slots of a campaign's figure texts (ConsoleState::campaignFigureTexts):
    // the figures of the campaign grids formatted in the locale, and the dial
    // table's last import.
    enum FigureSlot {
        OpmSlot, ConnectRateSlot, DropPctSlot, EligibleSlot, PenetrationSlot, IpmSlot, ContactRateSlot,
        ConversionRateSlot, ManHoursSlot, CphSlot, SphSlot, RevenueSlot, AvgRevenueSlot, RphSlot, AvgQueueSlot,
        MaxQueueSlot, AbandonedPctSlot, LastImportedSlot
    };

    // Whether a campaign may be shown: false when it is not in mobjProjects or
    // not Active; true in the security modes None and View Only; in the
    // Authenticate mode true unless FilterAuthenticateCampaign is on, and then
    // only for an Authorized campaign.
    bool CanDisplayCampaign(qint32 projectID) const;

    // Builds lstCampaigns and the campaign grids from mobjProjects.
    void ShowProjects();

    // Message 18: a new name for a campaign, carried into every view that
    // shows it. Catches its own failures.
    void UpdateProject(const QStringList& message);

    // Message 11 (statistics into the campaign, then its rows redrawn), or the
    // two-field list (name, ID) that only redraws. Never fails: a step that
    // fails is skipped.
    void UpdateProjectStats(const QStringList& list);

    // Message 43: a campaign's new state and its rows. Failures (a campaign
    // that is not in mobjProjects) reach the caller.
    void SetProjectState(qint32 projectID, qint32 state);

    // Message 58: the child's row under its parent in grids 0 and 1.
    void LinkChildProject(qint32 parentID, qint32 childID);

    // Message 215: moves a child's row to just below the row of `afterID`.
    void ArrangeNextChildID(qint32 afterID, qint32 childID);

    // Message 234: one ACD group's (or the campaign total's) figures into the
    // model and its row of grdProjects(3).
    void UpdateACDGroup(qint32 projectID, const QString& text, bool isCampaignTotal);

    // Message 223 kind 7: shows a campaign's queue (InQueue + InLinkQueue) in
    // the Queue column of grdProjects(2).
    void ShowQueue(qint32 projectID);

    // Current-row change of grdProjects(index): Start/Pause/Stop by the
    // selected campaign's state, and the same campaign selected in the grids
    // that go with it. Index 2 does nothing.
    void ProjectRowChanged(int index);

    // The state picture key of a campaign state ("Red", "Green", "Flash",
    // "Yellow"), empty for states without one.
    static QString StatePicture(qint32 state);
    // The state's name: the state picture's tool tip and accessible name.
    static QString StateName(qint32 state);

private:
    void showState(GridModel& grid, int row, qint32 state);
    // Inserts a campaign's top-level rows above the last rows of the four
    // grids (grids 0 and 1 at the same row number); returns grid 0's row.
    int insertTopLevelRows(const clsProject& campaign);
    // Inserts the children of a top-level campaign under its rows in grids 0
    // and 1, by Children or by the NextChildID chain. Returns false when the
    // chain loops.
    bool insertChildren(const clsProject& parent, int parentRow);
    void insertChildRow(int row, const clsProject& child);
    void writeStatistics(const clsProject& campaign);

    ConsoleState& m_state;
};
