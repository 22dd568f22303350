/*
 * Turns JSON into a checked Scenario and makes and verifies the password hashes it contains.
 * Loading has two stages: parseScenario() checks each value by itself through a Reader that
 * remembers the first error, and loadScenario() feeds it from a file or the built-in default.
 * finalizeScenario() then fills in sub-systems and CRCs, generates records up to the requested
 * totals and checks the links between records. A parsed scenario is therefore not consistent until
 * finalizeScenario() has succeeded, and changes to the totals or the seed must be made between the
 * two stages.
 */
#include "SimScenario.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace sim {

namespace {

// Reads JSON values into the scenario, remembering the first error with the
// path of the value it concerns ("campaigns[3].type: ...").
class Reader
{
public:
    // An empty message means no failure; fail() never stores an empty one, since it adds a colon
    // to the path.
    bool failed() const { return !m_error.isEmpty(); }
    QString error() const { return m_error; }

    // Later errors are dropped because they are often consequences of the first. Reading goes on
    // with default values after a failure, so the result must not be used before failed() has been
    // tested.
    void fail(const QString& path, const QString& what)
    {
        if (m_error.isEmpty())
            m_error = path + QStringLiteral(": ") + what;
    }

    // Every key of obj must be one of allowed; a misspelt key is an error
    // rather than a silently ignored setting.
    void checkKeys(const QJsonObject& obj, const QString& path, std::initializer_list<const char*> allowed)
    {
        // A new setting has to be added to the caller's list as well as read, otherwise scenarios
        // that use it are refused here.
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            bool known = false;
            for (const char* key : allowed)
                known = known || it.key() == QLatin1String(key);
            if (!known)
                fail(path + QLatin1Char('.') + it.key(), QStringLiteral("unknown setting"));
        }
    }

    // On a wrong type the empty object lets the caller carry on with defaults; the error recorded
    // here stays the one reported.
    QJsonObject object(const QJsonValue& v, const QString& path)
    {
        if (!v.isObject()) {
            fail(path, QStringLiteral("an object is expected"));
            return {};
        }
        return v.toObject();
    }

    // A missing list and a JSON null both count as empty, so optional lists need no test in the
    // caller.
    QJsonArray array(const QJsonObject& obj, const char* key, const QString& path)
    {
        const QJsonValue v = obj.value(QLatin1String(key));
        if (v.isUndefined() || v.isNull())
            return {};
        if (!v.isArray()) {
            fail(path + QLatin1Char('.') + QLatin1String(key), QStringLiteral("a list is expected"));
            return {};
        }
        return v.toArray();
    }

    // Both limits are inclusive. The default is returned without a range check, which callers use
    // to tell "absent" from any legal value: an ID is read with default 0 and minimum 1, nextChild
    // with default -1 and minimum 0.
    qint64 integer(const QJsonObject& obj, const char* key, const QString& path, qint64 def, qint64 min, qint64 max)
    {
        const QJsonValue v = obj.value(QLatin1String(key));
        if (v.isUndefined() || v.isNull())
            return def;
        const QString where = path + QLatin1Char('.') + QLatin1String(key);
        if (!v.isDouble()) {
            fail(where, QStringLiteral("a whole number is expected"));
            return def;
        }
        const double d = v.toDouble();
        // 5.0 passes as 5 and 5.5 is refused. The range is tested on the double before the cast,
        // because casting a value that does not fit the integer type is undefined.
        if (d != std::floor(d) || d < double(min) || d > double(max)) {
            fail(where, QStringLiteral("a whole number from %1 to %2 is expected").arg(min).arg(max));
            return def;
        }
        return qint64(d);
    }

    // Like integer(), but fractions are allowed. The limits are inclusive and the default is not
    // checked against them.
    double number(const QJsonObject& obj, const char* key, const QString& path, double def, double min, double max)
    {
        const QJsonValue v = obj.value(QLatin1String(key));
        if (v.isUndefined() || v.isNull())
            return def;
        const QString where = path + QLatin1Char('.') + QLatin1String(key);
        if (!v.isDouble() || v.toDouble() < min || v.toDouble() > max) {
            fail(where, QStringLiteral("a number from %1 to %2 is expected").arg(min).arg(max));
            return def;
        }
        return v.toDouble();
    }

    // Strict about the type: 0, 1 and "true" are refused rather than converted.
    bool boolean(const QJsonObject& obj, const char* key, const QString& path, bool def)
    {
        const QJsonValue v = obj.value(QLatin1String(key));
        if (v.isUndefined() || v.isNull())
            return def;
        if (!v.isBool()) {
            fail(path + QLatin1Char('.') + QLatin1String(key), QStringLiteral("true or false is expected"));
            return def;
        }
        return v.toBool();
    }

    // Text that travels inside the server's packed texts: Latin-1, and none of
    // the characters that separate fields or records there.
    QString text(const QJsonObject& obj, const char* key, const QString& path, const QString& def, bool required = false)
    {
        const QJsonValue v = obj.value(QLatin1String(key));
        const QString where = path + QLatin1Char('.') + QLatin1String(key);
        // required concerns a missing or null value only; an empty text is accepted.
        if (v.isUndefined() || v.isNull()) {
            if (required)
                fail(where, QStringLiteral("is required"));
            return def;
        }
        if (!v.isString()) {
            fail(where, QStringLiteral("a text is expected"));
            return def;
        }
        const QString s = v.toString();
        // The text is returned even when the check fails; the recorded error makes parseScenario()
        // refuse the whole scenario anyway.
        checkText(s, where);
        return s;
    }

    // Stops at the first character that cannot be used. Also called directly for texts that do not
    // sit under a key of their own, such as the IVR digit pairs.
    void checkText(const QString& s, const QString& where)
    {
        for (QChar c : s) {
            if (c.unicode() > 0xFF) {
                fail(where, QStringLiteral("only Latin-1 characters can travel to the consoles"));
                return;
            }
            if (c == QLatin1Char('|') || c == QLatin1Char(',') || c == QLatin1Char(';') || c == QLatin1Char('\t')
                || c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('$')) {
                // Tab, CR and LF are spelled out as escapes, so the message stays readable and on
                // one line.
                fail(where, QStringLiteral("the character '%1' separates fields on the wire and cannot be used")
                                .arg(c == QLatin1Char('\t') ? QStringLiteral("\\t")
                                     : c == QLatin1Char('\r') ? QStringLiteral("\\r")
                                     : c == QLatin1Char('\n') ? QStringLiteral("\\n")
                                                              : QString(c)));
                return;
            }
        }
    }

    // A bad entry is reported with its position, as in "agents[2].acdGroups[1]", and skipped, so
    // the returned list can be shorter than the one in the JSON.
    QList<int> intList(const QJsonObject& obj, const char* key, const QString& path, qint64 min, qint64 max)
    {
        QList<int> out;
        const QJsonArray arr = array(obj, key, path);
        for (int i = 0; i < arr.size(); ++i) {
            const QString where = QStringLiteral("%1.%2[%3]").arg(path, QLatin1String(key)).arg(i);
            const double d = arr.at(i).toDouble(std::nan(""));
            if (!arr.at(i).isDouble() || d != std::floor(d) || d < double(min) || d > double(max)) {
                fail(where, QStringLiteral("a whole number from %1 to %2 is expected").arg(min).arg(max));
                continue;
            }
            out.append(int(d));
        }
        return out;
    }

private:
    QString m_error;
};

// The largest value of a signed 32-bit int. IDs are read as 64-bit numbers and cast to int, and
// this limit keeps the cast exact.
constexpr qint64 kMaxId = 2147483647;

// Upper and lower case are equal here: "Busy" and "busy" both match. The names must stay in step
// with outcomeName(), which does the reverse.
std::optional<Outcome> outcomeFromName(const QString& name)
{
    static const QMap<QString, Outcome> names = {
        {QStringLiteral("success"), Outcome::Success},   {QStringLiteral("contact"), Outcome::Contact},
        {QStringLiteral("nocontact"), Outcome::NoContact}, {QStringLiteral("callback"), Outcome::Callback},
        {QStringLiteral("noanswer"), Outcome::NoAnswer}, {QStringLiteral("busy"), Outcome::Busy},
        {QStringLiteral("ansmach"), Outcome::AnsMach},   {QStringLiteral("operator"), Outcome::Operator},
        {QStringLiteral("fax"), Outcome::Fax},           {QStringLiteral("invalid"), Outcome::Invalid},
        {QStringLiteral("notone"), Outcome::NoTone},     {QStringLiteral("drop"), Outcome::Drop},
        {QStringLiteral("nocpa"), Outcome::NoCpa},       {QStringLiteral("skip"), Outcome::Skip},
    };
    const auto it = names.find(name.toLower());
    if (it == names.end())
        return std::nullopt;
    return *it;
}

void readServer(Reader& r, const QJsonObject& o, ServerDef& s)
{
    const QString p = QStringLiteral("server");
    r.checkKeys(o, p, {"logOnResult", "halberd", "version", "name"});
    s.logOnResult = int(r.integer(o, "logOnResult", p, 0, -32768, 32767));
    s.halberd = r.boolean(o, "halberd", p, false);
    s.version = r.text(o, "version", p, s.version);
    s.name = r.text(o, "name", p, s.name);
}

// The defaults are the values already in s, so a section that lists one rate changes that one
// alone. The last four accept 0, which for brokenCallbacks means never; the others must be at
// least 1.
void readRates(Reader& r, const QJsonObject& o, Rates& s)
{
    const QString p = QStringLiteral("rates");
    r.checkKeys(o, p, {"campaignStats", "dialStats", "history", "crc", "acd", "ivr", "agentRecords",
                       "brokenCallbacks", "instantMessages", "logOnOff", "lineOutages"});
    const double big = 1e9;
    s.campaignStats = r.number(o, "campaignStats", p, s.campaignStats, 1, big);
    s.dialStats = r.number(o, "dialStats", p, s.dialStats, 1, big);
    s.history = r.number(o, "history", p, s.history, 1, big);
    s.crc = r.number(o, "crc", p, s.crc, 1, big);
    s.acd = r.number(o, "acd", p, s.acd, 1, big);
    s.ivr = r.number(o, "ivr", p, s.ivr, 1, big);
    s.agentRecords = r.number(o, "agentRecords", p, s.agentRecords, 1, big);
    s.brokenCallbacks = r.number(o, "brokenCallbacks", p, s.brokenCallbacks, 0, big);
    s.instantMessages = r.number(o, "instantMessages", p, s.instantMessages, 0, big);
    s.logOnOff = r.number(o, "logOnOff", p, s.logOnOff, 0, big);
    s.lineOutages = r.number(o, "lineOutages", p, s.lineOutages, 0, big);
}

// The path is passed in because goals sit inside a campaign and errors must name which one. The
// whole-number goals are limited to 32767 here, as the session records send them without a cap.
GoalDef readGoals(Reader& r, const QJsonObject& o, const QString& p)
{
    GoalDef g;
    r.checkKeys(o, p, {"contactRate", "conversionRate", "contactsPerHour", "successPerHour", "revenuePerHour",
                       "avgTalkTime", "avgWrapTime", "avgRevenue"});
    g.contactRate = int(r.integer(o, "contactRate", p, g.contactRate, 0, 32767));
    g.conversionRate = int(r.integer(o, "conversionRate", p, g.conversionRate, 0, 32767));
    g.contactsPerHour = int(r.integer(o, "contactsPerHour", p, g.contactsPerHour, 0, 32767));
    g.successPerHour = int(r.integer(o, "successPerHour", p, g.successPerHour, 0, 32767));
    g.revenuePerHour = r.number(o, "revenuePerHour", p, g.revenuePerHour, 0, 1e9);
    g.avgTalkTime = int(r.integer(o, "avgTalkTime", p, g.avgTalkTime, 0, 32767));
    g.avgWrapTime = int(r.integer(o, "avgWrapTime", p, g.avgWrapTime, 0, 32767));
    g.avgRevenue = r.number(o, "avgRevenue", p, g.avgRevenue, 0, 1e9);
    return g;
}

}  // namespace

// There is no default case, so a compiler can warn when an enumerator is added and not named. A
// value outside the enumeration gives an empty text.
QString outcomeName(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Success: return QStringLiteral("success");
    case Outcome::Contact: return QStringLiteral("contact");
    case Outcome::NoContact: return QStringLiteral("nocontact");
    case Outcome::Callback: return QStringLiteral("callback");
    case Outcome::NoAnswer: return QStringLiteral("noanswer");
    case Outcome::Busy: return QStringLiteral("busy");
    case Outcome::AnsMach: return QStringLiteral("ansmach");
    case Outcome::Operator: return QStringLiteral("operator");
    case Outcome::Fax: return QStringLiteral("fax");
    case Outcome::Invalid: return QStringLiteral("invalid");
    case Outcome::NoTone: return QStringLiteral("notone");
    case Outcome::Drop: return QStringLiteral("drop");
    case Outcome::NoCpa: return QStringLiteral("nocpa");
    case Outcome::Skip: return QStringLiteral("skip");
    }
    return {};
}

// Returns a scenario only when no value was refused. error may be null if the caller does not want
// the message. IDs that point to other records are not looked up here, since those records may
// come later in the JSON.
std::optional<Scenario> parseScenario(const QByteArray& json, QString* error)
{
    QJsonParseError perr;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &perr);
    if (perr.error != QJsonParseError::NoError) {
        if (error)
            *error = QStringLiteral("scenario is not valid JSON at offset %1: %2").arg(perr.offset).arg(perr.errorString());
        return std::nullopt;
    }
    if (!doc.isObject()) {
        if (error)
            *error = QStringLiteral("scenario: an object is expected at the top");
        return std::nullopt;
    }
    Reader r;
    const QJsonObject top = doc.object();
    r.checkKeys(top, QStringLiteral("scenario"),
                {"name", "seed", "startTime", "speed", "server", "subsystems", "users", "crcs", "campaigns", "agents",
                 "lines", "ivrs", "callbacks", "rates", "generate"});
    Scenario s;
    const QString root = QStringLiteral("scenario");
    s.name = r.text(top, "name", root, QStringLiteral("unnamed"));
    // The upper limit is 2^53 - 1, so each accepted seed is represented exactly by the double that
    // passes through integer().
    s.seed = quint64(r.integer(top, "seed", root, 1, 0, 9007199254740991LL));
    s.speed = r.number(top, "speed", root, 1.0, 0.01, 1000.0);
    const QJsonValue start = top.value(QLatin1String("startTime"));
    // Read by hand because Reader has no date type. When it is missing or null the start time
    // stays unset; a text without an offset from UTC is taken as local time.
    if (start.isString()) {
        s.startTime = QDateTime::fromString(start.toString(), Qt::ISODate);
        if (!s.startTime.isValid())
            r.fail(QStringLiteral("scenario.startTime"), QStringLiteral("an ISO 8601 date and time is expected"));
    } else if (!start.isUndefined() && !start.isNull()) {
        r.fail(QStringLiteral("scenario.startTime"), QStringLiteral("an ISO 8601 date and time is expected"));
    }
    // Without the key the built-in defaults remain. A key with null is an error here, unlike for
    // single values, because object() insists on an object.
    if (top.contains(QLatin1String("server")))
        readServer(r, r.object(top.value(QLatin1String("server")), QStringLiteral("server")), s.server);
    if (top.contains(QLatin1String("rates")))
        readRates(r, r.object(top.value(QLatin1String("rates")), QStringLiteral("rates")), s.rates);
    if (top.contains(QLatin1String("generate"))) {
        const QString p = QStringLiteral("generate");
        const QJsonObject o = r.object(top.value(QLatin1String("generate")), p);
        r.checkKeys(o, p, {"agents", "campaigns", "lines", "callbacks"});
        // These are totals to fill up to, not numbers to add. The default 0 generates nothing;
        // lines end at 32767, the highest line number accepted.
        s.generate.agents = int(r.integer(o, "agents", p, 0, 0, 100000));
        s.generate.campaigns = int(r.integer(o, "campaigns", p, 0, 0, 100000));
        s.generate.lines = int(r.integer(o, "lines", p, 0, 0, 32767));
        s.generate.callbacks = int(r.integer(o, "callbacks", p, 0, 0, 100000));
    }

    const QJsonArray subs = r.array(top, "subsystems", root);
    for (int i = 0; i < subs.size(); ++i) {
        const QString p = QStringLiteral("subsystems[%1]").arg(i);
        const QJsonObject o = r.object(subs.at(i), p);
        r.checkKeys(o, p, {"id", "pin", "tenant", "dncTypes"});
        SubSystemDef d;
        d.id = int(r.integer(o, "id", p, 0, 1, 255));
        // integer() has no way to demand a value, and its default of 0 is not reported, so a
        // missing ID needs this separate test.
        if (!o.contains(QLatin1String("id")))
            r.fail(p + QStringLiteral(".id"), QStringLiteral("is required"));
        d.pin = r.text(o, "pin", p, {}, true);
        // The default name contains the ID, so the ID must be read first.
        d.tenant = r.text(o, "tenant", p, QStringLiteral("Tenant %1").arg(d.id));
        const QJsonArray types = r.array(o, "dncTypes", p);
        for (int j = 0; j < types.size(); ++j) {
            const QString tp = QStringLiteral("%1.dncTypes[%2]").arg(p).arg(j);
            const QJsonObject t = r.object(types.at(j), tp);
            r.checkKeys(t, tp, {"id", "name"});
            d.dncTypes.append({int(r.integer(t, "id", tp, 0, 0, 32767)), r.text(t, "name", tp, {}, true)});
        }
        s.subsystems.append(d);
    }

    const QJsonArray users = r.array(top, "users", root);
    for (int i = 0; i < users.size(); ++i) {
        const QString p = QStringLiteral("users[%1]").arg(i);
        const QJsonObject o = r.object(users.at(i), p);
        r.checkKeys(o, p, {"agentId", "login", "passwordHash", "securityLevel", "allowDial", "allowMsg", "allowRec",
                           "skill1", "skill2", "firstName", "lastName", "vmBox", "campaigns"});
        SecurityUser u;
        u.agentId = int(r.integer(o, "agentId", p, 0, 1, kMaxId));
        u.login = r.text(o, "login", p, {}, true);
        // Only a hash is accepted: the scenario never holds a clear password.
        const QJsonValue hash = o.value(QLatin1String("passwordHash"));
        // Read without text(), which would refuse the "$" between the parts of a hash. Just the
        // prefix is tested here; verifyPassword() examines the rest at log-on.
        if (!hash.isString() || !hash.toString().startsWith(QLatin1String("pbkdf2-sha256$")))
            r.fail(p + QStringLiteral(".passwordHash"),
                   QStringLiteral("a hash made by 'broadcaster-sim --hash-password' is required"));
        else
            u.passwordHash = hash.toString();
        u.securityLevel = int(r.integer(o, "securityLevel", p, 3, 0, 3));
        u.allowDial = r.boolean(o, "allowDial", p, true);
        u.allowMsg = r.boolean(o, "allowMsg", p, true);
        u.allowRec = r.boolean(o, "allowRec", p, false);
        u.skill1 = int(r.integer(o, "skill1", p, 0, 0, kMaxId));
        u.skill2 = int(r.integer(o, "skill2", p, 0, 0, kMaxId));
        u.firstName = r.text(o, "firstName", p, {});
        u.lastName = r.text(o, "lastName", p, {});
        u.vmBox = r.text(o, "vmBox", p, {});
        const QJsonValue camps = o.value(QLatin1String("campaigns"));
        // Three cases: the word "all", a list of IDs, or nothing, which keeps the default of
        // SecurityUser. Any other text and null are refused, so a slip such as "All" does not
        // quietly change what the user may see.
        if (camps.isString() && camps.toString() == QLatin1String("all")) {
            u.allCampaigns = true;
        } else if (camps.isArray()) {
            u.allCampaigns = false;
            u.authorizedCampaigns = r.intList(o, "campaigns", p, 1, kMaxId);
        } else if (!camps.isUndefined()) {
            r.fail(p + QStringLiteral(".campaigns"), QStringLiteral("\"all\" or a list of campaign IDs is expected"));
        }
        s.users.append(u);
    }

    const QJsonArray crcs = r.array(top, "crcs", root);
    for (int i = 0; i < crcs.size(); ++i) {
        const QString p = QStringLiteral("crcs[%1]").arg(i);
        const QJsonObject o = r.object(crcs.at(i), p);
        r.checkKeys(o, p, {"number", "code", "description", "outcome"});
        CrcDef c;
        c.number = int(r.integer(o, "number", p, 0, 1, 32767));
        c.code = r.text(o, "code", p, {}, true);
        // A CRC without a description shows its code, which is why the code is read before it.
        c.description = r.text(o, "description", p, c.code);
        const QString oc = r.text(o, "outcome", p, QStringLiteral("contact"));
        const auto outcome = outcomeFromName(oc);
        // The range and type checks cannot catch a misspelt outcome, so it is reported here by its
        // own path.
        if (!outcome)
            r.fail(p + QStringLiteral(".outcome"), QStringLiteral("unknown outcome '%1'").arg(oc));
        else
            c.outcome = *outcome;
        s.crcs.append(c);
    }

    const QJsonArray camps = r.array(top, "campaigns", root);
    for (int i = 0; i < camps.size(); ++i) {
        const QString p = QStringLiteral("campaigns[%1]").arg(i);
        const QJsonObject o = r.object(camps.at(i), p);
        r.checkKeys(o, p, {"id", "name", "description", "type", "subsystem", "active", "state", "children",
                           "nextChild", "acdGroups", "records", "inboundPerMinute", "pacing", "startLines",
                           "revenuePerSale", "quota", "crcs", "goals"});
        CampaignDef c;
        c.id = int(r.integer(o, "id", p, 0, 1, kMaxId));
        if (!o.contains(QLatin1String("id")))
            r.fail(p + QStringLiteral(".id"), QStringLiteral("is required"));
        c.name = r.text(o, "name", p, QStringLiteral("Campaign %1").arg(c.id));
        c.description = r.text(o, "description", p, {});
        c.type = int(r.integer(o, "type", p, 0, 0, 8));
        // 0 stands for "not given"; finalizeScenario() replaces it with the first sub-system. The
        // same holds for agents, lines and IVRs.
        c.subsystem = int(r.integer(o, "subsystem", p, 0, 0, 255));
        c.active = r.boolean(o, "active", p, true);
        c.state = int(r.integer(o, "state", p, 0, 0, 6));
        // Both numbers lie inside the range accepted above, so they need a test of their own.
        if (c.state == 2 || c.state == 5)
            r.fail(p + QStringLiteral(".state"),
                   QStringLiteral("state 2 follows from a parent's children and 5 from starting; use 0, 1, 3, 4 or 6"));
        c.children = r.intList(o, "children", p, 1, kMaxId);
        // -1 records that the setting is absent, which keeps it distinct from an explicit 0.
        c.nextChildOverride = int(r.integer(o, "nextChild", p, -1, 0, kMaxId));
        c.records = int(r.integer(o, "records", p, c.records, 0, 100000000));
        c.inboundPerMinute = r.number(o, "inboundPerMinute", p, 0.0, 0.0, 6000.0);
        c.pacing = int(r.integer(o, "pacing", p, 100, 1, 200));
        c.startLines = int(r.integer(o, "startLines", p, c.startLines, 0, 32767));
        c.revenuePerSale = r.number(o, "revenuePerSale", p, c.revenuePerSale, 0, 1e9);
        c.quota = int(r.integer(o, "quota", p, 0, 0, kMaxId));
        // Only the range is checked now; whether the CRCs exist is checked in finalizeScenario(),
        // after the default list has been filled in.
        c.crcs = r.intList(o, "crcs", p, 1, 32767);
        // Given goals replace the campaign's whole set; those not listed fall back to the defaults
        // of GoalDef.
        if (o.contains(QLatin1String("goals")))
            c.goals = readGoals(r, r.object(o.value(QLatin1String("goals")), p + QStringLiteral(".goals")),
                                p + QStringLiteral(".goals"));
        const QJsonArray groups = r.array(o, "acdGroups", p);
        for (int j = 0; j < groups.size(); ++j) {
            const QString gp = QStringLiteral("%1.acdGroups[%2]").arg(p).arg(j);
            const QJsonObject g = r.object(groups.at(j), gp);
            r.checkKeys(g, gp, {"id", "name", "serviceTime"});
            AcdGroupDef a;
            a.id = int(r.integer(g, "id", gp, 0, 1, kMaxId));
            a.name = r.text(g, "name", gp, QStringLiteral("Group %1").arg(a.id));
            a.serviceTime = int(r.integer(g, "serviceTime", gp, 20, 1, 32767));
            c.acdGroups.append(a);
        }
        s.campaigns.append(c);
    }

    const QJsonArray agents = r.array(top, "agents", root);
    for (int i = 0; i < agents.size(); ++i) {
        const QString p = QStringLiteral("agents[%1]").arg(i);
        const QJsonObject o = r.object(agents.at(i), p);
        r.checkKeys(o, p, {"id", "subsystem", "login", "firstName", "lastName", "team", "shift", "room",
                           "extension", "campaign", "secondary", "acdGroups", "loggedOn"});
        AgentDef a;
        a.id = int(r.integer(o, "id", p, 0, 1, kMaxId));
        if (!o.contains(QLatin1String("id")))
            r.fail(p + QStringLiteral(".id"), QStringLiteral("is required"));
        a.subsystem = int(r.integer(o, "subsystem", p, 0, 0, 255));
        // Login, last name and extension default to values made from the ID, so the ID has to be
        // read before them.
        a.login = r.text(o, "login", p, QStringLiteral("agent%1").arg(a.id));
        a.firstName = r.text(o, "firstName", p, QStringLiteral("Agent"));
        a.lastName = r.text(o, "lastName", p, QString::number(a.id));
        a.team = r.text(o, "team", p, QStringLiteral("Team A"));
        a.shift = r.text(o, "shift", p, QStringLiteral("Day"));
        a.room = int(r.integer(o, "room", p, 1, 0, kMaxId));
        // Keeps the default extension between 2000 and 9999: agent 12345 gets 2000 + 4345 = 6345.
        // Agents whose IDs differ by a multiple of 8000 share an extension.
        a.extension = r.text(o, "extension", p, QString::number(2000 + a.id % 8000));
        a.campaign = int(r.integer(o, "campaign", p, 0, 0, kMaxId));
        a.secondary = int(r.integer(o, "secondary", p, 0, 0, kMaxId));
        a.acdGroups = r.intList(o, "acdGroups", p, 1, kMaxId);
        a.loggedOn = r.boolean(o, "loggedOn", p, true);
        s.agents.append(a);
    }

    const QJsonArray lines = r.array(top, "lines", root);
    for (int i = 0; i < lines.size(); ++i) {
        const QString p = QStringLiteral("lines[%1]").arg(i);
        const QJsonObject o = r.object(lines.at(i), p);
        r.checkKeys(o, p, {"first", "last", "type", "subsystem"});
        const int first = int(r.integer(o, "first", p, 0, 1, 32767));
        // Without "last" the entry describes a single line.
        const int last = int(r.integer(o, "last", p, first, 1, 32767));
        const QString type = r.text(o, "type", p, QStringLiteral("t1"));
        int kind = LineT1;
        if (type == QLatin1String("t1"))
            kind = LineT1;
        else if (type == QLatin1String("analog"))
            kind = LineAnalog;
        else if (type == QLatin1String("agent"))
            kind = LineAgent;
        else
            r.fail(p + QStringLiteral(".type"), QStringLiteral("\"t1\", \"analog\" or \"agent\" is expected"));
        // Each bound can be in range while the pair is reversed, so the order is checked
        // separately.
        if (last < first)
            r.fail(p + QStringLiteral(".last"), QStringLiteral("must not be below first"));
        const int ss = int(r.integer(o, "subsystem", p, 0, 0, 255));
        // One entry becomes one record per line: first 1 and last 24 give 24 lines of the same
        // kind. Nothing is expanded once an error has been recorded, as the scenario will be
        // refused.
        for (int n = first; n <= last && !r.failed(); ++n)
            s.lines.append({n, kind, ss});
    }

    const QJsonArray ivrs = r.array(top, "ivrs", root);
    for (int i = 0; i < ivrs.size(); ++i) {
        const QString p = QStringLiteral("ivrs[%1]").arg(i);
        const QJsonObject o = r.object(ivrs.at(i), p);
        r.checkKeys(o, p, {"id", "name", "subsystem", "digits"});
        IvrDef d;
        d.id = int(r.integer(o, "id", p, 0, 1, kMaxId));
        d.name = r.text(o, "name", p, QStringLiteral("IVR %1").arg(d.id));
        d.subsystem = int(r.integer(o, "subsystem", p, 0, 0, 255));
        const QJsonArray digits = r.array(o, "digits", p);
        // At most twenty pairs are read for an IVR; later ones are neither used nor checked.
        for (int j = 0; j < digits.size() && j < 20; ++j) {
            const QString dp = QStringLiteral("%1.digits[%2]").arg(p).arg(j);
            // toArray() gives an empty array for anything that is not a list, so the size test
            // below also catches a wrong type.
            const QJsonArray pair = digits.at(j).toArray();
            if (pair.size() != 2 || !pair.at(0).isString() || !pair.at(1).isString()) {
                r.fail(dp, QStringLiteral("a pair [\"digits\", \"key question\"] is expected"));
                continue;
            }
            r.checkText(pair.at(0).toString(), dp);
            r.checkText(pair.at(1).toString(), dp);
            d.digits.append({pair.at(0).toString(), pair.at(1).toString()});
        }
        s.ivrs.append(d);
    }

    const QJsonArray cbs = r.array(top, "callbacks", root);
    for (int i = 0; i < cbs.size(); ++i) {
        const QString p = QStringLiteral("callbacks[%1]").arg(i);
        const QJsonObject o = r.object(cbs.at(i), p);
        r.checkKeys(o, p, {"id", "agent", "campaign", "dueMinutes", "phone", "callData", "notes", "sourceTable",
                           "sourceField", "sourceId", "dialId", "broken"});
        CallbackDef c;
        c.id = int(r.integer(o, "id", p, 0, 1, kMaxId));
        // 0 means that the callback belongs to no particular agent.
        c.agent = int(r.integer(o, "agent", p, 0, 0, kMaxId));
        c.campaign = int(r.integer(o, "campaign", p, 0, 1, kMaxId));
        c.dueMinutes = int(r.integer(o, "dueMinutes", p, 0, -100000, 100000));
        c.phone = r.text(o, "phone", p, {}, true);
        // Call data, notes and the source fields may hold "|": it travels escaped.
        auto free = [&](const char* key) {
            // Differs from Reader::text() in two ways: separator characters are allowed, and null
            // is refused instead of counting as absent. The Latin-1 limit still applies.
            const QJsonValue v = o.value(QLatin1String(key));
            if (v.isUndefined())
                return QString();
            if (!v.isString()) {
                r.fail(p + QLatin1Char('.') + QLatin1String(key), QStringLiteral("a text is expected"));
                return QString();
            }
            for (QChar ch : v.toString())
                if (ch.unicode() > 0xFF)
                    r.fail(p + QLatin1Char('.') + QLatin1String(key), QStringLiteral("only Latin-1 characters can travel"));
            return v.toString();
        };
        c.callData = free("callData");
        c.notes = free("notes");
        c.sourceTable = free("sourceTable");
        c.sourceField = free("sourceField");
        c.sourceId = free("sourceId");
        c.dialId = int(r.integer(o, "dialId", p, 0, 0, kMaxId));
        c.broken = r.boolean(o, "broken", p, true);
        s.callbacks.append(c);
    }

    // The one place where a failure turns into a refusal. Up to here defaults may stand in for bad
    // values, and this test keeps them from reaching the caller.
    if (r.failed()) {
        if (error)
            *error = r.error();
        return std::nullopt;
    }
    return s;
}

// Only reads and parses; the caller still has to run finalizeScenario() on the result.
std::optional<Scenario> loadScenario(const QString& path, QString* error)
{
    // The ":/" prefix names a file compiled into the program, so the default needs nothing on
    // disk.
    QFile f(path.isEmpty() ? QStringLiteral(":/scenarios/default.json") : path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot read the scenario %1: %2").arg(f.fileName(), f.errorString());
        return std::nullopt;
    }
    // A local message is needed because the file name is put in front of it, and because error may
    // be null.
    QString err;
    auto s = parseScenario(f.readAll(), &err);
    if (!s && error)
        *error = f.fileName() + QStringLiteral(": ") + err;
    return s;
}

namespace {

// There are 26 first names, one for each initial, and 25 last names, so at most 650 different
// logins can be formed from initial and last name. Changing the length of a list changes what a
// given seed generates.
const char* const kFirstNames[] = {"Ann", "Ben", "Carla", "Dev", "Elena", "Farid", "Gina", "Hugo", "Iris", "Jon",
                                   "Kira", "Luis", "Maya", "Nils", "Olga", "Pavel", "Quinn", "Rosa", "Sam", "Tara",
                                   "Uma", "Victor", "Wen", "Xavi", "Yara", "Zoe"};
const char* const kLastNames[] = {"Abbott", "Brennan", "Castillo", "Dahl", "Eriksen", "Fischer", "Garza", "Hale",
                                  "Ibarra", "Jansen", "Kowalski", "Lindqvist", "Moreno", "Novak", "Okafor", "Park",
                                  "Quintero", "Rossi", "Santos", "Tanaka", "Ueda", "Varga", "Walsh", "Yilmaz", "Zamora"};
const char* const kTeams[] = {"Team A", "Team B", "Team C", "Team D"};
const char* const kShifts[] = {"Day", "Evening", "Night"};

// Agents are not assigned to campaigns of types 2 and 6, and generated callbacks do not refer to
// them.
bool agentCapable(int type) { return type != 2 && type != 6; }

// Generated IDs follow the highest one listed. Fails with a message when the
// ones to generate do not fit below the highest ID (step: the largest gap
// between two of them; offset: what is added to an ID for a derived number).
bool roomForIds(const char* what, int highest, int count, int step, int offset, QString* error)
{
    // Computed in 64 bits, so the sum cannot overflow while it is being compared. For callbacks
    // above ID 100, ten more with step 4 and offset 500000 need 100 + 40 + 500000 = 500140. A
    // count of 0 or less means that enough are listed already.
    if (count <= 0 || qint64(highest) + qint64(count) * step + offset <= kMaxId)
        return true;
    if (error)
        *error = QStringLiteral("generate: no room for %1 more %2 above the ID %3").arg(count).arg(QLatin1String(what)).arg(highest);
    return false;
}

// Fills the first sub-system up to the requested totals. Campaigns come first because agents are
// assigned to them, and agents precede callbacks, which refer to both. All random choices come
// from one generator in a fixed order, so the same scenario and seed give the same result; an
// added or moved draw changes everything after it.
bool generate(Scenario& s, QString* error)
{
    // Folds the 64-bit seed into the 32 bits the generator takes, with both halves having an
    // effect. Seed 1 gives 0x5eec.
    QRandomGenerator rng(quint32(s.seed ^ 0x5eedULL) ^ quint32(s.seed >> 32));
    const int ss = s.subsystems.isEmpty() ? 1 : s.subsystems.first().id;

    // The totals count the first sub-system: the one the console's PIN opens.
    const auto countOf = [ss](const auto& list) {
        // Relies on finalizeScenario() having replaced sub-system 0 already; otherwise records
        // without a sub-system would not be counted.
        return int(std::count_if(list.begin(), list.end(), [ss](const auto& x) { return x.subsystem == ss; }));
    };
    // Taken over all sub-systems, since campaign IDs must be unique in the whole scenario.
    int maxCampaign = 0;
    for (const auto& c : s.campaigns)
        maxCampaign = std::max(maxCampaign, c.id);
    // Campaigns and ACD groups share one range of IDs: a generated campaign
    // passes over the IDs of the groups the scenario already has.
    QSet<int> groupIdsInUse;
    for (const auto& c : s.campaigns)
        for (const auto& g : c.acdGroups)
            groupIdsInUse.insert(g.id);
    const int toGenerate = s.generate.campaigns - countOf(s.campaigns);
    // In the worst case each group ID lies in the way and is skipped, so the groups are counted as
    // if they needed an ID as well.
    if (!roomForIds("campaigns", maxCampaign, toGenerate + int(groupIdsInUse.size()), 1, 0, error))
        return false;
    for (int n = countOf(s.campaigns); n < s.generate.campaigns; ++n) {
        CampaignDef c;
        // With 100 as the highest campaign and groups 101 and 102, the first generated campaign
        // gets 103.
        do
            c.id = ++maxCampaign;
        while (groupIdsInUse.contains(c.id));
        c.name = QStringLiteral("Campaign %1").arg(c.id, 4, 10, QLatin1Char('0'));
        // Types 0 and 1 are listed twice and so come up twice as often as 2, 3, 4, 5 and 8. Types
        // 6 and 7 are not generated.
        static const int types[] = {0, 1, 4, 5, 8, 0, 1, 2, 3};
        c.type = types[rng.bounded(int(std::size(types)))];
        c.subsystem = ss;
        const int roll = int(rng.bounded(100));
        // Out of 100 rolls, 0 to 5 give state 4, 6 to 11 state 1, 12 and 13 state 6, and the other
        // 86 leave the campaign in state 0, not loaded.
        c.state = roll < 6 ? 4 : roll < 12 ? 1 : roll < 14 ? 6 : 0;
        c.records = 1000 + int(rng.bounded(20000));
        c.startLines = 4;
        s.campaigns.append(c);
    }

    int maxLine = 0;
    for (const auto& l : s.lines)
        maxLine = std::max(maxLine, l.number);
    // Line numbers end at 32767, so high numbers in the scenario can leave the total short without
    // an error. Starting from no lines, 1 and 2 are trunks and 3 is an agent line.
    for (int n = countOf(s.lines); n < s.generate.lines && maxLine < 32767; ++n) {
        // Two trunk lines for each agent line.
        s.lines.append({++maxLine, n % 3 == 2 ? LineAgent : LineT1, ss});
    }

    // Agents log on to top-level campaigns that have agents.
    QSet<int> children;
    for (const auto& c : s.campaigns)
        for (int child : c.children)
            children.insert(child);
    // These are pointers into s.campaigns. No campaign may be added from here on, because growing
    // the list could move its elements.
    QList<const CampaignDef*> targets;
    for (const auto& c : s.campaigns)
        if (c.subsystem == ss && agentCapable(c.type) && !children.contains(c.id))
            targets.append(&c);
    // The targets in state 4 or 6, which get most of the agents below.
    QList<const CampaignDef*> running;
    for (const auto* c : targets)
        if (c->state == 4 || c->state == 6)
            running.append(c);

    // Generated agents start at 1001 or above the highest ID in use. User IDs are included, so a
    // generated agent does not take the ID of a console user.
    int maxAgent = 1000;
    for (const auto& a : s.agents)
        maxAgent = std::max(maxAgent, a.id);
    for (const auto& u : s.users)
        maxAgent = std::max(maxAgent, u.agentId);
    if (!roomForIds("agents", maxAgent, s.generate.agents - countOf(s.agents), 1, 0, error))
        return false;
    // Held in lower case, because finalizeScenario() compares logins without regard to case.
    QSet<QString> logins;
    for (const auto& a : s.agents)
        logins.insert(a.login.toLower());
    for (int n = countOf(s.agents); n < s.generate.agents; ++n) {
        AgentDef a;
        a.id = ++maxAgent;
        a.subsystem = ss;
        a.firstName = QLatin1String(kFirstNames[rng.bounded(int(std::size(kFirstNames)))]);
        a.lastName = QLatin1String(kLastNames[rng.bounded(int(std::size(kLastNames)))]);
        QString login = (a.firstName.left(1) + a.lastName).toLower();
        // The second Ann Novak cannot be "anovak" again, so her ID is added: with ID 1042 she
        // becomes "anovak1042".
        if (logins.contains(login))
            login += QString::number(a.id);
        logins.insert(login);
        a.login = login;
        a.team = QLatin1String(kTeams[rng.bounded(int(std::size(kTeams)))]);
        a.shift = QLatin1String(kShifts[rng.bounded(int(std::size(kShifts)))]);
        a.room = 1 + int(rng.bounded(4));
        a.extension = QString::number(2000 + a.id % 8000);
        // About four in five agents go to a running campaign and the rest to any target. With none
        // running, all are spread over the targets.
        const auto& pool = !running.isEmpty() && rng.bounded(100) < 80 ? running : targets;
        // Without any suitable campaign the agents are still generated, just not assigned to one.
        if (!pool.isEmpty()) {
            const CampaignDef* c = pool.at(rng.bounded(int(pool.size())));
            a.campaign = c->id;
            // Each group is joined with a chance of 60 in 100. Generated campaigns have no groups,
            // so this matters for listed ones.
            for (const auto& g : c->acdGroups)
                if (rng.bounded(100) < 60)
                    a.acdGroups.append(g.id);
            if (targets.size() > 1 && rng.bounded(100) < 20) {
                const CampaignDef* sec = targets.at(rng.bounded(int(targets.size())));
                // The draw may hit the primary campaign again, and finalizeScenario() refuses an
                // agent with the same campaign twice; such an agent simply gets no secondary.
                if (sec->id != c->id)
                    a.secondary = sec->id;
            }
        }
        a.loggedOn = rng.bounded(100) < 70;
        s.agents.append(a);
    }

    // Callback IDs must be unique throughout, and unlike the other totals this one counts all
    // listed callbacks, whatever their sub-system.
    int maxCb = 0;
    for (const auto& c : s.callbacks)
        maxCb = std::max(maxCb, c.id);
    // Gaps of up to four, and the dial record ID 500000 + ID.
    if (!targets.isEmpty() && !roomForIds("callbacks", maxCb, s.generate.callbacks - int(s.callbacks.size()), 4, 500000, error))
        return false;
    // Each campaign's agents, in the order of the agents, gathered once: a
    // scan of every agent for each callback made a large scenario take
    // minutes (callbacks times agents).
    QHash<int, QList<int>> agentsByCampaign;
    // The index is built only when there are callbacks to generate, after the last agent has been
    // added.
    if (s.generate.callbacks > int(s.callbacks.size())) {
        for (const auto& a : s.agents)
            agentsByCampaign[a.campaign].append(a.id);
    }
    for (int n = int(s.callbacks.size()); n < s.generate.callbacks && !targets.isEmpty(); ++n) {
        CallbackDef c;
        maxCb += 1 + int(rng.bounded(4));  // callback IDs have gaps, as on a live server
        c.id = maxCb;
        const CampaignDef* camp = targets.at(rng.bounded(int(targets.size())));
        c.campaign = camp->id;
        // Six in ten callbacks are meant for a particular agent, picked from those whose primary
        // campaign is this one. If there are none, the callback stays without an agent.
        if (rng.bounded(100) < 60) {
            const QList<int> agentsOf = agentsByCampaign.value(camp->id);
            if (!agentsOf.isEmpty())
                c.agent = agentsOf.at(rng.bounded(int(agentsOf.size())));
        }
        // Ranges from -60 to 119 minutes.
        c.dueMinutes = int(rng.bounded(180)) - 60;
        // Gives ten digits every time: a prefix from 200 to 899 and a number padded to seven
        // digits, so 415 and 1234 become "4150001234".
        c.phone = QStringLiteral("%1%2").arg(200 + rng.bounded(700)).arg(rng.bounded(10000000), 7, 10, QLatin1Char('0'));
        c.callData = QStringLiteral("1%1\tCustomer^Account %2^Balance due").arg(c.id).arg(10000 + rng.bounded(90000));
        c.notes = QStringLiteral("Asked to be called back");
        c.sourceTable = QStringLiteral("DialList_%1").arg(camp->id);
        c.sourceField = QStringLiteral("Phone1");
        c.sourceId = QString::number(100000 + rng.bounded(900000));
        // Must match the offset given to roomForIds() above, which guarantees that this sum fits.
        c.dialId = 500000 + c.id;
        s.callbacks.append(c);
    }
    return true;
}

}  // namespace

// Stops at the first problem. The scenario is changed in place, so after a failure it may be half
// completed and should not be used. Run it once per scenario: it sets the parent of each child
// campaign, and a second run would refuse those children as already taken.
bool finalizeScenario(Scenario& s, QString* error)
{
    // Returns false so that each check can report and leave in one statement.
    auto fail = [&](const QString& msg) {
        if (error)
            *error = msg;
        return false;
    };
    if (s.subsystems.isEmpty())
        return fail(QStringLiteral("subsystems: at least one sub-system is needed"));
    QSet<int> ssIds;
    for (const auto& d : s.subsystems) {
        if (ssIds.contains(d.id))
            return fail(QStringLiteral("subsystems: the ID %1 is used twice").arg(d.id));
        ssIds.insert(d.id);
    }
    // Must come before generate(), which counts records by sub-system, and before the checks
    // below, which do not know sub-system 0.
    const int firstSs = s.subsystems.first().id;
    for (auto& c : s.campaigns)
        if (c.subsystem == 0)
            c.subsystem = firstSs;
    for (auto& a : s.agents)
        if (a.subsystem == 0)
            a.subsystem = firstSs;
    for (auto& l : s.lines)
        if (l.subsystem == 0)
            l.subsystem = firstSs;
    for (auto& v : s.ivrs)
        if (v.subsystem == 0)
            v.subsystem = firstSs;
    // Used only when the scenario lists no CRCs at all; the two lists are not merged. It must come
    // before the campaigns are checked, so that they can refer to numbers 1 to 14. No default has
    // the outcome Skip.
    if (s.crcs.isEmpty()) {
        const struct { int n; const char* code; const char* desc; Outcome o; } defaults[] = {
            {1, "SALE", "Sale", Outcome::Success},       {2, "NOSALE", "No Sale", Outcome::Contact},
            {3, "CBL", "Callback Later", Outcome::Callback}, {4, "NI", "Not Interested", Outcome::Contact},
            {5, "WN", "Wrong Number", Outcome::NoContact}, {6, "NA", "No Answer", Outcome::NoAnswer},
            {7, "BUSY", "Busy", Outcome::Busy},           {8, "AM", "Answering Machine", Outcome::AnsMach},
            {9, "DROP", "Dropped", Outcome::Drop},        {10, "FAX", "Fax/Modem", Outcome::Fax},
            {11, "INV", "Invalid Number", Outcome::Invalid}, {12, "OPR", "Operator Intercept", Outcome::Operator},
            {13, "NOCPA", "No CPA", Outcome::NoCpa},      {14, "NT", "No Tone", Outcome::NoTone},
        };
        for (const auto& d : defaults)
            s.crcs.append({d.n, QLatin1String(d.code), QLatin1String(d.desc), d.o});
    }

    // Runs before the checks, so generated records have to pass the same rules as listed ones.
    if (!generate(s, error))
        return false;

    // Campaigns: unique IDs, known sub-systems, children one level deep.
    QMap<int, int> campIndex;
    // Maps each ID to its position in the list. The positions stay valid because no campaign is
    // added or moved after this point.
    for (int i = 0; i < s.campaigns.size(); ++i) {
        const auto& c = s.campaigns.at(i);
        if (campIndex.contains(c.id))
            return fail(QStringLiteral("campaigns: the ID %1 is used twice").arg(c.id));
        if (!ssIds.contains(c.subsystem))
            return fail(QStringLiteral("campaigns[%1]: unknown sub-system %2").arg(i).arg(c.subsystem));
        campIndex.insert(c.id, i);
    }
    QSet<int> crcNumbers;
    for (const auto& c : s.crcs) {
        if (crcNumbers.contains(c.number))
            return fail(QStringLiteral("crcs: the number %1 is used twice").arg(c.number));
        crcNumbers.insert(c.number);
    }
    QSet<int> groupIds;
    // A second pass, because a group ID can only be compared with the campaign IDs once all of
    // them are indexed. The two must differ: the lists sent to consoles use both as IDs of rows.
    for (auto& c : s.campaigns) {
        for (int n : c.crcs)
            if (!crcNumbers.contains(n))
                return fail(QStringLiteral("campaign %1: unknown CRC number %2").arg(c.id).arg(n));
        for (const auto& g : c.acdGroups) {
            if (groupIds.contains(g.id) || campIndex.contains(g.id))
                return fail(QStringLiteral("campaign %1: the ACD group ID %2 is already used by a group or a campaign")
                                .arg(c.id)
                                .arg(g.id));
            groupIds.insert(g.id);
        }
    }
    for (auto& parent : s.campaigns) {
        for (int child : parent.children) {
            const auto it = campIndex.find(child);
            if (it == campIndex.end())
                return fail(QStringLiteral("campaign %1: unknown child campaign %2").arg(parent.id).arg(child));
            auto& c = s.campaigns[*it];
            // The parent field is still 0 for a campaign nobody has claimed, so this also catches
            // a child named by two parents or twice by the same one.
            if (child == parent.id || c.parent != 0)
                return fail(QStringLiteral("campaign %1: campaign %2 cannot be its child").arg(parent.id).arg(child));
            // Every child passes this test, which is enough to keep the tree at one level and to
            // rule out circles.
            if (!c.children.isEmpty())
                return fail(QStringLiteral("campaign %1: a child campaign cannot have children of its own").arg(child));
            if (c.subsystem != parent.subsystem)
                return fail(QStringLiteral("campaign %1: child %2 belongs to another sub-system").arg(parent.id).arg(child));
            if (parent.state == 0)
                return fail(QStringLiteral("campaign %1: a campaign that is not loaded cannot have children").arg(parent.id));
            // Links the child back to its parent; the agent checks below depend on it.
            c.parent = parent.id;
        }
    }

    QMap<int, int> agentIndex;
    QSet<QString> logins;
    for (int i = 0; i < s.agents.size(); ++i) {
        const auto& a = s.agents.at(i);
        if (agentIndex.contains(a.id))
            return fail(QStringLiteral("agents: the ID %1 is used twice").arg(a.id));
        if (logins.contains(a.login.toLower()))
            return fail(QStringLiteral("agents: the login %1 is used twice").arg(a.login));
        if (!ssIds.contains(a.subsystem))
            return fail(QStringLiteral("agent %1: unknown sub-system %2").arg(a.id).arg(a.subsystem));
        // 0 means no campaign. A campaign that is given must exist, share the agent's sub-system
        // and be a top-level one.
        for (int camp : {a.campaign, a.secondary}) {
            if (camp == 0)
                continue;
            const auto it = campIndex.find(camp);
            if (it == campIndex.end())
                return fail(QStringLiteral("agent %1: unknown campaign %2").arg(a.id).arg(camp));
            const auto& c = s.campaigns.at(*it);
            if (c.subsystem != a.subsystem)
                return fail(QStringLiteral("agent %1: campaign %2 belongs to another sub-system").arg(a.id).arg(camp));
            if (c.parent != 0)
                return fail(QStringLiteral("agent %1: campaign %2 is a child; agents log on to its parent").arg(a.id).arg(camp));
        }
        if (a.secondary != 0 && a.secondary == a.campaign)
            return fail(QStringLiteral("agent %1: the secondary campaign is the primary one").arg(a.id));
        // A group may belong to the primary or the secondary campaign. A campaign of 0 is not in
        // the index and is passed over, so an agent without campaigns cannot have groups.
        for (int g : a.acdGroups) {
            bool found = false;
            for (int camp : {a.campaign, a.secondary}) {
                const auto it = campIndex.find(camp);
                if (it == campIndex.end())
                    continue;
                for (const auto& grp : s.campaigns.at(*it).acdGroups)
                    found = found || grp.id == g;
            }
            if (!found)
                return fail(QStringLiteral("agent %1: ACD group %2 is not a group of its campaigns").arg(a.id).arg(g));
        }
        agentIndex.insert(a.id, i);
        logins.insert(a.login.toLower());
    }

    // Line numbers are unique across all sub-systems, not within each one.
    QSet<int> lineNumbers;
    for (const auto& l : s.lines) {
        if (lineNumbers.contains(l.number))
            return fail(QStringLiteral("lines: line %1 is listed twice").arg(l.number));
        if (!ssIds.contains(l.subsystem))
            return fail(QStringLiteral("lines: line %1 has an unknown sub-system %2").arg(l.number).arg(l.subsystem));
        lineNumbers.insert(l.number);
    }
    QSet<int> ivrIds;
    for (const auto& v : s.ivrs) {
        if (ivrIds.contains(v.id))
            return fail(QStringLiteral("ivrs: the ID %1 is used twice").arg(v.id));
        if (!ssIds.contains(v.subsystem))
            return fail(QStringLiteral("ivr %1: unknown sub-system %2").arg(v.id).arg(v.subsystem));
        ivrIds.insert(v.id);
    }
    QSet<int> cbIds;
    for (const auto& c : s.callbacks) {
        if (cbIds.contains(c.id))
            return fail(QStringLiteral("callbacks: the ID %1 is used twice").arg(c.id));
        if (!campIndex.contains(c.campaign))
            return fail(QStringLiteral("callback %1: unknown campaign %2").arg(c.id).arg(c.campaign));
        // The agent is optional. If named, it must be in the same sub-system as the campaign, but
        // it need not be assigned to that campaign.
        if (c.agent != 0) {
            const auto it = agentIndex.find(c.agent);
            if (it == agentIndex.end())
                return fail(QStringLiteral("callback %1: unknown agent %2").arg(c.id).arg(c.agent));
            if (s.agents.at(*it).subsystem != s.campaigns.at(campIndex.value(c.campaign)).subsystem)
                return fail(QStringLiteral("callback %1: the agent and the campaign belong to different sub-systems").arg(c.id));
        }
        cbIds.insert(c.id);
    }
    QSet<int> userIds;
    QSet<QString> userLogins;
    for (const auto& u : s.users) {
        // ID and login must each be unique among the users, with logins compared without regard to
        // case. They are not compared with the agents' logins.
        if (userIds.contains(u.agentId) || userLogins.contains(u.login.toLower()))
            return fail(QStringLiteral("users: the user %1 (%2) is listed twice").arg(u.login).arg(u.agentId));
        for (int c : u.authorizedCampaigns)
            if (!campIndex.contains(c))
                return fail(QStringLiteral("user %1: unknown campaign %2").arg(u.login).arg(c));
        userIds.insert(u.agentId);
        userLogins.insert(u.login.toLower());
    }
    return true;
}

// Derives a 32-byte key with PBKDF2 and SHA-256 and stores everything needed to repeat the
// derivation next to it. A given salt makes the result repeatable; an empty one is replaced with a
// fresh random salt.
QString hashPassword(const QString& password, const QByteArray& saltIn, int iterations)
{
    QByteArray salt = saltIn;
    if (salt.isEmpty()) {
        salt.resize(16);
        // Taken from the system's generator and not from the scenario's seed, so hashing the same
        // password twice gives two different texts.
        for (auto& b : salt)
            b = char(QRandomGenerator::system()->bounded(256));
    }
    const QByteArray key = QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt,
                                                              iterations, 32);
    // Four parts separated by "$": scheme, iterations, salt and key, the last two in hexadecimal.
    // A 16-byte salt takes 32 characters and the key 64. verifyPassword() and the prefix test in
    // parseScenario() depend on this layout.
    return QStringLiteral("pbkdf2-sha256$%1$%2$%3")
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toHex()), QString::fromLatin1(key.toHex()));
}

// Repeats the derivation with the iterations and salt stored in the hash, so hashes made with
// another count still verify. A text that does not have the expected form counts as a wrong
// password, with no separate error.
bool verifyPassword(const QString& password, const QString& hash)
{
    const QStringList parts = hash.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts.at(0) != QLatin1String("pbkdf2-sha256"))
        return false;
    bool ok = false;
    const int iterations = parts.at(1).toInt(&ok);
    // The upper limit bounds the time one check can take, since the derivation grows with the
    // count.
    if (!ok || iterations < 1 || iterations > 10000000)
        return false;
    // fromHex() skips characters that are not hexadecimal digits, so a part without any digit ends
    // up empty and is refused below.
    const QByteArray salt = QByteArray::fromHex(parts.at(2).toLatin1());
    const QByteArray expected = QByteArray::fromHex(parts.at(3).toLatin1());
    if (salt.isEmpty() || expected.isEmpty())
        return false;
    // Asks for as many bytes as the stored key has, so that the two can be compared byte by byte.
    const QByteArray key = QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt,
                                                              iterations, quint64(expected.size()));
    if (key.size() != expected.size())
        return false;
    // Collects the differences of all bytes instead of stopping at the first one, so the time
    // taken does not show how many leading bytes were right. The result is 0 only if each pair is
    // equal.
    unsigned char diff = 0;
    for (qsizetype i = 0; i < key.size(); ++i)
        diff |= static_cast<unsigned char>(key.at(i) ^ expected.at(i));
    return diff == 0;
}

}  // namespace sim
