#pragma once

#include <QString>

// The address of a Broadcaster as the settings and the system list keep it:
// "host", "host:port", "[IPv6]:port" or a bare IPv6 address. Without a port
// the Broadcaster's port 4040 is used.
struct ServerAddress
{
    static constexpr qint32 DefaultPort = 4040;

    QString host;
    // 1 to 65535; -1 when the text names a port that is not a number in
    // that range (the connection then fails as for any bad port).
    qint32 port = DefaultPort;

    bool isValid() const { return !host.isEmpty() && port > 0; }

    static ServerAddress parse(const QString& text);
};
