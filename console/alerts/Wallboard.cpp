/*
 * Serves one TCP reader with blocks of comma-separated campaign figures: a header line, then a
 * record per running campaign and, if the settings ask for it, per group. StartListening takes
 * address and port from the settings and opens the port; a connection closes it again, and
 * SendWallboardStats writes a freshly built block to that reader. When the reader goes, the port
 * is reopened for the next one. The started flag links these steps: while it is set, a lost reader
 * or a failed listen leads to another attempt, and Close clears it.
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
    connect(m_server, &QTcpServer::newConnection, this, &Wallboard::onNewConnection);
}

Wallboard::~Wallboard()
{
    if (m_reader)
        m_reader->abort();
}

// 47 columns. campaignRecord and groupRecord fill them by position, so a column added, removed or
// moved here has to change in both, and in both branches of groupRecord.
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

bool Wallboard::StartListening()
{
    // Set before the listen, so that a port that is busy now is tried again by SendWallboardStats.
    // An address that cannot be parsed clears it, and no retry follows.
    m_started = true;
    const int setting = m_state.settings.wallboardPort;
    // Values outside 0 to 65535, such as -1 or 70000, fall back to DefaultPort; 0 passes and lets
    // the system choose.
    m_port = setting >= 0 && setting <= 65535 ? quint16(setting) : DefaultPort;
    m_address = QHostAddress::Any;
    const QString address = m_state.settings.wallboardAddress.trimmed();
    if (!address.isEmpty() && !m_address.setAddress(address)) {
        // A site that asked for one network must not be served on all of them.
        m_state.AddSysMsg(QStringLiteral("Error: [frmControl][wskAlphaReader_Listen]"));
        m_state.AddSysMsg(QStringLiteral("Error: the wallboard address \"") + address
                          + QStringLiteral("\" is not an IP address; the wallboard feed is off."));
        m_started = false;
        return false;
    }
    return listen();
}

bool Wallboard::listen()
{
    if (m_server->isListening())
        return true;
    if (!m_server->listen(m_address, m_port)) {
        // SendWallboardStats may call this again and again, so a lasting failure is logged once; a
        // successful listen rearms the message.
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

void Wallboard::Close()
{
    m_started = false;
    if (m_reader) {
        QTcpSocket* reader = m_reader;
        // The member is cleared and the signals are cut before abort, which can emit disconnected
        // at once: onReaderGone would otherwise run in the middle of Close and announce the loss.
        // Closing therefore emits no readerDisconnected.
        m_reader = nullptr;
        reader->disconnect(this);
        reader->abort();
        reader->deleteLater();
    }
    m_server->close();
}

bool Wallboard::isListening() const
{
    return m_server->isListening();
}

bool Wallboard::isConnected() const
{
    return m_reader && m_reader->state() == QAbstractSocket::ConnectedState;
}

void Wallboard::onNewConnection()
{
    QTcpSocket* socket = m_server->nextPendingConnection();
    if (!socket)
        return;
    trace(QStringLiteral("Begin [frmControl][wskAlphaReader_ConnectionRequest](") + num(socket->socketDescriptor())
          + QLatin1Char(')'));
    // One reader at a time: stop listening and turn away whoever else is queued.
    m_server->close();
    while (QTcpSocket* extra = m_server->nextPendingConnection()) {
        extra->abort();
        extra->deleteLater();
    }
    if (m_reader) {
        m_reader->abort();
        m_reader->deleteLater();
    }
    socket->setParent(this);
    m_reader = socket;
    // The reader never speaks; drop whatever it writes.
    connect(socket, &QTcpSocket::readyRead, socket, [socket] { socket->readAll(); });
    connect(socket, &QTcpSocket::disconnected, this, &Wallboard::onReaderGone);
    // One loss can raise both signals. onReaderGone cuts the connections and clears m_reader on
    // the first, so the second has no effect.
    connect(socket, &QTcpSocket::errorOccurred, this, &Wallboard::onReaderGone);
    emit readerConnected();
}

void Wallboard::onReaderGone()
{
    QTcpSocket* socket = qobject_cast<QTcpSocket*>(sender());
    if (!socket || socket != m_reader)
        return;
    trace(QStringLiteral("Begin [frmControl][wskAlphaReader_Close()]"));
    m_reader = nullptr;
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
    if (m_started)
        listen();
    emit readerDisconnected();
}

void Wallboard::SendWallboardStats()
{
    // A reader that is set but no longer connected is left to onReaderGone, which does its own
    // listen.
    if (!isConnected()) {
        // A listen that failed earlier is tried again while no reader is there.
        if (m_started && !m_reader && !m_server->isListening())
            listen();
        return;
    }
    QByteArray block;
    try {
        block = BuildBlock().toLatin1();
    } catch (...) {
        return;  // this tick's block is dropped; the next one is built afresh
    }
    // A reader that falls behind misses whole blocks instead of piling up memory: no block is
    // added while more than MaxPendingBytes wait to be sent.
    if (!isConnected() || m_reader->bytesToWrite() > MaxPendingBytes)
        return;
    const qint64 written = m_reader->write(block);
    if (written > 0)
        emit blockSent(written);
}

// Campaigns in states 4, 5 and 6 are sent. The output setting chooses the group records: 1 gives
// the groups with a negative ID, 2 gives the others too, and other values give none. A group with
// the campaign's own ID is left out in either case. For campaign 12 with groups 12, -30 and 7,
// setting 1 sends -30, and setting 2 sends -30 and 7.
QString Wallboard::BuildBlock() const
{
    const bool formatted = m_state.settings.formatWbData;
    const int output = m_state.settings.wallboardOutput;
    QString block = Header();
    for (const clsProject& campaign : m_state.mobjProjects) {
        const qint32 st = campaign.State();
        if (st != 4 && st != 5 && st != 6)
            continue;
        block += campaignRecord(campaign, formatted);
        if (output != 1 && output != 2)
            continue;
        for (const clsACDGroup& group : campaign.ACDGroups()) {
            if (group.ACDGroupID() == campaign.ProjectID())
                continue;
            if (output == 2 || group.ACDGroupID() < 0)
                block += groupRecord(campaign, group, formatted);
        }
    }
    return block;
}

// Fills the columns in header order. With f set the figures are formatted for display: durations
// as minutes and seconds, percentages without decimals, rates with one; without it durations go
// out in seconds and the rest as plain numbers. InQueue includes the link queue, widened to 64
// bits before the sum. The last two columns are P and the campaign's own ID.
QString Wallboard::campaignRecord(const clsProject& p, bool f) const
{
    auto dur = [f](qint64 seconds) { return f ? FormatMinSec(seconds) : num(seconds); };
    auto pct = [f](float v) { return f ? WallboardFormat::percent(v, 0) : WallboardFormat::plainSingle(v); };
    auto one = [f](float v) { return f ? WallboardFormat::fixed(v, 1) : WallboardFormat::plainSingle(v); };

    // Agents already counts each agent in its secondary campaign (refresh
    // tick), so the figure is sent as the tick left it.
    const qint64 agents = p.Agents();

    QStringList r;
    r.reserve(47);
    r << num(p.ProjectID()) << p.ProjectName() << num(p.Outbounds()) << one(p.OPM()) << num(p.Connects())
      << num(p.OnHold()) << num(p.WithAgent()) << num(p.Drops()) << pct(p.DropPct())
      << (f ? WallboardFormat::fixed(p.ManHours(), 1) : WallboardFormat::fixed(p.ManHours(), 2))
      << num(p.Contacts()) << num(p.Successes()) << one(p.SPH()) << pct(p.ConversionRate())
      << num(p.Inbounds()) << one(p.IPM()) << num(qint64(p.InQueue()) + p.InLinkQueue())
      << dur(p.AvgQueue()) << dur(p.MaxQueue()) << num(p.Abandons())
      << p.Quota() << p.QuotaAchieved() << p.QuotaGoalPct()
      << (f ? revenueText(p.Revenue()) : p.Revenue())
      << (f ? WallboardFormat::currency(p.RPH()) : WallboardFormat::plainCurrency(p.RPH()))
      << num(agents) << num(p.Ready()) << num(p.Talking()) << num(p.Wrapping()) << num(p.NotReady())
      << dur(p.AvgTalk()) << dur(p.AvgWait()) << dur(p.MaxWait()) << num(p.Offered()) << num(p.Staffed())
      << dur(p.ASA()) << p.ServiceLevelString() << num(p.Delayed()) << pct(p.DelayedPct()) << dur(p.AET())
      << num(p.Answered()) << num(p.TimedOut()) << num(p.OptedOut()) << pct(p.AbandonedPct())
      << num(p.Diverted()) << QStringLiteral("P") << num(p.ProjectID());
    return r.join(QLatin1Char(',')) + kCrLf;
}

// Columns for which a group has no figure get fixed fillers, so that its record keeps the same 47
// columns. Some columns carry a related figure: Delayed gets OverServiceTime and Answered gets
// Transferred.
QString Wallboard::groupRecord(const clsProject& campaign, const clsACDGroup& g, bool f) const
{
    auto dur = [f](qint64 seconds) { return f ? FormatMinSec(seconds) : num(seconds); };
    auto pct = [f](float v) { return f ? WallboardFormat::percent(v, 0) : WallboardFormat::plainSingle(v); };

    const qint64 id = g.ACDGroupID();
    qint64 inbounds = 0;
    // The bound keeps the cast to a 32-bit campaign ID exact. Group -30 takes its Inbounds from
    // campaign 30; with no such campaign, or an ID that is not negative, the column stays 0.
    if (id < 0 && -id <= std::numeric_limits<qint32>::max()) {
        // A negative group stands for the child campaign whose ID is its size.
        if (const clsProject* child = m_state.mobjProjects.Find(qint32(-id)))
            inbounds = child->Inbounds();
    }

    // The sign is dropped, so -30 goes out as 30; the letter C near the end of the record, against
    // A for other groups, tells the two kinds apart, and the last column names the campaign the
    // group was listed under.
    QString r = num(std::llabs(id)) + QLatin1Char(',') + g.Name();
    if (f) {
        const QString zeroMoney = WallboardFormat::currency(0.0);
        r += QStringLiteral(",0,0.0,0,0,0,0,0%,0.0,0,") + QStringLiteral("0,0.0,0%,") + num(inbounds)
           + QStringLiteral(",0.0,");
        r += num(g.InQueue()) + QLatin1Char(',') + dur(g.AvgTimeInQueue()) + QLatin1Char(',')
           + dur(g.MaxTimeInQueue()) + QLatin1Char(',') + num(g.Abandoned());
        r += QStringLiteral(",N/A,N/A,N/A,") + zeroMoney + QLatin1Char(',') + zeroMoney
           + QStringLiteral(",0,0,0,0,0,") + QStringLiteral("00:00,00:00,00:00,");
    } else {
        r += QStringLiteral(",0,0,0,0,0,0,0,0,0,") + QStringLiteral("0,0,0,") + num(inbounds) + QStringLiteral(",0,");
        r += num(g.InQueue()) + QLatin1Char(',') + dur(g.AvgTimeInQueue()) + QLatin1Char(',')
           + dur(g.MaxTimeInQueue()) + QLatin1Char(',') + num(g.Abandoned());
        r += QStringLiteral(",N/A,N/A,N/A,0,0,0,0,0,0,0,") + QStringLiteral("0,0,0,");
    }
    QStringList tail;
    tail << num(g.Offered()) << num(g.StaffedAgents()) << dur(g.ASA()) << g.ServiceLevelString()
         << num(g.OverServiceTime()) << pct(g.DelayedRate()) << dur(g.AET()) << num(g.Transferred())
         << num(g.TimedOut()) << num(g.OptedOut()) << pct(g.AbandonedRate()) << num(g.Diverted())
         << (id < 0 ? QStringLiteral("C") : QStringLiteral("A")) << num(campaign.ProjectID());
    return r + tail.join(QLatin1Char(',')) + kCrLf;
}
