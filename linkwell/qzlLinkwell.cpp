/*
 * Talks to a message server over one TCP socket and turns asynchronous traffic into calls that
 * block while events keep running. Incoming bytes pass from the socket through ProcessReceivedData
 * into the frame decoder, and decodingPass then raises a signal for a command or message, or fills
 * the tracking entry of a waiting command. Outgoing lists are built into frames and handed to
 * sendFrame, which pumps events until the socket has drained. SendCommand and the decoding pass
 * meet in the tracking table: one inserts an entry under a track id, the other completes it.
 * Handlers run inside these waits and may delete the control, so each wait or signal that is
 * followed by member access is guarded by a QPointer.
 */
#include "qzlLinkwell.h"

#include "FrameBuilder.h"
#include "PipeText.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QHostInfo>
#include <QMetaMethod>
#include <QNetworkInterface>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <limits>

using Linkwell::IncomingFrame;

namespace {

// These texts become the source of the errors thrown or signalled below, so a host can tell which
// call failed.
const QString SourceSendCommand = QStringLiteral("[qzlLinkwell3][SendCommand]");
const QString SourceSendMessage = QStringLiteral("[qzlLinkwell3][SendMessage]");
const QString SourceReturnCommand = QStringLiteral("[qzlLinkwell3][ReturnCommand]");
const QString SourceDataArrival = QStringLiteral("[qzlLinkwell3][wskWinSock_DataArrival]");

// Longest sleep of one round of a wait: deadlines are checked at least this often.
constexpr int WakeIntervalMs = 50;

// Gives the sleep for one round: 20 ms left gives 20, 3000 ms left gives 50, and an expired
// deadline gives 1, so the caller gets back to its own deadline check.
int sleepFor(const QDeadlineTimer& deadline)
{
    // A deadline that never expires reports -1 ms remaining, which the clamp below would turn into
    // a 1 ms busy loop.
    if (deadline.isForever())
        return WakeIntervalMs;
    return int(std::clamp<qint64>(deadline.remainingTime(), 1, WakeIntervalMs));
}

const QMetaMethod& incomingMessageSignal()
{
    // Resolved once and kept, because decodingPass asks for it with every message frame.
    static const QMetaMethod signal = QMetaMethod::fromSignal(&qzlLinkwell::IncomingMessage);
    return signal;
}

const QMetaMethod& incomingFieldsSignal()
{
    static const QMetaMethod signal = QMetaMethod::fromSignal(&qzlLinkwell::IncomingMessageFields);
    return signal;
}

LinkwellError releasedError(const QString& source)
{
    return LinkwellError(LinkwellError::ConnectionLost, source,
                         QStringLiteral("The control was released while the call was waiting."));
}

}  // namespace

// The socket is a child of the control, so QObject destroys it with its parent and no delete is
// needed.
qzlLinkwell::qzlLinkwell(QObject* parent) : QObject(parent), m_socket(new QTcpSocket(this))
{
    connect(m_socket, &QTcpSocket::connected, this, &qzlLinkwell::onSocketConnected);
    connect(m_socket, &QTcpSocket::disconnected, this, &qzlLinkwell::onSocketDisconnected);
    // channelReadyRead, unlike readyRead, is also delivered while a handler
    // of an earlier read is still running (a handler waiting for a reply).
    connect(m_socket, &QTcpSocket::channelReadyRead, this, &qzlLinkwell::onSocketReadyRead);
    connect(m_socket, &QTcpSocket::bytesWritten, this, &qzlLinkwell::onSocketBytesWritten);
}

qzlLinkwell::~qzlLinkwell()
{
    // No notification of the socket reaches a half-destroyed control.
    m_socket->disconnect(this);
}

// ------------------------------------------------------------------ properties

void qzlLinkwell::notifyChanged(const char* key)
{
    // Without a store the property still changes; there is just nobody to tell.
    if (m_store)
        m_store->propertyChanged(QString::fromLatin1(key));
}

void qzlLinkwell::setPort(qint32 port)
{
    m_port = port;
    notifyChanged("Port");
}

void qzlLinkwell::setServer(const QString& server)
{
    m_server = server;
    notifyChanged("Server");
}

void qzlLinkwell::setTimeOut(qint16 seconds)
{
    m_timeOut = seconds;
    notifyChanged("TimeOut");
}

void qzlLinkwell::setNodeName(const QString& name)
{
    m_nodeName = name;
    notifyChanged("NodeName");
}

QString qzlLinkwell::LocalIPAddress() const
{
    const QHostAddress local = m_socket->localAddress();
    // The local address is null until the socket is connected; the interface search below serves
    // that case.
    if (!local.isNull()) {
        bool isV4 = false;
        const quint32 v4 = local.toIPv4Address(&isV4);
        return isV4 ? QHostAddress(v4).toString() : local.toString();
    }
    const auto addresses = QNetworkInterface::allAddresses();
    for (const QHostAddress& a : addresses)
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback())
            return a.toString();
    // Reached when the machine has no IPv4 address besides loopback.
    return QStringLiteral("127.0.0.1");
}

QString qzlLinkwell::LocalHostName() const
{
    return QHostInfo::localHostName();
}

// ------------------------------------------------------------------ lifecycle

void qzlLinkwell::InitProperties()
{
    // Going through the setters, rather than the members, also notifies the property store of each
    // default.
    setPort(DefaultPort);
    setServer(DefaultServer());
    setNodeName(DefaultNodeName());
    setTimeOut(DefaultTimeOut);
}

void qzlLinkwell::ReadProperties(const PropertyBag& bag)
{
    // The range is checked on 64 bits before the caller narrows the value. A stored TimeOut of
    // 40000 exceeds the 16-bit maximum of 32767 and yields the default 30 instead of wrapping to a
    // negative number.
    const auto readNumber = [&bag](const char* key, qint64 fallback, qint64 low, qint64 high) {
        const QVariant v = bag.readProperty(QString::fromLatin1(key), fallback);
        bool ok = false;
        const qint64 n = v.toLongLong(&ok);
        return (ok && n >= low && n <= high) ? n : fallback;
    };
    const auto readText = [&bag](const char* key, const QString& fallback) {
        const QVariant v = bag.readProperty(QString::fromLatin1(key), fallback);
        return v.canConvert<QString>() ? v.toString() : fallback;
    };
    setPort(qint32(readNumber("Port", DefaultPort, std::numeric_limits<qint32>::min(),
                              std::numeric_limits<qint32>::max())));
    setServer(readText("Server", DefaultServer()));
    setNodeName(readText("NodeName", DefaultNodeName()));
    setTimeOut(qint16(readNumber("TimeOut", DefaultTimeOut, std::numeric_limits<qint16>::min(),
                                 std::numeric_limits<qint16>::max())));
}

void qzlLinkwell::WriteProperties(PropertyBag& bag) const
{
    // Each default handed over is the same one ReadProperties falls back to; the two must stay in
    // step, or a property absent from the store would load with another value.
    bag.writeProperty(QStringLiteral("Port"), m_port, DefaultPort);
    bag.writeProperty(QStringLiteral("Server"), m_server, DefaultServer());
    bag.writeProperty(QStringLiteral("NodeName"), m_nodeName, DefaultNodeName());
    bag.writeProperty(QStringLiteral("TimeOut"), m_timeOut, DefaultTimeOut);
}

// ------------------------------------------------------------------ waiting

// Runs every pending event of the thread, then takes any data the socket
// holds. False when a handler released the control meanwhile.
bool qzlLinkwell::pumpPending()
{
    QPointer<qzlLinkwell> self(this);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (!self)
        return false;
    // Covers bytes that are already in the socket's buffer but whose notification has not led to a
    // read.
    if (m_socket->bytesAvailable() > 0)
        onSocketReadyRead();
    return bool(self);
}

// Sleeps until an event arrives (at most maxSleepMs), runs it and whatever
// else is pending. False when a handler released the control meanwhile.
bool qzlLinkwell::pumpWait(int maxSleepMs)
{
    QPointer<qzlLinkwell> self(this);
    {
        // WaitForMoreEvents blocks until something happens, so this timer supplies an event when
        // the network and the user are silent. The inner scope ends it before the pending events
        // are pumped.
        QTimer wake;
        wake.setSingleShot(true);
        wake.start(maxSleepMs);
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    // The pointer is tested first: pumpPending is a member call and must not run on a deleted
    // control.
    return self && pumpPending();
}

// ------------------------------------------------------------------ connection

qint16 qzlLinkwell::ConnectToServer()
{
    // Negative settings become 0, since QDeadlineTimer takes -1 to mean that it never expires. The
    // clock starts before the connection attempt.
    const QDeadlineTimer deadline(std::max(0, m_connectTimeoutMs));
    if (m_socket->state() != QAbstractSocket::UnconnectedState)
        return ConnectInvalidState;
    // Checked here because the cast to quint16 below would silently wrap: port 65537 would become
    // port 1.
    if (m_port < 0 || m_port > 65535 || m_server.trimmed().isEmpty())
        return ConnectFailed;
    // A connection the host closed earlier left Connected as it was; a new
    // attempt starts from not connected.
    m_closedByHost = false;
    // The loop below watches this flag, so a value left from an earlier connection would report
    // success at once.
    m_connected = false;
    m_socket->connectToHost(m_server.trimmed(), quint16(m_port));

    for (;;) {
        if (m_connected)
            return ConnectOk;
        // The deadline is tested before the flag is looked at again, so a connection completed in
        // the very round in which time runs out still gives ConnectTimedOut. A control released by
        // a handler gives the same result, without touching a member.
        if (!pumpPending() || deadline.hasExpired())
            return ConnectTimedOut;
        // Skips the sleep when the pump above has just delivered the connected notification.
        if (m_connected)
            continue;
        if (!pumpWait(sleepFor(deadline)))
            return ConnectTimedOut;
    }
}

void qzlLinkwell::DisconnectFromServer()
{
    // Must precede close(), which can emit disconnected before it returns; the flag makes that
    // handler leave Connected alone and raise nothing.
    m_closedByHost = true;
    m_socket->close();
}

void qzlLinkwell::onSocketConnected()
{
    m_connected = true;
}

void qzlLinkwell::onSocketDisconnected()
{
    if (m_closedByHost)
        return;
    // Frames the peer sent just before closing are still decoded.
    QPointer<qzlLinkwell> self(this);
    // Decoding comes before the flag and the signal, so a host sees the last messages first and
    // Disconnected after them.
    if (m_socket->bytesAvailable() > 0)
        onSocketReadyRead();
    if (!self)
        return;
    m_connected = false;
    emit Disconnected();
}

void qzlLinkwell::onSocketBytesWritten()
{
    // The notification also comes for partial writes; only an empty write buffer ends the wait in
    // sendFrame.
    if (m_socket->bytesToWrite() == 0)
        m_sendComplete = true;
}

// ------------------------------------------------------------------ receiving

void qzlLinkwell::onSocketReadyRead()
{
    QPointer<qzlLinkwell> self(this);
    // Both conditions are tested again after each read: a handler may have deleted the control,
    // and a nested wait may already have emptied the socket.
    while (self && m_socket->bytesAvailable() > 0)
        ProcessReceivedData(m_socket->readAll());
}

void qzlLinkwell::ProcessReceivedData(const QByteArray& SocketData)
{
    QPointer<qzlLinkwell> self(this);
    // Raised before the bytes enter the decoder, so a host sees the raw data ahead of any signal
    // decoded from it.
    emit DataArrival(SocketData);
    if (!self)
        return;
    m_decoder.append(SocketData);
    decodingPass();
}

void qzlLinkwell::decodingPass()
{
    QPointer<qzlLinkwell> self(this);
    // While a command waits, SendCommand has already raised BeginTrans and raises the closing
    // EndTrans itself, so a pass running inside that wait does not open another pair.
    if (m_returnComplete && m_notifyTrans) {
        emit BeginTrans();
        if (!self)
            return;
    }
    try {
        Linkwell::FrameView raw;
        Linkwell::IncomingFrameView frame;
        // Each frame leaves the buffer before it is acted on, so a pass that
        // runs nested inside a handler continues with the next frame and
        // every frame is acted on exactly once, in arrival order.
        while (m_decoder.takeFrame(raw)) {
            // The frame's fields are views of the receive buffer: holding the
            // buffer keeps them valid while a handler waits and more data
            // arrives (the decoder then appends to a copy).
            const QByteArray held = m_decoder.sharedBuffer();
            // An exception thrown here or by a directly connected handler ends the pass in the
            // catch blocks below. The frame is already out of the buffer by then, so it is not
            // tried again.
            Linkwell::interpretFrame(raw, frame);
            switch (frame.kind) {
            case IncomingFrame::Kind::Command:
                emit IncomingCommand(frame.strings());
                break;
            case IncomingFrame::Kind::Message:
                // Stored before the signals, so a handler that reads NodeID already gets the new
                // number.
                if (frame.assignsNode)
                    m_nodeId = frame.nodeId;
                if (isSignalConnected(incomingFieldsSignal())) {
                    emit IncomingMessageFields(frame.fields);
                    if (!self)
                        return;
                }
                if (isSignalConnected(incomingMessageSignal()))
                    emit IncomingMessage(frame.strings());
                break;
            case IncomingFrame::Kind::Reply: {
                // Finds the entry SendCommand inserted. It is completed but not removed here;
                // SendCommand takes it out once its wait sees the flag.
                const auto entry = m_tracking.find(frame.trackId);
                if (entry == m_tracking.end())
                    throw LinkwellError(LinkwellError::InvalidArgument, SourceDataArrival,
                                        QStringLiteral("A reply arrived for track id %1, and no command with that "
                                                       "track id is waiting.")
                                            .arg(frame.trackId));
                entry->setInfo(frame.strings());
                entry->setComplete(true);
                break;
            }
            // Frames of other types are dropped without a signal or an error, and the pass goes
            // on.
            case IncomingFrame::Kind::Unknown:
                break;
            }
            // The loop condition reads the decoder, a member, so the pass has to stop here if a
            // handler deleted the control.
            if (!self)
                return;
        }
    } catch (const LinkwellError& e) {
        // A LinkwellError keeps its own number and text in DecodeError; other standard exceptions
        // are reported as HandlerFailed with their message.
        if (self)
            failPass(e.number, e.description);
        return;
    } catch (const std::exception& e) {
        if (self)
            failPass(LinkwellError::HandlerFailed, QString::fromLocal8Bit(e.what()));
        return;
    }
    if (m_returnComplete && m_notifyTrans)
        emit EndTrans();
}

void qzlLinkwell::failPass(qint64 number, const QString& description)
{
    QPointer<qzlLinkwell> self(this);
    if (m_notifyTrans) {
        emit EndTrans();
        if (!self)
            return;
    }
    emit DecodeError(number, SourceDataArrival, description);
    // Scheduling comes last because a DecodeError handler may have deleted the control.
    if (self)
        scheduleRepass();
}

// Frames behind a failed one are decoded without waiting for more data.
void qzlLinkwell::scheduleRepass()
{
    // At most one extra pass is queued at a time, and none for a partial frame, which has to wait
    // for more data anyway.
    if (m_repassScheduled || !m_decoder.hasWholeFrame())
        return;
    m_repassScheduled = true;
    // The control is the context object of the queued call, so Qt discards the call if the control
    // is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the pass so that a failure inside it can queue the next one: two bad
            // frames in a row lead to two separate passes. The buffer is checked again because a
            // data arrival may have decoded the frames meanwhile.
            m_repassScheduled = false;
            if (m_decoder.hasWholeFrame())
                decodingPass();
        },
        Qt::QueuedConnection);
}

// ------------------------------------------------------------------ sending

// Hands the frame to the socket and waits, processing events, until the
// socket has taken all of it.
void qzlLinkwell::sendFrame(const QByteArray& frame, const QString& source)
{
    if (m_socket->state() != QAbstractSocket::ConnectedState)
        throw LinkwellError(LinkwellError::SocketBadState, source,
                            QStringLiteral("Wrong protocol or connection state for the requested transaction or "
                                           "request"));
    // Has to be reset before the write, or the result of an earlier send would end the wait at
    // once.
    m_sendComplete = false;
    if (m_socket->write(frame) != frame.size())
        throw LinkwellError(LinkwellError::SocketBadState, source, m_socket->errorString());

    if (m_socket->bytesToWrite() == 0)
        m_sendComplete = true;

    // Only the socket's own notification counts as complete: a socket that
    // drops its connection also drops what it had not written.
    QPointer<qzlLinkwell> self(this);
    // TimeOut does not limit this wait. It ends when the buffer has drained, the socket leaves the
    // connected state or the control is released. Completion is tested first, so a frame fully
    // written just before the connection drops counts as sent.
    for (;;) {
        if (m_sendComplete)
            return;
        if (m_socket->state() != QAbstractSocket::ConnectedState)
            throw LinkwellError(LinkwellError::ConnectionLost, source,
                                QStringLiteral("The connection was lost before the frame was sent."));
        if (!pumpWait(WakeIntervalMs))
            throw releasedError(source);
    }
}

QStringList qzlLinkwell::SendCommand(qint16 route, const QVariantList& command)
{
    QPointer<qzlLinkwell> self(this);
    try {
        // One command at a time: the flag cleared below is set again only when a reply is taken,
        // so it also stays false after a time-out.
        if (!m_returnComplete)
            throw LinkwellError(LinkwellError::PreviousCommandNotReturned, SourceSendCommand,
                                QStringLiteral("Previous Command Has Not Returned."));
        if (m_notifyTrans) {
            emit BeginTrans();
            if (!self)
                throw releasedError(SourceSendCommand);
        }
        // The new id stays local until the frame is built, so a refused command uses up no number.
        const qint32 trackId = Linkwell::nextTrackId(m_trackCounter);
        // A frame that cannot be built is refused before the control changes
        // state: nothing was sent, so nothing waits.
        const QByteArray frame = Linkwell::BuildCommandFrame(route, m_nodeId, trackId, command);

        m_sendComplete = false;
        m_returnComplete = false;
        m_trackCounter = trackId;
        // The entry must exist before sending, because sendFrame processes events and the reply
        // can be decoded before it returns. After a time-out the entry remains, so a late reply
        // still finds it and raises no DecodeError.
        m_tracking.insert(trackId, clsCmdTrack(trackId));
        sendFrame(frame, SourceSendCommand);

        // Counting starts once the frame has been written: a TimeOut of 30 allows 30000 ms for the
        // reply alone. Negative values count as 0, which times out in the first round.
        const QDeadlineTimer deadline(qint64(std::max<qint16>(m_timeOut, 0)) * 1000);
        for (;;) {
            if (!pumpPending())
                throw releasedError(SourceSendCommand);
            // The deadline is checked before the entry: a reply completed in
            // the same round in which the time runs out is not taken.
            if (deadline.hasExpired())
                throw LinkwellError(LinkwellError::DataTimedOut, SourceSendCommand,
                                    QStringLiteral("Data Timed Out."));
            // Looked up anew in each round, so no iterator into the hash is held while handlers
            // run.
            const auto entry = m_tracking.constFind(trackId);
            if (entry != m_tracking.constEnd() && entry->Complete())
                break;
            if (!pumpWait(sleepFor(deadline)))
                throw releasedError(SourceSendCommand);
        }

        QStringList result = m_tracking.take(trackId).Info();
        // Set before EndTrans is raised, so a handler of that signal can already send the next
        // command.
        m_returnComplete = true;
        if (m_notifyTrans)
            emit EndTrans();
        return result;
    } catch (const LinkwellError& e) {
        if (self)
            emit EndTrans();
        // Errors from building or sending the frame also leave with this call's source text.
        throw e.withSource(SourceSendCommand);
    }
}

// Neither tests nor changes the waiting-command state, which lets a handler send a message while
// SendCommand is waiting for its reply.
void qzlLinkwell::SendMessage(qint16 route, const QVariantList& message)
{
    QPointer<qzlLinkwell> self(this);
    if (m_notifyTrans) {
        emit BeginTrans();
        if (!self)
            throw releasedError(SourceSendMessage);
    }
    const QByteArray frame = Linkwell::BuildListFrame(route, Linkwell::FrameMessage, message);
    sendFrame(frame, SourceSendMessage);
    // The member is still valid here: sendFrame throws instead of returning when the control was
    // released during its wait.
    if (m_notifyTrans)
        emit EndTrans();
}

void qzlLinkwell::ReturnCommand(qint16 route, const QVariantList& command)
{
    QPointer<qzlLinkwell> self(this);
    if (m_notifyTrans) {
        emit BeginTrans();
        if (!self)
            throw releasedError(SourceReturnCommand);
    }
    // Element 0 travels as the track id, so the list (7, "OK") answers the command that was sent
    // with track id 7.
    const QByteArray frame = Linkwell::BuildListFrame(route, Linkwell::FrameReply, command);
    sendFrame(frame, SourceReturnCommand);
    if (m_notifyTrans)
        emit EndTrans();
}

QByteArray qzlLinkwell::ArrayToPipe(const QVariantList& varArray) const
{
    return Linkwell::ArrayToPipe(varArray);
}

QStringList qzlLinkwell::PipeToArray(const QByteArray& strInput) const
{
    return Linkwell::PipeToArray(strInput);
}
