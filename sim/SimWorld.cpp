#include "SimWorld.h"

#include "protocol/AgentRecords.h"
#include "protocol/CallbackRecords.h"
#include "protocol/CampaignRecords.h"
#include "protocol/LineCallRecords.h"
#include "protocol/MessageCodes.h"
#include "protocol/NoticeRecords.h"
#include "protocol/StatisticsRecords.h"

#include <algorithm>
#include <cmath>

namespace sim {

namespace {

QString boolText(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }
QString money(double v) { return QString::number(v, 'f', 2); }
QString single(double v) { return QString::number(v, 'f', 2); }
int cap16(qint64 v) { return int(std::clamp<qint64>(v, -32768, 32767)); }

const QDateTime kZeroDate(QDate(1899, 12, 30), QTime(0, 0));

}  // namespace

QString dateText(const QDateTime& when)
{
    return when.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

QDateTime parseServerDate(const QString& text)
{
    const QString t = text.trimmed();
    QDateTime d = QDateTime::fromString(t, Qt::ISODate);
    if (d.isValid())
        return d;
    // The serial day number: days since 30 December 1899, the time of day as
    // the fraction; also in the scientific form 365263750E-4.
    bool ok = false;
    const double serial = t.toDouble(&ok);
    if (!ok || !std::isfinite(serial) || serial < -657434 || serial > 2958465)
        return {};
    const qint64 ms = qint64(std::llround(serial * 86400000.0));
    return kZeroDate.addMSecs(ms);
}

World::World(const Scenario& scenario, const QDateTime& start)
    : m_scn(scenario), m_rng(quint32(scenario.seed) ^ quint32(scenario.seed >> 32) ^ 0x9e3779b9u)
{
    m_start = start.isValid() ? start : scenario.startTime.isValid() ? scenario.startTime : QDateTime::currentDateTime();
    m_start = m_start.addMSecs(-m_start.time().msec());

    for (const auto& c : m_scn.crcs)
        m_crcs.insert(c.number, &c);

    for (const auto& d : m_scn.campaigns) {
        Campaign c;
        c.id = d.id;
        c.name = d.name;
        c.description = d.description;
        c.type = d.type;
        c.ssid = d.subsystem;
        c.active = d.active;
        c.state = d.parent != 0 ? 2 : d.state;
        c.parent = d.parent;
        c.children = d.children;
        c.nextChild = d.children.isEmpty() ? 0 : d.children.first();
        for (const auto& g : d.acdGroups) {
            AcdGroup a;
            a.id = g.id;
            a.name = g.name;
            a.serviceTime = g.serviceTime;
            c.groups.append(a);
        }
        c.crcs = d.crcs;
        if (c.crcs.isEmpty())
            for (const auto& crc : m_scn.crcs)
                c.crcs.append(crc.number);
        c.goals = d.goals;
        c.revenuePerSale = d.revenuePerSale;
        c.quota = d.quota;
        c.inboundPerMinute = d.inboundPerMinute;
        c.notCalled = d.records;
        c.notCalledAlt = d.records / 10;
        c.eligibleAlt = c.notCalledAlt;
        c.lastImported = QDateTime(m_start.date().addDays(-1), QTime(6, 0));
        initParameters(c, d);
        m_campaignIndex.insert(c.id, int(m_campaigns.size()));
        m_campaigns.append(c);
    }
    // Display order of children: the parent names the first, each child the next.
    for (auto& c : m_campaigns)
        for (int i = 0; i < c.children.size(); ++i) {
            const auto it = m_campaignIndex.find(c.children.at(i));
            if (it != m_campaignIndex.end())
                m_campaigns[*it].nextChild = i + 1 < c.children.size() ? c.children.at(i + 1) : 0;
        }
    for (const auto& d : m_scn.campaigns)
        if (d.nextChildOverride >= 0)
            m_campaigns[m_campaignIndex.value(d.id)].nextChild = d.nextChildOverride;

    for (const auto& d : m_scn.lines) {
        Line l;
        l.number = d.number;
        l.type = l.originalType = d.type;
        l.ssid = d.subsystem;
        m_lines.emplace(l.number, l);
    }

    for (const auto& d : m_scn.agents) {
        Agent a;
        a.id = d.id;
        a.ssid = d.subsystem;
        a.login = d.login;
        a.firstName = d.firstName;
        a.lastName = d.lastName;
        a.team = d.team;
        a.shift = d.shift;
        a.extension = d.extension;
        a.room = d.room;
        a.homeCampaign = d.campaign;
        a.secondary = d.secondary;
        a.groups = d.acdGroups;
        a.statusString = QStringLiteral("Logged Off");
        a.statusStart = m_start;
        a.nextAt = 1 + jitter(m_scn.rates.logOnOff);
        m_agentIndex.insert(a.id, int(m_agents.size()));
        m_agents.append(a);
    }
    for (int i = 0; i < m_agents.size(); ++i)
        if (m_scn.agents.at(i).loggedOn && m_agents.at(i).homeCampaign != 0)
            logOnAgent(m_agents[i], m_agents.at(i).homeCampaign);

    for (auto& c : m_campaigns)
        if (c.state == 4 || c.state == 6)
            startLines(c);

    for (const auto& d : m_scn.callbacks) {
        Callback cb;
        cb.id = d.id;
        cb.agent = d.agent;
        cb.campaign = d.campaign;
        cb.due = m_start.addSecs(qint64(d.dueMinutes) * 60);
        cb.phone = d.phone;
        cb.callData = d.callData;
        cb.notes = d.notes;
        cb.sourceTable = d.sourceTable;
        cb.sourceField = d.sourceField;
        cb.sourceId = d.sourceId;
        cb.dialId = d.dialId;
        cb.broken = d.broken;
        m_callbacks.emplace(cb.id, cb);
        m_nextCallbackId = std::max(m_nextCallbackId, cb.id + 1);
        if (auto it = m_campaignIndex.find(cb.campaign); it != m_campaignIndex.end()) {
            if (cb.due.date() <= m_start.date())
                ++m_campaigns[*it].cbToday;
            else
                ++m_campaigns[*it].cbBeyond;
        }
    }

    for (const auto& d : m_scn.ivrs) {
        Ivr v;
        v.id = d.id;
        v.name = d.name;
        v.ssid = d.subsystem;
        v.digits = d.digits;
        v.count = int(m_rng.bounded(6));
        m_ivrs.append(v);
    }

    const Rates& r = m_scn.rates;
    m_nextStats = qint64(r.campaignStats);
    m_nextDial = qint64(r.dialStats);
    m_nextHistory = qint64(r.history);
    m_nextCrc = qint64(r.crc);
    m_nextAcd = qint64(r.acd);
    m_nextIvr = qint64(r.ivr);
    m_nextAgentRecord = qint64(r.agentRecords);
    m_nextBroken = r.brokenCallbacks > 0 ? jitter(r.brokenCallbacks) : -1;
    m_nextInstant = r.instantMessages > 0 ? jitter(r.instantMessages) : -1;
    m_nextOutage = r.lineOutages > 0 ? jitter(r.lineOutages) : -1;
}

void World::initParameters(Campaign& c, const CampaignDef& d)
{
    QStringList p(81, QStringLiteral("0"));
    auto set = [&](int pos, const QString& v) { p[pos - 1] = v; };
    const bool twoAnswer = c.type == 2 || c.type == 3 || c.type == 6 || c.type == 7;
    int first = 0, last = 0;
    for (const auto& l : m_scn.lines)
        if (l.subsystem == c.ssid && l.type != LineAgent) {
            if (first == 0)
                first = l.number;
            last = l.number;
        }
    set(1, QString::number(c.id));
    set(2, QString::number(c.type == 1 || c.type == 5 ? 1 : 0));
    set(4, QString::number(c.ssid));
    set(7, QString::number(d.pacing));
    set(13, QString::number(twoAnswer ? 1 : 0));
    set(14, c.name);
    set(15, c.description);
    set(16, boolText(c.active));
    set(17, dateText(QDateTime(m_start.date().addDays(-90), QTime(9, 0))));
    set(18, dateText(QDateTime(m_start.date().addDays(-2), QTime(16, 30))));
    set(19, QString::number(first));
    set(20, QString::number(last));
    set(21, QString::number(c.type));
    set(25, QStringLiteral("60"));
    set(26, boolText(true));
    set(27, QStringLiteral("30"));
    set(28, boolText(true));
    set(29, QStringLiteral("120"));
    set(30, boolText(false));
    set(32, boolText(true));
    set(33, QStringLiteral("60"));
    set(35, dateText(kZeroDate));
    set(36, dateText(kZeroDate));
    set(37, boolText(false));
    set(38, QStringLiteral("12:00:00"));
    set(39, QStringLiteral("12:00:00"));
    set(41, QString());
    set(42, boolText(true));
    set(43, boolText(true));
    set(44, boolText(false));
    set(46, QStringLiteral("1"));
    set(47, QStringLiteral("2"));
    set(48, boolText(true));
    set(49, QString::number(d.startLines));
    set(50, boolText(false));
    set(51, boolText(false));
    set(55, boolText(false));
    set(56, QStringLiteral("5"));
    set(57, boolText(false));
    set(58, boolText(false));
    set(59, QStringLiteral("1"));
    set(60, dateText(c.lastImported));
    set(61, boolText(false));
    set(63, boolText(false));
    set(64, boolText(false));
    set(67, boolText(c.quota > 0));
    set(68, QString::number(c.quota));
    set(70, boolText(false));
    set(76, boolText(false));
    set(77, QStringLiteral("100"));
    set(78, boolText(false));
    set(79, QStringLiteral("4"));
    set(80, QString());
    set(81, boolText(false));
    c.params = p;
}

const World::Campaign* World::campaign(int id) const
{
    const auto it = m_campaignIndex.find(id);
    return it == m_campaignIndex.end() ? nullptr : &m_campaigns.at(*it);
}

const World::Agent* World::agent(int id) const
{
    const auto it = m_agentIndex.find(id);
    return it == m_agentIndex.end() ? nullptr : &m_agents.at(*it);
}

const World::Line* World::line(int number) const
{
    const auto it = m_lines.find(number);
    return it == m_lines.end() ? nullptr : &it->second;
}

const World::Callback* World::callback(int id) const
{
    const auto it = m_callbacks.find(id);
    return it == m_callbacks.end() ? nullptr : &it->second;
}

QList<int> World::campaignIds() const
{
    QList<int> ids;
    for (const auto& c : m_campaigns)
        ids.append(c.id);
    return ids;
}

QString World::campaignName(int id) const
{
    const Campaign* c = campaign(id);
    return c ? c->name : QString();
}

int World::rootOf(int campaignId) const
{
    const Campaign* c = campaign(campaignId);
    return c && c->parent != 0 ? c->parent : campaignId;
}

qint64 World::jitter(double mean)
{
    // Exponential spread around the mean, at least one second.
    const double u = std::max(1e-9, m_rng.generateDouble());
    return std::max<qint64>(1, qint64(-std::log(u) * mean));
}

void World::emitOut(int ssid, const QVariantList& fields, int excludeNode)
{
    if (m_out)
        m_out->broadcast(ssid, fields, excludeNode);
}

void World::log(const QString& line)
{
    if (m_out)
        m_out->log(line);
}

void World::advance(qint64 ms)
{
    if (ms <= 0)
        return;
    m_pendingMs += ms;
    while (m_pendingMs >= 1000) {
        m_pendingMs -= 1000;
        step();
    }
}

QString World::dialText(const Campaign& c) const
{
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

QString World::historyText(const Campaign& c) const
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

QVariantList World::campaignStatsMessage(const Campaign& c) const
{
    const qint64 since = m_sec - 60;
    const auto perMinute = [&](const std::deque<qint64>& times) {
        return double(std::count_if(times.begin(), times.end(), [&](qint64 t) { return t > since; }));
    };
    const int avgQueue = c.queueCount > 0 ? int(c.queueTimeTotal / c.queueCount) : 0;
    const double pct = c.quota > 0 ? 100.0 * c.successes / c.quota : 0.0;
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

QVariantList World::callbackAddedMessage(const Callback& cb) const
{
    return protocol::toVariants(protocol::callbackAdded(callbackRecord(cb)));
}

protocol::CallbackRecord World::callbackRecord(const Callback& cb) const
{
    const Agent* a = agent(cb.agent);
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

protocol::SessionStats World::sessionRecord(int sessionId, int agentId, int parent, int project, const QString& name,
                                            const QDateTime& start, const QDateTime& end, const Counters& k,
                                            const GoalDef& g, bool withAvgRevenue) const
{
    const double hours = double(k.manSeconds) / 3600.0;
    const auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
    protocol::SessionStats r{
        .ProjectSessionID = sessionId,
        .AgentID = agentId,
        .ParentID = parent,
        .ProjectID = project,
        .ProjectName = name,
        .SessionStart = dateText(start.isValid() ? start : kZeroDate),
        .SessionEnd = dateText(end.isValid() ? end : kZeroDate),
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
    if (withAvgRevenue)
        r.GoalAvgRevenue = money(g.avgRevenue);
    return r;
}

protocol::AgentStatusText World::agentStatus(const Agent& a) const
{
    return protocol::AgentStatusText{.AgentID = a.id,
                                     .Status = a.status,
                                     .StatusString = a.statusString,
                                     .SSID = a.ssid,
                                     .ProjectID = a.campaign,
                                     .Line = a.line,
                                     .StatusStart = dateText(a.statusStart)};
}

QString World::agentStatusText(const Agent& a) const
{
    return protocol::encode(agentStatus(a));
}

QString World::agentRecordText(const Agent& a) const
{
    const Campaign* primary = campaign(a.campaign);
    const Campaign* secondary = campaign(a.secondary);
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
    const protocol::SessionStats master = primary
        ? sessionRecord(a.sessionId, a.id, primary->id, primary->id, primary->name, a.sessionStart, a.sessionEnd,
                        a.master, primary->goals, false)
        : sessionRecord(a.sessionId, a.id, 0, 0, QString(), a.sessionStart, a.sessionEnd, a.master, noGoals, false);

    QList<protocol::CampaignBlockLine> block;
    if (a.status != 0) {
        for (const Campaign* top : {primary, secondary}) {
            if (!top)
                continue;
            const auto own = a.perCampaign.find(top->id);
            Counters sum = own != a.perCampaign.end() ? own->second : Counters{};
            if (top == primary)
                sum.manSeconds = a.master.manSeconds;
            protocol::CampaignBlockLine line;
            for (int childId : top->children) {
                const auto it = a.perCampaign.find(childId);
                const Counters k = it != a.perCampaign.end() ? it->second : Counters{};
                sum.calls += k.calls;
                sum.contacts += k.contacts;
                sum.successes += k.successes;
                sum.talk += k.talk;
                sum.wrap += k.wrap;
                sum.revenue += k.revenue;
                const Campaign* child = campaign(childId);
                line.children.append(sessionRecord(a.sessionId, a.id, top->id, childId,
                                                   child ? child->name : QString(), a.sessionStart, a.sessionEnd, k,
                                                   child ? child->goals : noGoals, true));
            }
            line.parent = sessionRecord(a.sessionId, a.id, top->id, top->id, top->name, a.sessionStart, a.sessionEnd,
                                        sum, top->goals, true);
            block.append(line);
        }
    }
    return protocol::AgentRecord(agent, master, block).encode();
}

QVariantList World::acdMessage(const Campaign& c, const AcdGroup& g, bool total) const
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

QList<QVariantList> World::acdMessages(const Campaign& c) const
{
    QList<QVariantList> out;
    if (c.groups.isEmpty() && c.children.isEmpty())
        return out;
    AcdGroup total;
    total.id = c.id;
    total.name = c.name;
    total.serviceTime = c.groups.isEmpty() ? 20 : c.groups.first().serviceTime;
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
        const Campaign* child = campaign(childId);
        if (!child)
            continue;
        AcdGroup g;
        g.id = -childId;
        g.name = child->name;
        g.serviceTime = total.serviceTime;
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
        add(g);
    }
    out[0] = acdMessage(c, total, true);
    return out;
}

QList<QVariantList> World::snapshotFor(int ssid)
{
    QList<QVariantList> out;
    for (const auto& c : m_campaigns) {
        if (c.ssid != ssid || c.state == 0 || c.state == 2)
            continue;
        out.append(campaignStatsMessage(c));
        out.append(acdMessages(c));
        if (c.linkQueue > 0)
            out.append(linkQueueMessage(c));
    }
    return out;
}

QVariantList World::floodMessage(int ssid, QRandomGenerator& rng)
{
    // A few random picks find a loaded campaign and an agent of the sub-system
    // without walking the whole centre for every message.
    const Campaign* camp = nullptr;
    const Agent* agentPick = nullptr;
    for (int i = 0; i < 64 && !camp && !m_campaigns.isEmpty(); ++i) {
        const Campaign& c = m_campaigns.at(rng.bounded(int(m_campaigns.size())));
        if (c.ssid == ssid && c.state != 0)
            camp = &c;
    }
    for (int i = 0; i < 64 && !agentPick && !m_agents.isEmpty(); ++i) {
        const Agent& a = m_agents.at(rng.bounded(int(m_agents.size())));
        if (a.ssid == ssid)
            agentPick = &a;
    }
    if (!camp || !agentPick)
        return toWire(protocol::NoticeText{.Text = QStringLiteral("Flood notice %1").arg(rng.bounded(100000)),
                                           .SSID = ssid,
                                           .IsError = protocol::boolText(false)});
    const Campaign& c = *camp;
    const Agent& a = *agentPick;
    const int roll = int(rng.bounded(100));
    if (roll < 30) {
        static const QPair<int, const char*> statuses[] = {{1, "Not Ready"}, {2, "Ready"},  {3, "Talking"},
                                                           {7, "Wrapping Up"}, {8, "On Break"}, {4, "On Hold"}};
        const auto& st = statuses[rng.bounded(int(std::size(statuses)))];
        protocol::AgentStatusText status = agentStatus(a);
        status.Status = a.status == 0 ? 0 : st.first;
        status.StatusString = a.status == 0 ? a.statusString : QString::fromLatin1(st.second);
        status.StatusStart = dateText(now());
        return toWire(protocol::AgentStatus{.Text = protocol::encode(status)});
    }
    if (roll < 50)
        return campaignStatsMessage(c);
    if (roll < 65) {
        // A call event: the flood keeps its own short-lived calls (apart from the
        // simulation's), so that every status change and end names a call it added.
        QList<int>& calls = m_floodCalls[ssid];
        const int kind = calls.size() < 20 ? 0 : int(rng.bounded(3));
        if (kind == 0) {
            const int id = m_nextFloodCall++;
            calls.append(id);
            const QString phone =
                QStringLiteral("%1%2").arg(200 + rng.bounded(700)).arg(rng.bounded(10000000), 7, 10, QLatin1Char('0'));
            const QString text = protocol::encode(protocol::CallText{.CampaignID = c.id,
                                                                     .CallType = QStringLiteral("OB"),
                                                                     .CallStart = dateText(now()),
                                                                     .PhoneNumber = phone,
                                                                     .Status = QStringLiteral("Dialing")});
            return toWire(protocol::CallAdded{.CallID = id, .Text = text, .Line = 0, .SSID = ssid});
        }
        const int pick = int(rng.bounded(int(calls.size())));
        const int id = calls.at(pick);
        if (kind == 1)
            return toWire(protocol::CallStatus{.CallID = id, .Status = QStringLiteral("Ringing")});
        calls.removeAt(pick);
        return toWire(protocol::CallEnded{.CallID = id, .Line = 0});
    }
    if (roll < 75 && !m_lines.empty()) {
        auto it = m_lines.begin();
        std::advance(it, rng.bounded(int(m_lines.size())));
        const Line& l = it->second;
        if (l.ssid == ssid)
            return lineStateMessage(l);
    }
    if (roll < 83) {
        const auto msgs = acdMessages(c);
        if (!msgs.isEmpty())
            return msgs.at(rng.bounded(int(msgs.size())));
    }
    if (roll < 88)
        return dialStatsMessage(c);
    if (roll < 92)
        return historyStatsMessage(c);
    if (roll < 95)
        return protocol::toVariants(protocol::campaignCrcCounts(campaignCrc(c)));
    if (roll < 98)
        return toWire(protocol::AgentStatus{.Text = agentStatusText(a)});
    return toWire(protocol::AgentRecordMessage{.Text = agentRecordText(a)});
}

QVariantList World::dialStatsMessage(const Campaign& c) const
{
    return toWire(protocol::DialStats{.CampaignID = c.id, .Text = dialText(c)});
}

QVariantList World::historyStatsMessage(const Campaign& c) const
{
    return toWire(protocol::HistoryStats{.CampaignID = c.id, .Text = historyText(c)});
}

QVariantList World::linkQueueMessage(const Campaign& c) const
{
    return toWire(protocol::LinkQueue{.CampaignID = c.id, .InLinkQueue = c.linkQueue, .SSID = c.ssid});
}

QVariantList World::lineStateMessage(const Line& l) const
{
    return toWire(protocol::LineState{.Line = l.number, .CampaignID = l.campaign, .State = l.state, .SSID = l.ssid});
}

QVariantList World::callStatusMessage(int callId, const QString& status) const
{
    return toWire(protocol::CallStatus{.CallID = callId, .Status = status});
}

QVariantList World::ivrCountMessage(const Ivr& v) const
{
    return toWire(protocol::IvrCount{.IvrID = v.id, .Name = v.name, .Count = v.count, .SSID = v.ssid});
}

QVariantList World::ivrDigitsMessage(const Ivr& v) const
{
    QStringList lines;
    for (int i = 0; i < v.digits.size(); ++i)
        lines.append(QStringLiteral("%1\t%2\t%3").arg(i + 1).arg(v.digits.at(i).first, v.digits.at(i).second));
    return toWire(protocol::IvrDigits{.IvrID = v.id, .Lines = lines.join(QLatin1String("\r\n"))});
}

QVariantList World::noticeMessage(int ssid, const QString& text) const
{
    return toWire(protocol::NoticeText{.Text = text, .SSID = ssid, .IsError = protocol::boolText(false)});
}

protocol::CampaignCrcRecord World::campaignCrc(const Campaign& c) const
{
    protocol::CampaignCrcRecord r{.CampaignID = c.id, .CampaignName = c.name};
    for (auto it = c.crcCounts.begin(); it != c.crcCounts.end(); ++it)
        r.Counts.append({m_crcs.value(it.key())->code, it.value()});
    return r;
}

protocol::AgentCrcRecord World::agentCrc(const Agent& a, int campaignId, const QMap<int, int>& counts) const
{
    protocol::AgentCrcRecord r{.AgentID = a.id,
                               .AgentName = a.firstName + QLatin1Char(' ') + a.lastName,
                               .CampaignName = campaignName(campaignId)};
    for (auto it = counts.begin(); it != counts.end(); ++it)
        r.Counts.append({m_crcs.value(it.key())->code, it.value()});
    return r;
}

QString World::randomPhone()
{
    return QStringLiteral("%1%2").arg(200 + m_rng.bounded(700)).arg(m_rng.bounded(10000000), 7, 10, QLatin1Char('0'));
}

}  // namespace sim
