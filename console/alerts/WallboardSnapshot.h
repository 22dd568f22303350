#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class ConsoleState;
class Wallboard;

// The figures of one refresh tick as the web wallboard serves them: the
// records of the wallboard block (the same texts the feed on its port sends
// at that tick), the campaign figures behind them, the agents by status and
// the console's connection health. Taken once a tick; every answer of the
// web side (page, event stream, JSON, metrics) is made from it, so they all
// say what the block said at that tick.
struct WallboardSnapshot
{
    // One campaign record of the block and the numbers behind it.
    struct Campaign
    {
        qint64 id = 0;
        QString name;
        qint32 state = 0;  // 4 running, 5 running (flashing), 6 paused
        qint64 outbounds = 0, inbounds = 0, connects = 0, drops = 0, contacts = 0, successes = 0;
        qint64 abandons = 0, answered = 0, onHold = 0, withAgent = 0, inQueue = 0;
        qint64 agents = 0, ready = 0, talking = 0, wrapping = 0, notReady = 0;
        qint64 avgQueueSeconds = 0, maxQueueSeconds = 0, avgTalkSeconds = 0, maxWaitSeconds = 0;
        double opm = 0, ipm = 0, dropRatio = 0, contactRatio = 0;
        QString serviceLevel;  // the block's ServiceLevel text ("85/20")
        // The warning levels of the console's grids (0 none, 1 first, 2 second).
        int opmLevel = 0, dropLevel = 0, queueLevel = 0;
        // The figures as the page shows them (the block's formatted texts).
        QString opmText, dropText, contactText;

        bool operator==(const Campaign&) const = default;
    };

    QDateTime time;   // when the tick took them
    QDateTime rowsTime;  // when the block's rows were taken (the tick's time when it took them)
    bool live = false;  // the console's picture is live (ConnectionHealth)
    bool taken = false; // false until the first tick
    QStringList header;            // the block's 47 names
    QList<QStringList> rows;       // every line of the block, in order (when taken)
    bool hasRows = false;
    QList<Campaign> campaigns;     // the campaign records among them, in order

    // The centre's agents by status and the calls in progress.
    qint64 agentsReady = 0, agentsTalking = 0, agentsWrapping = 0, agentsNotReady = 0, agentsOther = 0;
    qint64 callsInProgress = 0;
    // Connection health.
    bool connected = false;
    qint64 secondsSinceLastMessage = -1;
    quint64 messagesReceived = 0;
    qint64 reconnections = 0;

    // Takes the figures of this moment; the block's rows from `wallboard` when
    // `withRows` (they cost as much as the block itself, and only the JSON
    // answer needs them).
    static WallboardSnapshot take(const ConsoleState& state, const Wallboard& wallboard, bool withRows);
    // Takes the block's rows now, for a snapshot taken without them.
    void takeRows(const ConsoleState& state, const Wallboard& wallboard);

    // {"time": ..., "live": ..., "rows": [{"ID": 12, "ProjectName": "...", ...}]}: one object per
    // line of the block, keyed by the header's names; a field the block writes as a plain decimal
    // number is a JSON number, every other field a string.
    QByteArray json() const;
    // The page's update: {"time": timeText, "live": ..., "campaigns": pageCampaigns()}.
    QByteArray pageEvent(const QString& timeText) const;
    QByteArray pageEvent(const QString& timeText, const QByteArray& campaignsArray) const;
    // The campaigns with the figures the page shows, as a JSON array.
    QByteArray pageCampaigns() const;
    // The Prometheus text exposition format (version 0.0.4). `pagesOpen`: live page streams.
    QByteArray metrics(int pagesOpen) const;
};

// Text helpers of the web answers, tested on their own.
namespace WebText {
// `text` as a JSON string literal, quotes included; <, > and & are escaped too
// so that the text can stand inside a page.
void appendJsonString(QByteArray& out, const QString& text);
// `text` escaped for HTML text and attribute values.
QString html(const QString& text);
// `text` as a Prometheus label value (backslash, quote and new line escaped).
QByteArray labelValue(const QString& text);
// Whether a block field is written as a plain decimal number ("12", "-3", "0.25").
bool isPlainNumber(const QString& text);
}  // namespace WebText
