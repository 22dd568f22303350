#pragma once

#include "WallboardReaders.h"
#include "base/SettingsTable.h"

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

class ConsoleState;
class QTcpServer;
class QTcpSocket;

// The wallboard feed (wskAlphaReader): a listening socket whose readers
// receive, on every refresh tick, one block of comma-separated statistics of
// the running campaigns. The console only sends; whatever a reader writes is
// read and dropped as it arrives. A site has one board reader; the socket
// keeps listening while it is served so that a client that connects and
// never reads cannot lock the board out: WallboardReaders says which
// requests are taken, which readers are fed and which are dropped as stalled.
//
// The block: the header line, then one record per campaign in State 4, 5 or
// 6 (collection order), each followed by its group records as the
// WallboardOutput setting asks (0 none, 1 the child-campaign groups, 2 every
// group); FormatWBData selects formatted or plain numbers. Every line ends
// with CR LF; fields are neither quoted nor escaped.
class Wallboard : public QObject
{
    Q_OBJECT

public:
    static constexpr quint16 DefaultPort = Settings::defaultValue<Settings::Key::WallboardPort>();
    // What the system buffers for one reader: small, so that one that stops
    // reading shows as stalled after a few blocks.
    static constexpr int SendBufferBytes = 32 * 1024;

    explicit Wallboard(ConsoleState& state, QObject* parent = nullptr);
    ~Wallboard() override;

    // Starts listening on the port of the WallboardPort setting (0 picks a
    // free port) on every interface, or on the one address the
    // WallboardAddress setting names (an address that does not parse is
    // reported to the System Error Log and nothing listens). A port that cannot be opened is reported
    // to the System Error Log once and tried again at the next block.
    // Returns whether the socket listens.
    bool StartListening();
    // Closes the readers' connections and the listening socket.
    void Close();

    bool isListening() const;
    // Whether a reader is connected.
    bool isConnected() const;
    int readerCount() const { return int(m_sockets.size()); }
    // The book of readers (tests lift its rate limit for many connections from one address).
    WallboardReaders& readers() { return m_book; }
    // The port listened on (the one chosen when the setting is 0).
    quint16 port() const { return m_port; }
    // The address listened on (Any unless the WallboardAddress setting names one).
    QHostAddress address() const { return m_address; }

    // Builds the block and sends it to every connected reader; does nothing
    // without a reader. A reader found stalled is dropped first.
    void SendWallboardStats();

    // The block as it would be sent now. A figure that cannot be written
    // (a value past what its format holds) leaves its field empty and is
    // reported to the System Error Log once per field; the block still goes.
    QString BuildBlock() const;
    // The records of that block, one list of the header's 47 field texts per
    // line, in block order (a name holding a comma stays one field).
    QList<QStringList> BuildRows() const;
    // The header line, CR LF included.
    static QString Header();

signals:
    // A reader was taken; readerDisconnected: one left or was dropped.
    void readerConnected();
    void readerDisconnected();
    // A block went out (its size in bytes).
    void blockSent(qint64 bytes);

private:
    bool listen();
    void onNewConnection();
    void onReaderGone();
    void dropReader(WallboardReaders::Id id);
    QStringList campaignRecord(const class clsProject& campaign, bool formatted) const;
    QStringList groupRecord(const class clsProject& campaign, const class clsACDGroup& group, bool formatted) const;
    // The figure's text, or empty (reported once) when it cannot be written.
    template <class F>
    QString figure(const char* field, F&& text) const;

    ConsoleState& m_state;
    QTcpServer* m_server;
    WallboardReaders m_book;
    QHash<WallboardReaders::Id, QTcpSocket*> m_sockets;
    WallboardReaders::Id m_nextId = 1;
    QElapsedTimer m_clock;
    mutable QSet<QString> m_reportedFigures;
    quint16 m_port = 0;
    QHostAddress m_address{QHostAddress::Any};
    bool m_started = false;
    bool m_listenErrorReported = false;
};
