// The records the simulated centre sends, encoded with protocol/.
#include "SimRecords.h"

#include "protocol/CampaignRecords.h"
#include "protocol/LineCallRecords.h"
#include "protocol/MessageCodes.h"
#include "protocol/NoticeRecords.h"

#include <algorithm>

namespace sim {

namespace {

// Fixed two decimals with a point whatever the locale: 12.5 becomes "12.50". Amounts of money go
// through this helper and times, rates and hours through single(), so either format can change
// without the other.
QString money(double v) { return QString::number(v, 'f', 2); }
QString single(double v) { return QString::number(v, 'f', 2); }
// Limits a count to the signed 16-bit range for the fields that are sent that narrow: 40000
// becomes 32767 instead of wrapping to a negative number.
int cap16(qint64 v) { return int(std::clamp<qint64>(v, -32768, 32767)); }

}  // namespace

// Packs the dial list counters into one text. Eligible is worked out here as the records not yet
// called plus the callbacks due today (120 and 5 give 125), while EligibleAlt is taken from the
// campaign as it stands.
QString dialText(const Campaign& c)
{
    // A campaign without a valid import time is shown as imported at midnight on 1 January 2000,
    // so the field holds a real date either way.
    const QDateTime imported = c.lastImported.isValid() ? c.lastImported : QDateTime(QDate(2000, 1, 1), QTime(0, 0));
    return protocol::encode(protocol::DialText{.CampaignID = c.id,
                                               .CampaignName = c.name,
                                               .NotCalled = c.notCalled,
                                               .Calling = c.calling,
                                               .Called = c.called,
                                               .CBToday = c.cbToday,
                                               .CBBeyond = c.cbBeyond,
                                               .LastImported = dateText(imported),
                                               .Eligible = c.notCalled + c.cbToday,
                                               .NotCalledAlt = c.notCalledAlt,
                                               .CalledAlt = c.calledAlt,
                                               .CBTodayAlt = c.cbTodayAlt,
                                               .CBBeyondAlt = c.cbBeyondAlt,
                                               .EligibleAlt = c.eligibleAlt});
}

// Maps the positions of the history array to named fields: slot 2 is the total and slots 3 to 15
// are the single results. Slots 0 and 1 are not sent. Whatever fills the array must keep this
// order, because nothing here checks it.
QString historyText(const Campaign& c)
{
    const auto& h = c.history;
    return protocol::encode(protocol::HistoryText{.CampaignID = c.id,
                                                  .Campaign = c.name,
                                                  .Total = h[2],
                                                  .InBound = h[3],
                                                  .Person = h[4],
                                                  .NoAnswer = h[5],
                                                  .Busy = h[6],
                                                  .Operator = h[7],
                                                  .Drop = h[8],
                                                  .AnsweringMachine = h[9],
                                                  .NoTone = h[10],
                                                  .Fax = h[11],
                                                  .Invalid = h[12],
                                                  .Skip = h[13],
                                                  .NoCPA = h[14],
                                                  .Teleblock = h[15]});
}

// Builds the live figures of one campaign. Rates, averages and percentages are derived at the
// moment of the call from raw counters and time stamps, so they depend on w.sec being current.
QVariantList campaignStatsMessage(const WorldState& w, const Campaign& c)
{
    // The window is the last 60 seconds with its old end excluded. At second 1000 since is 940, so
    // an event at 940 no longer counts while those at 941 and 1000 do.
    const qint64 since = w.sec - 60;
    // Counts the events inside the window, which over one minute is directly the rate per minute.
    // Older entries are passed over, not removed: the deque belongs to the campaign and is
    // constant here.
    const auto perMinute = [&](const std::deque<qint64>& times) {
        return double(std::count_if(times.begin(), times.end(), [&](qint64 t) { return t > since; }));
    };
    // Whole seconds, rounded down: 100 seconds over 3 queued calls give 33. The test avoids
    // dividing by zero before the first call has queued.
    const int avgQueue = c.queueCount > 0 ? int(c.queueTimeTotal / c.queueCount) : 0;
    // Without a quota the percentage is 0 rather than a division by zero. It is not capped: 50
    // successes against a quota of 40 give "125.0%".
    const double pct = c.quota > 0 ? 100.0 * c.successes / c.quota : 0.0;
    // Hours are sent as decimals, so 5400 man-seconds become "1.50". QuotaAchieved repeats the
    // number of successes, the same figure the percentage is based on.
    return protocol::toVariants(protocol::encode(protocol::CampaignStats{
        .CampaignID = c.id,
        .Connects = c.connects,
        .OPM = single(perMinute(c.outTimes)),
        .InIVR = c.inIvr,
        .WithAgent = c.withAgent,
        .Drops = c.drops,
        .Inbounds = c.inbounds,
        .IPM = single(perMinute(c.inTimes)),
        .InQueue = c.inQueue,
        .AvgQueue = avgQueue,
        .MaxQueue = c.maxQueue,
        .Abandons = c.abandons,
        .ManHours = single(double(c.manSeconds) / 3600.0),
        .Contacts = c.contacts,
        .Successes = c.successes,
        .Quota = c.quota,
        .QuotaAchieved = c.successes,
        .QuotaGoalPct = QString::number(pct, 'f', 1) + QLatin1Char('%'),
        .Revenue = money(c.revenue),
        .Outbounds = c.outbounds,
        .Unused22 = 0,
        .Bridged = c.bridged,
        .OnHold = c.onHold,
        .Calling = c.calling}));
}

// Uses the same record as callbackRecord(), so a callback announced as new carries the same fields
// as one listed in a reply.
QVariantList callbackAddedMessage(const WorldState& w, const Callback& cb)
{
    return protocol::toVariants(protocol::callbackAdded(callbackRecord(w, cb)));
}

// Resolves the agent's name at the time of sending. When the agent is not found the name is empty,
// but the record keeps the agent ID stored in the callback.
protocol::CallbackRecord callbackRecord(const WorldState& w, const Callback& cb)
{
    const Agent* a = agent(w, cb.agent);
    const QString agentName = a ? a->firstName + QLatin1Char(' ') + a->lastName : QString();
    return protocol::CallbackRecord{.CallBackID = cb.id,
                                    .AgentID = cb.agent,
                                    .ProjectID = cb.campaign,
                                    .CBDateTime = dateText(cb.due),
                                    .PhoneNum = cb.phone,
                                    .CallData = cb.callData,
                                    .Notes = cb.notes,
                                    .AgentName = agentName,
                                    .SourceTable = cb.sourceTable,
                                    .SourceField = cb.sourceField,
                                    .SourceID = cb.sourceId,
                                    .DialID = cb.dialId};
}

namespace {

// One campaign statistics record of an agent's session.
protocol::SessionStats sessionRecord(int sessionId, int agentId, int parent, int project, const QString& name,
                                     const QDateTime& start, const QDateTime& end, const Counters& k,
                                     const GoalDef& g, bool withAvgRevenue)
{
    const double hours = double(k.manSeconds) / 3600.0;
    // Gives 0 for a zero divisor, so an agent without calls, contacts or hours yields "0.00"
    // instead of infinity or NaN in the text.
    const auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
    // The averages and rates are fractions or plain quotients, not percentages. With 40 calls, 10
    // contacts, 2 successes and 3600 man-seconds, ContactRate is "0.25", ConvRate is "0.20"
    // (successes per contact, not per call) and CallsPH is "40.00". They use the full counters;
    // the 16-bit cap touches just the counts that are sent. CombinedBreakTime is the sum of the
    // four kinds of break that follow it.
    protocol::SessionStats r{
        .ProjectSessionID = sessionId,
        .AgentID = agentId,
        .ParentID = parent,
        .ProjectID = project,
        .ProjectName = name,
        .SessionStart = dateText(start.isValid() ? start : zeroDate()),
        .SessionEnd = dateText(end.isValid() ? end : zeroDate()),
        .NumCalls = cap16(k.calls),
        .NumContacts = cap16(k.contacts),
        .NumSuccess = cap16(k.successes),
        .NumIB = cap16(k.ib),
        .NumOB = cap16(k.ob),
        .NumPV = cap16(k.pv),
        .NumAG = cap16(k.ag),
        .NumCB = cap16(k.cb),
        .ManSeconds = k.manSeconds,
        .TalkTime = single(k.talk),
        .WrapTime = single(k.wrap),
        .WaitTime = single(k.wait),
        .DeadTime = single(k.dead),
        .HoldTime = single(k.hold),
        .PreviewTime = single(k.preview),
        .ComposeTime = single(0.0),
        .CombinedBreakTime = single(k.brk + k.meal + k.meeting + k.other),
        .BreakTime = single(k.brk),
        .MealTime = single(k.meal),
        .MeetingTime = single(k.meeting),
        .OtherTime = single(k.other),
        .NumEIN = 0,
        .NumEOUT = 0,
        .NumFaxIN = 0,
        .NumFaxOUT = 0,
        .Revenue = money(k.revenue),
        .ManHours = single(hours),
        .ContactRate = single(ratio(k.contacts, k.calls)),
        .ConvRate = single(ratio(k.successes, k.contacts)),
        .CallsPH = single(ratio(k.calls, hours)),
        .ContactsPH = single(ratio(k.contacts, hours)),
        .SuccessesPH = single(ratio(k.successes, hours)),
        .RevenuePH = money(ratio(k.revenue, hours)),
        .AvgRevenue = money(ratio(k.revenue, k.successes)),
        .AvgTalk = single(ratio(k.talk, k.calls)),
        .AvgWait = single(ratio(k.wait, k.calls)),
        .AvgWrap = single(ratio(k.wrap, k.calls)),
        .AvgDead = single(ratio(k.dead, k.calls)),
        .AvgPreview = single(ratio(k.preview, k.calls)),
        .GoalContactRate = g.contactRate,
        .GoalConversionRate = g.conversionRate,
        .GoalContactsPerHour = g.contactsPerHour,
        .GoalSuccessPerHour = g.successPerHour,
        .GoalRevenuePerHour = money(g.revenuePerHour),
        .GoalAvgTalkTime = g.avgTalkTime,
        .GoalAvgWrapTime = g.avgWrapTime};
    // The average revenue goal is filled in for the lines of the campaign block alone. The master
    // record passes false and leaves the field at its default.
    if (withAvgRevenue)
        r.GoalAvgRevenue = money(g.avgRevenue);
    return r;
}

}  // namespace

// Kept apart from the encoding so that the status can be used both as a structure and, through
// agentStatusText(), as packed text.
protocol::AgentStatusText agentStatus(const Agent& a)
{
    return protocol::AgentStatusText{.AgentID = a.id,
                                     .Status = a.status,
                                     .StatusString = a.statusString,
                                     .SSID = a.ssid,
                                     .ProjectID = a.campaign,
                                     .Line = a.line,
                                     .StatusStart = dateText(a.statusStart)};
}

QString agentStatusText(const Agent& a)
{
    return protocol::encode(agentStatus(a));
}

// Joins three parts: the agent's own section, a master session record with the totals, and a block
// with one line per campaign the agent is logged on to, each with its child campaigns. The block
// stays empty while the status is 0.
QString agentRecordText(const WorldState& w, const Agent& a)
{
    // Both lookups can come back null, for an agent without a campaign or without a secondary one;
    // each use below allows for that.
    const Campaign* primary = campaign(w, a.campaign);
    const Campaign* secondary = campaign(w, a.secondary);
    // Group IDs are joined with semicolons, so groups 12 and 15 travel as "12;15", and an agent
    // without groups sends an empty text.
    QStringList acd;
    for (int g : a.groups)
        acd.append(QString::number(g));
    const protocol::AgentSection agent{.AgentID = a.id,
                                       .SSID = a.ssid,
                                       .Login = a.login,
                                       .FirstName = a.firstName,
                                       .LastName = a.lastName,
                                       .Status = a.status,
                                       .StatusString = a.statusString,
                                       .Team = a.team,
                                       .Shift = a.shift,
                                       .RoomNum = a.room,
                                       .Line = a.line,
                                       .SecondaryID = secondary ? secondary->id : 0,
                                       .SecondaryName = secondary ? secondary->name : QString(),
                                       .Extension = a.extension,
                                       .StatusStart = dateText(a.statusStart),
                                       .ACDString = acd.join(QLatin1Char(';'))};
    const GoalDef noGoals{0, 0, 0, 0, 0, 0, 0, 0};
    // Without a primary campaign the session record is still sent, with campaign IDs of 0, an
    // empty name and zero goals, so the agent's own totals are not lost.
    const protocol::SessionStats master = primary
        ? sessionRecord(a.sessionId, a.id, primary->id, primary->id, primary->name, a.sessionStart, a.sessionEnd,
                        a.master, primary->goals, false)
        : sessionRecord(a.sessionId, a.id, 0, 0, QString(), a.sessionStart, a.sessionEnd, a.master, noGoals, false);

    QList<protocol::CampaignBlockLine> block;
    if (a.status != 0) {
        // The order matters to the reader of the block: the primary campaign's line comes first,
        // then the secondary's.
        for (const Campaign* top : {primary, secondary}) {
            if (!top)
                continue;
            const auto own = a.perCampaign.find(top->id);
            // A copy, because the children's figures are added to it below and the agent's stored
            // counters must not change. A campaign the agent has not worked on starts from zero.
            Counters sum = own != a.perCampaign.end() ? own->second : Counters{};
            // The primary line shows the man-seconds of the whole session from the master
            // counters; the secondary line keeps those booked on it.
            if (top == primary)
                sum.manSeconds = a.master.manSeconds;
            protocol::CampaignBlockLine line;
            // Child results roll up into the parent line. Calls, contacts, successes, talk, wrap
            // and revenue are added: a parent with 5 calls of its own and children with 10 and 20
            // shows 35. The remaining counters in that line are the parent's own.
            for (int childId : top->children) {
                const auto it = a.perCampaign.find(childId);
                const Counters k = it != a.perCampaign.end() ? it->second : Counters{};
                sum.calls += k.calls;
                sum.contacts += k.contacts;
                sum.successes += k.successes;
                sum.talk += k.talk;
                sum.wrap += k.wrap;
                sum.revenue += k.revenue;
                const Campaign* child = campaign(w, childId);
                // Each listed child gets a record, with zeros when the agent has no figures for
                // it, and with an empty name and no goals when the campaign cannot be found.
                line.children.append(sessionRecord(a.sessionId, a.id, top->id, childId,
                                                   child ? child->name : QString(), a.sessionStart, a.sessionEnd, k,
                                                   child ? child->goals : noGoals, true));
            }
            // Built after the loop, since sum is complete only once the children have been added.
            line.parent = sessionRecord(a.sessionId, a.id, top->id, top->id, top->name, a.sessionStart, a.sessionEnd,
                                        sum, top->goals, true);
            block.append(line);
        }
    }
    return protocol::AgentRecord(agent, master, block).encode();
}

namespace {

// Encodes one row, either a group or the campaign total, as total selects. The message carries the
// ID of the campaign it is reported under, also for the row of a child campaign. Three of the
// values are capped to 16 bits, the others go out as counted.
QVariantList acdMessage(const Campaign& c, const AcdGroup& g, bool total)
{
    const QString text = protocol::encode(protocol::AcdGroupText{.ACDGroupID = g.id,
                                                                 .Name = g.name,
                                                                 .Offered = g.offered,
                                                                 .Transferred = g.transferred,
                                                                 .TimedOut = g.timedOut,
                                                                 .OptedOut = g.optedOut,
                                                                 .Abandoned = g.abandoned,
                                                                 .Diverted = g.diverted,
                                                                 .OverServiceTime = g.overService,
                                                                 .InQueue = cap16(g.inQueue),
                                                                 .AllQueueTime = g.allQueueTime,
                                                                 .MaxTimeInQueue = cap16(g.maxTimeInQueue),
                                                                 .ServiceTime = cap16(g.serviceTime),
                                                                 .TransferredQueueTime = g.transferredQueueTime,
                                                                 .ExcessQueueTime = g.excessQueueTime});
    using protocol::AcdGroupStats;
    return protocol::toVariants(protocol::encode(AcdGroupStats{
        .Kind = total ? AcdGroupStats::totalKind() : AcdGroupStats::groupKind(), .CampaignID = c.id, .Text = text}));
}

}  // namespace

QList<QVariantList> acdMessages(const WorldState& w, const Campaign& c)
{
    QList<QVariantList> out;
    // A campaign with neither groups nor children has no ACD figures, so the list stays empty and
    // not even a total is sent.
    if (c.groups.isEmpty() && c.children.isEmpty())
        return out;
    AcdGroup total;
    total.id = c.id;
    total.name = c.name;
    // The total row needs one service time: that of the first group, or 20 for a campaign with
    // children but no groups, the same default the scenario reader uses.
    total.serviceTime = c.groups.isEmpty() ? 20 : c.groups.first().serviceTime;
    // Counts and times add up, but the longest wait is a maximum: rows with 12 and 30 seconds give
    // 30, not 42.
    auto add = [&](const AcdGroup& g) {
        total.offered += g.offered;
        total.transferred += g.transferred;
        total.timedOut += g.timedOut;
        total.optedOut += g.optedOut;
        total.abandoned += g.abandoned;
        total.diverted += g.diverted;
        total.overService += g.overService;
        total.inQueue += g.inQueue;
        total.allQueueTime += g.allQueueTime;
        total.maxTimeInQueue = std::max(total.maxTimeInQueue, g.maxTimeInQueue);
        total.transferredQueueTime += g.transferredQueueTime;
        total.excessQueueTime += g.excessQueueTime;
    };
    out.append(QVariantList());  // the campaign total goes first
    for (const auto& g : c.groups) {
        out.append(acdMessage(c, g, false));
        add(g);
    }
    // A child campaign appears as a group with the negated child ID.
    for (int childId : c.children) {
        const Campaign* child = campaign(w, childId);
        if (!child)
            continue;
        AcdGroup g;
        g.id = -childId;
        g.name = child->name;
        g.serviceTime = total.serviceTime;
        // All groups of the child are folded into this single row by the same rule: sums, and a
        // maximum for the longest wait.
        for (const auto& cg : child->groups) {
            g.offered += cg.offered;
            g.transferred += cg.transferred;
            g.timedOut += cg.timedOut;
            g.optedOut += cg.optedOut;
            g.abandoned += cg.abandoned;
            g.diverted += cg.diverted;
            g.overService += cg.overService;
            g.inQueue += cg.inQueue;
            g.allQueueTime += cg.allQueueTime;
            g.maxTimeInQueue = std::max(g.maxTimeInQueue, cg.maxTimeInQueue);
            g.transferredQueueTime += cg.transferredQueueTime;
            g.excessQueueTime += cg.excessQueueTime;
        }
        out.append(acdMessage(c, g, false));
        // The child row counts in the total too, which therefore covers the campaign's own groups
        // and those of its children.
        add(g);
    }
    // Replaces the placeholder added at the start, now that the rows have been summed.
    out[0] = acdMessage(c, total, true);
    return out;
}

// The order is campaign by campaign (statistics, ACD rows, link queue), then the calls in
// progress, then the flood calls.
QList<QVariantList> snapshotFor(const WorldState& w, int ssid)
{
    QList<QVariantList> out;
    for (const auto& c : w.campaigns) {
        // Other sub-systems are left out, and so are campaigns in state 0, not loaded, and state
        // 2.
        if (c.ssid != ssid || c.state == 0 || c.state == 2)
            continue;
        out.append(campaignStatsMessage(w, c));
        out.append(acdMessages(w, c));
        if (c.linkQueue > 0)
            out.append(linkQueueMessage(c));
    }
    // The calls in progress, announced as when they began: a console that
    // has just (re)loaded knows no call it did not see start.
    for (const auto& [id, call] : w.calls) {
        // A call has no sub-system of its own here; it is taken from the campaign that owns it. A
        // call whose campaign is not found is left out.
        const Campaign* owner = campaign(w, call.campaign);
        if (!owner || owner->ssid != ssid)
            continue;
        out.append(callInProgressMessage(w, call, *owner));
    }
    // For flood calls just the IDs are kept, so the text is made up on the spot: an outbound call
    // without campaign, line or number that is dialling since the current simulated time. A
    // sub-system without an entry adds nothing.
    if (const auto flood = w.floodCalls.constFind(ssid); flood != w.floodCalls.cend())
        for (const int id : *flood)
            out.append(toWire(protocol::CallAdded{
                .CallID = id,
                .Text = protocol::encode(protocol::CallText{.CampaignID = 0,
                                                            .CallType = QStringLiteral("OB"),
                                                            .CallStart = dateText(now(w)),
                                                            .PhoneNumber = QString(),
                                                            .Status = QStringLiteral("Dialing")}),
                .Line = 0,
                .SSID = ssid}));
    return out;
}

QVariantList dialStatsMessage(const Campaign& c)
{
    return toWire(protocol::DialStats{.CampaignID = c.id, .Text = dialText(c)});
}

QVariantList historyStatsMessage(const Campaign& c)
{
    return toWire(protocol::HistoryStats{.CampaignID = c.id, .Text = historyText(c)});
}

QVariantList linkQueueMessage(const Campaign& c)
{
    return toWire(protocol::LinkQueue{.CampaignID = c.id, .InLinkQueue = c.linkQueue, .SSID = c.ssid});
}

QVariantList lineStateMessage(const Line& l)
{
    return toWire(protocol::LineState{.Line = l.number, .CampaignID = l.campaign, .State = l.state, .SSID = l.ssid});
}

QVariantList callStatusMessage(int callId, const QString& status)
{
    return toWire(protocol::CallStatus{.CallID = callId, .Status = status});
}

QVariantList ivrCountMessage(const Ivr& v)
{
    return toWire(protocol::IvrCount{.IvrID = v.id, .Name = v.name, .Count = v.count, .SSID = v.ssid});
}

QVariantList ivrDigitsMessage(const Ivr& v)
{
    QStringList lines;
    // One numbered line per pair, counted from 1, with tabs between the columns and CR LF between
    // lines but not after the last. Both texts are put in by a single arg() call, so a "%3" inside
    // the digits is not taken for a placeholder.
    for (int i = 0; i < v.digits.size(); ++i)
        lines.append(QStringLiteral("%1\t%2\t%3").arg(i + 1).arg(v.digits.at(i).first, v.digits.at(i).second));
    return toWire(protocol::IvrDigits{.IvrID = v.id, .Lines = lines.join(QLatin1String("\r\n"))});
}

// Sends an ordinary notice: the error flag is fixed to false.
QVariantList noticeMessage(int ssid, const QString& text)
{
    return toWire(protocol::NoticeText{.Text = text, .SSID = ssid, .IsError = protocol::boolText(false)});
}

protocol::CampaignCrcRecord campaignCrc(const WorldState& w, const Campaign& c)
{
    protocol::CampaignCrcRecord r{.CampaignID = c.id, .CampaignName = c.name};
    // Pairs the code text of each CRC with its count. Each key must be a number present in w.crcs,
    // because its entry is used directly to get the code.
    for (auto it = c.crcCounts.begin(); it != c.crcCounts.end(); ++it)
        r.Counts.append({w.crcs.value(it.key())->code, it.value()});
    return r;
}

// The caller picks the campaign and passes the matching counts, so the same agent can be reported
// once per campaign.
protocol::AgentCrcRecord agentCrc(const WorldState& w, const Agent& a, int campaignId, const QMap<int, int>& counts)
{
    protocol::AgentCrcRecord r{.AgentID = a.id,
                               .AgentName = a.firstName + QLatin1Char(' ') + a.lastName,
                               .CampaignName = campaignName(w, campaignId)};
    // A QMap iterates by ascending key, so the counts come out in the order of the CRC numbers. As
    // in campaignCrc(), each number must be known to w.crcs.
    for (auto it = counts.begin(); it != counts.end(); ++it)
        r.Counts.append({w.crcs.value(it.key())->code, it.value()});
    return r;
}

}  // namespace sim
