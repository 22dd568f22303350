/*
 * Copies the console's state into a value that can then be written out in several forms without
 * touching that state again. take() reads the campaigns, the agents and the connection's health in
 * one pass, and works out the display texts and warning levels there. From the copy, json() writes
 * the feed's rows, pageEvent() the compact arrays for the page's script, and metrics() the
 * Prometheus text format. The helpers in WebText do the escaping that each of these forms needs,
 * so raw names stay in the snapshot and are escaped on output.
 */
#include "WallboardSnapshot.h"

#include "Wallboard.h"
#include "WallboardFormats.h"
#include "Warnings.h"
#include "state/ConsoleState.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

namespace WebText {

namespace {

void appendJsonAscii(QByteArray& out, char ch, const char* hex)
{
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
    case '"': out += "\\\""; break;
    case '\\': out += "\\\\"; break;
    case '\n': out += "\\n"; break;
    case '\r': out += "\\r"; break;
    case '\t': out += "\\t"; break;
    case '<':
    case '>':
    case '&':
        out += "\\u00";
        out += hex[c >> 4];
        out += hex[c & 15];
        break;
    default:
        if (c < 0x20) {
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += ch;
        }
    }
}

}  // namespace

// Appends the text as a quoted JSON string. Characters are handled one at a time until the first
// that is not ASCII; from there the rest is converted in one go, because a character outside the
// basic plane takes two UTF-16 units that must be encoded together.
void appendJsonString(QByteArray& out, const QString& text)
{
    static const char hex[] = "0123456789abcdef";
    out += '"';
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 0x80) {
            // Whatever is not ASCII goes out as UTF-8, from here to the end.
            const QByteArray rest = QStringView(text).mid(i).toUtf8();
            for (const char b : rest) {
                const auto u = static_cast<unsigned char>(b);
                if (u < 0x80)
                    appendJsonAscii(out, char(u), hex);
                else
                    out += b;
            }
            // The inner loop has written everything that was left, so going on would repeat it.
            break;
        }
        appendJsonAscii(out, char(c), hex);
    }
    out += '"';
}

QString html(const QString& text)
{
    // toHtmlEscaped() leaves the apostrophe alone, so it is replaced here, which lets the result
    // stand in a single-quoted attribute as well. The order matters: done first, the "&" of &#39;
    // would itself be escaped.
    return text.toHtmlEscaped().replace(QLatin1Char('\''), QStringLiteral("&#39;"));
}

// Escapes the three characters that the Prometheus text format reserves in label values. Working
// on bytes is enough, since no byte of a multi-byte UTF-8 character equals an ASCII one.
QByteArray labelValue(const QString& text)
{
    QByteArray out;
    const QByteArray utf8 = text.toUtf8();
    out.reserve(utf8.size());
    for (const char c : utf8) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '"')
            out += "\\\"";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

// Decides whether json() may write a field without quotes. "0", "-0.5" and "12.30" pass; "",
// "007", ".5", "1.", "12%" and "3,5" do not and stay strings.
bool isPlainNumber(const QString& text)
{
    // -?digits(.digits)?, no leading zeros beyond one (JSON's own number form).
    qsizetype i = 0;
    const qsizetype n = text.size();
    if (i < n && text[i] == QLatin1Char('-'))
        ++i;
    const qsizetype intStart = i;
    while (i < n && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'))
        ++i;
    const qsizetype intDigits = i - intStart;
    // Fifteen digits is the longest whole number that a double, the usual holder of JSON numbers,
    // always keeps exactly; a longer one stays a string so that no digit is lost.
    if (intDigits == 0 || intDigits > 15 || (intDigits > 1 && text[intStart] == QLatin1Char('0')))
        return false;
    if (i == n)
        return true;
    if (text[i] != QLatin1Char('.'))
        return false;
    ++i;
    const qsizetype fracStart = i;
    while (i < n && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'))
        ++i;
    // There must be at least one digit after the point and nothing behind the digits.
    return i == n && i > fracStart;
}

}  // namespace WebText

namespace {

// The level of a figure by one item, or by two where the second one's level
// wins when it has one (as the grids colour calls per minute). A missing item
// gives no level.
int levelOf(const clsWarning* item, double value, bool high, const clsWarning* other = nullptr, bool otherHigh = false)
{
    int level = item ? Warnings::WarningLevel(*item, value, high) : 0;
    if (other) {
        // The second item's level replaces the first even when it is the lower of the two; a 0
        // leaves the first one standing.
        const int second = Warnings::WarningLevel(*other, value, otherHigh);
        if (second != 0)
            level = second;
    }
    return level;
}

// Rounds like the feed's texts but does not throw: nan and inf pass through unchanged.
double roundedTo(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

void appendNumber(QByteArray& out, qint64 v)
{
    // The longest qint64 takes 20 characters with its sign, so the conversion cannot run out of
    // room and its error code is not looked at.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
    out.append(digits, end - digits);
}

}  // namespace

// Renews the rows of an existing snapshot and stamps them with their own time. The campaigns, the
// live flag and time stay as take() left them, which is why rowsTime is kept apart from time.
void WallboardSnapshot::takeRows(const ConsoleState& state, const Wallboard& wallboard)
{
    rows = wallboard.BuildRows();
    rowsTime = state.clock().localNow();
    hasRows = true;
}

// Reads everything from the state that is passed in and returns an independent copy. The rows are
// optional because BuildRows() formats the whole block; the header is filled in either way, so
// takeRows() can add the rows later.
WallboardSnapshot WallboardSnapshot::take(const ConsoleState& state, const Wallboard& wallboard, bool withRows)
{
    WallboardSnapshot s;
    s.taken = true;
    s.time = state.clock().localNow();
    const ConnectionHealth& health = state.health;
    // Live asks for more than a connection: the health level must be Live and the initial load
    // complete. The connected flag below needs neither, so a console can be connected without
    // being live.
    s.live = health.level() == ConnectionHealth::Level::Live && state.loadComplete;
    s.connected = health.everConnected() && health.level() != ConnectionHealth::Level::Reconnecting;
    s.secondsSinceLastMessage = health.secondsSinceLastMessage();
    s.messagesReceived = health.messages();
    s.reconnections = health.reconnections();

    // Split once and shared by later snapshots. chop(2) removes the CR LF that ends the header
    // line; left in, it would become part of the last key in json().
    static const QStringList header = [] {
        QString h = Wallboard::Header();
        h.chop(2);
        return h.split(QLatin1Char(','));
    }();
    s.header = header;
    if (withRows) {
        s.rows = wallboard.BuildRows();
        s.rowsTime = s.time;
        s.hasRows = true;
    }

    // The four items are looked up once, before the loop, and serve all campaigns. They are
    // pointers and may be null as far as levelOf() is concerned, which then gives no level.
    const clsWarnings& warnings = state.mcolWarnings;
    const clsWarning* obOver = warnings.Item(QStringLiteral("OB_PerMinute_Over"));
    const clsWarning* obUnder = warnings.Item(QStringLiteral("OB_PerMinute_Under"));
    const clsWarning* dropItem = warnings.Item(QStringLiteral("Percent_Drop"));
    const clsWarning* queueItem = warnings.Item(QStringLiteral("In_Queue"));
    for (const clsProject& p : state.mobjProjects) {
        const qint32 st = p.State();
        // The same three states that the feed's block includes; the page and the metrics treat 6
        // as paused.
        if (st != 4 && st != 5 && st != 6)
            continue;
        Campaign c;
        c.id = p.ProjectID();
        c.name = p.ProjectName();
        c.state = st;
        c.outbounds = p.Outbounds();
        c.inbounds = p.Inbounds();
        c.connects = p.Connects();
        c.drops = p.Drops();
        c.contacts = p.Contacts();
        c.successes = p.Successes();
        c.abandons = p.Abandons();
        c.answered = p.Answered();
        c.onHold = p.OnHold();
        c.withAgent = p.WithAgent();
        // Widened before the addition, so the sum is made in 64 bits. It includes the link queue,
        // and this total is what gets displayed, exported and compared with the warning limit.
        c.inQueue = qint64(p.InQueue()) + p.InLinkQueue();
        c.agents = p.Agents();
        c.ready = p.Ready();
        c.talking = p.Talking();
        c.wrapping = p.Wrapping();
        c.notReady = p.NotReady();
        c.avgQueueSeconds = p.AvgQueue();
        c.maxQueueSeconds = p.MaxQueue();
        c.avgTalkSeconds = p.AvgTalk();
        c.maxWaitSeconds = p.MaxWait();
        c.opm = p.OPM();
        c.ipm = p.IPM();
        c.dropRatio = p.DropPct();
        c.contactRatio = p.ContactRate();
        c.serviceLevel = p.ServiceLevelString();
        // A figure with no text (no number, infinite) is shown empty.
        const auto shown = [](auto&& format) {
            // Catches the one exception the formats throw for a value without text, so a single
            // bad figure empties its own field and the campaign still appears. Other exceptions
            // pass on to the caller.
            try {
                return format();
            } catch (const std::range_error&) {
                return QString();
            }
        };
        c.opmText = shown([&] { return WallboardFormat::fixed(p.OPM(), 1); });
        // The ratio is turned into a percentage inside percent(). A ratio of 0.034 reads "3%" on
        // the page, while its level below is judged on 3.4, so the colour can change while the
        // text stays the same.
        c.dropText = shown([&] { return WallboardFormat::percent(p.DropPct(), 0); });
        c.contactText = shown([&] { return WallboardFormat::percent(p.ContactRate(), 0); });
        // The values the grids colour: calls per minute to one decimal, the drop
        // percentage to one decimal, the calls in queue.
        c.opmLevel = levelOf(obOver, roundedTo(p.OPM(), 1), true, obUnder, false);
        c.dropLevel = levelOf(dropItem, roundedTo(p.DropPct() * 100.0, 1), true);
        c.queueLevel = levelOf(queueItem, double(c.inQueue), true);
        s.campaigns.append(std::move(c));
    }

    for (const clsAgent& a : state.mobjActiveAgents) {
        // Counts each active agent exactly once, with unlisted statuses under "other", so the five
        // totals add up to the number of active agents. They are counted here and not summed from
        // the campaigns' own agent figures.
        switch (a.Status()) {
        case 2: ++s.agentsReady; break;
        case 3: ++s.agentsTalking; break;
        case 7: ++s.agentsWrapping; break;
        case 1: ++s.agentsNotReady; break;
        default: ++s.agentsOther; break;
        }
    }
    s.callsInProgress = state.calls.Count();
    return s;
}

// Writes the rows as objects keyed by the header's names. It uses rows and rowsTime, so take()
// must have been asked for rows or takeRows() called first; otherwise the list is empty.
QByteArray WallboardSnapshot::json() const
{
    QByteArray out;
    out.reserve(256 + rows.size() * 600);
    out += "{\"time\":";
    // With its offset from UTC, whatever zone the clock gives.
    WebText::appendJsonString(out, rowsTime.toOffsetFromUtc(rowsTime.offsetFromUtc()).toString(Qt::ISODate));
    out += ",\"live\":";
    out += live ? "true" : "false";
    out += ",\"rows\":[";
    bool firstRow = true;
    for (const QStringList& row : rows) {
        if (!firstRow)
            out += ',';
        firstRow = false;
        out += '{';
        // Limits the loop to the shorter list, so a row that differs in length from the header
        // never reads past either end.
        const qsizetype n = std::min(row.size(), header.size());
        for (qsizetype i = 0; i < n; ++i) {
            if (i)
                out += ',';
            WebText::appendJsonString(out, header[i]);
            out += ':';
            // The name is always a text, even one made of digits.
            if (i != 1 && WebText::isPlainNumber(row[i])) {
                // isPlainNumber() has let through just digits, "-" and ".", so narrowing each
                // character to a byte loses nothing. Percentages, amounts with a currency sign and
                // empty figures take the other branch and stay strings.
                for (const QChar c : row[i])
                    out += char(c.unicode());
            }
            else
                WebText::appendJsonString(out, row[i]);
        }
        out += '}';
    }
    out += "]}";
    return out;
}

QByteArray WallboardSnapshot::pageEvent(const QString& timeText) const
{
    return pageEvent(timeText, pageCampaigns());
}

// Inserts the campaigns array as it stands, so it has to be valid JSON such as pageCampaigns()
// returns. Passing it in lets a caller build the array once and use it with more than one time
// text.
QByteArray WallboardSnapshot::pageEvent(const QString& timeText, const QByteArray& campaignsArray) const
{
    QByteArray out;
    out.reserve(64 + campaignsArray.size());
    out += "{\"time\":";
    WebText::appendJsonString(out, timeText);
    out += ",\"live\":";
    out += live ? "true" : "false";
    out += ",\"campaigns\":";
    out += campaignsArray;
    out += '}';
    return out;
}

// Writes campaigns as arrays without keys, so the position is the contract with the script's
// tile(), which reads c[0] to c[14]. For example,
// [7,"North",4,3,2,0,1,5,"12.3","40%","3%","80%/20",0,2,0] has a drop level of 2 at position 13,
// which marks the tile as an alert. Inserting a value in the middle shifts all later ones, so the
// script must change with it.
QByteArray WallboardSnapshot::pageCampaigns() const
{
    QByteArray out;
    out.reserve(16 + campaigns.size() * 160);
    out += '[';
    bool first = true;
    for (const Campaign& c : campaigns) {
        if (!first)
            out += ',';
        first = false;
        // [id, name, state, ready, talking, wrapping, notReady, inQueue, opm, contact, drop,
        //  serviceLevel, opmLevel, dropLevel, queueLevel]
        out += '[';
        appendNumber(out, c.id);
        out += ',';
        WebText::appendJsonString(out, c.name);
        out += ',';
        appendNumber(out, c.state);
        for (qint64 v : {c.ready, c.talking, c.wrapping, c.notReady, c.inQueue}) {
            out += ',';
            appendNumber(out, v);
        }
        // These go out as the texts made in take(), so the page shows them in the same form as its
        // first tiles and does no formatting itself.
        for (const QString* t : {&c.opmText, &c.contactText, &c.dropText, &c.serviceLevel}) {
            out += ',';
            WebText::appendJsonString(out, *t);
        }
        for (int level : {c.opmLevel, c.dropLevel, c.queueLevel}) {
            out += ',';
            appendNumber(out, level);
        }
        out += ']';
    }
    out += ']';
    return out;
}

namespace {

// The name, type and help line of one metric family; the pointers refer to string literals, so
// nothing is owned or freed.
struct Family
{
    const char* name;
    const char* type;
    const char* help;
};

// Writes the two comment lines that precede a family's samples. The help text is copied without
// escaping, so it must contain neither a backslash nor a line break.
void familyHead(QByteArray& out, const Family& f)
{
    out += "# HELP ";
    out += f.name;
    out += ' ';
    out += f.help;
    out += "\n# TYPE ";
    out += f.name;
    out += ' ';
    out += f.type;
    out += '\n';
}

// Spells the special values as the Prometheus format expects, since QByteArray::number() would
// write them differently. Ten significant digits are enough for a present-day Unix time in seconds
// to come out whole.
void appendDouble(QByteArray& out, double v)
{
    if (std::isnan(v))
        out += "NaN";
    else if (std::isinf(v))
        out += v > 0 ? "+Inf" : "-Inf";
    else
        out += QByteArray::number(v, 'g', 10);
}

}  // namespace

// Writes one family after another, each as its head followed by all its samples, because the
// format wants the lines of a metric kept together. Values are the raw numbers of the snapshot,
// not the page's rounded texts. The count of open pages is not part of the snapshot, so the caller
// supplies it.
QByteArray WallboardSnapshot::metrics(int pagesOpen) const
{
    QByteArray out;
    out.reserve(4096 + campaigns.size() * 3000);

    // The labels of each campaign, escaped once.
    QList<QByteArray> labels;
    // Runs parallel to campaigns: labels[i] belongs to campaigns[i] in all the loops below.
    labels.reserve(campaigns.size());
    for (const Campaign& c : campaigns)
        labels.append("campaign_id=\"" + QByteArray::number(c.id) + "\",campaign=\"" + WebText::labelValue(c.name)
                      + '"');

    // Writes a family with one sample per campaign. The value function may return an integer or a
    // double, as both end up as double. With no campaigns the head is still written, so the family
    // stays visible.
    auto perCampaign = [&](const Family& f, auto value) {
        familyHead(out, f);
        for (qsizetype i = 0; i < campaigns.size(); ++i) {
            out += f.name;
            out += '{';
            out += labels[i];
            out += "} ";
            appendDouble(out, double(value(campaigns[i])));
            out += '\n';
        }
    };
    using C = Campaign;
    perCampaign({"morvik_campaign_outbound_calls_total", "counter", "Outbound calls placed today."},
                [](const C& c) { return c.outbounds; });
    perCampaign({"morvik_campaign_inbound_calls_total", "counter", "Inbound calls received today."},
                [](const C& c) { return c.inbounds; });
    perCampaign({"morvik_campaign_connects_total", "counter", "Calls that connected today."},
                [](const C& c) { return c.connects; });
    perCampaign({"morvik_campaign_drops_total", "counter", "Connected calls dropped for want of an agent today."},
                [](const C& c) { return c.drops; });
    perCampaign({"morvik_campaign_contacts_total", "counter", "Calls whose result counts as a contact today."},
                [](const C& c) { return c.contacts; });
    perCampaign({"morvik_campaign_successes_total", "counter", "Calls whose result counts as a success today."},
                [](const C& c) { return c.successes; });
    perCampaign({"morvik_campaign_abandons_total", "counter", "Inbound calls abandoned in queue today."},
                [](const C& c) { return c.abandons; });
    perCampaign({"morvik_campaign_answered_total", "counter", "Inbound calls answered today."},
                [](const C& c) { return c.answered; });
    perCampaign({"morvik_campaign_outbound_calls_per_minute", "gauge", "Outbound calls per minute."},
                [](const C& c) { return c.opm; });
    perCampaign({"morvik_campaign_inbound_calls_per_minute", "gauge", "Inbound calls per minute."},
                [](const C& c) { return c.ipm; });
    // Exported as the ratio itself: 0.034 here is what the page shows as "3%".
    perCampaign({"morvik_campaign_drop_ratio", "gauge", "Drops over connects."},
                [](const C& c) { return c.dropRatio; });
    perCampaign({"morvik_campaign_contact_ratio", "gauge", "Contacts over outbound and inbound calls."},
                [](const C& c) { return c.contactRatio; });
    perCampaign({"morvik_campaign_calls_in_queue", "gauge", "Calls waiting in queue, link queue included."},
                [](const C& c) { return c.inQueue; });
    perCampaign({"morvik_campaign_calls_on_hold", "gauge", "Calls on hold."},
                [](const C& c) { return c.onHold; });
    perCampaign({"morvik_campaign_calls_with_agent", "gauge", "Calls with an agent."},
                [](const C& c) { return c.withAgent; });
    perCampaign({"morvik_campaign_queue_wait_average_seconds", "gauge", "Average time in queue."},
                [](const C& c) { return c.avgQueueSeconds; });
    perCampaign({"morvik_campaign_queue_wait_max_seconds", "gauge", "Longest time in queue."},
                [](const C& c) { return c.maxQueueSeconds; });
    perCampaign({"morvik_campaign_talk_average_seconds", "gauge", "Average talk time of the campaign's agents."},
                [](const C& c) { return c.avgTalkSeconds; });
    perCampaign({"morvik_campaign_ready_wait_max_seconds", "gauge", "Longest wait of a ready agent."},
                [](const C& c) { return c.maxWaitSeconds; });
    perCampaign({"morvik_campaign_paused", "gauge", "1 while the campaign is paused, 0 while it runs."},
                [](const C& c) { return c.state == 6 ? 1 : 0; });

    // The service level: "met percentage/service time" when the text has that form.
    {
        const Family ratio{"morvik_campaign_service_level_ratio", "gauge",
                           "Share of calls answered within the service time."};
        const Family target{"morvik_campaign_service_level_target_seconds", "gauge",
                            "The service time of the service level."};
        // Both families come from the same text, so it is parsed once per campaign and the samples
        // are gathered in two buffers. Writing them straight to the output would interleave the
        // families.
        QByteArray ratios, targets;
        for (qsizetype i = 0; i < campaigns.size(); ++i) {
            const QStringList parts = campaigns[i].serviceLevel.split(QLatin1Char('/'));
            bool okPct = false, okTime = false;
            // "85%/20" gives a ratio of 0.85 and a target of 20 seconds. "85%" alone gives just
            // the ratio, and a text whose parts are not numbers gives no sample, so an unknown
            // level is absent and not reported as 0.
            const double pct = parts.value(0).trimmed().remove(QLatin1Char('%')).toDouble(&okPct);
            const double seconds = parts.size() == 2 ? parts[1].trimmed().toDouble(&okTime) : 0;
            if (okPct) {
                ratios += QByteArray(ratio.name) + '{' + labels[i] + "} ";
                appendDouble(ratios, pct / 100.0);
                ratios += '\n';
            }
            if (okTime) {
                targets += QByteArray(target.name) + '{' + labels[i] + "} ";
                appendDouble(targets, seconds);
                targets += '\n';
            }
        }
        familyHead(out, ratio);
        out += ratios;
        familyHead(out, target);
        out += targets;
    }

    // Written by hand and not with perCampaign(), because each campaign has four samples here,
    // told apart by the status label.
    familyHead(out, {"morvik_campaign_agents", "gauge", "Agents of the campaign by status."});
    for (qsizetype i = 0; i < campaigns.size(); ++i) {
        const C& c = campaigns[i];
        const std::pair<const char*, qint64> statuses[] = {
            {"ready", c.ready}, {"talking", c.talking}, {"wrapping", c.wrapping}, {"not_ready", c.notReady}};
        for (const auto& [status, v] : statuses) {
            out += "morvik_campaign_agents{" + labels[i] + ",status=\"" + status + "\"} ";
            appendNumber(out, v);
            out += '\n';
        }
    }
    perCampaign({"morvik_campaign_agents_logged_in", "gauge", "Agents counted in the campaign."},
                [](const C& c) { return c.agents; });

    // The same status names as for the campaigns, plus "other", but without campaign labels: these
    // are the totals counted from the active agents in take().
    familyHead(out, {"morvik_agents", "gauge", "Logged-in agents of the centre by status."});
    const std::pair<const char*, qint64> statuses[] = {{"ready", agentsReady},
                                                       {"talking", agentsTalking},
                                                       {"wrapping", agentsWrapping},
                                                       {"not_ready", agentsNotReady},
                                                       {"other", agentsOther}};
    for (const auto& [status, v] : statuses) {
        out += QByteArray("morvik_agents{status=\"") + status + "\"} ";
        appendNumber(out, v);
        out += '\n';
    }
    // Writes a family that has a single sample and no labels. It captures just the output buffer,
    // so the value has to be passed as a double.
    auto single = [&out](const Family& f, double v) {
        familyHead(out, f);
        out += f.name;
        out += ' ';
        appendDouble(out, v);
        out += '\n';
    };
    single({"morvik_calls_in_progress", "gauge", "Calls in progress in the centre."}, double(callsInProgress));
    // Counts the campaigns that passed the state filter in take(), paused ones included.
    single({"morvik_campaigns_running", "gauge", "Campaigns on the wallboard (running or paused)."},
           double(campaigns.size()));
    single({"morvik_console_connected", "gauge", "1 while the console is connected to its server."},
           connected ? 1 : 0);
    single({"morvik_console_live", "gauge", "1 while the console's figures are live."}, live ? 1 : 0);
    single({"morvik_console_seconds_since_last_message", "gauge",
            "Seconds since the server's last message (-1 before the first connection)."},
           double(secondsSinceLastMessage));
    single({"morvik_console_messages_received_total", "counter", "Server messages received since start."},
           double(messagesReceived));
    single({"morvik_console_reconnections_total", "counter", "Reconnections to the server since start."},
           double(reconnections));
    // The time of take(), not of this call, so a reader can tell how old the figures are when a
    // snapshot is served more than once.
    single({"morvik_console_figures_timestamp_seconds", "gauge", "When the console took these figures (Unix time)."},
           double(time.toSecsSinceEpoch()));
    single({"morvik_wallboard_pages_open", "gauge", "Wallboard pages receiving live updates."}, double(pagesOpen));
    return out;
}
