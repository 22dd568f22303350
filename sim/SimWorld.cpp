#include "SimWorld.h"

#include "protocol/MessageCodes.h"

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

QString escapePipes(QString text)
{
    return text.replace(QLatin1Char('|'), QLatin1String("%7C"));
}

QString unescapePipes(QString text)
{
    return text.replace(QLatin1String("%7C"), QLatin1String("|"));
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
    const QStringList f = {QString::number(c.id),
                           c.name,
                           QString::number(c.notCalled),
                           QString::number(c.calling),
                           QString::number(c.called),
                           QString::number(c.cbToday),
                           QString::number(c.cbBeyond),
                           dateText(imported),
                           QString::number(c.notCalled + c.cbToday),
                           QString::number(c.notCalledAlt),
                           QString::number(c.calledAlt),
                           QString::number(c.cbTodayAlt),
                           QString::number(c.cbBeyondAlt),
                           QString::number(c.eligibleAlt)};
    return f.join(QLatin1Char('\t'));
}

QString World::historyText(const Campaign& c) const
{
    QStringList f = {QString::number(c.id), c.name};
    for (int k = 2; k < 16; ++k)
        f.append(QString::number(c.history[size_t(k)]));
    return f.join(QLatin1Char('\t'));
}

QVariantList World::campaignStatsMessage(const Campaign& c) const
{
    const qint64 since = m_sec - 60;
    const auto perMinute = [&](const std::deque<qint64>& times) {
        return double(std::count_if(times.begin(), times.end(), [&](qint64 t) { return t > since; }));
    };
    const int avgQueue = c.queueCount > 0 ? int(c.queueTimeTotal / c.queueCount) : 0;
    const double pct = c.quota > 0 ? 100.0 * c.successes / c.quota : 0.0;
    return {int(FromServer::CampaignStats),
            c.id,
            c.connects,
            single(perMinute(c.outTimes)),
            c.inIvr,
            c.withAgent,
            c.drops,
            c.inbounds,
            single(perMinute(c.inTimes)),
            c.inQueue,
            avgQueue,
            c.maxQueue,
            c.abandons,
            single(double(c.manSeconds) / 3600.0),
            c.contacts,
            c.successes,
            QString::number(c.quota),
            QString::number(c.successes),
            QString::number(pct, 'f', 1) + QLatin1Char('%'),
            money(c.revenue),
            c.outbounds,
            0,
            c.bridged,
            c.onHold,
            c.calling};
}

QVariantList World::callbackAddedMessage(const Callback& cb) const
{
    const Agent* a = agent(cb.agent);
    const QString name = a ? a->firstName + QLatin1Char(' ') + a->lastName : QString();
    return {int(FromServer::CallbackAdded),
            cb.id,
            cb.agent,
            cb.campaign,
            dateText(cb.due),
            cb.phone,
            escapePipes(cb.callData),
            escapePipes(cb.notes),
            name,
            escapePipes(cb.sourceTable),
            escapePipes(cb.sourceField),
            escapePipes(cb.sourceId),
            cb.dialId};
}

QString World::sessionRecord(int sessionId, int agentId, int parent, int project, const QString& name,
                             const QDateTime& start, const QDateTime& end, const Counters& k, const GoalDef& g,
                             bool withAvgRevenue) const
{
    const double hours = double(k.manSeconds) / 3600.0;
    const auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
    QStringList f;
    f.reserve(54);
    f << QString::number(sessionId) << QString::number(agentId) << QString::number(parent)
      << QString::number(project) << name << dateText(start.isValid() ? start : kZeroDate)
      << dateText(end.isValid() ? end : kZeroDate);
    for (int n : {k.calls, k.contacts, k.successes, k.ib, k.ob, k.pv, k.ag, k.cb})
        f << QString::number(cap16(n));
    f << QString::number(k.manSeconds);
    for (double t : {k.talk, k.wrap, k.wait, k.dead, k.hold, k.preview, 0.0, k.brk + k.meal + k.meeting + k.other,
                     k.brk, k.meal, k.meeting, k.other})
        f << single(t);
    f << QStringLiteral("0") << QStringLiteral("0") << QStringLiteral("0") << QStringLiteral("0");
    f << money(k.revenue) << single(hours) << single(ratio(k.contacts, k.calls))
      << single(ratio(k.successes, k.contacts)) << single(ratio(k.calls, hours)) << single(ratio(k.contacts, hours))
      << single(ratio(k.successes, hours)) << money(ratio(k.revenue, hours)) << money(ratio(k.revenue, k.successes))
      << single(ratio(k.talk, k.calls)) << single(ratio(k.wait, k.calls)) << single(ratio(k.wrap, k.calls))
      << single(ratio(k.dead, k.calls)) << single(ratio(k.preview, k.calls));
    f << QString::number(g.contactRate) << QString::number(g.conversionRate) << QString::number(g.contactsPerHour)
      << QString::number(g.successPerHour) << money(g.revenuePerHour) << QString::number(g.avgTalkTime)
      << QString::number(g.avgWrapTime);
    if (withAvgRevenue)
        f << money(g.avgRevenue);
    return f.join(QLatin1Char(','));
}

QString World::agentStatusText(const Agent& a) const
{
    return QStringList{QString::number(a.id), QString::number(a.status), a.statusString, QString::number(a.ssid),
                       QString::number(a.campaign), QString::number(a.line), dateText(a.statusStart)}
        .join(QLatin1Char(','));
}

QString World::agentRecordText(const Agent& a) const
{
    const Campaign* primary = campaign(a.campaign);
    const Campaign* secondary = campaign(a.secondary);
    QStringList acd;
    for (int g : a.groups)
        acd.append(QString::number(g));
    const QStringList s0 = {QString::number(a.id),
                            QString::number(a.ssid),
                            a.login,
                            a.firstName,
                            a.lastName,
                            QString::number(a.status),
                            a.statusString,
                            a.team,
                            a.shift,
                            QString::number(a.room),
                            QString::number(a.line),
                            QString::number(secondary ? secondary->id : 0),
                            secondary ? secondary->name : QString(),
                            a.extension,
                            dateText(a.statusStart),
                            acd.join(QLatin1Char(';'))};
    const GoalDef noGoals{0, 0, 0, 0, 0, 0, 0, 0};
    const QString s1 = primary
        ? sessionRecord(a.sessionId, a.id, primary->id, primary->id, primary->name, a.sessionStart, a.sessionEnd,
                        a.master, primary->goals, false)
        : sessionRecord(a.sessionId, a.id, 0, 0, QString(), a.sessionStart, a.sessionEnd, a.master, noGoals, false);

    QStringList block;
    if (a.status != 0) {
        for (const Campaign* top : {primary, secondary}) {
            if (!top)
                continue;
            const auto own = a.perCampaign.find(top->id);
            Counters sum = own != a.perCampaign.end() ? own->second : Counters{};
            if (top == primary)
                sum.manSeconds = a.master.manSeconds;
            QStringList records;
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
                records.append(sessionRecord(a.sessionId, a.id, top->id, childId, child ? child->name : QString(),
                                             a.sessionStart, a.sessionEnd, k, child ? child->goals : noGoals, true));
            }
            records.prepend(sessionRecord(a.sessionId, a.id, top->id, top->id, top->name, a.sessionStart,
                                          a.sessionEnd, sum, top->goals, true));
            block.append(records.join(QLatin1Char(';')));
        }
    }
    return s0.join(QLatin1Char(',')) + QLatin1String("$$$") + s1 + QLatin1String("$$$")
        + block.join(QLatin1String("\r\n"));
}

QVariantList World::acdMessage(const Campaign& c, const AcdGroup& g, bool total) const
{
    const QStringList f = {QString::number(g.id),
                           g.name,
                           QString::number(g.offered),
                           QString::number(g.transferred),
                           QString::number(g.timedOut),
                           QString::number(g.optedOut),
                           QString::number(g.abandoned),
                           QString::number(g.diverted),
                           QString::number(g.overService),
                           QString::number(cap16(g.inQueue)),
                           QString::number(g.allQueueTime),
                           QString::number(cap16(g.maxTimeInQueue)),
                           QString::number(cap16(g.serviceTime)),
                           QString::number(g.transferredQueueTime),
                           QString::number(g.excessQueueTime)};
    return {int(FromServer::AcdGroupStats), total ? QStringLiteral("5") : QStringLiteral("4"), c.id,
            f.join(QLatin1Char('\t'))};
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
            out.append(QVariantList{int(FromServer::LinkQueue), QStringLiteral("7"), c.id, c.linkQueue, c.ssid});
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
        return {int(FromServer::NoticeText), QStringLiteral("Flood notice %1").arg(rng.bounded(100000)), ssid,
                QStringLiteral("False")};
    const Campaign& c = *camp;
    const Agent& a = *agentPick;
    const int roll = int(rng.bounded(100));
    if (roll < 30) {
        static const QPair<int, const char*> statuses[] = {{1, "Not Ready"}, {2, "Ready"},  {3, "Talking"},
                                                           {7, "Wrapping Up"}, {8, "On Break"}, {4, "On Hold"}};
        const auto& st = statuses[rng.bounded(int(std::size(statuses)))];
        const QString text = QStringList{QString::number(a.id), QString::number(a.status == 0 ? 0 : st.first),
                                         a.status == 0 ? a.statusString : QLatin1String(st.second),
                                         QString::number(a.ssid), QString::number(a.campaign),
                                         QString::number(a.line), dateText(now())}
                                 .join(QLatin1Char(','));
        return {int(FromServer::AgentStatus), text};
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
            const QString text = QStringList{QString::number(c.id), QStringLiteral("OB"), dateText(now()),
                                             QStringLiteral("%1%2").arg(200 + rng.bounded(700)).arg(rng.bounded(10000000), 7, 10, QLatin1Char('0')),
                                             QStringLiteral("Dialing")}
                                     .join(QLatin1Char('\t'));
            return {int(FromServer::CallEvent), 0, id, text, 0, ssid};
        }
        const int pick = int(rng.bounded(int(calls.size())));
        const int id = calls.at(pick);
        if (kind == 1)
            return {int(FromServer::CallEvent), 1, id, QStringLiteral("Ringing")};
        calls.removeAt(pick);
        return {int(FromServer::CallEvent), 2, id, 0};
    }
    if (roll < 75 && !m_lines.empty()) {
        auto it = m_lines.begin();
        std::advance(it, rng.bounded(int(m_lines.size())));
        const Line& l = it->second;
        if (l.ssid == ssid)
            return {int(FromServer::LineState), l.number, l.campaign, l.state, l.ssid};
    }
    if (roll < 83) {
        const auto msgs = acdMessages(c);
        if (!msgs.isEmpty())
            return msgs.at(rng.bounded(int(msgs.size())));
    }
    if (roll < 88)
        return {int(FromServer::DialStats), c.id, dialText(c)};
    if (roll < 92)
        return {int(FromServer::HistoryStats), c.id, historyText(c)};
    if (roll < 95) {
        QVariantList m = {int(FromServer::CampaignCrcCounts), c.id, c.name};
        for (auto it = c.crcCounts.begin(); it != c.crcCounts.end(); ++it)
            m << m_crcs.value(it.key())->code << it.value();
        return m;
    }
    if (roll < 98)
        return {int(FromServer::AgentStatus), agentStatusText(a)};
    return {int(FromServer::AgentRecord), agentRecordText(a)};
}

QString World::randomPhone()
{
    return QStringLiteral("%1%2").arg(200 + m_rng.bounded(700)).arg(m_rng.bounded(10000000), 7, 10, QLatin1Char('0'));
}

}  // namespace sim
