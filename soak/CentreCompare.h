#pragma once

// The console's picture of the centre beside the centre's own account of it
// (broadcaster-sim's dump): campaign figures of message 11, each agent's
// status, campaign and line, each line's state and campaign. The soak
// harness reads the dump and reports every difference.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

class ConsoleState;

// What the simulated centre says it told the consoles.
struct CentreDump
{
    struct Campaign
    {
        qint32 id = 0;
        int ssid = 0;
        int state = 0;
        bool reportsFigures = false;    // loaded: message 11 carries its figures
        QMap<QString, QString> figures; // figure name -> text as sent
    };
    struct Agent
    {
        qint32 id = 0;
        int ssid = 0;
        int status = 0;
        qint32 campaign = 0;
        qint32 line = 0;
    };
    struct Line
    {
        qint32 line = 0;
        int ssid = 0;
        int state = 0;
        qint32 campaign = 0;
    };
    struct Call
    {
        QString id;  // as the console shows it under "Call ID"
        int ssid = 0;
        qint32 line = 0;
        qint32 campaign = 0;
        qint32 agent = 0;
        bool flood = false;  // one of the calls the flood keeps apart
    };
    struct Callback
    {
        qint32 id = 0;
        int ssid = 0;
        qint32 agent = 0;
        qint32 campaign = 0;
    };
    QList<Campaign> campaigns;
    QList<Agent> agents;
    QList<Line> lines;
    QList<Call> calls;          // the calls in progress
    QList<Callback> callbacks;  // the broken callbacks
    int restarts = 0;           // restarts of the centre so far

    // The dump's JSON; nullopt with the reason in error when it is not one.
    static std::optional<CentreDump> fromJson(const QByteArray& json, QString* error);
};

struct CentreDifference
{
    enum class Kind { Campaign, Agent, Line, Call, Callback };
    Kind kind = Kind::Campaign;
    qint32 id = 0;  // campaign ID, agent ID, line number, call ID or callback ID
    QString what;   // "Connects: console 5, centre 7", "not in the console"

    QString text() const;
};

// Every difference between the console and the centre, for the console's
// sub-system: figures of each campaign that reports them, status, campaign
// and line of each agent of a campaign the console displays (and of each
// logged-off agent), state and campaign of each line, the calls in progress
// (the Active Calls grids, by call ID, each once) and the broken callbacks.
// Empty when the two
// agree. The state is only read (the display rule of the updaters takes it
// as it is).
QList<CentreDifference> compareWithCentre(ConsoleState& state, const CentreDump& centre);
