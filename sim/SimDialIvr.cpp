// Dial table, history, CRC counts and IVR routines: the history pages and CRC
// records of the initial load (49, 183, 190), dial statistics (50), dial
// resets (15, 90, 92), temporary and do-not-call records (175, 8) with their
// look-ups (85, 86), IVR counts and resets (119, 121) and time zones (19).
#include "SimDialIvr.h"

#include "SimHandlers.h"
#include "SimRecords.h"

#include "protocol/CampaignRecords.h"

#include <algorithm>

namespace sim {

using protocol::boolText;

// Rows are numbered from 1 over the active campaigns of the requested subsystem, and field 2 names
// the first row wanted. A page holds up to 200 rows, so a reader asks for 1, then 201, then 401,
// until the answer is a lone -1. A malformed or denied request gets that same -1.
QVariantList handle::HistoryPage(WorldState& w, Session& s, const QStringList& f)
{
    int start = 0, ssid = 0;
    if (!num(w, f, 2, start, 1, 2147483647) || !num(w, f, 3, ssid, 0, 255) || denied(w, s, ssid, QStringLiteral("history page (49)")))
        return {-1};
    QVariantList out;
    int index = 0;
    for (const auto& c : w.campaigns) {
        if (c.ssid != ssid || !c.active)
            continue;
        // The index advances before the comparison, so row 1 is the first match. With start 201,
        // the first 200 matches are counted but not added.
        if (++index < start)
            continue;
        if (out.size() == 200)
            break;
        out << historyText(c);
    }
    if (out.isEmpty())
        out << -1;  // past the last row: the history is complete
    return out;
}

// Answers one record per request: the caller raises the index from 1 until it gets "0" instead of
// a record.
QVariantList handle::CampaignCrcRecord(WorldState& w, Session& s, const QStringList& f)
{
    int index = 0, ssid = 0;
    if (!num(w, f, 1, index) || !num(w, f, 2, ssid, 0, 255) || denied(w, s, ssid, QStringLiteral("campaign CRC record (183)")))
        return {0};
    int n = 0;
    for (const auto& c : w.campaigns) {
        // The order of the tests matters. Since || stops at the first true term, n advances only
        // for campaigns of this subsystem that have counts, which keeps the numbering free of
        // gaps. An index of 0 matches nothing and ends in the "0" below.
        if (c.ssid != ssid || c.crcCounts.isEmpty() || ++n != index)
            continue;
        return protocol::toVariants(protocol::encode(campaignCrc(w, c)));
    }
    return {QStringLiteral("0")};
}

// Works like CampaignCrcRecord, but the numbering runs over pairs of agent and campaign. If the
// first agent has counts in two campaigns and the second agent in one, index 3 is the second
// agent's record.
QVariantList handle::AgentCrcRecord(WorldState& w, Session& s, const QStringList& f)
{
    int index = 0, ssid = 0;
    if (!num(w, f, 1, index) || !num(w, f, 2, ssid, 0, 255) || denied(w, s, ssid, QStringLiteral("agent CRC record (190)")))
        return {0};
    int n = 0;
    for (const auto& a : w.agents) {
        if (a.ssid != ssid)
            continue;
        for (const auto& [campId, counts] : a.crcCounts) {
            // Pairs without counts are passed over before n advances, so they take up no index.
            if (counts.isEmpty() || ++n != index)
                continue;
            return protocol::toVariants(protocol::encode(agentCrc(w, a, campId, counts)));
        }
    }
    return {QStringLiteral("0")};
}

// Empties the campaign's list of temporary numbers. Nothing is sent from here: dialDirty makes
// stepPeriodic send the dial figures at its next dial period, provided the campaign is active.
void handle::DialResetFirstStep(WorldState& w, Session& s, const QStringList& f, QList<QVariantList>& direct)
{
    if (Campaign* c = campaignFor(w, s, f, 1, "dial reset (15)")) {
        c->tempPhones.clear();
        c->dialDirty = true;
        log(w, QStringLiteral("dial queue of campaign %1 re-initialised").arg(c->id));
    }
}

// Changes no counters. It sends the current dial figures and a completion notice at once, without
// waiting for the dial period.
void handle::DialResetLastStep(WorldState& w, Session& s, const QStringList& f, QList<QVariantList>& direct)
{
    Campaign* c = campaignFor(w, s, f, 1, "dial reset (90)");
    if (!c)
        return;
    emitOut(w, c->ssid, dialStatsMessage(*c));
    emitOut(w, c->ssid, noticeMessage(c->ssid, QStringLiteral("Dial file reset for %1 complete.").arg(c->name)));
}

// The number of fields selects the action: 12 fields ask for the statistics, 13 or more carry
// eleven flags that choose which outcomes become dialable again.
void handle::DialResetByCategory(WorldState& w, Session& s, const QStringList& f, QList<QVariantList>& direct)
{
    Campaign* c = campaignFor(w, s, f, 1, "dial reset (90)");
    if (!c)
        return;
    // Two leading fields plus ten values make 12, one short of the eleven flags of a real reset.
    // The values themselves are not looked at.
    if (f.size() == 12) {
        // Ten zeros: a request for the campaign's dial statistics.
        direct.append(dialStatsMessage(*c));
        return;
    }
    // The flags sit at positions 2 to 12, so fewer than 13 fields would make the f.at calls below
    // run past the end. Extra fields are ignored.
    if (f.size() < 13) {
        log(w, QStringLiteral("dial reset (90) for campaign %1: %2 fields, 13 expected").arg(c->id).arg(f.size()));
        return;
    }
    bool flags[11];
    // All flags are parsed before any counter is touched, so one bad flag leaves the campaign as
    // it was.
    for (int i = 0; i < 11; ++i)
        if (!boolAt(f, 2 + i, flags[i])) {
            log(w, QStringLiteral("dial reset (90) for campaign %1: flag %2 is '%3'").arg(c->id).arg(i + 1).arg(f.at(2 + i)));
            return;
        }
    // Categories in the order sent; the ninth flag overrides the maximum attempts.
    const QList<QList<Outcome>> categories = {
        {Outcome::NoAnswer}, {Outcome::Busy}, {Outcome::Drop}, {Outcome::AnsMach},
        {Outcome::Contact, Outcome::NoContact, Outcome::Callback}, {Outcome::Operator}, {Outcome::Fax},
        {Outcome::Invalid}, {}, {Outcome::Skip}, {Outcome::NoCpa}};
    int moved = 0;
    // Flag i belongs to entry i of categories, so the two must keep the same order and length. The
    // ninth entry is empty and moves nothing. Success is in no category, so those records stay
    // called.
    for (int i = 0; i < 11; ++i) {
        if (!flags[i])
            continue;
        for (Outcome o : categories.at(i)) {
            int& n = c->calledBy[size_t(o)];
            moved += n;
            n = 0;
        }
    }
    // The outcome counters may add up to more than called. With 120 collected and called at 100,
    // 100 are moved and called ends at 0 instead of -20. The sum of called and notCalled stays the
    // same.
    moved = std::min(moved, c->called);
    c->called -= moved;
    c->notCalled += moved;
    c->dialDirty = true;
    emitOut(w, c->ssid, dialStatsMessage(*c));
    log(w, QStringLiteral("dial reset of campaign %1: %2 records dialable again").arg(c->id).arg(moved));
}

// Resets by CRC code instead of by outcome category. Codes start at field 3, and a code the
// campaign does not have is logged and passed over while the others still take effect.
void handle::DialResetByCrc(WorldState& w, Session& s, const QStringList& f, QList<QVariantList>& direct)
{
    Campaign* c = campaignFor(w, s, f, 1, "dial reset by CRC (92)");
    bool override = false;
    if (!c)
        return;
    if (!boolAt(f, 2, override)) {
        log(w, QStringLiteral("dial reset by CRC (92) for campaign %1: field 3 is '%2'").arg(c->id).arg(f.value(2)));
        return;
    }
    // The codes were joined with "|", so each arrives as a field of its own.
    int moved = 0;
    for (int i = 3; i < f.size(); ++i) {
        const QString code = f.at(i).trimmed();
        const CrcDef* def = nullptr;
        // Only the campaign's own CRCs are searched, ignoring case, and numbers without a
        // definition are skipped. The loop has no break, so if two CRCs share a code the later one
        // is used.
        for (int n : std::as_const(c->crcs))
            if (w.crcs.value(n) && w.crcs.value(n)->code.compare(code, Qt::CaseInsensitive) == 0)
                def = w.crcs.value(n);
        if (!def) {
            // An empty field, such as a trailing separator leaves behind, is skipped without a log
            // line.
            if (!code.isEmpty())
                log(w, QStringLiteral("dial reset by CRC (92): campaign %1 has no CRC '%2'").arg(c->id).arg(code));
            continue;
        }
        int& byOutcome = c->calledBy[size_t(def->outcome)];
        // Several CRCs can share one outcome, so the amount is limited to what that outcome still
        // holds. With 30 records under the CRC and 12 left under its outcome, 12 are moved, and a
        // second code with the same outcome then finds 0.
        const int n = std::min(c->crcCounts.value(def->number), byOutcome);
        byOutcome -= n;
        moved += n;
    }
    moved = std::min(moved, c->called);
    c->called -= moved;
    c->notCalled += moved;
    emitOut(w, c->ssid, dialStatsMessage(*c));
}

// Takes the subsystem from the session, not from the message, and appends one message per active
// campaign to direct. A session whose ssid is 0 gets no figures.
void handle::DialStatsRequest(WorldState& w, Session& s, const QStringList& f, QList<QVariantList>& direct)
{
    if (s.ssid == 0) {
        denied(w, s, -1, QStringLiteral("dial statistics (50)"));
        return;
    }
    for (const auto& c : w.campaigns)
        if (c.ssid == s.ssid && c.active)
            direct.append(dialStatsMessage(c));
}

void handle::TemporaryRecord(WorldState& w, Session& s, const QStringList& f, QList<QVariantList>& direct)
{
    Campaign* c = campaignFor(w, s, f, 1, "temporary record (175)");
    if (!c)
        return;
    // The size test comes first because f.at(3) needs the field to exist. The log line uses
    // f.value(3), which yields an empty string on a short list.
    if (f.size() < 5 || !validPhone(f.at(3).trimmed())) {
        log(w, QStringLiteral("temporary record (175) for campaign %1: '%2' is not a phone number").arg(c->id).arg(f.value(3)));
        return;
    }
    // The number is stored trimmed, in the form that was validated. Duplicates are not filtered:
    // the same number sent twice is listed twice and raises notCalled by 2.
    c->tempPhones.append(f.at(3).trimmed());
    ++c->notCalled;
    c->dialDirty = true;
    emitOut(w, c->ssid, dialStatsMessage(*c));
    emitOut(w, c->ssid, noticeMessage(c->ssid, QStringLiteral("Temporary record added to %1.").arg(c->name)));
}

// The number is filed under the session's own subsystem, whose list of types decides whether field
// 3 is accepted.
void handle::AddDoNotCall(WorldState& w, Session& s, const QStringList& f, QList<QVariantList>& direct)
{
    int type = 0;
    if (s.ssid == 0) {
        denied(w, s, -1, QStringLiteral("do-not-call (8)"));
        return;
    }
    if (f.size() < 5 || !validPhone(f.at(1).trimmed()) || !num(w, f, 3, type)) {
        log(w, QStringLiteral("do-not-call (8) with fields '%1' dropped").arg(f.mid(1).join(QLatin1Char('|'))));
        return;
    }
    const auto& types = std::find_if(w.scn.subsystems.begin(), w.scn.subsystems.end(),
                                     [&](const SubSystemDef& d) { return d.id == s.ssid; })->dncTypes;
    if (!std::any_of(types.begin(), types.end(), [&](const auto& t) { return t.first == type; })) {
        log(w, QStringLiteral("do-not-call (8): unknown type %1").arg(type));
        return;
    }
    // The entry pairs the type with the number, so one number can be listed under several types.
    w.dnc.append({type, f.at(1).trimmed()});
    log(w, QStringLiteral("do-not-call number added (type %1)").arg(type));
}

// The answer is one flat list with five values per CRC, so two CRCs give ten values. CRC numbers
// without a definition are left out. An empty list means either no campaign or no CRCs.
QVariantList handle::CampaignCrcList(WorldState& w, Session& s, const QStringList& f)
{
    Campaign* c = campaignFor(w, s, f, 1, "CRC list (85)");
    if (!c)
        return {};
    QVariantList out;
    for (int n : std::as_const(c->crcs)) {
        const CrcDef* d = w.crcs.value(n);
        if (!d)
            continue;
        // Success and Callback count as contacts here too, so the flag is wider than the Contact
        // outcome alone.
        const bool contact = d->outcome == Outcome::Success || d->outcome == Outcome::Contact
            || d->outcome == Outcome::Callback;
        out << d->number << d->code << d->description << outcomeName(d->outcome) << boolText(contact);
    }
    return out;
}

// The answer is flat, two values per type, in the order in which the subsystem defines them.
QVariantList handle::DoNotCallTypes(WorldState& w, Session& s, const QStringList& f)
{
    int ssid = 0;
    if (!num(w, f, 1, ssid, 0, 255) || denied(w, s, ssid, QStringLiteral("do-not-call types (86)")))
        return {};
    QVariantList out;
    for (const auto& d : w.scn.subsystems)
        if (d.id == ssid)
            for (const auto& t : d.dncTypes)
                out << t.first << t.second;
    return out;
}

void handle::IvrRequest(WorldState& w, Session& s, const QStringList& f, QList<QVariantList>& direct)
{
    // The subsystem defaults to the session's own, and a third field replaces it.
    int node = 0, ssid = s.ssid;
    // A wrong or unreadable node is logged but does not stop the request.
    if (!num(w, f, 1, node) || node != s.node)
        log(w, QStringLiteral("IVR request (119) names node '%1', the connection is node %2").arg(f.value(1)).arg(s.node));
    if (f.size() >= 3 && !num(w, f, 2, ssid, 0, 255))
        ssid = -1;
    if (denied(w, s, ssid, QStringLiteral("IVR request (119)")))
        return;
    // All count messages go out before the digits, which come from the first routine of the
    // subsystem that has any.
    for (const auto& v : w.ivrs) {
        if (v.ssid != ssid)
            continue;
        direct.append(ivrCountMessage(v));
    }
    for (const auto& v : w.ivrs) {
        if (v.ssid != ssid || v.digits.isEmpty())
            continue;
        direct.append(ivrDigitsMessage(v));
        break;  // the digit grid shows one routine
    }
}

void handle::ResetIvr(WorldState& w, Session& s, const QStringList& f, QList<QVariantList>& direct)
{
    int id = 0, ssid = 0;
    if (!num(w, f, 1, id) || !num(w, f, 2, ssid, 0, 255)) {
        log(w, QStringLiteral("IVR reset (121) with fields '%1' dropped").arg(f.mid(1).join(QLatin1Char('|'))));
        return;
    }
    if (denied(w, s, ssid, QStringLiteral("IVR reset (121)")))
        return;
    bool found = false;
    for (auto& v : w.ivrs) {
        // An id of 0 stands for all routines of the subsystem. Any other id must match within that
        // subsystem, so a routine belonging to another one is reported as unknown.
        if (v.ssid != ssid || (id != 0 && v.id != id))
            continue;
        found = true;
        v.count = 0;
        // The zero count is sent right here. Leaving dirty set would make stepPeriodic send it
        // again.
        v.dirty = false;
        emitOut(w, ssid, ivrCountMessage(v));
        emitOut(w, ssid, ivrDigitsMessage(v));
    }
    if (!found)
        log(w, QStringLiteral("IVR reset (121): unknown routine %1").arg(id));
}

// Splits the campaign's eligible records over six zones by fixed percentages. The figures are
// computed from the totals, not from the phone numbers.
void handle::TimeZoneRequest(WorldState& w, Session& s, const QStringList& f, QList<QVariantList>& direct)
{
    Campaign* c = campaignFor(w, s, f, 1, "time zone request (19)");
    if (!c)
        return;
    static const char* const zones[][2] = {{"EST", "Eastern"}, {"CST", "Central"}, {"MST", "Mountain"},
                                           {"PST", "Pacific"}, {"AKST", "Alaska"}, {"HST", "Hawaii"}};
    static const int shares[] = {46, 29, 7, 15, 1, 2};  // percent of the records
    const int eligible = c->notCalled + c->cbToday;
    protocol::TimeZoneAnswer answer{.CampaignID = c->id};
    int left = eligible;
    for (int i = 0; i < 6; ++i) {
        // Integer division rounds down, so the last zone takes whatever is left and the zones add
        // up to eligible. With 150 records the first five get 69, 43, 10, 22 and 1, and the last
        // gets 5.
        const int n = i == 5 ? left : eligible * shares[i] / 100;
        left -= n;
        answer.Zones << QStringLiteral("%1\t%2\t%3").arg(QLatin1String(zones[i][0]), QLatin1String(zones[i][1])).arg(n);
    }
    direct.append(protocol::toVariants(protocol::encode(answer)));
}

// The callers in each IVR routine drift.
void stepIvrCounts(WorldState& w)
{
    for (auto& v : w.ivrs) {
        if (w.rng.generateDouble() < 0.05) {
            // bounded(3) yields 0, 1 or 2, so the count moves by -1, 0 or +1 and is held at 0 from
            // below. The routine is marked dirty even when the count stays the same.
            v.count = std::max(0, v.count + int(w.rng.bounded(3)) - 1);
            v.dirty = true;
        }
    }
}

}  // namespace sim
