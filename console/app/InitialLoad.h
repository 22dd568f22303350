#pragma once

#include "PagedList.h"
#include "SessionTimings.h"

#include <QObject>
#include <QString>

class BroadcasterConnection;
class ConsoleState;
class GridModel;
class qzlLinkwell;
class SessionHost;
class UserInterface;

// The main window's load, from the grids' set-up to live: the connection and
// identity (through the connection), then campaigns, lines, history, agents,
// callbacks and CRC statistics asked from CallControl and AgentServer and
// built into the model, then the views, a fresh connection with the full
// log-on, and the flags that let the dispatcher apply what arrives.
//
// Every command waits for its reply while the thread's events flow, so
// messages, timers and user input are delivered during the load; the
// dispatcher's flags keep them from the views until the load is complete.
//
// Failures that end the load are thrown (ConsoleError, LinkwellError,
// ModelError): start-up shows them and ends the program.
class InitialLoad : public QObject
{
    Q_OBJECT

public:
    InitialLoad(ConsoleState& state, UserInterface& ui, SessionHost& host, BroadcasterConnection& connection,
                const SessionTimings& timings, QObject* parent = nullptr);

    // Runs the load. True when the console is live; false when it ended on
    // purpose (the connection failed and was not corrected, the security
    // log-in was cancelled, no campaign belongs to the sub-system).
    bool Run();

signals:
    // No campaign belongs to the console's sub-system: the program ends.
    void shutDownRequested();

private:
    void prepareWindow();
    bool connectAndValidate();
    void loadCampaigns();
    void linkChildren();
    bool refuseWithoutOurCampaign();
    void hideCampaignIds();
    void loadAuthorizedCampaigns();
    void loadLines();
    void loadHistory();
    void halberdLayout();
    void loadAgents();
    void loadCallbacks();
    void loadAgentCrcs();
    void loadCampaignCrcs();
    template <class Update>
    void loadCrcRecords(qint16 route, qint32 code, const QString& statusText, const PageLimits& limits,
                        Update&& update);
    template <class F>
    void bounded(F&& body);
    void prepareViews();
    void goLive();

    qzlLinkwell& link() const;
    void status(const QString& text);
    template <class F>
    void step(F&& body);

    ConsoleState& m_state;
    UserInterface& m_ui;
    SessionHost& m_host;
    BroadcasterConnection& m_connection;
    const SessionTimings& m_timings;
    QString m_baseCaption;
};
