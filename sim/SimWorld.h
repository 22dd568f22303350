#pragma once

// The simulated call centre behind broadcaster-sim: the state of every
// campaign, agent, line, call, callback and IVR routine, the answers to the
// consoles' commands, the effect of their messages, and the simulated time
// that moves agents and calls. It knows nothing of sockets: what it has to say
// goes to an Outbox, and the server turns it into frames.
//
// Everything is deterministic for a scenario and seed: iteration runs over
// ordered containers and all chance comes from one seeded generator.

#include "SimScenario.h"

#include "protocol/AgentRecords.h"
#include "protocol/CallbackRecords.h"
#include "protocol/StatisticsRecords.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QRandomGenerator>
#include <QStringList>
#include <QVariantList>

#include <array>
#include <deque>
#include <map>

namespace sim {

// What the server knows about one console connection.
struct Session {
    int node = 0;          // node number given with message 22
    QString peer;          // "address:port", for log lines
    bool loggedOn = false; // command 1 accepted
    QString login;         // login name from command 1 or 227
    int ssid = 0;          // sub-system proven by the PIN check (227); 0 before
    int userAgentId = 0;   // supervisor authenticated by command 61
    bool live = false;     // message 52 received (end of the console's load)
};

// Receiver of the world's output.
class Outbox
{
public:
    virtual ~Outbox() = default;
    // A message for every console of sub-system ssid (0: every console),
    // except the one with node number excludeNode.
    virtual void broadcast(int ssid, const QVariantList& fields, int excludeNode) = 0;
    // A line for the server's log.
    virtual void log(const QString& line) = 0;
};

class World
{
public:
    struct AcdGroup {
        int id = 0;
        QString name;
        int serviceTime = 20;
        int offered = 0, transferred = 0, timedOut = 0, optedOut = 0, abandoned = 0, diverted = 0, overService = 0;
        int inQueue = 0, maxTimeInQueue = 0;
        qint64 allQueueTime = 0, transferredQueueTime = 0, excessQueueTime = 0;
    };

    struct Timer {
        int id = 0;
        int day = 1;
        bool enabled = true;
        QTime start;
        QTime stop;
    };

    struct Campaign {
        int id = 0;
        QString name;
        QString description;
        int type = 0;
        int ssid = 0;
        bool active = true;
        int state = 0;
        int parent = 0;
        int nextChild = 0;
        QList<int> children;  // display order
        QList<AcdGroup> groups;
        QList<int> crcs;      // CRC numbers
        GoalDef goals;
        double revenuePerSale = 0;
        int quota = 0;
        double inboundPerMinute = 0;
        int startStep = 0;    // 1 after 44, 2 after 48
        // Dial table.
        int notCalled = 0, calling = 0, called = 0, cbToday = 0, cbBeyond = 0;
        int notCalledAlt = 0, calledAlt = 0, cbTodayAlt = 0, cbBeyondAlt = 0, eligibleAlt = 0;
        QDateTime lastImported;
        std::array<int, 14> calledBy{};  // called records by Outcome
        QStringList tempPhones;          // temporary records, dialled first
        // History columns 2 to 15 (total, inbound, person, ...).
        std::array<int, 16> history{};
        QMap<int, int> crcCounts;  // CRC number -> count
        // Statistics.
        int connects = 0, outbounds = 0, inbounds = 0, drops = 0, contacts = 0, successes = 0;
        int abandons = 0, bridged = 0, inIvr = 0, withAgent = 0, onHold = 0, inQueue = 0, linkQueue = 0;
        qint64 queueTimeTotal = 0;
        qint64 manSeconds = 0;
        int queueCount = 0, maxQueue = 0;
        double revenue = 0;
        std::deque<qint64> outTimes, inTimes;  // call starts of the last minute
        QStringList params;                    // parameter positions 1 to 81 (index 0 = position 1)
        QList<Timer> timers;
        int nextTimerId = 1;
        bool statsDirty = true, dialDirty = true, historyDirty = true, crcDirty = false, acdDirty = true;
    };

    struct Counters {
        int calls = 0, contacts = 0, successes = 0, ib = 0, ob = 0, pv = 0, ag = 0, cb = 0;
        double talk = 0, wrap = 0, wait = 0, dead = 0, hold = 0, preview = 0, brk = 0, meal = 0, meeting = 0,
               other = 0;
        double revenue = 0;
        qint64 manSeconds = 0;
    };

    struct Agent {
        int id = 0;
        int ssid = 0;
        QString login, firstName, lastName, team, shift, extension;
        int room = 0;
        int status = 0;
        QString statusString;
        QDateTime statusStart;
        int line = 0;
        int campaign = 0;      // campaign logged on to; 0 when logged off
        int homeCampaign = 0;  // campaign of the scenario
        int secondary = 0;
        QList<int> groups;
        qint64 nextAt = 0;     // simulated second of the next own status change
        int call = 0;
        int sessionId = 0;
        QDateTime sessionStart, sessionEnd;
        Counters master;
        std::map<int, Counters> perCampaign;
        std::map<int, QMap<int, int>> crcCounts;  // campaign -> CRC number -> count
        bool crcDirty = false;
        int pendingCampaign = 0;   // reassignment waiting for the end of a call
        bool pendingLogOff = false;
    };

    struct Line {
        int number = 0;
        int type = LineT1;
        int originalType = LineT1;
        int ssid = 0;
        int state = 0;
        int campaign = 0;
        int agent = 0;  // agent lines: the agent on it; -1 blocked
        int call = 0;
        qint64 outageUntil = 0;
        bool blockPending = false;  // blocked as soon as the agent's call ends
    };

    enum class Stage { Dialing, Ringing, Queued, Linking, Talking, InIvr };

    struct Call {
        int id = 0;
        int type = 1;  // 0 IB, 1 OB, 2 PV, 3 AG, 4 CB
        int campaign = 0;
        int line = 0;
        int agent = 0;
        int group = 0;  // ACD group of an inbound call
        QString phone;
        QDateTime start;
        Stage stage = Stage::Dialing;
        qint64 nextAt = 0;
        qint64 queuedAt = 0;
        Outcome outcome = Outcome::NoAnswer;
        bool onHold = false;
        bool held = false;
        int callbackId = 0;  // a callback being placed
    };

    struct Callback {
        int id = 0;
        int agent = 0;
        int campaign = 0;
        QDateTime due;
        QString phone, callData, notes, sourceTable, sourceField, sourceId;
        int dialId = 0;
        bool broken = false;
        int claimedBy = 0;  // node that won command 141
    };

    struct Ivr {
        int id = 0;
        QString name;
        int ssid = 0;
        int count = 0;
        QList<QPair<QString, QString>> digits;
        bool dirty = true;
    };

    World(const Scenario& scenario, const QDateTime& start = {});

    void setOutbox(Outbox* outbox) { m_out = outbox; }

    // Simulated time.
    QDateTime now() const { return m_start.addMSecs(m_ms); }
    qint64 elapsedSeconds() const { return m_sec; }
    // Moves simulated time on by ms milliseconds, running a step for every
    // whole simulated second passed.
    void advance(qint64 ms);
    // One simulated second.
    void step();

    // One command (fields[0] is the code; node ID and track id removed).
    // Returns the reply fields without the track id.
    QVariantList command(Session& session, int route, const QStringList& fields);
    // One message; answers meant for the sender alone are appended to direct.
    void message(Session& session, int route, const QStringList& fields, QList<QVariantList>& direct);
    // A console connection ended: its callback claims are released.
    void sessionClosed(const Session& session);

    // Messages that bring a console that has just finished its load up to
    // date (campaign statistics and ACD figures of its sub-system).
    QList<QVariantList> snapshotFor(int ssid);
    // One realistic message for sub-system ssid, for the flood mode. It uses
    // the real campaigns, agents and lines but changes none of them.
    QVariantList floodMessage(int ssid, QRandomGenerator& rng);

    // Read access, for the tests and the benchmarks.
    const Scenario& scenario() const { return m_scn; }
    const Campaign* campaign(int id) const;
    const Agent* agent(int id) const;
    const Line* line(int number) const;
    const Callback* callback(int id) const;
    int activeCalls() const { return int(m_calls.size()); }
    const std::map<int, Call>& calls() const { return m_calls; }
    const QList<Agent>& agents() const { return m_agents; }
    const std::map<int, Line>& lines() const { return m_lines; }
    QList<int> campaignIds() const;

    // Texts of the server's packed layouts.
    QString agentRecordText(const Agent& a) const;
    QString agentStatusText(const Agent& a) const;
    QString dialText(const Campaign& c) const;
    QString historyText(const Campaign& c) const;
    QVariantList campaignStatsMessage(const Campaign& c) const;
    QVariantList callbackAddedMessage(const Callback& cb) const;
    QVariantList dialStatsMessage(const Campaign& c) const;
    QVariantList historyStatsMessage(const Campaign& c) const;
    QVariantList linkQueueMessage(const Campaign& c) const;
    QVariantList lineStateMessage(const Line& l) const;
    QVariantList noticeMessage(int ssid, const QString& text) const;
    QVariantList callStatusMessage(int callId, const QString& status) const;
    QVariantList ivrCountMessage(const Ivr& v) const;
    QVariantList ivrDigitsMessage(const Ivr& v) const;
    protocol::AgentStatusText agentStatus(const Agent& a) const;
    protocol::CampaignCrcRecord campaignCrc(const Campaign& c) const;
    protocol::AgentCrcRecord agentCrc(const Agent& a, int campaignId, const QMap<int, int>& counts) const;
    protocol::CallbackRecord callbackRecord(const Callback& cb) const;

private:
    // Commands (SimCommands.cpp).
    QVariantList cmdLogOn(Session& s, const QStringList& f);
    QVariantList cmdServerOptions(Session& s, const QStringList& f);
    QVariantList cmdValidatePin(Session& s, const QStringList& f);
    QVariantList cmdSecurityLogIn(Session& s, const QStringList& f);
    QVariantList cmdCampaignPage(Session& s, const QStringList& f);
    QVariantList cmdAuthorizedCampaigns(Session& s, const QStringList& f);
    QVariantList cmdTrunkLines(Session& s, const QStringList& f);
    QVariantList cmdAgentLines(Session& s, const QStringList& f);
    QVariantList cmdHistoryPage(Session& s, const QStringList& f);
    QVariantList cmdAgents(Session& s, const QStringList& f);
    QVariantList cmdBrokenCallback(Session& s, const QStringList& f);
    QVariantList cmdAgentCrc(Session& s, const QStringList& f);
    QVariantList cmdCampaignCrc(Session& s, const QStringList& f);
    QVariantList cmdStart(Session& s, const QStringList& f);
    QVariantList cmdPause(Session& s, const QStringList& f);
    QVariantList cmdStop(Session& s, const QStringList& f);
    QVariantList cmdResume(Session& s, const QStringList& f);
    QVariantList cmdStartSecond(Session& s, const QStringList& f);
    QVariantList cmdReadParameters(Session& s, const QStringList& f);
    QVariantList cmdCampaignCrcList(Session& s, const QStringList& f);
    QVariantList cmdDoNotCallTypes(Session& s, const QStringList& f);
    QVariantList cmdTakeCallback(Session& s, const QStringList& f);

    void msgLoadCampaign(Session& s, const QStringList& f);
    void msgStartThird(Session& s, const QStringList& f);
    void msgLinkChild(Session& s, const QStringList& f);
    void msgPlaceChild(Session& s, const QStringList& f);
    void msgLineControl(Session& s, const QStringList& f);
    void msgLineAgentServer(Session& s, const QStringList& f);
    void msgAgentLogOn(Session& s, const QStringList& f);
    void msgAgentLogOff(Session& s, const QStringList& f);
    void msgForceDown(Session& s, const QStringList& f);
    void msgKillConnection(Session& s, const QStringList& f);
    void msgTerminate(Session& s, const QStringList& f);
    void msgResetStats(Session& s, const QStringList& f);
    void msgFlashBuffer(Session& s, const QStringList& f);
    void msgSaveParameters(Session& s, const QStringList& f);
    void msgDialReset(Session& s, int route, const QStringList& f, QList<QVariantList>& direct);
    void msgDialResetByCrc(Session& s, const QStringList& f);
    void msgDialStatsRequest(Session& s, const QStringList& f, QList<QVariantList>& direct);
    void msgTemporaryRecord(Session& s, const QStringList& f);
    void msgDoNotCall(Session& s, const QStringList& f);
    void msgIvrRequest(Session& s, const QStringList& f, QList<QVariantList>& direct);
    void msgIvrReset(Session& s, const QStringList& f);
    void msgTimeZone(Session& s, const QStringList& f, QList<QVariantList>& direct);
    void msgRemoveCallback(Session& s, int route, const QStringList& f);
    void msgStoreCallback(Session& s, const QStringList& f);
    void msgLoadComplete(Session& s, const QStringList& f);
    void msgAnnounce(Session& s, const QStringList& f);

    // Shared actions.
    Campaign* campaignFor(Session& s, const QStringList& f, int index, const char* what);
    Agent* agentByLogin(int ssid, const QString& login);
    void setCampaignState(Campaign& c, int state);
    void startLines(Campaign& c);
    void releaseLines(Campaign& c);
    void endCallsOf(Campaign& c);
    void unlinkChild(Campaign& child);
    void setAgentStatus(Agent& a, int status, const QString& text, bool announce = true);
    void logOnAgent(Agent& a, int campaign);
    void logOffAgent(Agent& a);
    void assignAgentLine(Agent& a);
    void freeAgentLine(Agent& a);
    void setLine(Line& l, int campaign, int state);
    void sendAgentRecord(const Agent& a);
    void resetCampaignStats(Campaign& c);
    void initParameters(Campaign& c, const CampaignDef& def);
    void emitOut(int ssid, const QVariantList& fields, int excludeNode = 0);
    void log(const QString& line);
    bool denied(const Session& s, int ssid, const QString& what);
    // Reads field i of f as a whole number from min to max; logs the field when it is not one.
    bool num(const QStringList& f, int i, int& out, qint64 min = -2147483647LL - 1, qint64 max = 2147483647LL);

    // Simulation (SimEngine.cpp).
    void stepAgents();
    void stepCalls();
    void stepDialers();
    void stepInbound();
    void stepPeriodic();
    void stepEvents();
    // Places a call on a line of campaign c; returns its ID, or 0 when nothing is left to dial.
    int placeCall(Campaign& c, Line& l, int type, int agentId = 0, const QString& phone = QString(), int ownerId = 0);
    void connectCall(Call& call);
    void endCall(int callId, const QString& finalStatus);
    void finishCall(Call& call);
    Agent* readyAgentFor(const Campaign& c, int group);
    Line* freeLineOf(const Campaign& c);
    int chooseCrc(const Campaign& c, Outcome outcome);
    void countOutcome(Campaign& c, Outcome outcome);
    QString randomPhone();
    QString campaignName(int id) const;
    int rootOf(int campaignId) const;
    qint64 jitter(double mean);

    QVariantList acdMessage(const Campaign& c, const AcdGroup& g, bool total) const;
    QList<QVariantList> acdMessages(const Campaign& c) const;
    protocol::SessionStats sessionRecord(int sessionId, int agentId, int parent, int project, const QString& name,
                                         const QDateTime& start, const QDateTime& end, const Counters& k,
                                         const GoalDef& goals, bool withAvgRevenue) const;

    Scenario m_scn;
    Outbox* m_out = nullptr;
    QRandomGenerator m_rng;
    QDateTime m_start;
    qint64 m_ms = 0;
    qint64 m_sec = 0;
    qint64 m_pendingMs = 0;

    QList<Campaign> m_campaigns;
    QHash<int, int> m_campaignIndex;
    QList<Agent> m_agents;
    QHash<int, int> m_agentIndex;
    std::map<int, Line> m_lines;
    std::map<int, Call> m_calls;
    std::map<int, Callback> m_callbacks;
    QList<Ivr> m_ivrs;
    QMap<int, const CrcDef*> m_crcs;
    QList<QPair<int, QString>> m_dnc;  // type, phone
    int m_nextCallId = 1001;
    int m_nextCallbackId = 1;
    int m_nextSessionId = 70001;
    QMap<int, QList<int>> m_floodCalls;  // per sub-system: calls the flood has added and not yet ended
    int m_nextFloodCall = 900000000;
    qint64 m_nextStats = 0, m_nextDial = 0, m_nextHistory = 0, m_nextCrc = 0, m_nextAcd = 0, m_nextIvr = 0,
           m_nextAgentRecord = 0, m_nextBroken = 0, m_nextInstant = 0, m_nextOutage = 0;
};

// Parses a date the consoles send: ISO 8601 or the serial day number text.
QDateTime parseServerDate(const QString& text);
// The date form the server sends: ISO 8601 without zone.
QString dateText(const QDateTime& when);
// A record of the wire as the server sends it.
template <class R>
QVariantList toWire(const R& record)
{
    return protocol::toVariants(protocol::encode(record));
}

}  // namespace sim
