/*
 * Splits an address text into host and port without looking the host up; a bad port is kept as -1,
 * which isValid refuses.
 */
#include "ServerAddress.h"

namespace {

qint32 portOf(const QString& text)
{
    bool ok = false;
    const int port = text.toInt(&ok);
    return ok && port >= 1 && port <= 65535 ? port : -1;
}

}  // namespace

ServerAddress ServerAddress::parse(const QString& text)
{
    const QString t = text.trimmed();
    ServerAddress a;
    if (t.startsWith(u'[')) {
        // "[::1]" or "[::1]:4040"
        const qsizetype close = t.indexOf(u']');
        // Without the closing bracket the whole text stays as the host.
        if (close < 0) {
            a.host = t;
            a.port = -1;
            return a;
        }
        a.host = t.mid(1, close - 1);
        const QString rest = t.mid(close + 1);
        if (rest.isEmpty())
            return a;
        // Text after the bracket must start with a colon: "[::1]4040" gives -1.
        a.port = rest.startsWith(u':') ? portOf(rest.mid(1)) : -1;
        return a;
    }
    const qsizetype colon = t.indexOf(u':');
    if (colon < 0 || t.indexOf(u':', colon + 1) >= 0) {
        // No port, or a bare IPv6 address (more than one colon).
        a.host = t;
        return a;
    }
    a.host = t.left(colon);
    a.port = portOf(t.mid(colon + 1));
    return a;
}
