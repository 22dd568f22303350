#pragma once

#include "linkwell_global.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QVariantList>

// Building frames, without a socket.
//
// Console to server: L (2) | route (2) | type (1) | body (L - 3)
// Server to console: L (2) | type (1) | body (L - 1)
// L is the number of bytes after the length field; every two-byte number is
// low byte first.
namespace Linkwell {

enum FrameType : quint8 {
    FrameCommand = 1,  // waits for a reply
    FrameMessage = 2,  // no reply
    FrameReply = 3,    // a returned command: answers a command by its track id
};

// The largest L of a console-to-server frame (the range of the two-byte form).
inline constexpr qint32 MaxOutgoingLength = 65280;
// The largest L a server can write (any two bytes).
inline constexpr qint32 MaxIncomingLength = 65535;

// A console-to-server frame around a finished body. The route is written in
// the two-byte form (a value outside 0..65,280 becomes 0). Throws
// LinkwellError::FrameTooLong when L would exceed 65,280: such a frame cannot
// be described by its length field and is never built.
QZLINKWELL4_EXPORT QByteArray BuildFrame(qint16 route, quint8 type, QByteArrayView body);

// A message (type 2) or returned command (type 3): the pipe text of the list.
QZLINKWELL4_EXPORT QByteArray BuildListFrame(qint16 route, quint8 type, const QVariantList& list);

// A command (type 1): body "<nodeId>|<trackId>|" followed by the pipe text of
// the list.
QZLINKWELL4_EXPORT QByteArray BuildCommandFrame(qint16 route, qint32 nodeId, qint32 trackId,
                                                const QVariantList& list);

// A server-to-console frame (what the message server writes). Throws
// LinkwellError::FrameTooLong when L would exceed 65,535.
QZLINKWELL4_EXPORT QByteArray BuildServerFrame(quint8 type, QByteArrayView body);
QZLINKWELL4_EXPORT QByteArray BuildServerFrame(quint8 type, const QVariantList& list);

// The track id that follows `current`: ids run 1 to 63,999 and then start
// again at 1 (the counter of a new control is 0, so its first id is 1).
constexpr qint32 nextTrackId(qint32 current)
{
    const qint32 next = current + 1;
    return (next >= 64000 || next < 1) ? 1 : next;
}

}  // namespace Linkwell
