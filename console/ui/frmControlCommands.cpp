// The main window's supervisor commands: which gesture runs which command of
// the core. What a command validates, sends and does with the answer is the
// core's (console/commands); the window only passes the gesture on.
#include "frmControl.h"

#include "CampaignDragDrop.h"
#include "frmAddDNC.h"
#include "frmAddDialRec.h"
#include "frmDialUpdate.h"
#include "frmProjectInfo.h"
#include "frmTimeZone.h"
#include "ViewPanels.h"
#include "commands/AgentCommands.h"
#include "commands/CallIvrCommands.h"
#include "commands/CampaignControl.h"
#include "commands/CommandHost.h"
#include "commands/DialMaintenance.h"
#include "commands/DialTableCommands.h"
#include "commands/MenuRules.h"
#include "events/CampaignUpdates.h"
#include "state/ConsoleState.h"
#include "ui/widgets/GridView.h"
#include "ui/widgets/WaitGuard.h"

#include <QAction>
#include <QListView>
#include <QPushButton>

// Wires each gesture to a short-lived command object made when the gesture comes, so no command
// keeps state here between clicks. The menus, the Campaigns panel and the grids must already
// exist, because their pointers are used at once.
void frmControl::attachCommands(CommandHost& host)
{
    // The first host stays for good. Running the wiring a second time would double every
    // connection, and one click would then run its command twice.
    if (m_host)
        return;
    m_host = &host;
    ConsoleState& s = m_state;
    Menus& m = m_menus;
    const auto campaigns = [this] { return CampaignControl(m_state, *m_host); };
    // A command waits for the server with events flowing: the window stays
    // until it has returned, even when closed meanwhile.
    const auto on = [this](QObject* item, auto run) {
        // Registration comes with the wiring: enableCommand enables only items registered through
        // addCommand.
        addCommand(item);
        // `run` is copied into the slot because the parameter itself is gone by the time the
        // signal fires.
        const auto guarded = [this, run] {
            const WaitGuard guard(this);
            run();
        };
        if (auto* action = qobject_cast<QAction*>(item))
            connect(action, &QAction::triggered, this, guarded);
        else if (auto* button = qobject_cast<QAbstractButton*>(item))
            connect(button, &QAbstractButton::clicked, this, guarded);
    };

    // Campaigns view: the buttons follow the campaign selected in grid 0, 1 or 3.
    for (int index : {0, 1, 3}) {
        connect(&s.grdProjects[size_t(index)], &GridModel::currentRowChanged, this,
                [this, index] { CampaignUpdates(m_state).ProjectRowChanged(index); });
    }
    // The buttons and the campaign menu.
    on(m_campaigns->startButton(), [campaigns] { campaigns().Start(); });
    on(m_campaigns->pauseButton(), [campaigns] { campaigns().Pause(); });
    on(m_campaigns->stopButton(), [campaigns] { campaigns().Stop(); });
    on(m.start, [campaigns] { campaigns().Start(); });
    on(m.pause, [campaigns] { campaigns().Pause(); });
    on(m.stop, [campaigns] { campaigns().Stop(); });
    // Parameters: from the menus and by a double-click on a campaign.
    const auto parameters = [this, campaigns](CampaignControl::ParametersFrom from) {
        // The menu items and the double-clicks all end in openParameters, with the campaign id the
        // command hands back.
        campaigns().Parameters(from, [this](qint32 id) { openParameters(id); });
    };
    using From = CampaignControl::ParametersFrom;
    on(m.grdParameters, [parameters] { parameters(From::Grid); });
    on(m.lstParameters, [parameters] { parameters(From::List); });
    for (int index : {0, 1})
        connect(m_projects[size_t(index)], &GridView::cellDoubleClicked, this, [parameters](int row, int) {
            // Row 0 and below are ignored, so a double-click on row 1 is the first that counts.
            // The clicked row is not passed on; the command is told only that the request came
            // from the grid.
            if (row > 0)
                parameters(From::Grid);
        });
    connect(m_lstCampaigns, &QListView::doubleClicked, this, [parameters] { parameters(From::List); });
    // Reset Dial: from the list the dial queue is re-initialised first.
    const auto resetDial = [this](qint32 id, bool reInit) { openResetDial(id, reInit); };
    // Both items share one opener. The command supplies the re-init flag, which travels through
    // openResetDial into the dialog's form.
    on(m.grdResetDial, [campaigns, resetDial] { campaigns().ResetDial(From::Grid, resetDial); });
    on(m.lstResetDial, [campaigns, resetDial] { campaigns().ResetDial(From::List, resetDial); });
    on(m.resetStats, [campaigns] { campaigns().ResetStats(); });
    on(m.flashBuffer, [campaigns] { campaigns().FlashBuffer(); });
    // The drags from the keyboard, as drops with the same rules: below the
    // rows of grid 0, on its selected row, or on the list.
    using CampaignDrop::Place;
    on(m.lstLoad, [campaigns] { campaigns().Drop(Place::List, Place::Grid0, -1); });
    on(m.lstLoadChild, [this, campaigns] {
        // The selected row is read when the item is triggered, not when it is wired, so it follows
        // the selection.
        campaigns().Drop(Place::List, Place::Grid0, m_state.grdProjects[0].currentRow());
    });
    on(m.grdUnload, [campaigns] { campaigns().Drop(Place::Grid0, Place::List, 0); });
    m_dragDrop = new CampaignDragDrop(s, m_lstCampaigns, m_projects, this);
    connect(m_dragDrop, &CampaignDragDrop::dropped, this,
            [this, campaigns](CampaignDrop::Place source, CampaignDrop::Place target, int row) {
                // A drop is neither an action nor a button, so it cannot go through `on` and takes
                // its own guard.
                const WaitGuard guard(this);
                campaigns().Drop(source, target, row);
            });

    // Agents.
    on(m.logOff, [this] { AgentCommands(m_state, m_host).LogOff(); });
    on(m.forceAgentDown, [this] { AgentCommands(m_state, m_host).ForceAgentDown(); });
    on(m.killAgentConnection, [this] { AgentCommands(m_state, m_host).KillAgentConnection(); });
    // The menu's signal fires for its other items too, hence the membership test. The list is
    // searched at each trigger, so campaign items added after this wiring work as well. `s` is
    // itself a reference, so the capture refers to the console state and stays valid after this
    // function returns.
    connect(m.agentCommands, &QMenu::triggered, this, [this, &s](QAction* item) {
        if (m_menus.campaignItems.contains(item)) {
            const WaitGuard guard(this);
            // The item's data holds the number given to LogOn.
            AgentCommands(s).LogOn(item->data().toInt());
        }
    });

    // Calls and IVRs.
    on(m.terminate, [this] { CallIvrCommands(m_state, m_host).Terminate(); });
    on(m.resetIvr, [&s] { CallIvrCommands(s).ResetIvr(); });
    on(m.resetAllIvrs, [&s] { CallIvrCommands(s).ResetAllIvrs(); });
    on(m.refreshIvrLists, [&s] { CallIvrCommands(s).RefreshIvrLists(); });
    on(m.refreshIvrs, [&s] { CallIvrCommands(s).RefreshIvrs(); });

    // The dial table.
    on(m.dialRefresh, [this] { DialTableCommands(m_state, *m_host).Refresh(); });
    on(m.dialRefreshAll, [this] { DialTableCommands(m_state, *m_host).RefreshAll(); });
    on(m.timeZone, [this] { DialTableCommands(m_state, *m_host).TimeZone(); });
    on(m.dialResetDial, [this] {
        // From the dial table the dialog opens without the re-init flag, whatever the campaign.
        DialTableCommands(m_state, *m_host).ResetDial([this](qint32 id) { openResetDial(id, false); });
    });
    // Temporary dial records and do-not-call numbers (the product menu).
    on(m.addTempDialRecord, [this] {
        // Asked at each trigger rather than once, so the answer fits the state of that moment.
        if (DialMaintenance::AddDialRecForm::CanOpen(m_state))
            openAddDialRec();
    });
    on(m.addDoNotCall, [this] {
        if (DialMaintenance::AddDncForm::CanOpen(m_state))
            openAddDnc();
    });
    connect(&s, &ConsoleState::timeZoneReady, this, &frmControl::showTimeZone);

    connect(&s, &ConsoleState::windowOptionsChanged, this, &frmControl::applyCommandRules);
    // Must follow the registrations above: an item not yet registered would stay disabled even
    // where its rule allows it.
    applyCommandRules();
}

// Sets the enabled state from the settings and can be run again at any time. Start, Pause, Stop,
// logOff and lstLoadChild are wired above but get no rule here.
void frmControl::applyCommandRules()
{
    Menus& m = m_menus;
    using C = MenuRules::Command;
    // Items sharing a command change together: the three reset items all follow C::ResetDial. A
    // new item needs a row here as well as its wiring.
    const std::pair<QAction*, C> items[] = {
        {m.lstParameters, C::Parameters}, {m.grdParameters, C::Parameters},
        {m.lstResetDial, C::ResetDial}, {m.grdResetDial, C::ResetDial}, {m.dialResetDial, C::ResetDial},
        {m.resetStats, C::ResetStats}, {m.flashBuffer, C::FlashBuffer},
        {m.killAgentConnection, C::KillAgentConnection}, {m.terminate, C::Terminate},
        {m.resetIvr, C::ResetIvr}, {m.resetAllIvrs, C::ResetAllIvrs}, {m.refreshIvrLists, C::RefreshIvrLists},
        {m.refreshIvrs, C::RefreshIvrs}, {m.dialRefresh, C::DialRefresh}, {m.dialRefreshAll, C::DialRefreshAll},
        {m.timeZone, C::TimeZone}, {m.addTempDialRecord, C::AddTempDialRecord}, {m.addDoNotCall, C::AddDoNotCall},
    };
    for (const auto& [item, command] : items)
        enableCommand(item, MenuRules::commandEnabled(m_state.settings, command));
    // Both must agree: with the setting allowing it but the window option off, the item is
    // disabled.
    enableCommand(m.forceAgentDown, MenuRules::commandEnabled(m_state.settings, C::ForceAgentDown)
                                        && m_state.windowOptions().forceAgentDownEnabled);
    enableCommand(m.lstLoad, MenuRules::campaignLoadOffered(m_state.settings));
    enableCommand(m.grdUnload, MenuRules::campaignLoadOffered(m_state.settings));
}

frmTimeZone* frmControl::timeZoneWindow() const
{
    return m_timeZone.data();
}

void frmControl::showTimeZone(const QString& caption, const QStringList& lines)
{
    // One window serves all answers and is refilled each time. The QPointer turns null if the
    // window is destroyed, and the next answer then builds a new one.
    if (!m_timeZone)
        m_timeZone = new frmTimeZone(this);
    m_timeZone->showZones(caption, lines);
}

frmProjectInfo* frmControl::projectInfoWindow() const
{
    return m_projectInfo.data();
}

void frmControl::openParameters(qint32 projectID)
{
    // One dialog at a time, built afresh from the server's answer.
    if (m_projectInfo)
        m_projectInfo->close();
    auto* dialog = new frmProjectInfo(m_state, this);
    // Closing the dialog frees it, and m_projectInfo then reads null by itself.
    connect(dialog, &QDialog::finished, dialog, &QObject::deleteLater);
    // Uses m_host when called, so attachCommands must have run before.
    dialog->setBusyPointer([this](bool busy) { m_host->setBusyPointer(busy); });
    // Stored before FormInit, so projectInfoWindow() already returns this dialog while it
    // initialises.
    m_projectInfo = dialog;
    // On failure the dialog is discarded here instead of waiting for `finished`. The deletion is
    // deferred to the event loop.
    if (!dialog->FormInit(projectID))
        dialog->deleteLater();
}

void frmControl::openResetDial(qint32 projectID, bool reInitQueued)
{
    // One at a time, for the campaign asked for last; one already sending
    // its reset finishes it and closes itself.
    if (m_dialUpdate && !m_dialUpdate->form().running())
        m_dialUpdate->close();
    auto* dialog = new frmDialUpdate(m_state, *m_host, this);
    // A dialog left running above is no longer tracked from here on, but remains a child of the
    // window.
    m_dialUpdate = dialog;
    dialog->form().bolReInitQueued = reInitQueued;
    const clsProject* campaign = m_state.mobjProjects.Find(projectID);
    // An id that is not found still opens the dialog, with an empty name.
    dialog->setProjectID(projectID, campaign ? campaign->ProjectName() : QString());
    dialog->show();
}

void frmControl::openAddDialRec()
{
    // An open dialog is replaced by a fresh one, unlike openAddDnc, which keeps the one it has.
    if (m_addDialRec)
        m_addDialRec->close();
    m_addDialRec = new frmAddDialRec(m_state, this);
    m_addDialRec->show();
}

void frmControl::openAddDnc()
{
    // The existing dialog is brought to the front instead of rebuilt, so its contents stay.
    if (m_addDnc) {
        m_addDnc->raise();
        m_addDnc->activateWindow();
        return;
    }
    m_addDnc = new frmAddDNC(m_state, this);
    m_addDnc->show();
}

// Returns only the dialog opened last, even while an earlier one is still sending its reset.
frmDialUpdate* frmControl::dialUpdateWindow() const
{
    return m_dialUpdate.data();
}

frmAddDialRec* frmControl::addDialRecWindow() const
{
    return m_addDialRec.data();
}

// Becomes null again once the dialog is deleted, so callers must test it each time.
frmAddDNC* frmControl::addDncWindow() const
{
    return m_addDnc.data();
}
