/*
 * Cuts a byte stream into frames and reads their bodies as fields. Chunks of any size go in
 * through append, and takeFrame hands out one frame per call until it returns false; both share
 * m_buffer and m_start, the offset of the first byte not yet taken. The type and body of a taken
 * frame then go to interpretFrame, which splits the pipe text and reads the leading numbers.
 * Malformed frames are reported by exceptions, incomplete ones by a false result.
 */
#include "FrameDecoder.h"

#include "FrameBuilder.h"
#include "LinkwellError.h"
#include "PipeText.h"

#include <QVarLengthArray>

#include <algorithm>

namespace Linkwell {

namespace {

const QString DecoderSource = QStringLiteral("[qzlLinkwell3][FrameDecoder]");

// Limits what an error text quotes from a field to 40 characters, since a field can be as long as
// a frame.
QString shown(const QString& field)
{
    return field.left(40);
}

QString shown(QByteArrayView field)
{
    return QString::fromLatin1(field.first(std::min<qsizetype>(40, field.size())));
}

// The field at `index` read as a number, for a string list or for views.
template <class List>
qint32 fieldNumber(const List& fields, qsizetype index, const char* what)
{
    // A missing field and an unreadable one raise different errors, so the index is tested before
    // the field is touched.
    if (index >= fields.size())
        throw LinkwellError(LinkwellError::SubscriptOutOfRange, DecoderSource,
                            QStringLiteral("Subscript out of range: the frame has no %1 (it holds %2 fields).")
                                .arg(QLatin1String(what))
                                .arg(fields.size()));
    qint32 value = 0;
    if (!readNumber(fields[index], value))
        throw LinkwellError(LinkwellError::TypeMismatch, DecoderSource,
                            QStringLiteral("Type mismatch: the %1 \"%2\" is not a number.")
                                .arg(QLatin1String(what), shown(fields[index])));
    return value;
}

}  // namespace

FrameDecoder::FrameDecoder(Form form) : m_form(form) {}

void FrameDecoder::append(QByteArrayView chunk)
{
    if (chunk.isEmpty())
        return;
    // Taken frames are dropped from the front in bulk, so cutting many small
    // frames out of a large buffer stays linear.
    if (m_start > 0 && (m_start == m_buffer.size() || m_start >= m_buffer.size() / 2)) {
        // With 100 bytes buffered, the front is dropped once 50 or more are taken. The bytes moved
        // are then never more than those removed. Views handed out earlier point into this buffer
        // and must not be used after this.
        m_buffer.remove(0, m_start);
        m_start = 0;
    }
    m_buffer.append(chunk);
}

bool FrameDecoder::takeFrame(FrameView& frame)
{
    const qsizetype available = m_buffer.size() - m_start;
    // A third byte is needed before the length is looked at, so a frame of length 0 is refused
    // only when more data follows it.
    if (available <= 2)
        return false;
    const char* p = m_buffer.constData() + m_start;
    // Through uchar because plain char may be signed: bytes 44 and 1 give 300, and a byte of 200
    // must not count as -56.
    const qsizetype length = qsizetype(uchar(p[0])) + 256 * qsizetype(uchar(p[1]));
    if (available < length + 2)
        return false;

    // The frame leaves the buffer before it is examined. The bytes stay in
    // place until the next append, so the view stays valid.
    m_start += length + 2;
    const qsizetype header = m_form == Form::FromServer ? 1 : 3;
    // m_start is already past this frame, so a caller that catches the error can call again and
    // gets the next frame instead of the same one.
    if (length < header)
        throw LinkwellError(LinkwellError::InvalidArgument, DecoderSource,
                            QStringLiteral("The frame is too short: its length is %1 and its header needs %2 bytes.")
                                .arg(length)
                                .arg(header));
    const char* f = p + 2;
    if (m_form == Form::FromServer) {
        // Frames from the server carry no route; -1 cannot be confused with a real one, which is 0
        // or more.
        frame.route = -1;
        frame.type = quint8(f[0]);
    } else {
        frame.route = qint32(quint8(f[0])) + 256 * qint32(quint8(f[1]));
        frame.type = quint8(f[2]);
    }
    frame.body = QByteArrayView(f + header, length - header);
    return true;
}

// Copies the body, so unlike the view form the result outlives later calls to append and clear.
bool FrameDecoder::takeFrame(RawFrame& frame)
{
    FrameView view;
    if (!takeFrame(view))
        return false;
    frame.route = view.route;
    frame.type = view.type;
    frame.body = view.body.toByteArray();
    return true;
}

bool FrameDecoder::hasWholeFrame() const
{
    const qsizetype available = m_buffer.size() - m_start;
    if (available <= 2)
        return false;
    const auto* p = reinterpret_cast<const uchar*>(m_buffer.constData() + m_start);
    // The same test as in takeFrame, without consuming anything. It is also true for a frame too
    // short for its header, on which takeFrame throws.
    return available >= qsizetype(p[0]) + 256 * qsizetype(p[1]) + 2;
}

void FrameDecoder::clear()
{
    m_buffer.clear();
    m_start = 0;
}

// On failure value keeps what it held. Blanks around the digits are accepted, so " 22 " reads as
// 22; empty text and numbers outside the int range are refused.
bool readNumber(QStringView field, qint32& value)
{
    bool ok = false;
    const int v = field.trimmed().toInt(&ok, 10);
    if (ok)
        value = v;
    return ok;
}

bool readNumber(QByteArrayView field, qint32& value)
{
    // Read through the text form so that blanks, signs and limits are exactly
    // those of the text reader (Latin-1: one byte is one character).
    QVarLengthArray<char16_t, 32> text(field.size());
    // Without uchar a byte such as 0xE9 could be sign-extended to 0xFFE9 instead of becoming the
    // character 0xE9.
    for (qsizetype i = 0; i < field.size(); ++i)
        text[i] = uchar(field[i]);
    return readNumber(QStringView(text.data(), text.size()), value);
}

void interpretFrame(quint8 type, QByteArrayView body, IncomingFrameView& out)
{
    // Reset first because out may still hold the results of an earlier frame.
    out.first = 0;
    out.trackId = 0;
    out.assignsNode = false;
    out.nodeId = 0;
    switch (type) {
    case FrameCommand:
        out.kind = IncomingFrame::Kind::Command;
        splitPipe(body, out.fields);
        break;
    case FrameMessage:
        out.kind = IncomingFrame::Kind::Message;
        splitPipe(body, out.fields);
        if (fieldNumber(out.fields, 0, "message code") == 22) {
            // A body starting "22|7|" assigns node 7. The number is read before the flag is set,
            // so a bad node number throws with assignsNode still false.
            out.nodeId = fieldNumber(out.fields, 1, "node number");
            out.assignsNode = true;
        }
        break;
    case FrameReply:
        out.kind = IncomingFrame::Kind::Reply;
        splitPipe(body, out.fields);
        out.trackId = fieldNumber(out.fields, 0, "track id");
        // The track id stays in fields and first steps over it; the owning form below removes it
        // instead.
        out.first = 1;
        break;
    default:
        out.kind = IncomingFrame::Kind::Unknown;
        out.fields.clear();
        break;
    }
}

// Follows the same rules as the view form, in strings of its own; a change to one must be made in
// both.
IncomingFrame interpretFrame(quint8 type, QByteArrayView body)
{
    IncomingFrame out;
    switch (type) {
    case FrameCommand:
        out.kind = IncomingFrame::Kind::Command;
        out.fields = PipeToArray(body);
        break;
    case FrameMessage:
        out.kind = IncomingFrame::Kind::Message;
        out.fields = PipeToArray(body);
        if (fieldNumber(out.fields, 0, "message code") == 22) {
            out.nodeId = fieldNumber(out.fields, 1, "node number");
            out.assignsNode = true;
        }
        break;
    case FrameReply:
        out.kind = IncomingFrame::Kind::Reply;
        out.fields = PipeToArray(body);
        out.trackId = fieldNumber(out.fields, 0, "track id");
        out.fields.removeFirst();
        break;
    default:
        out.kind = IncomingFrame::Kind::Unknown;
        break;
    }
    return out;
}

}  // namespace Linkwell
