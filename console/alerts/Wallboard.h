#pragma once

#include "base/SettingsTable.h"

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QString>

class ConsoleState;
class QTcpServer;
class QTcpSocket;

// The wallboard feed (wskAlphaReader): a listening socket that serves one
// reader at a time and, on every refresh tick, sends it one block of
// comma-separated statistics of the running campaigns. The console only
// sends; whatever the reader writes is read and dropped.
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
    // A reader that stops reading is not fed without end: while this much is
    // still waiting to be written, new blocks are skipped.
    static constexpr qint64 MaxPendingBytes = 4 * 1024 * 1024;

    explicit Wallboard(ConsoleState& state, QObject* parent = nullptr);
    ~Wallboard() override;

    // Starts listening on the port of the WallboardPort setting (0 picks a
    // free port) on every interface, or on the one address the
    // WallboardAddress setting names (an address that does not parse is
    // reported to the System Error Log and nothing listens). A port that cannot be opened is reported
    // to the System Error Log once and tried again at the next block.
    // Returns whether the socket listens.
    bool StartListening();
    // Closes the reader's connection and the listening socket.
    void Close();

    bool isListening() const;
    bool isConnected() const;
    // The port listened on (the one chosen when the setting is 0).
    quint16 port() const { return m_port; }
    // The address listened on (Any unless the WallboardAddress setting names one).
    QHostAddress address() const { return m_address; }

    // Builds the block and sends it to the connected reader; does nothing
    // without a reader. A failure while building or sending drops this block.
    void SendWallboardStats();

    // The block as it would be sent now.
    QString BuildBlock() const;
    // The header line, CR LF included.
    static QString Header();

signals:
    void readerConnected();
    void readerDisconnected();
    // A block went out (its size in bytes).
    void blockSent(qint64 bytes);

private:
    bool listen();
    void onNewConnection();
    void onReaderGone();
    QString campaignRecord(const class clsProject& campaign, bool formatted) const;
    QString groupRecord(const class clsProject& campaign, const class clsACDGroup& group, bool formatted) const;

    ConsoleState& m_state;
    QTcpServer* m_server;
    QPointer<QTcpSocket> m_reader;
    quint16 m_port = 0;
    QHostAddress m_address{QHostAddress::Any};
    bool m_started = false;
    bool m_listenErrorReported = false;
};
