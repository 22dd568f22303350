/*
 * Serves a comma-separated text block of campaign and ACD group figures to TCP readers.
 * StartListening opens the port, onNewConnection asks m_book whether a reader may stay, and every
 * SendWallboardStats call builds one block from m_state and writes the same bytes to each reader
 * left. m_book and m_sockets are keyed by the same reader ids, so a reader must leave both
 * together, as dropReader and Close see to. m_started records that a feed is wanted, which lets a
 * failed listen be tried again at the next send.
 */
#include "Wallboard.h"

#include "WallboardFormats.h"
#include "base/NumberText.h"
#include "base/TextHelpers.h"
#include "base/Trace.h"
#include "state/ConsoleState.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <cstdlib>
#include <exception>
#include <limits>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString num(qint64 v) { return QString::number(v); }

// The campaign's Revenue in the currency format; a text that is not a number
// goes out as received.
QString revenueText(const QString& revenue)
{
    // Catching here keeps the exception from figure(), which would send the field empty and report
    // it.
    try {
        return WallboardFormat::currency(Model::parseDecimal(revenue, "clsProject.Revenue"));
    } catch (const std::exception&) {
        return revenue;
    }
}

}  // namespace

Wallboard::Wallboard(ConsoleState& state, QObject* parent)
    : QObject(parent), m_state(state), m_server(new QTcpServer(this))
{
    // Connection requests are timed from here; m_book.request gets the elapsed value.
    m_clock.start();
    connect(m_server, &QTcpServer::newConnection, this, &Wallboard::onNewConnection);
}

Wallboard::~Wallboard()
{
    for (QTcpSocket* socket : std::as_const(m_sockets))
        socket->abort();
}

// Names the 47 columns. campaignRecord and groupRecord fill them by position, so a column added or
// moved here must change in both, and in both formats of groupRecord.
QString Wallboard::Header()
{
    return QStringLiteral("ID,ProjectName,Outbounds,OPM,Connects,OnHold,WithAgent,")
         + QStringLiteral("Drops,DropPct,ManHours,Contacts,Successes,SPH,ConvRate,")
         + QStringLiteral("Inbounds,IPM,InQueue,AvgQueue,MaxQueue,Abandons,")
         + QStringLiteral("Quota,QuotaAchieved,QuotaGoalPct,Revenue,RPH,")
         + QStringLiteral("Agents,Ready,Talking,Wrapping,NotReady,")
         + QStringLiteral("AvgTalk,AvgWait,MaxWait,Offered,Staffed,ASA,ServiceLevel,")
         + QStringLiteral("Delayed,DelayedPct,AET,Answered,TimedOut,OptedOut,")
         + QStringLiteral("AbandonRate,Diverted,PCA,ParentID") + kCrLf;
}

// Returns whether the port is open now. False after a failed listen is not final, as m_started
// stays set and SendWallboardStats tries again. A server that already listens keeps its port and
// address, so changed settings need Close first.
bool Wallboard::StartListening()
{
    m_started = true;
    const int setting = m_state.settings.wallboardPort;
    // 0 is allowed and lets the system choose; a setting such as 70000 or -1 falls back to
    // DefaultPort.
    m_port = setting >= 0 && setting <= 65535 ? quint16(setting) : DefaultPort;
    m_address = QHostAddress::Any;
    const QString address = m_state.settings.wallboardAddress.trimmed();
    if (!address.isEmpty() && !m_address.setAddress(address)) {
        // A site that asked for one network must not be served on all of them.
        m_state.AddSysMsg(QStringLiteral("Error: [frmControl][wskAlphaReader_Listen]"));
        m_state.AddSysMsg(QStringLiteral("Error: the wallboard address \"") + address
                          + QStringLiteral("\" is not an IP address; the wallboard feed is off."));
        // Stops SendWallboardStats from retrying, which would open the port with an address nobody
        // configured.
        m_started = false;
        return false;
    }
    return listen();
}

// Does nothing when already open, so it can be called at every send. A run of failures is reported
// once: if the port is taken for ten sends, one pair of messages appears, and a success arms the
// report again.
bool Wallboard::listen()
{
    if (m_server->isListening())
        return true;
    if (!m_server->listen(m_address, m_port)) {
        if (!m_listenErrorReported) {
            m_listenErrorReported = true;
            m_state.AddSysMsg(QStringLiteral("Error: [frmControl][wskAlphaReader_Listen]"));
            m_state.AddSysMsg(QStringLiteral("Error: ") + num(int(m_server->serverError())) + QStringLiteral("::")
                              + m_server->errorString() + QStringLiteral(" (port ") + num(m_port)
                              + (m_address == QHostAddress::Any ? QString() : QStringLiteral(" on ") + m_address.toString())
                              + QLatin1Char(')'));
        }
        return false;
    }
    m_listenErrorReported = false;
    // With port 0 the system chose one; later listens reuse it.
    m_port = m_server->serverPort();
    return true;
}

// Ends the feed and its readers without the trace line or the readerDisconnected signal that
// dropReader gives. m_started is cleared first, so later sends do not open the port again.
void Wallboard::Close()
{
    m_started = false;
    const auto ids = m_book.ids();
    for (WallboardReaders::Id id : ids) {
        m_book.remove(id);
        if (QTcpSocket* socket = m_sockets.take(id)) {
            // Must come before abort(), whose disconnected signal would otherwise call
            // onReaderGone.
            socket->disconnect(this);
            socket->abort();
            socket->deleteLater();
        }
    }
    m_server->close();
}

bool Wallboard::isListening() const
{
    return m_server->isListening();
}

// A socket still held but already closing does not count.
bool Wallboard::isConnected() const
{
    for (QTcpSocket* socket : m_sockets) {
        if (socket->state() == QAbstractSocket::ConnectedState)
            return true;
    }
    return false;
}

namespace {

// One text for a peer whether it came in over IPv4 or as a mapped IPv6 address.
QString peerKey(const QTcpSocket& socket)
{
    const QHostAddress address = socket.peerAddress();
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    return isV4 ? QHostAddress(v4).toString() : address.toString();
}

}  // namespace

void Wallboard::onNewConnection()
{
    // One signal may stand for several waiting connections, so all are taken.
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        const WallboardReaders::Id id = m_nextId++;
        // Admitting a reader can cost others their place; those the book names are closed before
        // the new one is dealt with.
        const WallboardReaders::Admission admission = m_book.request(id, peerKey(*socket), m_clock.elapsed());
        for (WallboardReaders::Id gone : admission.dropped)
            dropReader(gone);
        if (!admission.accepted) {
            // Turned away at once: no trace line, so a flood of requests
            // cannot fill the trace.
            socket->abort();
            socket->deleteLater();
            continue;
        }
        trace(QStringLiteral("Begin [frmControl][wskAlphaReader_ConnectionRequest](") + num(socket->socketDescriptor())
              + QLatin1Char(')'));
        // The socket comes as a child of the server; from here it belongs to this object.
        socket->setParent(this);
        // Bounds what the system holds unsent. The rest waits in the socket's own buffer, where
        // bytesToWrite() shows it to the stall check in SendWallboardStats.
        socket->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, SendBufferBytes);
        // Readers never speak: what one writes is dropped as it comes, and
        // at most this much of it is held between two reads.
        socket->setReadBufferSize(4096);
        connect(socket, &QTcpSocket::readyRead, socket, [socket] {
            while (socket->bytesAvailable() > 0)
                socket->skip(socket->bytesAvailable());
        });
        connect(socket, &QTcpSocket::disconnected, this, &Wallboard::onReaderGone);
        connect(socket, &QTcpSocket::errorOccurred, this, &Wallboard::onReaderGone);
        m_sockets.insert(id, socket);
        emit readerConnected();
    }
}

// Takes the reader out of the book and the map before touching the socket, so a second call for
// the same id finds nothing and emits nothing. deleteLater is needed because the call may come
// from one of the socket's own signals.
void Wallboard::dropReader(WallboardReaders::Id id)
{
    m_book.remove(id);
    QTcpSocket* socket = m_sockets.take(id);
    if (!socket)
        return;
    trace(QStringLiteral("Begin [frmControl][wskAlphaReader_Close()]"));
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
    emit readerDisconnected();
}

// Both disconnected and errorOccurred lead here, and one loss can raise both.
void Wallboard::onReaderGone()
{
    QTcpSocket* socket = qobject_cast<QTcpSocket*>(sender());
    if (!socket)
        return;
    // 0 stands for a socket not in the map, so no reader may ever have id 0.
    const WallboardReaders::Id id = m_sockets.key(socket, 0);
    if (id != 0)
        dropReader(id);
}

void Wallboard::SendWallboardStats()
{
    // A listen that failed earlier is tried again.
    if (m_started && !m_server->isListening())
        listen();
    // Stalled readers go before the block is built.
    const auto ids = m_book.ids();
    // The loop runs over a copy of the ids, because dropReader changes the book.
    for (WallboardReaders::Id id : ids) {
        QTcpSocket* socket = m_sockets.value(id);
        // The book is given the bytes still unsent from earlier blocks, and its refusal ends the
        // reader. The state check also catches a socket that closed before its signals were
        // connected.
        if (!socket || socket->state() != QAbstractSocket::ConnectedState
            || !m_book.beforeBlock(id, socket->bytesToWrite()))
            dropReader(id);
    }
    if (m_sockets.isEmpty())
        return;
    QByteArray block;
    try {
        // One byte per character; characters outside Latin-1 do not survive.
        block = BuildBlock().toLatin1();
    } catch (const std::exception& e) {
        // Every figure is guarded; this is what is left (memory, say).
        m_state.AddSysMsg(QStringLiteral("Error: [frmControl][SendWallboardStats] ") + QString::fromLocal8Bit(e.what()));
        return;
    }
    const QList<QTcpSocket*> sockets = m_sockets.values();
    for (QTcpSocket* socket : sockets) {
        // The count is what the socket took into its buffer, not what the reader has received.
        const qint64 written = socket->write(block);
        if (written > 0)
            emit blockSent(written);
    }
}

QString Wallboard::BuildBlock() const
{
    QString block = Header();
    for (const QStringList& row : BuildRows())
        block += row.join(QLatin1Char(',')) + kCrLf;
    return block;
}

// Output 1 adds the groups with a negative id to each campaign, 2 adds all groups, and other
// values give campaigns alone. Campaign 100 with groups 100, -1100 and 1001 gives rows 100 and
// 1100 for output 1, and 1001 as well for output 2; group 100 is skipped for sharing the
// campaign's id.
QList<QStringList> Wallboard::BuildRows() const
{
    const bool formatted = m_state.settings.formatWbData;
    const int output = m_state.settings.wallboardOutput;
    QList<QStringList> rows;
    for (const clsProject& campaign : m_state.mobjProjects) {
        const qint32 st = campaign.State();
        if (st != 4 && st != 5 && st != 6)
            continue;
        rows.append(campaignRecord(campaign, formatted));
        if (output != 1 && output != 2)
            continue;
        for (const clsACDGroup& group : campaign.ACDGroups()) {
            if (group.ACDGroupID() == campaign.ProjectID())
                continue;
            if (output == 2 || group.ACDGroupID() < 0)
                rows.append(groupRecord(campaign, group, formatted));
        }
    }
    return rows;
}

// Runs the callable inside the try and turns an exception into an empty text, so the row keeps its
// 47 columns. Each field name is reported once, whichever campaign or group failed, so a bad
// figure does not fill the messages at every send.
template <class F>
QString Wallboard::figure(const char* field, F&& text) const
{
    try {
        return text();
    } catch (const std::exception& e) {
        const QString name = QString::fromLatin1(field);
        if (!m_reportedFigures.contains(name)) {
            m_reportedFigures.insert(name);
            m_state.AddSysMsg(QStringLiteral("Error: [frmControl][SendWallboardStats] the wallboard field ") + name
                              + QStringLiteral(" cannot be written (") + QString::fromLocal8Bit(e.what())
                              + QStringLiteral("); it is sent empty."));
        }
        return QString();
    }
}

QStringList Wallboard::campaignRecord(const clsProject& p, bool f) const
{
    auto dur = [f](qint64 seconds) { return f ? FormatMinSec(seconds) : num(seconds); };
    auto pct = [f](float v) { return f ? WallboardFormat::percent(v, 0) : WallboardFormat::plainSingle(v); };
    auto one = [f](float v) { return f ? WallboardFormat::fixed(v, 1) : WallboardFormat::plainSingle(v); };
// The lambda delays the expression until figure() runs it; passed as a plain argument, it would
// throw before the try is entered.
#define WB_FIGURE(name, expr) figure(name, [&] { return QString(expr); })

    // Agents already counts each agent in its secondary campaign (refresh
    // tick), so the figure is sent as the tick left it.
    const qint64 agents = p.Agents();

    QStringList r;
    r.reserve(47);
    // The order is that of Header(). InQueue is widened before InLinkQueue is added, so the sum
    // cannot overflow 32 bits. The closing P marks a campaign row, which names itself as its
    // parent.
    r << num(p.ProjectID()) << p.ProjectName() << num(p.Outbounds()) << WB_FIGURE("OPM", one(p.OPM()))
      << num(p.Connects()) << num(p.OnHold()) << num(p.WithAgent()) << num(p.Drops())
      << WB_FIGURE("DropPct", pct(p.DropPct()))
      << WB_FIGURE("ManHours", f ? WallboardFormat::fixed(p.ManHours(), 1) : WallboardFormat::fixed(p.ManHours(), 2))
      << num(p.Contacts()) << num(p.Successes()) << WB_FIGURE("SPH", one(p.SPH()))
      << WB_FIGURE("ConvRate", pct(p.ConversionRate())) << num(p.Inbounds()) << WB_FIGURE("IPM", one(p.IPM()))
      << num(qint64(p.InQueue()) + p.InLinkQueue()) << WB_FIGURE("AvgQueue", dur(p.AvgQueue()))
      << WB_FIGURE("MaxQueue", dur(p.MaxQueue())) << num(p.Abandons()) << p.Quota() << p.QuotaAchieved()
      << p.QuotaGoalPct() << WB_FIGURE("Revenue", f ? revenueText(p.Revenue()) : p.Revenue())
      << WB_FIGURE("RPH", f ? WallboardFormat::currency(p.RPH()) : WallboardFormat::plainCurrency(p.RPH()))
      << num(agents) << num(p.Ready()) << num(p.Talking()) << num(p.Wrapping()) << num(p.NotReady())
      << WB_FIGURE("AvgTalk", dur(p.AvgTalk())) << WB_FIGURE("AvgWait", dur(p.AvgWait()))
      << WB_FIGURE("MaxWait", dur(p.MaxWait())) << num(p.Offered()) << num(p.Staffed())
      << WB_FIGURE("ASA", dur(p.ASA())) << p.ServiceLevelString() << num(p.Delayed())
      << WB_FIGURE("DelayedPct", pct(p.DelayedPct())) << WB_FIGURE("AET", dur(p.AET())) << num(p.Answered())
      << num(p.TimedOut()) << num(p.OptedOut()) << WB_FIGURE("AbandonRate", pct(p.AbandonedPct()))
      << num(p.Diverted()) << QStringLiteral("P") << num(p.ProjectID());
#undef WB_FIGURE
    return r;
}

// Fills the same 47 columns for a group, with constants where it has no figure of its own. The
// last two are C for a negative id or A otherwise, then the campaign's id.
QStringList Wallboard::groupRecord(const clsProject& campaign, const clsACDGroup& g, bool f) const
{
    auto dur = [f](qint64 seconds) { return f ? FormatMinSec(seconds) : num(seconds); };
    auto pct = [f](float v) { return f ? WallboardFormat::percent(v, 0) : WallboardFormat::plainSingle(v); };

#define WB_FIGURE(name, expr) figure(name, [&] { return QString(expr); })
    // Held in 64 bits so that negating the lowest 32-bit id is defined; that id fails the range
    // check and leaves inbounds at 0. Id -1100 looks up campaign 1100, and a child that is not
    // found also gives 0.
    const qint64 id = g.ACDGroupID();
    qint64 inbounds = 0;
    if (id < 0 && -id <= std::numeric_limits<qint32>::max()) {
        // A negative group stands for the child campaign whose ID is its size.
        if (const clsProject* child = m_state.mobjProjects.Find(qint32(-id)))
            inbounds = child->Inbounds();
    }

    // The name stays one field even when it holds a comma.
    QStringList r{num(std::llabs(id)), g.Name()};
    auto fixedFields = [&r](const QString& commaSeparated) { r += commaSeparated.split(QLatin1Char(',')); };
    if (f) {
        const QString zeroMoney = WallboardFormat::currency(0.0);
        // Twelve constants, Outbounds to ConvRate; the count must match the unformatted branch.
        fixedFields(QStringLiteral("0,0.0,0,0,0,0,0%,0.0,0,0,0.0,0%"));
        r << num(inbounds) << QStringLiteral("0.0");
        r << num(g.InQueue()) << WB_FIGURE("AvgQueue", dur(g.AvgTimeInQueue()))
          << WB_FIGURE("MaxQueue", dur(g.MaxTimeInQueue())) << num(g.Abandoned());
        fixedFields(QStringLiteral("N/A,N/A,N/A"));
        // Added directly, since fixedFields would cut a currency text at a comma.
        r << zeroMoney << zeroMoney;
        fixedFields(QStringLiteral("0,0,0,0,0,00:00,00:00,00:00"));
    } else {
        fixedFields(QStringLiteral("0,0,0,0,0,0,0,0,0,0,0,0"));
        r << num(inbounds) << QStringLiteral("0");
        r << num(g.InQueue()) << WB_FIGURE("AvgQueue", dur(g.AvgTimeInQueue()))
          << WB_FIGURE("MaxQueue", dur(g.MaxTimeInQueue())) << num(g.Abandoned());
        // Thirteen constants, Quota to MaxWait, where the formatted branch uses three, two and
        // eight.
        fixedFields(QStringLiteral("N/A,N/A,N/A,0,0,0,0,0,0,0,0,0,0"));
    }
    // From Offered on, both formats share the code. OverServiceTime goes out under Delayed and
    // Transferred under Answered.
    r << num(g.Offered()) << num(g.StaffedAgents()) << WB_FIGURE("ASA", dur(g.ASA())) << g.ServiceLevelString()
         << num(g.OverServiceTime()) << WB_FIGURE("DelayedPct", pct(g.DelayedRate()))
         << WB_FIGURE("AET", dur(g.AET())) << num(g.Transferred()) << num(g.TimedOut()) << num(g.OptedOut())
         << WB_FIGURE("AbandonRate", pct(g.AbandonedRate())) << num(g.Diverted())
         << (id < 0 ? QStringLiteral("C") : QStringLiteral("A")) << num(campaign.ProjectID());
#undef WB_FIGURE
    return r;
}
