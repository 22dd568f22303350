#pragma once

#include "base/ErrorInfo.h"
#include "model/clsCallBacks.h"
#include "model/clsLines.h"
#include "model/clsProjects.h"

#include <QStringList>

#include <memory>
#include <optional>

// The records of the server's list replies as the initial load and the
// resynchronisation after a reconnection read them: one reader per layout,
// so that both build the same model objects from the same fields.
namespace LoadRecords {

// Fields per entry of a campaign page (command 38) and of the line replies.
inline constexpr qsizetype CampaignFields = 8;
inline constexpr qsizetype TrunkLineFields = 4;
inline constexpr qsizetype AgentLineFields = 3;

// How many pages or records each paged list may take: what a centre can
// hold (campaign and history pages stop at 10,001 anyway), so that a list
// that never ends is reported instead of running the load for minutes.
inline constexpr qint64 MaxCampaignPages = 51;
inline constexpr qint64 MaxHistoryPages = 51;
inline constexpr qint64 MaxCallbackRequests = 100000;
inline constexpr qint64 MaxAgentCrcRequests = 200000;
inline constexpr qint64 MaxCampaignCrcRequests = 20000;

// One reply of a CRC list (commands 190 and 183), asked for by index: "0"
// (or nothing) ends the list, "-1" names the index the next record follows,
// anything else is a record, handed to `onRecord`. The next index to ask
// for, or none at the end.
template <class OnRecord>
std::optional<qint64> nextCrcIndex(const QStringList& reply, qint32 index, OnRecord&& onRecord)
{
    if (reply.isEmpty() || reply.first() == QLatin1String("0"))
        return std::nullopt;
    if (reply.first() == QLatin1String("-1")) {
        if (reply.size() >= 2)
            return qint64(Fields::toLong(reply[1])) + 1;
    } else {
        onRecord(reply);
    }
    return qint64(index) + 1;
}

// The campaign whose entry starts at field `i` of a page of command 38.
std::unique_ptr<clsProject> campaign(const QStringList& page, qsizetype i);
// The trunk line at field `i` of the reply of command 40.
std::unique_ptr<clsLine> trunkLine(const QStringList& reply, qsizetype i);
// The agent line at field `i` of the reply of command 155: agent ID below 0
// is "Blocked" (state 4), 0 an idle line (state 0, a space as name), above 0
// the agent's line (state 2).
std::unique_ptr<clsLine> agentLine(const QStringList& reply, qsizetype i);
// The callback of one reply of command 187 whose field 1 is above 0.
std::unique_ptr<clsCallBack> callback(const QStringList& reply);

}  // namespace LoadRecords
