#pragma once

#include "linkwell_global.h"
#include "PipeText.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>

// The receive buffer and the cutting of whole frames out of it, without a
// socket. The control drives it from its data arrival; the simulator, the
// fuzz target and the benchmark drive the same code.
namespace Linkwell {

// One whole frame as it left the buffer.
struct RawFrame {
    qint32 route = -1;  // console-to-server frames only; -1 otherwise
    quint8 type = 0;
    QByteArray body;
};

// The same, seen in place in the decoder's buffer: valid until the next
// append() or clear() of the decoder that gave it.
struct FrameView {
    qint32 route = -1;
    quint8 type = 0;
    QByteArrayView body;
};

class QZLINKWELL4_EXPORT FrameDecoder
{
public:
    enum class Form {
        FromServer,   // L | type | body        (what the control receives)
        FromConsole,  // L | route | type | body (what a message server receives)
    };

    explicit FrameDecoder(Form form = Form::FromServer);

    // Appends the bytes of one read to the buffer.
    void append(QByteArrayView chunk);

    // Takes the next whole frame out of the buffer, oldest first.
    // Returns false, leaving the buffer as it is, when the buffer holds 2 bytes
    // or fewer, or fewer than L + 2: the frame is completed by later reads.
    // The frame leaves the buffer before it is examined: a frame too short to
    // hold its header (L = 0, or L < 3 for FromConsole) is thrown as
    // LinkwellError (InvalidArgument) after it has been removed, so the bytes
    // after it are the next frame.
    bool takeFrame(RawFrame& frame);
    // The same without copying the body out of the buffer.
    bool takeFrame(FrameView& frame);

    // True when takeFrame would take a frame (or refuse a too short one).
    bool hasWholeFrame() const;

    // Bytes received and not yet taken.
    qsizetype bufferedSize() const { return m_buffer.size() - m_start; }
    // The buffer as it stands, shared. Holding it keeps the views of frames
    // taken so far valid through later appends: the decoder then writes to a
    // copy of its own.
    QByteArray sharedBuffer() const { return m_buffer; }
    QByteArray bufferedData() const { return m_buffer.mid(m_start); }
    void clear();

private:
    Form m_form;
    QByteArray m_buffer;
    qsizetype m_start = 0;  // first byte not yet taken
};

// What a received frame asks of the control.
struct IncomingFrame {
    enum class Kind {
        Command,  // type 1: raise IncomingCommand
        Message,  // type 2: raise IncomingMessage (after the node-number check)
        Reply,    // type 3: complete the tracked command `trackId`
        Unknown,  // any other type: dropped without a trace
    };
    Kind kind = Kind::Unknown;
    // Indexed from 0: fields[0] is field 1. For a reply the track id is
    // already removed.
    QStringList fields;
    qint32 trackId = 0;         // Reply
    bool assignsNode = false;   // Message 22: the server assigns the node number
    qint32 nodeId = 0;          // Message 22: the number assigned
};

// The same read in place: the fields are views of the frame's body, valid as
// long as the body is. For a reply, fields[0] is the track id (the text form
// drops it); `first` is the index of the first field a receiver is given.
struct IncomingFrameView {
    IncomingFrame::Kind kind = IncomingFrame::Kind::Unknown;
    PipeFieldViews fields;
    qsizetype first = 0;
    qint32 trackId = 0;
    bool assignsNode = false;
    qint32 nodeId = 0;

    // What the text form holds in `fields`.
    QStringList strings() const { return toStringList(fields, first); }
};

// Reads a received server-to-console frame. Throws LinkwellError when the
// frame cannot be acted on: a message or reply without a first field
// (SubscriptOutOfRange), a first field (or the node number of message 22)
// that is not a number (TypeMismatch).
QZLINKWELL4_EXPORT IncomingFrame interpretFrame(quint8 type, QByteArrayView body);
// The same without copying a field; `frame` is filled in (and may be reused
// from frame to frame). On a failure `frame` is left partly filled.
QZLINKWELL4_EXPORT void interpretFrame(quint8 type, QByteArrayView body, IncomingFrameView& frame);
inline void interpretFrame(const FrameView& raw, IncomingFrameView& frame)
{
    interpretFrame(raw.type, raw.body, frame);
}
inline IncomingFrame interpretFrame(const RawFrame& frame)
{
    return interpretFrame(frame.type, QByteArrayView(frame.body));
}
inline IncomingFrame interpretFrame(const FrameView& frame)
{
    return interpretFrame(frame.type, frame.body);
}

// A field read as a 32-bit number: optional blanks around an optional sign
// and decimal digits. Returns false when the text is not such a number.
QZLINKWELL4_EXPORT bool readNumber(QStringView field, qint32& value);
// The same for a field still in its Latin-1 bytes.
QZLINKWELL4_EXPORT bool readNumber(QByteArrayView field, qint32& value);

}  // namespace Linkwell
