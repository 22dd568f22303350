/*
 * Turns the simulator's JSON dump into a CentreDump and lists where the console's model departs
 * from it. CentreDump::fromJson checks and reads the dump; compareWithCentre then walks campaigns,
 * agents, lines, calls and callbacks in that order, keeping to the console's own sub-system.
 * Campaign figures go through a table that pairs each dump name with a clsProject getter, and the
 * other numbers through compareNumber. Nothing here waits or locks, so a difference means
 * something only if the centre stands still and its messages have been applied before the dump is
 * taken.
 */
#include "CentreCompare.h"

#include "events/CampaignUpdates.h"
#include "model/clsAgents.h"
#include "model/clsLines.h"
#include "model/clsProjects.h"
#include "state/ConsoleState.h"

#include <QJsonArray>
#include <QSet>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <functional>

namespace {

using Kind = CentreDifference::Kind;

// Figures of message 11 as the console keeps them, by their names in the dump.
enum class Form { Whole, Single, Text };
// The form decides which of the two getters is filled: text for Text, number for Whole and Single.
// The other stays an empty std::function, which throws when called, so compareCampaign must look
// at form first.
struct Figure
{
    const char* name;
    Form form;
    std::function<QString(const clsProject&)> text;     // Text
    std::function<double(const clsProject&)> number;    // Whole, Single
};

// Built on the first call and shared by every later comparison. The order here is also the order
// in which a campaign's differences are reported.
const QList<Figure>& figures()
{
    static const QList<Figure> list = [] {
        QList<Figure> l;
        // Whole and single getters both widen to double, which holds every qint32 and every float
        // exactly, so the conversion itself can add no difference.
        const auto whole = [&l](const char* name, qint32 (clsProject::*get)() const) {
            l.append({name, Form::Whole, {}, [get](const clsProject& c) { return double((c.*get)()); }});
        };
        const auto single = [&l](const char* name, float (clsProject::*get)() const) {
            l.append({name, Form::Single, {}, [get](const clsProject& c) { return double((c.*get)()); }});
        };
        const auto text = [&l](const char* name, QString (clsProject::*get)() const) {
            l.append({name, Form::Text, [get](const clsProject& c) { return (c.*get)(); }, {}});
        };
        // Each name must match the key in the dump letter for letter. compareCampaign passes over
        // a name the dump lacks, so a misspelt one is never compared and nothing reports it.
        whole("Connects", &clsProject::Connects);
        single("OPM", &clsProject::OPM);
        whole("InIVR", &clsProject::InIVR);
        whole("WithAgent", &clsProject::WithAgent);
        whole("Drops", &clsProject::Drops);
        whole("Inbounds", &clsProject::Inbounds);
        single("IPM", &clsProject::IPM);
        single("ManHours", &clsProject::ManHours);
        whole("Contacts", &clsProject::Contacts);
        whole("Successes", &clsProject::Successes);
        text("Quota", &clsProject::Quota);
        text("QuotaAchieved", &clsProject::QuotaAchieved);
        text("QuotaGoalPct", &clsProject::QuotaGoalPct);
        text("Revenue", &clsProject::Revenue);
        whole("Outbounds", &clsProject::Outbounds);
        whole("Bridged", &clsProject::Bridged);
        whole("OnHold", &clsProject::OnHold);
        whole("Calling", &clsProject::Calling);
        return l;
    }();
    return list;
}

// Ten significant digits show any qint32 in full, without an exponent. A single shows its stored
// value: 12.34 kept as a float reads 12.34000015.
QString numberText(double v)
{
    return QString::number(v, 'g', 10);
}

void compareCampaign(const clsProject& c, const CentreDump::Campaign& centre, QList<CentreDifference>& out)
{
    for (const Figure& f : figures()) {
        const auto sent = centre.figures.constFind(QLatin1String(f.name));
        if (sent == centre.figures.constEnd())
            continue;
        QString console;
        bool same = false;
        // Text figures must agree character for character: "5" and "5.0" differ here, whereas a
        // number would be parsed first.
        if (f.form == Form::Text) {
            console = f.text(c);
            same = console == *sent;
        } else {
            const double mine = f.number(c);
            // Text that is not a number, the empty string included, leaves ok false and counts as
            // a difference whatever the console holds.
            bool ok = false;
            const double theirs = sent->toDouble(&ok);
            console = numberText(mine);
            // Singles travel with two decimals and are kept in single precision.
            same = ok && (f.form == Form::Whole ? mine == theirs : std::abs(mine - theirs) <= 0.006);
        }
        // The three-argument arg() fills all places in one pass, so a figure whose text contains
        // something like %2 is not expanded again.
        if (!same)
            out.append({Kind::Campaign, centre.id,
                        QStringLiteral("%1: console %2, centre %3").arg(QLatin1String(f.name), console, *sent)});
    }
}

void compareNumber(Kind kind, qint32 id, const char* name, qint64 console, qint64 centre,
                   QList<CentreDifference>& out)
{
    if (console != centre)
        out.append({kind, id, QStringLiteral("%1: console %2, centre %3").arg(QLatin1String(name)).arg(console).arg(centre)});
}

}  // namespace

// Gives, for example, "agent 12: status: console 5, centre 7". The harness's summary groups
// differences by cutting this text at the first space and at the colons, so a change of format
// changes its counts. The free text goes in last, so a percent sign in it is not taken for a place
// marker.
QString CentreDifference::text() const
{
    const char* noun = kind == Kind::Campaign   ? "campaign"
                       : kind == Kind::Agent    ? "agent"
                       : kind == Kind::Line     ? "line"
                       : kind == Kind::Call     ? "call"
                                                : "callback";
    return QStringLiteral("%1 %2: %3").arg(QLatin1String(noun)).arg(id).arg(what);
}

std::optional<CentreDump> CentreDump::fromJson(const QByteArray& json, QString* error)
{
    QJsonParseError parse{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parse);
    // Both a parse failure and valid JSON with an array at the top end here; parse.error tells
    // them apart for the message. The error pointer may be null.
    if (!doc.isObject()) {
        if (error)
            *error = parse.error != QJsonParseError::NoError ? parse.errorString() : QStringLiteral("not a JSON object");
        return std::nullopt;
    }
    const QJsonObject root = doc.object();
    // Only these three lists are required. Calls and callbacks may be absent and then read as
    // empty, in which case every call the console shows is reported as not in the centre.
    for (const char* key : {"campaigns", "agents", "lines"}) {
        if (!root.value(QLatin1String(key)).isArray()) {
            if (error)
                *error = QStringLiteral("no '%1' list").arg(QLatin1String(key));
            return std::nullopt;
        }
    }
    CentreDump d;
    for (const QJsonValue& v : root.value(QStringLiteral("campaigns")).toArray()) {
        const QJsonObject o = v.toObject();
        // The mere presence of "figures" marks a campaign as reporting them, even if the object is
        // empty. Numbers that are missing or of another type read as 0.
        Campaign c{o.value(QStringLiteral("id")).toInt(), o.value(QStringLiteral("ssid")).toInt(),
                   o.value(QStringLiteral("state")).toInt(), o.contains(QStringLiteral("figures")), {}};
        const QJsonObject f = o.value(QStringLiteral("figures")).toObject();
        // The figures are expected as JSON strings. A bare JSON number would become empty text
        // here and later be reported as a difference.
        for (auto it = f.begin(); it != f.end(); ++it)
            c.figures.insert(it.key(), it.value().toString());
        d.campaigns.append(c);
    }
    for (const QJsonValue& v : root.value(QStringLiteral("agents")).toArray()) {
        const QJsonObject o = v.toObject();
        d.agents.append({o.value(QStringLiteral("id")).toInt(), o.value(QStringLiteral("ssid")).toInt(),
                         o.value(QStringLiteral("status")).toInt(), o.value(QStringLiteral("campaign")).toInt(),
                         o.value(QStringLiteral("line")).toInt()});
    }
    for (const QJsonValue& v : root.value(QStringLiteral("lines")).toArray()) {
        const QJsonObject o = v.toObject();
        d.lines.append({o.value(QStringLiteral("line")).toInt(), o.value(QStringLiteral("ssid")).toInt(),
                        o.value(QStringLiteral("state")).toInt(), o.value(QStringLiteral("campaign")).toInt()});
    }
    for (const QJsonValue& v : root.value(QStringLiteral("calls")).toArray()) {
        const QJsonObject o = v.toObject();
        d.calls.append({o.value(QStringLiteral("id")).toString(), o.value(QStringLiteral("ssid")).toInt(),
                        o.value(QStringLiteral("line")).toInt(), o.value(QStringLiteral("campaign")).toInt(),
                        o.value(QStringLiteral("agent")).toInt(), o.value(QStringLiteral("flood")).toBool()});
    }
    for (const QJsonValue& v : root.value(QStringLiteral("callbacks")).toArray()) {
        const QJsonObject o = v.toObject();
        d.callbacks.append({o.value(QStringLiteral("id")).toInt(), o.value(QStringLiteral("ssid")).toInt(),
                            o.value(QStringLiteral("agent")).toInt(), o.value(QStringLiteral("campaign")).toInt()});
    }
    d.restarts = root.value(QStringLiteral("restarts")).toInt();
    return d;
}

// The state is taken non-const because CampaignUpdates, which supplies the display rule for
// agents, is built on it.
QList<CentreDifference> compareWithCentre(ConsoleState& state, const CentreDump& centre)
{
    const CampaignUpdates campaigns(state);
    QList<CentreDifference> out;
    const int ssid = state.subSystemId;

    for (const CentreDump::Campaign& c : centre.campaigns) {
        if (c.ssid != ssid || !c.reportsFigures)
            continue;
        if (const clsProject* mine = state.mobjProjects.Find(c.id))
            compareCampaign(*mine, c, out);
        else
            out.append({Kind::Campaign, c.id, QStringLiteral("not in the console")});
    }

    for (const CentreDump::Agent& a : centre.agents) {
        // The console shows no agent of a campaign it does not display (an
        // inactive one, or one the supervisor may not see).
        if (a.ssid != ssid || (a.campaign != 0 && !campaigns.CanDisplayCampaign(a.campaign)))
            continue;
        // An agent is held in one of two collections, so both are searched before it counts as
        // missing.
        const clsAgent* mine = state.mobjActiveAgents.Find(a.id);
        if (!mine)
            mine = state.mobjInactiveAgents.Find(a.id);
        if (!mine) {
            out.append({Kind::Agent, a.id, QStringLiteral("not in the console")});
            continue;
        }
        compareNumber(Kind::Agent, a.id, "status", mine->Status(), a.status, out);
        compareNumber(Kind::Agent, a.id, "campaign", mine->ParentSessions().MasterParentSession().ProjectID(),
                      a.campaign, out);
        compareNumber(Kind::Agent, a.id, "line", mine->Line(), a.line, out);
    }

    for (const CentreDump::Line& l : centre.lines) {
        if (l.ssid != ssid)
            continue;
        const clsLine* mine = state.lines.Find(l.line);
        if (!mine) {
            out.append({Kind::Line, l.line, QStringLiteral("not in the console")});
            continue;
        }
        compareNumber(Kind::Line, l.line, "state", mine->State(), l.state, out);
        compareNumber(Kind::Line, l.line, "campaign", mine->ProjectID(), l.campaign, out);
    }

    // Calls: what the Active Calls grids show, each call ID once, against the
    // centre's calls in progress.
    QMap<QString, int> shown;  // call ID -> rows
    // If a call stands in several rows, the line of the last row read is the one compared.
    QMap<QString, QString> shownLine;
    for (const GridModel& grid : state.grdActiveCalls)
        for (int row = 1; row < grid.Rows(); ++row)
            if (const QString id = grid.text(row, 0).trimmed(); !id.isEmpty()) {
                // Counts over all the grids together, so a call shown once in each of two grids
                // gives 2 and is reported as shown 2 times.
                ++shown[id];
                shownLine[id] = grid.text(row, 2).trimmed();
            }
    QSet<QString> inCentre;
    for (const CentreDump::Call& c : centre.calls) {
        if (c.ssid != ssid)
            continue;
        // IDs are matched as text, so "007" and "7" are different calls. The number made from the
        // ID only labels the difference and is 0 when the text is not a number.
        inCentre.insert(c.id);
        const qint32 id = c.id.toInt();
        if (!shown.contains(c.id))
            out.append({Kind::Call, id, QStringLiteral("not in the console")});
        else if (!c.flood && shownLine.value(c.id) != QString::number(c.line))
            out.append({Kind::Call, id, QStringLiteral("line: console %1, centre %2").arg(shownLine.value(c.id)).arg(c.line)});
    }
    // The reverse direction: rows without a call in the centre. Calls of other sub-systems were
    // left out of inCentre, so one shown here counts as foreign. One ID can yield both differences
    // below.
    for (auto it = shown.cbegin(); it != shown.cend(); ++it) {
        if (!inCentre.contains(it.key()))
            out.append({Kind::Call, it.key().toInt(), QStringLiteral("not in the centre")});
        if (it.value() > 1)
            out.append({Kind::Call, it.key().toInt(), QStringLiteral("shown %1 times").arg(it.value())});
    }

    // Broken callbacks of the console's sub-system.
    QSet<qint32> callbacksInCentre;
    // Callbacks are compared by presence alone; their agent and campaign are not checked.
    for (const CentreDump::Callback& c : centre.callbacks) {
        if (c.ssid != ssid)
            continue;
        callbacksInCentre.insert(c.id);
        if (!state.callbacks()->Find(c.id))
            out.append({Kind::Callback, c.id, QStringLiteral("not in the console")});
    }
    // A callback the console marks as SuperClaimed may be absent from the centre's list without
    // being reported. The loop above makes no such exception.
    for (const clsCallBack& cb : *state.callbacks())
        if (!callbacksInCentre.contains(cb.CallBackID()) && !cb.SuperClaimed())
            out.append({Kind::Callback, cb.CallBackID(), QStringLiteral("not in the centre")});
    return out;
}
