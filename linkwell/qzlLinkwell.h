#pragma once

#include "clsCmdTrack.h"
#include "clsFormulas.h"
#include "FrameDecoder.h"
#include "linkwell_global.h"
#include "LinkwellEnums.h"
#include "LinkwellError.h"
#include "PropertyBag.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariantList>

class QTcpSocket;

// The messaging control: the one object through which a program talks to the
// message server. It owns one TCP client socket and runs on the thread that
// created it (the user-interface thread).
//
// Lists and field lists
// - Outgoing lists (SendCommand, ReturnCommand, SendMessage) are indexed from
//   0; element 0 is the message or command code.
// - Incoming field lists (IncomingCommand, IncomingMessage, the result of
//   SendCommand) are QStringList indexed from 0 in C++: the protocol's
//   "field 1" is fields[0], "field 2" is fields[1], and so on. Every field is
//   text, decoded as Latin-1 (one byte is one character).
//
// Waiting
// ConnectToServer, SendCommand, ReturnCommand and SendMessage wait by
// processing the thread's events (nested event processing), so socket
// notifications, timers and user input keep flowing while they wait. Signals
// of this control can therefore be emitted inside a call the host made, and a
// handler may itself send: a SendCommand while another command waits is
// refused with PreviousCommandNotReturned, SendMessage and ReturnCommand work.
//
// Failures of the calls are thrown as LinkwellError. A failure of the
// decoding pass, which runs inside a socket notification, is reported through
// DecodeError.
class QZLINKWELL4_EXPORT qzlLinkwell : public QObject
{
    Q_OBJECT
    Q_PROPERTY(qint32 Port READ Port WRITE setPort)
    Q_PROPERTY(QString Server READ Server WRITE setServer)
    Q_PROPERTY(qint16 TimeOut READ TimeOut WRITE setTimeOut)
    Q_PROPERTY(QString NodeName READ NodeName WRITE setNodeName)
    Q_PROPERTY(qint32 NodeID READ NodeID)
    Q_PROPERTY(bool Connected READ Connected)
    Q_PROPERTY(bool ReturnComplete READ ReturnComplete)
    Q_PROPERTY(bool NotifyTrans READ NotifyTrans WRITE setNotifyTrans)

public:
    static constexpr qint32 DefaultPort = 4040;
    static constexpr qint16 DefaultTimeOut = 30;
    static constexpr int DefaultConnectTimeoutMs = 15000;
    static constexpr int FixedWidth = 528;
    static constexpr int FixedHeight = 500;
    static QString DefaultServer() { return QStringLiteral("LocalHost"); }
    static QString DefaultNodeName() { return QStringLiteral("qzlLinkweller"); }

    // ConnectToServer results.
    enum ConnectResult : qint16 {
        ConnectOk = 0,            // connected
        ConnectTimedOut = 1,      // not connected within the connect deadline (15 s)
        ConnectFailed = 3,        // starting the connection failed (bad port or server)
        ConnectInvalidState = 4,  // the socket is not in a state that allows it (40020)
    };

    explicit qzlLinkwell(QObject* parent = nullptr);
    ~qzlLinkwell() override;

    // ---- connection properties (stored: Port, Server, TimeOut, NodeName)
    qint32 Port() const { return m_port; }
    void setPort(qint32 port);
    QString Server() const { return m_server; }
    void setServer(const QString& server);
    // Seconds a command waits for its reply.
    qint16 TimeOut() const { return m_timeOut; }
    void setTimeOut(qint16 seconds);
    // Stored and returned only; never sent.
    QString NodeName() const { return m_nodeName; }
    void setNodeName(const QString& name);

    // The node number the server assigned with message 22; 0 until then.
    qint32 NodeID() const { return m_nodeId; }
    // True from the socket's connected notification until the peer closes.
    bool Connected() const { return m_connected; }
    // True when no command waits for its reply.
    bool ReturnComplete() const { return m_returnComplete; }
    // When true the control raises BeginTrans/EndTrans around its work.
    bool NotifyTrans() const { return m_notifyTrans; }
    void setNotifyTrans(bool notify) { m_notifyTrans = notify; }
    // The socket's local IP address; before a connection, the machine's first
    // non-loopback IPv4 address.
    QString LocalIPAddress() const;
    QString LocalHostName() const;
    // Always no object.
    QObject* Errors() const { return nullptr; }

    // How long ConnectToServer waits for the connection: 15 seconds unless
    // the host (or a test) sets otherwise.
    int connectTimeoutMs() const { return m_connectTimeoutMs; }
    void setConnectTimeoutMs(int ms) { m_connectTimeoutMs = ms; }

    // ---- methods
    // Connects to Server:Port and waits, processing events, until connected
    // or the connect deadline: one of ConnectResult. A socket error does not
    // end the wait early; on a time-out the attempt is not cancelled.
    qint16 ConnectToServer();
    // Closes the socket. Raises no event and changes neither Connected nor
    // NodeID: a disconnected control is discarded, not reused.
    void DisconnectFromServer();

    // Sends a command (frame type 1) and waits for its reply. Returns the
    // reply's fields without the track id (result[0] is reply field 1).
    // Throws LinkwellError with source "[qzlLinkwell3][SendCommand]":
    // PreviousCommandNotReturned while another command waits (and after a
    // command failed on this control), DataTimedOut when no reply came within
    // TimeOut seconds, FrameTooLong, SocketBadState, ConnectionLost.
    QStringList SendCommand(qint16 route, const QVariantList& command);
    // Sends a returned command (type 3): element 0 is the track id answered.
    void ReturnCommand(qint16 route, const QVariantList& command);
    // Sends a message (type 2); no reply.
    void SendMessage(qint16 route, const QVariantList& message);

    QByteArray ArrayToPipe(const QVariantList& varArray) const;
    QStringList PipeToArray(const QByteArray& strInput) const;

    // ---- lifecycle and stored properties
    // The host's property store, told of every change of a stored property.
    void setPropertyStore(PropertyBag* store) { m_store = store; }
    PropertyBag* propertyStore() const { return m_store; }
    // First placed on a window: the four stored properties take their defaults.
    void InitProperties();
    // Window loaded: each stored property from the store, its default when absent
    // (or when the stored value is not a value of the property's type).
    void ReadProperties(const PropertyBag& bag);
    // Window saved.
    void WriteProperties(PropertyBag& bag) const;
    // The control's fixed size, 528 by 500 in the host window's units; resizing
    // leaves it.
    QSize size() const { return {FixedWidth, FixedHeight}; }
    void resize(const QSize&) {}
    void resize(int, int) {}

    // ---- receiving
    // One read of the socket: raises DataArrival with the bytes, appends them
    // to the receive buffer and runs a decoding pass. The socket's data
    // arrival calls this with everything it read; a host may also feed bytes
    // from elsewhere.
    void ProcessReceivedData(const QByteArray& SocketData);
    // Bytes received and not yet decoded (a partial frame waiting for the rest).
    QByteArray receiveBuffer() const { return m_decoder.bufferedData(); }

signals:
    // A command frame (type 1) arrived.
    void IncomingCommand(const QStringList& Command);
    // A message frame (type 2) arrived; Message[0] is the message code.
    // The list is built only while a receiver is connected to this signal.
    void IncomingMessage(const QStringList& Message);
    // The same message with its fields seen in place (Latin-1 bytes), raised
    // just before IncomingMessage: for receivers that read a few fields or
    // convert them themselves. The views are valid until the receiver returns,
    // even when it waits for a reply meanwhile; connect it directly (a queued
    // connection would outlive them).
    void IncomingMessageFields(const Linkwell::PipeFieldViews& Message);
    void BeginTrans();
    void EndTrans();
    // The peer closed the connection.
    void Disconnected();
    // The raw bytes of one socket read, before any decoding.
    void DataArrival(const QByteArray& SocketData);
    // A decoding pass ended on a frame it could not act on (a first field that
    // is not a number, a reply whose track id no command waits for, a frame
    // too short for its type byte, or a failure raised by a handler). Source
    // is "[qzlLinkwell3][wskWinSock_DataArrival]". The failed frame is gone;
    // the frames after it are decoded by a new pass as soon as control returns
    // to the event loop (or at the next data arrival, whichever is first).
    void DecodeError(qint64 number, const QString& source, const QString& description);

private:
    void onSocketConnected();
    void onSocketDisconnected();
    void onSocketReadyRead();
    void onSocketBytesWritten();

    void decodingPass();
    void failPass(qint64 number, const QString& description);
    void scheduleRepass();
    void sendFrame(const QByteArray& frame, const QString& source);
    bool pumpPending();
    bool pumpWait(int maxSleepMs);
    void notifyChanged(const char* key);

    QTcpSocket* m_socket = nullptr;
    Linkwell::FrameDecoder m_decoder;
    QHash<qint32, clsCmdTrack> m_tracking;  // keyed by track id
    PropertyBag* m_store = nullptr;

    qint32 m_port = DefaultPort;
    QString m_server = DefaultServer();
    qint16 m_timeOut = DefaultTimeOut;
    QString m_nodeName = DefaultNodeName();
    qint32 m_nodeId = 0;
    qint32 m_trackCounter = 0;
    int m_connectTimeoutMs = DefaultConnectTimeoutMs;
    bool m_connected = false;
    bool m_returnComplete = true;
    bool m_notifyTrans = false;
    bool m_sendComplete = false;
    bool m_closedByHost = false;
    bool m_repassScheduled = false;
};
