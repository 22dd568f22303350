// Campaigns: the campaign pages of the initial load (38), start, pause, stop
// and resume (44 to 48, 59), loading and unloading (43), child campaigns (58,
// 215), statistics reset (120), buffer flash (182) and parameters (56, 57).
#include "SimCampaigns.h"

#include "SimCalls.h"
#include "SimHandlers.h"
#include "SimLinesCalls.h"
#include "SimRecords.h"

#include "protocol/CampaignRecords.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <utility>

namespace sim {

using protocol::boolText;

// Takes campaigns through their life for the consoles: campaignFor yields the campaign a request
// names, or nothing, then the handler tests its state, changes it and tells the sub-system. The
// state number ties the handlers together: 0 not loaded, 1 loaded, 2 child of another campaign, 3
// stopped, 4 running, 5 starting, 6 paused. A start by console takes three requests in order (44,
// 48, 59), tracked in startStep. Parameters and timers are kept on the campaign as well, and
// stepTimers starts, resumes and pauses campaigns from those timers without a console.
QVariantList handle::CampaignPage(WorldState& w, Session& s, const QStringList& f)
{
    int start = 0, ssid = 0;
    if (!num(w, f, 3, start, 1, 2147483647) || !num(w, f, 4, ssid, 0, 255) || denied(w, s, ssid, QStringLiteral("campaign page (38)")))
        return {-1, 0};
    QVariantList out;
    int index = 0, taken = 0;
    for (const auto& c : w.campaigns) {
        if (c.ssid != ssid)
            continue;
        // start is a rank within the sub-system, counted from 1, not a campaign ID: with start 201
        // the first 200 matches are passed over.
        if (++index < start)
            continue;
        if (taken == protocol::CampaignPageRecord::pageLength)
            return out;  // a full page: the console asks for the next one
        out << toWire(protocol::CampaignPageRecord{.CampaignID = c.id,
                                                   .ProjectName = c.name,
                                                   .ProjectType = c.type,
                                                   .State = c.state,
                                                   .ParentID = c.parent,
                                                   .Active = boolText(c.active),
                                                   .NextChildID = c.nextChild,
                                                   .SubSystemID = c.ssid});
        ++taken;
    }
    // The list may end exactly with a full page. It carries no end mark then; the request for the
    // next page finds nothing past its start and gets -1, 0 alone.
    if (taken == protocol::CampaignPageRecord::pageLength)
        return out;
    out << -1 << 0;  // the end of the list
    return out;
}

// Handlers call this instead of writing state, so the consoles hear of the change in the same
// step. LinkChild is the exception: it sets state 2 itself and sends ChildLinked.
void setCampaignState(WorldState& w, Campaign& c, int state)
{
    c.state = state;
    c.statsDirty = true;
    emitOut(w, c.ssid, toWire(protocol::CampaignState{.CampaignID = c.id, .State = state}));
}

// First of the three start steps. It only notes startStep 1 and leaves the state alone, so a start
// given up here needs no undoing. The answer is 0 to go on, 1 when the campaign is running or
// starting, and 2 when it cannot be started. States 0, 2 and 6 get 2, so a paused campaign has to
// be resumed (47) instead.
QVariantList handle::StartCampaign(WorldState& w, Session& s, const QStringList& f)
{
    Campaign* c = campaignFor(w, s, f, 1, "start (44)");
    if (!c)
        return {2};
    if (c->state == 4 || c->state == 5)
        return {1};  // already running
    if (c->state != 1 && c->state != 3)
        return {2};
    c->startStep = 1;
    return {0};
}

QVariantList handle::StartCampaignSecond(WorldState& w, Session& s, const QStringList& f)
{
    Campaign* c = campaignFor(w, s, f, 1, "start (48)");
    if (!c)
        return {2};
    // The state is tested again because it may have changed since the first step: an unload in
    // between sets state 0 but leaves startStep at 1.
    if (c->startStep != 1 || (c->state != 1 && c->state != 3))
        return {2};
    // Lines are taken now; the campaign flashes until the third step.
    c->startStep = 2;
    setCampaignState(w, *c, 5);
    startLines(w, *c);
    return {0};
}

// Completes a start only from startStep 2 and state 5. A pause or stop in between clears
// startStep, so a late third step is logged and dropped instead of setting the campaign running.
void handle::StartCampaignThird(WorldState& w, Session& s, const QStringList& f, QList<QVariantList>& direct)
{
    Campaign* c = campaignFor(w, s, f, 1, "start (59)");
    if (!c)
        return;
    if (c->startStep != 2 || c->state != 5) {
        log(w, QStringLiteral("start (59) for campaign %1 without the first two steps ignored").arg(c->id));
        return;
    }
    c->startStep = 0;
    setCampaignState(w, *c, 4);
}

// Accepts a running campaign and one that is still starting. Calls and lines are not touched here,
// so ResumeCampaign can go back to state 4 without taking lines again.
QVariantList handle::PauseCampaign(WorldState& w, Session& s, const QStringList& f)
{
    Campaign* c = campaignFor(w, s, f, 1, "pause (45)");
    if (!c)
        return {2};
    if (c->state != 4 && c->state != 5)
        return {1};
    // Forgets a start that is only half done, so that its third step cannot lift the pause.
    c->startStep = 0;
    setCampaignState(w, *c, 6);
    return {0};
}

QVariantList handle::StopCampaign(WorldState& w, Session& s, const QStringList& f)
{
    Campaign* c = campaignFor(w, s, f, 1, "stop (46)");
    if (!c)
        return {2};
    // States 4, 5 and 6 can be stopped, which includes a paused campaign. Below 4 there is nothing
    // to stop and the answer is 1.
    if (c->state < 4)
        return {1};
    c->startStep = 0;
    // Calls are ended while the campaign still has its lines; the other way round, lines would be
    // taken from calls in progress.
    endCallsOf(w, *c);
    releaseLines(w, *c);
    setCampaignState(w, *c, 3);
    return {0};
}

QVariantList handle::ResumeCampaign(WorldState& w, Session& s, const QStringList& f)
{
    Campaign* c = campaignFor(w, s, f, 1, "resume (47)");
    if (!c)
        return {2};
    if (c->state != 6)
        return {1};
    setCampaignState(w, *c, 4);
    return {0};
}

namespace {

// Closes the gap a child leaves in the chain. The chain starts at the parent's nextChild and runs
// on through the siblings' nextChild, so both places are searched for the child's ID. With parent
// 5 and the chain 7, 8, removing 7 makes 5 point to 8. The child ends up not loaded (state 0), not
// merely detached.
void unlinkChild(WorldState& w, Campaign& child)
{
    const auto pit = w.campaignIndex.find(child.parent);
    if (pit != w.campaignIndex.end()) {
        Campaign& parent = w.campaigns[*pit];
        if (parent.nextChild == child.id)
            parent.nextChild = child.nextChild;
        for (int sib : parent.children) {
            Campaign& s = w.campaigns[w.campaignIndex.value(sib)];
            if (s.nextChild == child.id)
                s.nextChild = child.nextChild;
        }
        // children and the nextChild chain describe the same set of campaigns, so they have to
        // change together.
        parent.children.removeAll(child.id);
    }
    child.parent = 0;
    child.nextChild = 0;
    setCampaignState(w, child, 0);
}

}  // namespace

// Flag 1 loads and flag 0 unloads. Loading needs state 0 and an active campaign. Unloading works
// from states 1, 2 and 3, so a running or paused campaign has to be stopped first. A refusal by
// state shows only in the log.
void handle::LoadCampaign(WorldState& w, Session& s, const QStringList& f, QList<QVariantList>& direct)
{
    Campaign* c = campaignFor(w, s, f, 1, "load (43)");
    int flag = 0;
    if (!c)
        return;
    if (!num(w, f, 2, flag, 0, 1)) {
        log(w, QStringLiteral("load (43) for campaign %1: field 3 must be 0 or 1").arg(c->id));
        return;
    }
    if (flag == 1) {
        if (c->state != 0 || !c->active) {
            log(w, QStringLiteral("load (43): campaign %1 is already loaded or inactive").arg(c->id));
            return;
        }
        setCampaignState(w, *c, 1);
        return;
    }
    // Unloading a child takes out just that child; its parent and siblings stay loaded.
    if (c->state == 2) {
        unlinkChild(w, *c);
        return;
    }
    if (c->state >= 4 || c->state == 0) {
        log(w, QStringLiteral("unload (43): campaign %1 is running or not loaded (state %2)").arg(c->id).arg(c->state));
        return;
    }
    // Copied first, because unlinkChild removes each child from c->children while the loop runs.
    const QList<int> children = c->children;
    for (int child : children)
        unlinkChild(w, w.campaigns[w.campaignIndex.value(child)]);
    c->nextChild = 0;
    setCampaignState(w, *c, 0);
}

// Keeps the tree one level deep: the parent must not be a child itself, and the new child must
// have no children. The parent has to be loaded, while the child has to be active and not loaded.
void handle::LinkChild(WorldState& w, Session& s, const QStringList& f, QList<QVariantList>& direct)
{
    Campaign* parent = campaignFor(w, s, f, 1, "link child (58)");
    Campaign* child = parent ? campaignFor(w, s, f, 2, "link child (58)") : nullptr;
    if (!parent || !child)
        return;
    if (parent == child || parent->parent != 0 || parent->state == 0 || child->state != 0 || !child->children.isEmpty()
        || !child->active) {
        log(w, QStringLiteral("link child (58): campaign %1 cannot become a child of %2 (states %3 and %4)")
                .arg(child->id)
                .arg(parent->id)
                .arg(child->state)
                .arg(parent->state));
        return;
    }
    // Appended at the end of the chain; message 215 places it.
    int last = parent->nextChild;
    if (last == 0) {
        parent->nextChild = child->id;
    } else {
        // Ends the walk if the chain should ever lead back to a campaign already passed. With the
        // chain 7, 9, last moves from 7 to 9, whose nextChild is 0, and the new child is hung on
        // 9.
        QSet<int> seen;
        while (!seen.contains(last)) {
            seen.insert(last);
            Campaign& k = w.campaigns[w.campaignIndex.value(last)];
            if (k.nextChild == 0 || !w.campaignIndex.contains(k.nextChild))
                break;
            last = k.nextChild;
        }
        w.campaigns[w.campaignIndex.value(last)].nextChild = child->id;
    }
    child->parent = parent->id;
    child->nextChild = 0;
    // Written directly, not through setCampaignState: the ChildLinked message below tells the
    // consoles instead of a state message.
    child->state = 2;
    child->statsDirty = true;
    parent->children.append(child->id);
    emitOut(w, parent->ssid, toWire(protocol::ChildLinked{.ParentID = parent->id, .ChildID = child->id}));
}

// Moves a child within its parent's chain. The campaign it is to follow may be a sibling or the
// parent itself; following the parent makes the child the first one.
void handle::PlaceChild(WorldState& w, Session& s, const QStringList& f, QList<QVariantList>& direct)
{
    Campaign* after = campaignFor(w, s, f, 1, "place child (215)");
    Campaign* child = after ? campaignFor(w, s, f, 2, "place child (215)") : nullptr;
    if (!after || !child)
        return;
    const int parentId = child->parent;
    if (parentId == 0 || after == child || (after->id != parentId && after->parent != parentId)) {
        log(w, QStringLiteral("place child (215): campaign %1 cannot follow %2").arg(child->id).arg(after->id));
        return;
    }
    Campaign& parent = w.campaigns[w.campaignIndex.value(parentId)];
    // Take the child out of the chain, then put it right after "after".
    if (parent.nextChild == child->id)
        parent.nextChild = child->nextChild;
    for (int sib : parent.children) {
        Campaign& k = w.campaigns[w.campaignIndex.value(sib)];
        if (k.nextChild == child->id)
            k.nextChild = child->nextChild;
    }
    // Read only after the child has been taken out of the chain. If the child already came right
    // behind "after", reading it earlier would give the child itself, and the child would then
    // point to itself.
    const int next = after->nextChild;
    after->nextChild = child->id;
    child->nextChild = next;
    // children is rebuilt from the chain so that both have the same order. With 7, 8, 9 and 9
    // placed behind 7, the chain and the list become 7, 9, 8.
    QList<int> order;
    QSet<int> seen;
    for (int id = parent.nextChild; id != 0 && !seen.contains(id) && w.campaignIndex.contains(id);
         id = w.campaigns[w.campaignIndex.value(id)].nextChild) {
        seen.insert(id);
        order.append(id);
    }
    parent.children = order;
    emitOut(w, parent.ssid, toWire(protocol::ChildPosition{.AfterID = after->id, .ChildID = child->id}));
    // The campaign behind the child has a new predecessor, so its position is sent too. In the
    // example 7, 9, 8 the message (7, 9) is followed by (9, 8).
    if (next != 0)
        emitOut(w, parent.ssid, toWire(protocol::ChildPosition{.AfterID = child->id, .ChildID = next}));
}

namespace {

void resetCampaignStats(WorldState& w, Campaign& c)
{
    c.connects = c.outbounds = c.inbounds = c.drops = c.contacts = c.successes = c.abandons = c.bridged = 0;
    c.queueTimeTotal = 0;
    c.queueCount = c.maxQueue = 0;
    c.manSeconds = 0;
    c.revenue = 0;
    c.outTimes.clear();
    c.inTimes.clear();
    // Each group is built anew from its ID and name, which puts its other members back to their
    // defaults. The number in queue is restored because those callers are still waiting, and the
    // service time is carried over with it.
    for (auto& g : c.groups) {
        const int inQueue = g.inQueue;
        const int serviceTime = g.serviceTime;
        g = AcdGroup{g.id, g.name};
        g.serviceTime = serviceTime;
        g.inQueue = inQueue;
    }
    c.statsDirty = c.acdDirty = true;
}

}  // namespace

void handle::ResetCampaignStats(WorldState& w, Session& s, const QStringList& f, QList<QVariantList>& direct)
{
    if (Campaign* c = campaignFor(w, s, f, 1, "reset statistics (120)")) {
        resetCampaignStats(w, *c);
        emitOut(w, c->ssid, campaignStatsMessage(w, *c));
    }
}

void handle::FlashBuffer(WorldState& w, Session& s, const QStringList& f, QList<QVariantList>& direct)
{
    Campaign* c = campaignFor(w, s, f, 1, "flash buffer (182)");
    if (!c)
        return;
    // Records fetched but not dialled go back to the table.
    c->dialDirty = true;
    emitOut(w, c->ssid, dialStatsMessage(*c));
    emitOut(w, c->ssid, noticeMessage(c->ssid, QStringLiteral("Record buffer of %1 flashed.").arg(c->name)));
}

// Position p of the parameters is params[p - 1]. The name, type, import date and timers have
// fields of their own on the campaign, so positions 14, 21, 60 and 80 are refreshed before the
// reply is built. The reply is 0 followed by the parameters; a lone -1 is a refusal.
QVariantList handle::ReadParameters(WorldState& w, Session& s, const QStringList& f)
{
    Campaign* c = campaignFor(w, s, f, 1, "read parameters (56)");
    if (!c)
        return {-1};
    c->params[13] = c->name;  // position 14
    c->params[20] = QString::number(c->type);
    c->params[59] = dateText(c->lastImported);
    QStringList timers;
    // One line per timer: id,day,enabled,start,stop. Only the time of day counts. The date of 1
    // January 2000 is a carrier for it, and SaveParameters drops the date again with time().
    for (const auto& t : c->timers)
        timers.append(QStringList{QString::number(t.id), QString::number(t.day), boolText(t.enabled),
                                  dateText(QDateTime(QDate(2000, 1, 1), t.start)),
                                  dateText(QDateTime(QDate(2000, 1, 1), t.stop))}
                          .join(QLatin1Char(',')));
    c->params[79] = timers.join(QLatin1String("\r\n"));
    QVariantList out = {0};
    for (const QString& p : std::as_const(c->params))
        out << p;
    return out;
}

// Saves everything or nothing: values and timers are collected in copies, and the campaign is
// written only after the last check. A single bad element leaves all earlier settings in force.
void handle::SaveParameters(WorldState& w, Session& s, const QStringList& f, QList<QVariantList>& direct)
{
    Campaign* c = campaignFor(w, s, f, 1, "save parameters (57)");
    if (!c)
        return;
    if (f.size() < 66) {
        log(w, QStringLiteral("save parameters (57) for campaign %1: %2 elements, 66 expected").arg(c->id).arg(f.size()));
        return;
    }
    // Where each element of 57 is kept: the reply position of 56.
    enum Kind { Int, Bool, Unit, Text };
    struct Slot {
        int element, position;
        Kind kind;
        int min, max;
    };
    // Each row gives an element of f, its 1-based position, the kind and the limits of a number.
    // {8, 21, Int, 0, 8} reads f[8], accepts 0 to 8 and stores it in params[20]. The highest
    // element is 65, which the size check above covers. Element 64 holds the timers and is read
    // further down.
    static const Slot table[] = {
        {2, 2, Int, 0, 1},        {4, 13, Int, 0, 2},       {6, 19, Int, 0, 32767},  {7, 20, Int, 0, 32767},
        {8, 21, Int, 0, 8},       {12, 25, Int, 0, 800},    {13, 26, Bool, 0, 0},    {14, 27, Int, 0, 32767},
        {15, 28, Bool, 0, 0},     {16, 29, Int, 0, 32767},  {17, 30, Bool, 0, 0},    {18, 31, Int, 0, 32767},
        {19, 32, Bool, 0, 0},     {20, 33, Int, 0, 32767},  {24, 37, Bool, 0, 0},    {29, 7, Int, 1, 200},
        {30, 42, Bool, 0, 0},     {31, 43, Bool, 0, 0},     {32, 44, Bool, 0, 0},    {33, 45, Int, 0, 2147483647},
        {34, 46, Int, 0, 1000},   {35, 47, Int, 0, 1000},   {36, 48, Bool, 0, 0},    {37, 49, Int, 0, 32767},
        {38, 50, Bool, 0, 0},     {39, 51, Bool, 0, 0},     {40, 55, Bool, 0, 0},    {41, 56, Int, 0, 100},
        {42, 57, Bool, 0, 0},     {43, 58, Bool, 0, 0},     {44, 59, Int, 0, 2},     {45, 61, Bool, 0, 0},
        {46, 62, Int, 0, 32767},  {47, 63, Bool, 0, 0},     {48, 64, Bool, 0, 0},    {49, 65, Int, 0, 1},
        {51, 67, Bool, 0, 0},     {52, 68, Int, 0, 2147483647}, {53, 69, Int, 0, 1}, {54, 70, Bool, 0, 0},
        {55, 71, Unit, 0, 2},     {56, 72, Unit, 0, 2},     {57, 73, Unit, 0, 2},    {58, 74, Unit, 0, 2},
        {59, 75, Unit, 0, 2},     {60, 76, Bool, 0, 0},     {61, 77, Text, 0, 999},  {62, 78, Bool, 0, 0},
        {63, 79, Text, 0, 32767}, {65, 81, Bool, 0, 0},
    };
    QStringList params = c->params;
    for (const Slot& slot : table) {
        QString value;
        bool ok = true;
        switch (slot.kind) {
        case Int:
        case Unit: {
            // For element 12 the first branch takes any number from 0 up and caps it, so 900
            // becomes 800. If that read fails, as for -5, the last branch tries again and sets ok
            // to false.
            int v = 0;
            // Fetches per minute above 800 are kept at 800; 0 stands for an empty quota.
            if (slot.element == 12 && roundedAt(f, 12, v, 0, 2147483647))
                v = std::min(v, 800);
            else if (slot.element == 52 && f.at(52).trimmed().isEmpty())
                v = 0;
            else
                ok = roundedAt(f, slot.element, v, slot.min, slot.max);
            value = QString::number(v);
            break;
        }
        case Bool: {
            bool b = false;
            ok = boolAt(f, slot.element, b);
            value = boolText(b);
            break;
        }
        case Text: {
            // Typed numbers kept as typed, once checked.
            int v = 0;
            // An empty field passes and is stored as 0. The check works on a rounded copy, so 2.6
            // is tested as 3 but kept as 2.6.
            const QString t = f.at(slot.element).trimmed();
            ok = t.isEmpty() || roundedAt(f, slot.element, v, slot.min, slot.max);
            value = t.isEmpty() ? QStringLiteral("0") : t;
            break;
        }
        }
        if (!ok) {
            log(w, QStringLiteral("save parameters (57) for campaign %1 refused: element %2 ('%3') is not valid")
                    .arg(c->id)
                    .arg(slot.element)
                    .arg(f.at(slot.element)));
            return;
        }
        params[slot.position - 1] = value;
    }

    // Timers: "id,day,enabled,start,stop,dirty,deleted" per line.
    QList<Timer> timers = c->timers;
    int nextTimerId = c->nextTimerId;
    const QString timerText = f.at(64);
    const QStringList lines = timerText.split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        const QStringList t = line.split(QLatin1Char(','));
        int id = 0, day = 0;
        bool enabled = false, deleted = false;
        // The number of parts is tested before t.at(3) and t.at(4) are read. A short line leaves
        // both dates invalid and is refused below.
        const QDateTime start = t.size() >= 7 ? parseServerDate(t.at(3)) : QDateTime();
        const QDateTime stop = t.size() >= 7 ? parseServerDate(t.at(4)) : QDateTime();
        if (t.size() < 7 || !intAt(t, 0, id) || !intAt(t, 1, day, 1, 7) || !boolAt(t, 2, enabled)
            || !boolAt(t, 6, deleted) || !start.isValid() || !stop.isValid()) {
            log(w, QStringLiteral("save parameters (57) for campaign %1 refused: timer '%2' is not valid").arg(c->id).arg(line));
            return;
        }
        const auto it = std::find_if(timers.begin(), timers.end(), [&](const Timer& x) { return x.id == id; });
        // A line that deletes a timer must be valid in its other parts too. Deleting an ID the
        // campaign does not have changes nothing.
        if (deleted) {
            if (it != timers.end())
                timers.erase(it);
            continue;
        }
        // An ID of 0 or less asks for a new timer. With nextTimerId at 4, such a line becomes
        // timer 4 and the next free ID is 5. A line with the unknown ID 9 keeps it and raises the
        // next free ID to 10.
        Timer timer{id > 0 ? id : nextTimerId++, day, enabled, start.time(), stop.time()};
        if (id > 0 && it != timers.end())
            *it = timer;
        else
            timers.append(timer);
        nextTimerId = std::max(nextTimerId, timer.id + 1);
    }

    params[17] = dateText(now(w));  // position 18: modified
    c->params = params;
    c->timers = timers;
    c->nextTimerId = nextTimerId;
    c->insideTimer = -1;  // the new timers act from their next crossing
    // The quota the statistics measure against follows the Quotas box.
    const int quota = params[66] == boolText(true) ? params[67].toInt() : 0;
    if (quota != c->quota) {
        c->quota = quota;
        c->statsDirty = true;
    }
    const int type = params[20].toInt();
    log(w, QStringLiteral("parameters of campaign %1 saved").arg(c->id));
    if (type != c->type) {
        c->type = type;
        emitOut(w, c->ssid, toWire(protocol::CampaignDefinition{.Code = FromServer::CampaignChanged,
                                                              .CampaignID = c->id,
                                                              .ProjectName = c->name,
                                                              .ProjectType = c->type,
                                                              .Active = boolText(c->active),
                                                              .SubSystemID = c->ssid}));
    }
}

// Fills all 81 positions with 0 first and then sets the ones below, so a reply to command 56 has
// every position even where no value is given here. Positions count from 1, as in the table of
// SaveParameters.
void initParameters(WorldState& w, Campaign& c, const CampaignDef& d)
{
    QStringList p(81, QStringLiteral("0"));
    auto set = [&](int pos, const QString& v) { p[pos - 1] = v; };
    const bool twoAnswer = c.type == 2 || c.type == 3 || c.type == 6 || c.type == 7;
    int first = 0, last = 0;
    // Takes the sub-system's lines other than agent lines in the order the scenario lists them.
    // first is the first number met and last the latest; both stay 0 if there are none.
    for (const auto& l : w.scn.lines)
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
    set(17, dateText(QDateTime(w.start.date().addDays(-90), QTime(9, 0))));
    set(18, dateText(QDateTime(w.start.date().addDays(-2), QTime(16, 30))));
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
    set(35, dateText(zeroDate()));
    set(36, dateText(zeroDate()));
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

namespace {

// Whether the clock is inside one of the campaign's enabled timers. Days run
// 1 (Sunday) to 7 (Saturday); a stop of midnight ends the day.
bool insideTimer(const Campaign& c, const QDateTime& at)
{
    // dayOfWeek() runs from Monday 1 to Sunday 7. The remainder turns Sunday into 0 + 1 = 1 and
    // Saturday into 6 + 1 = 7.
    const int day = at.date().dayOfWeek() % 7 + 1;
    const QTime t = at.time();
    for (const Timer& timer : c.timers) {
        if (!timer.enabled || timer.day != day)
            continue;
        const bool toMidnight = timer.stop == QTime(0, 0);
        // The start belongs to the timer, the stop does not: 09:00 to 17:00 holds at 09:00:00 and
        // no longer at 17:00:00.
        if (t >= timer.start && (toMidnight || t < timer.stop))
            return true;
    }
    return false;
}

}  // namespace

void stepTimers(WorldState& w)
{
    const QDateTime at = now(w);
    for (auto& c : w.campaigns) {
        if (c.timers.isEmpty())
            continue;
        const int inside = insideTimer(c, at) ? 1 : 0;
        // Stores the new position of the clock and yields the previous one. -1 means that none is
        // known yet, so the first pass only takes note. A timer from 09:00 saved at 10:00
        // therefore starts nothing until the clock enters a timer again.
        const int before = std::exchange(c.insideTimer, inside);
        if (before == -1 || before == inside)
            continue;
        // The timer does in one go what a console does in three steps. Clearing startStep drops a
        // start that a supervisor had begun, so its later steps are refused.
        if (inside == 1 && (c.state == 1 || c.state == 3)) {
            log(w, QStringLiteral("timer starts campaign %1").arg(c.id));
            c.startStep = 0;
            startLines(w, c);
            setCampaignState(w, c, 4);
        } else if (inside == 1 && c.state == 6) {
            log(w, QStringLiteral("timer resumes campaign %1").arg(c.id));
            setCampaignState(w, c, 4);
        } else if (inside == 0 && (c.state == 4 || c.state == 5)) {
            // A campaign still starting (5) is paused as well, and with startStep at 0 its third
            // step can no longer set it running.
            log(w, QStringLiteral("timer pauses campaign %1").arg(c.id));
            c.startStep = 0;
            setCampaignState(w, c, 6);
        }
    }
}

}  // namespace sim
