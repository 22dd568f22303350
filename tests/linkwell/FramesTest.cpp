// Frames without a socket: building both forms, cutting frames out of a
// stream split anywhere, and reading what a received frame asks for.
#include "FrameBuilder.h"
#include "FrameDecoder.h"
#include "LinkwellEnums.h"
#include "LinkwellError.h"
#include "PipeText.h"

#include <gtest/gtest.h>

#include <QVariant>

namespace {

using namespace Linkwell;

// Builds frames in both directions, feeds them to FrameDecoder in awkward pieces, and interprets
// the bodies that come out. A console frame is length, route, type and body; a server frame has no
// route. The length takes two bytes, low byte first, and doesn't count itself. Data goes from a
// builder through append() to takeFrame(), which hands out a frame once it is complete, and
// interpretFrame() then splits the body by frame type. Expected failures are compared by number
// through errorNumber().
QByteArray bytes(std::initializer_list<int> codes)
{
    QByteArray out;
    for (int c : codes)
        out.append(char(c));
    return out;
}

// Gives 0 when the call succeeds, so an expected error number must be nonzero to prove a throw.
// Exceptions of other types pass through and fail the test.
qint64 errorNumber(const std::function<void()>& call)
{
    try {
        call();
    } catch (const LinkwellError& e) {
        return e.number;
    }
    return 0;
}

// ---------------------------------------------------------------- building

TEST(FrameBuilder, MessageOnRoute8)
{
    // The length is 2 for the route, 1 for the type and 8 for the text, 11 or 0x0B in total.
    EXPECT_EQ(BuildListFrame(8, FrameMessage, {29, 1001}), bytes({0x0B, 0x00, 0x08, 0x00, 0x02}) + "29|1001|");
}

TEST(FrameBuilder, CommandCarriesNodeAndTrackIdBeforeTheList)
{
    const QByteArray frame = BuildCommandFrame(nstControl, 15, 7, {135});
    EXPECT_EQ(frame, bytes({12, 0, 3, 0, 1}) + "15|7|135|");
}

TEST(FrameBuilder, ReturnedCommandAndRawBody)
{
    EXPECT_EQ(BuildListFrame(nstAgents, FrameReply, {7, QStringLiteral("ok")}), bytes({8, 0, 1, 0, 3}) + "7|ok|");
    // With no body the length is 3, the smallest a console frame can have.
    EXPECT_EQ(BuildFrame(nstSupervisors, FrameMessage, QByteArrayView("")), bytes({3, 0, 0, 0, 2}));
}

// A bad route is not refused but silently becomes route 0, which is also the value of
// nstSupervisors. mid(2, 2) skips the length and picks out the route bytes.
TEST(FrameBuilder, RouteOutsideTheTwoByteRangeIsWrittenAsZero)
{
    EXPECT_EQ(BuildListFrame(-1, FrameMessage, {}).mid(2, 2), bytes({0, 0}));
    EXPECT_EQ(BuildListFrame(300, FrameMessage, {}).mid(2, 2), bytes({0x2C, 0x01}));
}

struct LengthCase {
    const char* name;
    std::function<QByteArray(qsizetype fill)> build;
    qsizetype fillAtLimit;  // the fill that gives L = 65,280 exactly
};

// The limit applies to the whole length value, so each builder leaves a different amount of room
// for text. A row gives that amount, and one more byte must be refused.
class OutgoingLengthLimit : public ::testing::TestWithParam<LengthCase> {};

TEST_P(OutgoingLengthLimit, LengthOf65280IsBuiltAndOneMoreIsRefused)
{
    const QByteArray atLimit = GetParam().build(GetParam().fillAtLimit);
    // The two length bytes come on top of the 65280 they describe.
    ASSERT_EQ(atLimit.size(), 65282);
    EXPECT_EQ(atLimit.left(2), bytes({0x00, 0xFF}));
    try {
        GetParam().build(GetParam().fillAtLimit + 1);
        FAIL() << "a frame longer than its length field can describe was built";
    } catch (const LinkwellError& e) {
        EXPECT_EQ(e.number, LinkwellError::FrameTooLong);
        // The message has to state the refused length, not the limit.
        EXPECT_TRUE(e.description.contains(QStringLiteral("65281"))) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Senders, OutgoingLengthLimit,
    ::testing::Values(
        // L = route 2 + type 1 + text + "|"
        LengthCase{"Message", [](qsizetype n) { return BuildListFrame(8, FrameMessage, {QByteArray(n, 'x')}); },
                   65280 - 4},
        // L = 3 + "15|7|" + text + "|"
        LengthCase{"Command",
                   [](qsizetype n) { return BuildCommandFrame(3, 15, 7, {QByteArray(n, 'x')}); }, 65280 - 9},
        LengthCase{"Body", [](qsizetype n) { return BuildFrame(3, FrameMessage, QByteArray(n, 'x')); },
                   65280 - 3}),
    [](const auto& info) { return std::string(info.param.name); });

// Server frames may be longer than console frames: a body of 65534 plus the type byte gives 65535,
// or 0xFF 0xFF. One more byte no longer fits the field and throws.
TEST(FrameBuilder, ServerFrameUsesTheFullTwoByteRange)
{
    EXPECT_EQ(BuildServerFrame(FrameMessage, QByteArrayView("29|1001|")), bytes({9, 0, 2}) + "29|1001|");
    EXPECT_EQ(BuildServerFrame(FrameMessage, QByteArray(65534, 'x')).left(2), bytes({0xFF, 0xFF}));
    EXPECT_EQ(errorNumber([] { BuildServerFrame(FrameMessage, QByteArray(65535, 'x')); }),
              LinkwellError::FrameTooLong);
}

// Values outside the range, such as 64000 or -5, also lead to 1, so a bad starting value repairs
// itself on the next call.
TEST(TrackIds, RunFrom1To63999ThenStartAgainAt1)
{
    const std::pair<qint32, qint32> cases[] = {{0, 1}, {1, 2}, {63998, 63999}, {63999, 1}, {64000, 1}, {-5, 1}};
    for (auto [current, next] : cases)
        EXPECT_EQ(nextTrackId(current), next) << current;
}

// ---------------------------------------------------------------- decoding

QList<RawFrame> drain(FrameDecoder& d)
{
    QList<RawFrame> out;
    RawFrame f;
    // Ends when no whole frame is left, leaving a partial one buffered for the next append. An
    // error from takeFrame() passes to the caller.
    while (d.takeFrame(f))
        out.append(f);
    return out;
}

// The trailing bytes are the length of a next frame and must stay buffered untouched, or that
// frame could not be completed later.
TEST(FrameDecoder, MessageThenTwoTrailingBytesInOneRead)
{
    FrameDecoder d;
    d.append(bytes({9, 0, 2}) + "29|1001|" + bytes({9, 0}));
    const auto frames = drain(d);
    ASSERT_EQ(frames.size(), 1);
    EXPECT_EQ(frames[0].type, 2);
    EXPECT_EQ(frames[0].body, QByteArray("29|1001|"));
    EXPECT_EQ(d.bufferedData(), bytes({9, 0}));
}

TEST(FrameDecoder, TwoBytesAreNotExaminedUntilMoreArrive)
{
    FrameDecoder d;
    d.append(bytes({0, 0}));  // a zero-length frame, not yet examined
    RawFrame f;
    EXPECT_FALSE(d.takeFrame(f));
    // The buffer now holds 0 0 1 0 7. The first two bytes announce a frame with no room for a
    // type, which is refused; the other three are a frame of length 1 with type 7 and no body.
    d.append(bytes({1, 0, 7}));
    EXPECT_EQ(errorNumber([&] { d.takeFrame(f); }), LinkwellError::InvalidArgument);
    // The refused frame left the buffer; the next one is intact.
    ASSERT_TRUE(d.takeFrame(f));
    EXPECT_EQ(f.type, 7);
    EXPECT_TRUE(f.body.isEmpty());
    EXPECT_EQ(d.bufferedSize(), 0);
}

// All but the last of 65537 bytes are present at first, and neither takeFrame() nor
// hasWholeFrame() may report a frame until that byte comes.
TEST(FrameDecoder, FullLengthFrame)
{
    const QByteArray frame = BuildServerFrame(FrameMessage, QByteArray(65534, 'a'));
    FrameDecoder d;
    d.append(frame.left(frame.size() - 1));
    RawFrame f;
    EXPECT_FALSE(d.takeFrame(f));
    EXPECT_FALSE(d.hasWholeFrame());
    d.append(frame.right(1));
    EXPECT_TRUE(d.hasWholeFrame());
    ASSERT_TRUE(d.takeFrame(f));
    EXPECT_EQ(f.body.size(), 65534);
}

// A stream of varied frames split at every possible pair of points yields
// the same frames in the same order.
TEST(FrameDecoder, StreamSplitAnywhereGivesTheSameFrames)
{
    QByteArray stream;
    QList<QByteArray> bodies;
    // Bodies differ in length and the types cycle through 1, 2 and 3, so a lost, swapped or
    // wrongly cut frame shows up. The first body is "0||", with an empty second field.
    for (int i = 0; i < 6; ++i) {
        QByteArray body = QByteArray::number(i * 37) + "|" + QByteArray(i * 3, char('a' + i)) + "|";
        bodies.append(body);
        stream += BuildServerFrame(quint8(1 + i % 3), QByteArrayView(body));
    }
    for (qsizetype a = 0; a <= stream.size(); ++a) {
        // The second cut moves in steps of three from the first. When both are equal the middle
        // part is empty, so appending nothing is covered too.
        for (qsizetype b = a; b <= stream.size(); b += 3) {
            FrameDecoder d;
            QList<RawFrame> frames;
            for (const QByteArray& part : {stream.left(a), stream.mid(a, b - a), stream.mid(b)}) {
                // Draining after each part makes the decoder carry a half-received frame across
                // calls, as with separate socket reads.
                d.append(part);
                frames += drain(d);
            }
            ASSERT_EQ(frames.size(), bodies.size()) << a << "/" << b;
            for (qsizetype i = 0; i < frames.size(); ++i) {
                ASSERT_EQ(frames[i].body, bodies[i]);
                ASSERT_EQ(frames[i].type, 1 + i % 3);
            }
            ASSERT_EQ(d.bufferedSize(), 0);
        }
    }
}

// A frame seen in place stays readable through later appends while the
// buffer is held, however much the buffer grows or moves its bytes.
TEST(FrameDecoder, HeldBufferKeepsTakenFramesReadable)
{
    FrameDecoder decoder;
    const QByteArray first = BuildServerFrame(FrameMessage, QByteArrayView("29|first|"));
    // The three extra bytes begin a second frame, so the buffer is not empty once the first has
    // been taken.
    decoder.append(first + first.left(3));
    FrameView view;
    ASSERT_TRUE(decoder.takeFrame(view));
    // The view owns no bytes. This shared copy keeps the old data alive when an append
    // reallocates, and it must be taken before the first append.
    const QByteArray held = decoder.sharedBuffer();
    for (int i = 0; i < 100; ++i)
        decoder.append(QByteArray(1000, 'x'));
    EXPECT_EQ(view.body, QByteArrayView("29|first|"));
    // Bytes of the taken frame no longer count, though the held copy still contains them.
    EXPECT_EQ(decoder.bufferedSize(), 3 + 100 * 1000);
}

TEST(FrameDecoder, ConsoleFormCarriesTheRoute)
{
    FrameDecoder d(FrameDecoder::Form::FromConsole);
    d.append(BuildCommandFrame(nstAgentServer, 15, 7, {135}) + BuildListFrame(300, FrameMessage, {1}));
    const auto frames = drain(d);
    ASSERT_EQ(frames.size(), 2);
    EXPECT_EQ(frames[0].route, nstAgentServer);
    EXPECT_EQ(frames[0].type, FrameCommand);
    EXPECT_EQ(frames[0].body, QByteArray("15|7|135|"));
    EXPECT_EQ(frames[1].route, 300);

    FrameDecoder shortFrame(FrameDecoder::Form::FromConsole);
    // A length of 2 covers the route but leaves no type byte, so the frame is refused in this
    // form.
    shortFrame.append(bytes({2, 0, 3, 0}));
    RawFrame f;
    EXPECT_EQ(errorNumber([&] { shortFrame.takeFrame(f); }), LinkwellError::InvalidArgument);
}

// ---------------------------------------------------------------- interpreting

struct InterpretCase {
    const char* name;
    quint8 type;
    QByteArray body;
    IncomingFrame::Kind kind;
    QStringList fields;
    qint32 trackId;
    bool assignsNode;
    qint32 nodeId;
    qint64 error;  // 0 when the frame is read without failure
};

class Interpret : public ::testing::TestWithParam<InterpretCase> {};

TEST_P(Interpret, Frame)
{
    const InterpretCase& c = GetParam();
    RawFrame raw;
    raw.type = c.type;
    raw.body = c.body;
    // The other expected values mean nothing for a failing row, so the test stops after checking
    // the number.
    if (c.error) {
        EXPECT_EQ(errorNumber([&] { interpretFrame(raw); }), c.error);
        return;
    }
    const IncomingFrame f = interpretFrame(raw);
    EXPECT_EQ(int(f.kind), int(c.kind));
    EXPECT_EQ(f.fields, c.fields);
    EXPECT_EQ(f.trackId, c.trackId);
    EXPECT_EQ(f.assignsNode, c.assignsNode);
    EXPECT_EQ(f.nodeId, c.nodeId);
}

// The in-place form reads every frame exactly as the text form does, into a
// frame reused from the frame before (a reply, so that nothing carries over).
TEST_P(Interpret, InPlaceFormAgrees)
{
    const InterpretCase& c = GetParam();
    IncomingFrameView v;
    // Leaves track id 5 and two fields in the view; if interpretFrame() did not reset them, the
    // rows that expect 0 or no fields would fail.
    interpretFrame(FrameReply, "5|9|8|", v);
    if (c.error) {
        EXPECT_EQ(errorNumber([&] { interpretFrame(c.type, c.body, v); }), c.error);
        return;
    }
    interpretFrame(c.type, c.body, v);
    EXPECT_EQ(int(v.kind), int(c.kind));
    EXPECT_EQ(v.strings(), c.fields);
    EXPECT_EQ(v.trackId, c.trackId);
    EXPECT_EQ(v.assignsNode, c.assignsNode);
    EXPECT_EQ(v.nodeId, c.nodeId);
    // The views stay valid just as long as the body they point into. The upper bound is inclusive
    // because it is compared with the end of a field, not its last byte.
    for (const QByteArrayView field : v.fields) {
        // Views of the body, not copies.
        EXPECT_GE(field.data(), c.body.constData());
        EXPECT_LE(field.data() + field.size(), c.body.constData() + c.body.size());
    }
}

using K = IncomingFrame::Kind;
// A command keeps its fields unread, so text may come first. A message needs a numeric first
// field, and code 22 also needs a numeric second one, which becomes the node id. A reply's first
// field moves into trackId and is left out of fields. A missing field is SubscriptOutOfRange; one
// that isn't a usable number is TypeMismatch. Blanks are ignored when reading a number but stay in
// the field. Unknown types are neither split nor refused. The "\xA0" literal is separate because
// the digits after it would otherwise join the escape.
INSTANTIATE_TEST_SUITE_P(
    Frames, Interpret,
    ::testing::Values(
        InterpretCase{"Command", 1, "15|7|135|", K::Command, {"15", "7", "135"}, 0, false, 0, 0},
        InterpretCase{"CommandWithTextFirst", 1, "x|", K::Command, {"x"}, 0, false, 0, 0},
        InterpretCase{"Message", 2, "29|1001|", K::Message, {"29", "1001"}, 0, false, 0, 0},
        InterpretCase{"NodeNumber", 2, "22|15|", K::Message, {"22", "15"}, 0, true, 15, 0},
        InterpretCase{"NodeNumberBlanks", 2, " 22 | 15|", K::Message, {" 22 ", " 15"}, 0, true, 15, 0},
        // Latin-1 blanks beyond ASCII (no-break space, next line) count as blanks.
        InterpretCase{"NodeNumberLatin1Blanks", 2, "\xA0" "22\x85|15\xA0|", K::Message,
                      {QStringLiteral(u"\u00A022\u0085"), QStringLiteral(u"15\u00A0")}, 0, true, 15, 0},
        InterpretCase{"ManyFields", 2, QByteArray("29|") + QByteArray("x|").repeated(99), K::Message,
                      QStringList{"29"} + QStringList(99, "x"), 0, false, 0, 0},
        InterpretCase{"NodeNumberMissing", 2, "22|", K::Message, {}, 0, false, 0, LinkwellError::SubscriptOutOfRange},
        InterpretCase{"NodeNumberText", 2, "22|abc|", K::Message, {}, 0, false, 0, LinkwellError::TypeMismatch},
        InterpretCase{"MessageCodeText", 2, "abc|1|", K::Message, {}, 0, false, 0, LinkwellError::TypeMismatch},
        InterpretCase{"MessageCodeTooBig", 2, "99999999999|", K::Message, {}, 0, false, 0,
                      LinkwellError::TypeMismatch},
        InterpretCase{"MessageWithoutFields", 2, "29", K::Message, {}, 0, false, 0,
                      LinkwellError::SubscriptOutOfRange},
        InterpretCase{"Reply", 3, "7|0|12:00:00|", K::Reply, {"0", "12:00:00"}, 7, false, 0, 0},
        InterpretCase{"ReplyWithoutFields", 3, "7|", K::Reply, {}, 7, false, 0, 0},
        InterpretCase{"ReplyTrackIdText", 3, "x|0|", K::Reply, {}, 0, false, 0, LinkwellError::TypeMismatch},
        InterpretCase{"ReplyEmpty", 3, "", K::Reply, {}, 0, false, 0, LinkwellError::SubscriptOutOfRange},
        InterpretCase{"UnknownType", 9, "not|read|", K::Unknown, {}, 0, false, 0, 0},
        InterpretCase{"TypeZero", 0, "", K::Unknown, {}, 0, false, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
