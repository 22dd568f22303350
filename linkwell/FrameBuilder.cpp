/*
 * Assembles complete frames in memory as byte arrays. The console-to-server builders go through
 * beginOutgoing, which writes route and type, and finishOutgoing, which fills in the length last,
 * because a list's size is unknown until its fields have been appended as text. The
 * server-to-console form has a shorter header and fills it directly. A frame over its limit
 * throws, so a caller never receives a partial one.
 */
#include "FrameBuilder.h"

#include "LinkwellError.h"
#include "PipeText.h"

namespace Linkwell {

namespace {

constexpr qsizetype OutgoingHeader = 5;  // L, route, type
constexpr qsizetype IncomingHeader = 3;  // L, type

// Low byte first, for values from 0 to 65535: 300 becomes 44 then 1, since 1 * 256 + 44 = 300.
void putTwoBytes(char* at, qint32 value)
{
    at[0] = char(value % 256);
    at[1] = char(value / 256);
}

[[noreturn]] void refuseLength(qsizetype length, qint32 limit)
{
    throw LinkwellError(LinkwellError::FrameTooLong, QStringLiteral("[qzlLinkwell3][BuildFrame]"),
                        QStringLiteral("Frame Too Long: it needs a length of %1 bytes and the frame header "
                                       "can describe at most %2.")
                            .arg(length)
                            .arg(limit));
}

// Starts an outgoing frame: room for the header, then the caller appends the body.
QByteArray beginOutgoing(qint16 route, quint8 type, qsizetype bodyHint)
{
    QByteArray out;
    out.reserve(OutgoingHeader + bodyHint);
    // Bytes 0 and 1 hold no length yet; finishOutgoing must run before the frame is used.
    out.resize(OutgoingHeader);
    const qint32 r = route < 0 ? 0 : route;  // a qint16 never exceeds the two-byte range
    putTwoBytes(out.data() + 2, r);
    out[4] = char(type);
    return out;
}

QByteArray finishOutgoing(QByteArray out)
{
    // The length does not count its own two bytes, so an empty body gives 3.
    const qsizetype length = out.size() - 2;
    if (length > MaxOutgoingLength)
        refuseLength(length, MaxOutgoingLength);
    putTwoBytes(out.data(), qint32(length));
    return out;
}

qsizetype listHint(const QVariantList& list)
{
    return list.size() * 8;
}

}  // namespace

QByteArray BuildFrame(qint16 route, quint8 type, QByteArrayView body)
{
    // Checked before anything is copied; the largest body that passes is 65277 bytes.
    if (body.size() + OutgoingHeader - 2 > MaxOutgoingLength)
        refuseLength(body.size() + OutgoingHeader - 2, MaxOutgoingLength);
    QByteArray out = beginOutgoing(route, type, body.size());
    out.append(body);
    return finishOutgoing(std::move(out));
}

QByteArray BuildListFrame(qint16 route, quint8 type, const QVariantList& list)
{
    QByteArray out = beginOutgoing(route, type, listHint(list));
    for (const QVariant& v : list)
        appendPipeField(out, v);
    return finishOutgoing(std::move(out));
}

QByteArray BuildCommandFrame(qint16 route, qint32 nodeId, qint32 trackId, const QVariantList& list)
{
    // 24 covers two qint32 numbers of at most 11 characters each and their two bars.
    QByteArray out = beginOutgoing(route, FrameCommand, 24 + listHint(list));
    out.append(QByteArray::number(nodeId)).append('|');
    out.append(QByteArray::number(trackId)).append('|');
    for (const QVariant& v : list)
        appendPipeField(out, v);
    return finishOutgoing(std::move(out));
}

QByteArray BuildServerFrame(quint8 type, QByteArrayView body)
{
    const qsizetype length = body.size() + IncomingHeader - 2;
    if (length > MaxIncomingLength)
        refuseLength(length, MaxIncomingLength);
    QByteArray out;
    out.reserve(IncomingHeader + body.size());
    out.resize(IncomingHeader);
    out[0] = char(length % 256);
    out[1] = char(length / 256);
    out[2] = char(type);
    out.append(body);
    return out;
}

QByteArray BuildServerFrame(quint8 type, const QVariantList& list)
{
    // The temporary pipe text lives until the call returns, so the view on it stays valid.
    return BuildServerFrame(type, QByteArrayView(ArrayToPipe(list)));
}

}  // namespace Linkwell
