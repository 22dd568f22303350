#pragma once

// The data of the simulated call centre behind broadcaster-sim: every
// campaign, agent, line, call, callback and IVR routine, the simulated clock
// and the one seeded generator all chance comes from. WorldState is plain
// data; the handler units (SimCampaigns, SimAgents, SimLinesCalls, SimCalls,
// SimCallbacks, SimDialIvr, SimSecurity) act on it, and World (SimWorld.h)
// is what the server and the tests hold.
//
// Everything is deterministic for a scenario and seed: iteration runs over
// ordered containers and all chance comes from the one generator.

#include "SimScenario.h"

#include "protocol/Field.h"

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
    int insideTimer = -1;  // the clock inside an enabled timer: 1, outside: 0, not looked at yet: -1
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

// The whole simulated centre.
struct WorldState {
    Scenario scn;
    Outbox* out = nullptr;
    QRandomGenerator rng;
    QDateTime start;
    qint64 ms = 0;
    qint64 sec = 0;
    qint64 pendingMs = 0;

    QList<Campaign> campaigns;
    QHash<int, int> campaignIndex;
    QList<Agent> agents;
    QHash<int, int> agentIndex;
    std::map<int, Line> lines;
    std::map<int, Call> calls;
    std::map<int, Callback> callbacks;
    QList<Ivr> ivrs;
    QMap<int, const CrcDef*> crcs;
    QList<QPair<int, QString>> dnc;  // type, phone
    int nextCallId = 1001;
    int nextCallbackId = 1;
    int nextSessionId = 70001;
    QMap<int, QList<int>> floodCalls;  // per sub-system: calls the flood has added and not yet ended
    int nextFloodCall = 900000000;
    int restarts = 0;  // how often the centre was started afresh (control command restart)
    qint64 nextStats = 0, nextDial = 0, nextHistory = 0, nextCrc = 0, nextAcd = 0, nextIvr = 0, nextAgentRecord = 0,
           nextBroken = 0, nextInstant = 0, nextOutage = 0;
};

// ---- shared by every unit (SimState.cpp)

// Simulated time.
inline QDateTime now(const WorldState& w)
{
    return w.start.addMSecs(w.ms);
}
// Exponential spread around the mean, at least one second.
qint64 jitter(WorldState& w, double mean);
QString randomPhone(WorldState& w);
// Whether the number is on the do-not-call list (any type).
bool onDoNotCall(const WorldState& w, const QString& phone);

// Output: a message for the consoles of sub-system ssid (0: all) but
// excludeNode, and a line for the server's log.
void emitOut(WorldState& w, int ssid, const QVariantList& fields, int excludeNode = 0);
void log(WorldState& w, const QString& line);

const Campaign* campaign(const WorldState& w, int id);
const Agent* agent(const WorldState& w, int id);
const Line* line(const WorldState& w, int number);
const Callback* callback(const WorldState& w, int id);
QString campaignName(const WorldState& w, int id);
// The top of a campaign's group: its parent, or the campaign itself.
int rootOf(const WorldState& w, int campaignId);

// Checks of what a console sends. denied() logs and answers true unless the
// connection has validated sub-system ssid; num() reads field i of f as a
// whole number from min to max and logs the field when it is not one;
// campaignFor() is the campaign named by field `index`, when the connection
// may act on it (logged otherwise).
bool denied(WorldState& w, const Session& s, int ssid, const QString& what);
bool num(WorldState& w, const QStringList& f, int i, int& out, qint64 min = -2147483647LL - 1,
         qint64 max = 2147483647LL);
Campaign* campaignFor(WorldState& w, Session& s, const QStringList& f, int index, const char* what);

// Readers of the fields a console sends: false when the field is missing or
// does not convert. Booleans travel as -1/0 from the dialogs and as
// "True"/"False" elsewhere; roundedAt takes whole numbers sent with a fraction.
bool intAt(const QStringList& f, int i, int& out, qint64 min = -2147483647LL - 1, qint64 max = 2147483647LL);
bool roundedAt(const QStringList& f, int i, int& out, int min, int max);
bool boolAt(const QStringList& f, int i, bool& out);
bool validPhone(const QString& phone);

// Day 0 of the serial day numbers: 30 December 1899.
inline QDateTime zeroDate()
{
    return QDateTime(QDate(1899, 12, 30), QTime(0, 0));
}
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
