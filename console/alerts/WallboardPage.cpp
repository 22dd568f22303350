/*
 * Renders a snapshot as a complete HTML document and supplies the policy that lets a browser run
 * it. The document already holds the first tiles; the inline script then opens the event stream,
 * and a figures event replaces the tiles with new ones built from positional arrays, while a beat
 * event renews just the time and the live state. The tile markup therefore exists twice, in html()
 * and in the script's tile() and fig(), and the two must stay alike. Captions reach the script
 * through a JSON block, and the policy's hashes come from the same constants that the page embeds.
 */
#include "WallboardPage.h"

#include "base/Texts.h"

#include <QCryptographicHash>

namespace {

// The page's style. Sizes follow the screen's width so that a wall screen
// read from across the room shows large figures.
const char kStyle[] = R"CSS(
:root{--bg:#eef1f4;--fg:#111820;--muted:#4a5561;--tile:#ffffff;--edge:#c9d1d9;--w1:#8a5300;--w1bg:#fff1d6;
--w2:#b3141b;--w2bg:#ffe1e1;--ok:#0b6b2f;--okbg:#dcf5e4;--stale:#5c6670;--stalebg:#e3e6e9;color-scheme:light}
@media (prefers-color-scheme:dark){:root:not([data-theme=light]){--bg:#0d1116;--fg:#eef2f6;--muted:#a9b4bf;
--tile:#18202a;--edge:#2e3a47;--w1:#ffc266;--w1bg:#3a2a0c;--w2:#ff8080;--w2bg:#45151a;--ok:#7ee2a0;--okbg:#123322;
--stale:#c3cbd3;--stalebg:#2a3139;color-scheme:dark}}
:root[data-theme=dark]{--bg:#0d1116;--fg:#eef2f6;--muted:#a9b4bf;--tile:#18202a;--edge:#2e3a47;--w1:#ffc266;
--w1bg:#3a2a0c;--w2:#ff8080;--w2bg:#45151a;--ok:#7ee2a0;--okbg:#123322;--stale:#c3cbd3;--stalebg:#2a3139;color-scheme:dark}
*{box-sizing:border-box}
html{font-size:clamp(14px,1.05vw,40px)}
body{margin:0;padding:1rem 1.4rem;background:var(--bg);color:var(--fg);
font-family:"DejaVu Sans","Liberation Sans",Arial,sans-serif;line-height:1.15}
body>header{display:flex;align-items:center;gap:1.4rem;margin-bottom:1rem}
h1{font-size:2.2rem;margin:0;flex:1}
#status{font-size:1.6rem;font-weight:bold;padding:.25rem 1rem;border-radius:.4rem;background:var(--okbg);color:var(--ok)}
#time{font-size:1.3rem;color:var(--muted)}
body.stale #status{background:var(--w2bg);color:var(--w2)}
body.stale main{opacity:.45}
main{display:grid;grid-template-columns:repeat(auto-fill,minmax(26rem,1fr));gap:1rem}
.tile{background:var(--tile);border:.15rem solid var(--edge);border-radius:.6rem;padding:.7rem 1rem}
.tile.alert{border-color:var(--w2)}
.tile>header{display:flex;align-items:baseline;gap:.8rem;margin-bottom:.4rem}
h2{font-size:1.7rem;margin:0;flex:1;overflow:hidden;text-overflow:ellipsis;white-space:nowrap}
.state{font-size:1.1rem;font-weight:bold;padding:.1rem .6rem;border-radius:.3rem;background:var(--okbg);color:var(--ok)}
.s6 .state{background:var(--stalebg);color:var(--stale)}
.row{display:grid;grid-template-columns:repeat(5,1fr);gap:.3rem;margin-top:.35rem}
.row.agents{grid-template-columns:repeat(4,1fr)}
.fig{display:flex;flex-direction:column;align-items:center;padding:.2rem 0;border-radius:.3rem;min-width:0}
.fig .v{font-size:2.3rem;font-weight:bold;font-variant-numeric:tabular-nums;white-space:nowrap}
.row.calls .fig .v{font-size:1.8rem}
.fig .k{font-size:.95rem;color:var(--muted);text-align:center}
.fig.w1{background:var(--w1bg)}.fig.w1 .v{color:var(--w1)}
.fig.w2{background:var(--w2bg)}.fig.w2 .v{color:var(--w2)}
#empty{font-size:2rem;color:var(--muted)}
)CSS";

// The page's script: the event stream's figures replace the tiles (built
// with textContent only), a lost stream or a console that is not live shows
// "not live", and a stream the server closed is opened again.
const char kScript[] = R"JS(
(function () {
  'use strict';
  var T = JSON.parse(document.getElementById('texts').textContent);
  var token = new URLSearchParams(location.search).get('token');
  var url = 'events' + (token ? '?token=' + encodeURIComponent(token) : '');
  var body = document.body, statusEl = document.getElementById('status');
  var timeEl = document.getElementById('time'), tiles = document.getElementById('tiles');
  var empty = document.getElementById('empty');
  var serverLive = body.getAttribute('data-live') === 'true';
  var lastEvent = 0, source = null, updates = 0;
  function check() {
    var live = serverLive && source !== null && source.readyState === 1 && Date.now() - lastEvent < T.staleMs;
    body.classList.toggle('stale', !live);
    body.setAttribute('data-state', live ? 'live' : 'not-live');
    statusEl.textContent = live ? T.live : T.notLive;
  }
  function el(tag, cls, text) {
    var e = document.createElement(tag);
    if (cls) e.className = cls;
    if (text !== undefined) e.textContent = text;
    return e;
  }
  function fig(cls, caption, value, level) {
    var d = el('div', 'fig ' + cls + (level ? ' w' + level : ''));
    d.appendChild(el('span', 'v', String(value)));
    d.appendChild(el('span', 'k', caption));
    return d;
  }
  function tile(c) {
    var s = el('section', 'tile s' + c[2] + (c[12] === 2 || c[13] === 2 || c[14] === 2 ? ' alert' : ''));
    s.setAttribute('data-id', String(c[0]));
    var h = el('header');
    h.appendChild(el('h2', 'name', c[1]));
    h.appendChild(el('span', 'state', c[2] === 6 ? T.paused : T.running));
    s.appendChild(h);
    var a = el('div', 'row agents');
    a.appendChild(fig('ready', T.ready, c[3], 0));
    a.appendChild(fig('talking', T.talking, c[4], 0));
    a.appendChild(fig('wrapping', T.wrapping, c[5], 0));
    a.appendChild(fig('notready', T.notReady, c[6], 0));
    s.appendChild(a);
    var k = el('div', 'row calls');
    k.appendChild(fig('queue', T.inQueue, c[7], c[14]));
    k.appendChild(fig('opm', T.opm, c[8], c[12]));
    k.appendChild(fig('contact', T.contact, c[9], 0));
    k.appendChild(fig('drop', T.drop, c[10], c[13]));
    k.appendChild(fig('sl', T.serviceLevel, c[11], 0));
    s.appendChild(k);
    return s;
  }
  function figures(e) {
    var d = JSON.parse(e.data);
    lastEvent = Date.now();
    serverLive = d.live;
    timeEl.textContent = T.figuresOf + ' ' + d.time;
    var frag = document.createDocumentFragment();
    d.campaigns.forEach(function (c) { frag.appendChild(tile(c)); });
    tiles.replaceChildren(frag);
    empty.hidden = d.campaigns.length > 0;
    body.setAttribute('data-updates', String(++updates));
    check();
  }
  function beat(e) {
    var d = JSON.parse(e.data);
    lastEvent = Date.now();
    serverLive = d.live;
    timeEl.textContent = T.figuresOf + ' ' + d.time;
    check();
  }
  function connect() {
    source = new EventSource(url);
    source.addEventListener('figures', figures);
    source.addEventListener('beat', beat);
    source.onopen = check;
    source.onerror = function () {
      check();
      if (source.readyState === 2) {
        source.close();
        setTimeout(connect, T.retryMs);
      }
    };
  }
  connect();
  setInterval(check, 1000);
})();
)JS";

// Gives the quoted source expression by which a Content-Security-Policy admits one inline block.
// The browser hashes the exact bytes between the tags, so the text passed here must be what html()
// writes there, including the line break that opens each raw string.
QByteArray hashSource(const char* text)
{
    return "'sha256-" + QCryptographicHash::hash(QByteArray(text), QCryptographicHash::Sha256).toBase64() + "'";
}

QString esc(const QString& t) { return WebText::html(t); }

// Builds one figure box with the classes and the two spans that the script's fig() creates, so
// that the first figures event changes no layout. cls is written unescaped and must be a plain
// literal; caption and value are escaped.
QString figure(const char* cls, const QString& caption, const QString& value, int level)
{
    QString s = QStringLiteral("<div class=\"fig ") + QLatin1String(cls);
    // Level 0 adds no class; 1 and 2 become w1 and w2, which the style colours as the two degrees
    // of warning.
    if (level)
        s += QStringLiteral(" w") + QString::number(level);
    return s + QStringLiteral("\"><span class=\"v\">") + esc(value) + QStringLiteral("</span><span class=\"k\">")
         + esc(caption) + QStringLiteral("</span></div>");
}

}  // namespace

namespace WallboardPage {

// Everything starts out forbidden by default-src 'none' and is then opened piece by piece.
// connect-src 'self' is what allows the event stream. The hashes cover whole style and script
// blocks, so a style attribute or an inline event handler added to the markup would be refused by
// the browser.
const QByteArray& contentSecurityPolicy()
{
    // Built at the first call and kept, since both constants are fixed for the life of the
    // program; the returned reference stays valid.
    static const QByteArray policy = "default-src 'none'; style-src " + hashSource(kStyle) + "; script-src "
                                   + hashSource(kScript)
                                   + "; connect-src 'self'; img-src 'none'; base-uri 'none'; form-action 'none'; "
                                     "frame-ancestors 'none'";
    return policy;
}

QString timeText(const WallboardSnapshot& snapshot)
{
    return snapshot.time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Works in two buffers: the script's captions are collected as UTF-8 JSON in texts, the markup as
// a QString in h, and they are joined at the end. Both draw on the same looked-up strings, so a
// tile written here and one built later by the script carry the same words.
QByteArray html(const WallboardSnapshot& s, Theme theme)
{
    const QString ready = text(8392), talking = text(8393), wrapping = text(8394), notReady = text(8395);
    const QString inQueue = text(8387), opm = text(8388), contact = text(8389), drop = text(8390),
                  serviceLevel = text(8391), running = text(8385), paused = text(8386);
    const QString live = text(8381), notLive = text(8382), figuresOf = text(8383);

    QByteArray texts;
    texts += '{';
    // Holds pointers to the strings above, which outlive the loop. The keys must match the T
    // properties the script reads: a caption missing here would be undefined there, and el() would
    // leave its span blank.
    const std::pair<const char*, const QString*> entries[] = {
        {"live", &live},       {"notLive", &notLive}, {"figuresOf", &figuresOf}, {"ready", &ready},
        {"talking", &talking}, {"wrapping", &wrapping}, {"notReady", &notReady}, {"inQueue", &inQueue},
        {"opm", &opm},         {"contact", &contact}, {"drop", &drop},           {"serviceLevel", &serviceLevel},
        {"running", &running}, {"paused", &paused}};
    for (const auto& [key, value] : entries) {
        texts += '"';
        texts += key;
        texts += "\":";
        WebText::appendJsonString(texts, *value);
        // A comma after the last caption is right too, because the two timing values always
        // follow; JSON would not accept one before the closing brace.
        texts += ',';
    }
    // A page without an event for three ticks is not live; a closed stream is
    // opened again after five seconds.
    texts += "\"staleMs\":10000,\"retryMs\":5000}";

    // Any language base other than the Spanish one is declared as English.
    QString lang = Texts::languageBase() == Texts::SpanishBase ? QStringLiteral("es") : QStringLiteral("en");
    QString h = QStringLiteral("<!DOCTYPE html>\n<html lang=\"") + lang + QLatin1Char('"');
    // Auto writes no attribute, which leaves the choice to the style's prefers-color-scheme rule.
    // Light is excluded from that rule by its :not() selector, and Dark has a rule of its own that
    // applies whatever the screen prefers.
    if (theme == Theme::Light)
        h += QStringLiteral(" data-theme=\"light\"");
    else if (theme == Theme::Dark)
        h += QStringLiteral(" data-theme=\"dark\"");
    // The page's own address may carry the token that the script passes on to the stream;
    // no-referrer keeps that address out of the Referer header.
    h += QStringLiteral("><head><meta charset=\"utf-8\"><meta name=\"viewport\" content=\"width=device-width, "
                        "initial-scale=1\"><meta name=\"referrer\" content=\"no-referrer\"><title>")
       + esc(text(8380)) + QStringLiteral("</title><style>") + QString::fromUtf8(kStyle)
       + QStringLiteral("</style></head>\n");
    // The live state is written as class, attributes and text, so the page is right before the
    // script runs. The script takes data-live as its starting value, but its last event time
    // begins at 0: the first check() made before an event arrives turns even a live page to "not
    // live" until one does.
    h += QStringLiteral("<body class=\"") + (s.live ? QString() : QStringLiteral("stale"))
       + QStringLiteral("\" data-live=\"") + (s.live ? QStringLiteral("true") : QStringLiteral("false"))
       + QStringLiteral("\" data-state=\"") + (s.live ? QStringLiteral("live") : QStringLiteral("not-live"))
       + QStringLiteral("\" data-updates=\"0\">\n<header><h1>") + esc(text(8380))
       + QStringLiteral("</h1><div id=\"status\" role=\"status\" aria-live=\"polite\">") + esc(s.live ? live : notLive)
       + QStringLiteral("</div><div id=\"time\">") + esc(figuresOf + QLatin1Char(' ') + timeText(s))
       + QStringLiteral("</div></header>\n<main id=\"tiles\">");
    // Must produce what the script's tile() produces from the same campaign: same element order,
    // class names and data-id.
    for (const WallboardSnapshot::Campaign& c : s.campaigns) {
        // One figure at level 2 marks the whole tile; level 1 colours just its own box. The script
        // applies the same test to positions 12, 13 and 14 of its array.
        const bool alert = c.opmLevel == 2 || c.dropLevel == 2 || c.queueLevel == 2;
        // The state becomes a class such as s6, which the style uses to grey the label of a paused
        // campaign.
        h += QStringLiteral("<section class=\"tile s") + QString::number(c.state)
           + (alert ? QStringLiteral(" alert") : QString()) + QStringLiteral("\" data-id=\"")
           + QString::number(c.id) + QStringLiteral("\"><header><h2 class=\"name\">") + esc(c.name)
           + QStringLiteral("</h2><span class=\"state\">") + esc(c.state == 6 ? paused : running)
           + QStringLiteral("</span></header><div class=\"row agents\">");
        // The agent counts have no warning levels, hence the constant 0. The style lays this row
        // out in four columns and the next one in five, so another figure in either needs a change
        // there too.
        h += figure("ready", ready, QString::number(c.ready), 0) + figure("talking", talking, QString::number(c.talking), 0)
           + figure("wrapping", wrapping, QString::number(c.wrapping), 0)
           + figure("notready", notReady, QString::number(c.notReady), 0);
        h += QStringLiteral("</div><div class=\"row calls\">");
        // The opm, contact and drop texts arrive formatted, and are empty when the figure has no
        // text; the box then shows its caption alone.
        h += figure("queue", inQueue, QString::number(c.inQueue), c.queueLevel) + figure("opm", opm, c.opmText, c.opmLevel)
           + figure("contact", contact, c.contactText, 0) + figure("drop", drop, c.dropText, c.dropLevel)
           + figure("sl", serviceLevel, c.serviceLevel, 0);
        h += QStringLiteral("</div></section>");
    }
    // The paragraph is always present and merely hidden while there are campaigns, because the
    // script toggles it at each figures event. The block after it has a data type, so the browser
    // does not execute it and it needs no hash.
    h += QStringLiteral("</main>\n<p id=\"empty\"") + (s.campaigns.isEmpty() ? QString() : QStringLiteral(" hidden"))
       + QStringLiteral(">") + esc(text(8384)) + QStringLiteral("</p>\n<script type=\"application/json\" id=\"texts\">");
    // The captions are already UTF-8, so the markup is converted first and the rest is joined as
    // bytes.
    QByteArray out = h.toUtf8();
    out += texts;
    out += "</script>\n<script>";
    // Nothing may be added between the tags and the constant, not even a line break, or the hash
    // no longer matches and the browser refuses the script. It runs as soon as it is parsed and
    // looks up its elements at once, so it has to stay after the tiles, the empty notice and the
    // captions.
    out += kScript;
    out += "</script>\n</body></html>\n";
    return out;
}

}  // namespace WallboardPage
