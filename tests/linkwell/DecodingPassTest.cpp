// The decoding pass driven without a socket: transaction notifications,
// decoding failures and what happens to the frames behind them.
#include "FrameBuilder.h"
#include "support/EventLog.h"

#include <gtest/gtest.h>

#include <QTest>

namespace {

using namespace Linkwell;

QByteArray message(const QVariantList& fields)
{
    return BuildServerFrame(FrameMessage, fields);
}

QByteArray bytes(std::initializer_list<int> codes)
{
    QByteArray out;
    for (int c : codes)
        out.append(char(c));
    return out;
}

TEST(DecodingPass, RaisesBeginAndEndTransAroundEachPassOnlyWhenAskedTo)
{
    qzlLinkwell control;
    EventLog log(control);
    control.ProcessReceivedData(message({29, 1}));
    EXPECT_EQ(log.events(), QStringList{"Message 29,1"});

    log.lines.clear();
    control.setNotifyTrans(true);
    control.ProcessReceivedData(message({29, 2}) + message({29, 3}));
    EXPECT_EQ(log.events(), (QStringList{"Begin", "Message 29,2", "Message 29,3", "End"}));
    // Data arrival comes first, raised with the raw read.
    EXPECT_EQ(log.lines.first(), QStringLiteral("Data 16"));

    // A pass that finds no whole frame still raises the pair.
    log.lines.clear();
    control.ProcessReceivedData(bytes({9}));
    EXPECT_EQ(log.events(), (QStringList{"Begin", "End"}));
}

struct FailureCase {
    const char* name;
    QByteArray badFrame;
    qint64 number;
};

class DecodingFailure : public ::testing::TestWithParam<FailureCase> {};

// The failed frame is gone, EndTrans and DecodeError are raised, and the
// frames behind it are decoded by a new pass once the event loop runs.
TEST_P(DecodingFailure, EndsThePassAndTheRestFollows)
{
    qzlLinkwell control;
    control.setNotifyTrans(true);
    EventLog log(control);
    control.ProcessReceivedData(message({1}) + GetParam().badFrame + message({2}) + message({3}).left(4));
    EXPECT_EQ(log.events(),
              (QStringList{"Begin", "Message 1", "End", QStringLiteral("DecodeError %1").arg(GetParam().number)}));
    EXPECT_EQ(log.errorSources, QStringList{"[qzlLinkwell3][wskWinSock_DataArrival]"});

    ASSERT_TRUE(QTest::qWaitFor([&] { return log.messages.size() == 2; }, 10000));
    EXPECT_EQ(log.messages[1], QStringList{"2"});
    EXPECT_EQ(control.receiveBuffer(), message({3}).left(4));

    control.ProcessReceivedData(message({3}).mid(4));
    EXPECT_EQ(log.messages.size(), 3);
    EXPECT_EQ(log.errorNumbers.size(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, DecodingFailure,
    ::testing::Values(
        FailureCase{"ReplyForNoCommand", BuildServerFrame(FrameReply, QVariantList{7, 0}),
                    LinkwellError::InvalidArgument},
        FailureCase{"TrackIdNotANumber", BuildServerFrame(FrameReply, QVariantList{"seven", 0}),
                    LinkwellError::TypeMismatch},
        FailureCase{"MessageCodeNotANumber", message({"abc", 1}), LinkwellError::TypeMismatch},
        FailureCase{"MessageWithoutFields", BuildServerFrame(FrameMessage, QByteArrayView("22")),
                    LinkwellError::SubscriptOutOfRange},
        FailureCase{"NodeNumberNotANumber", message({22, "x"}), LinkwellError::TypeMismatch},
        FailureCase{"NoTypeByte", bytes({0, 0}), LinkwellError::InvalidArgument}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DecodingPass, FailureOfAHandlerEndsThePassLikeABadFrame)
{
    qzlLinkwell control;
    EventLog log(control);
    QObject::connect(&control, &qzlLinkwell::IncomingMessage, [](const QStringList& m) {
        if (m.value(0) == QLatin1String("2"))
            throw LinkwellError(LinkwellError::SubscriptOutOfRange, QStringLiteral("[host]"),
                                QStringLiteral("Subscript out of range"));
    });
    control.ProcessReceivedData(message({1}) + message({2}) + message({3}));
    EXPECT_EQ(log.errorNumbers, QList<qint64>{LinkwellError::SubscriptOutOfRange});
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.messages.size() == 3; }, 10000));
    EXPECT_EQ(log.messages[2], QStringList{"3"});
}

TEST(DecodingPass, NodeNumberFailureLeavesTheNumberAlone)
{
    qzlLinkwell control;
    control.ProcessReceivedData(message({22, 15}));
    EXPECT_EQ(control.NodeID(), 15);
    control.ProcessReceivedData(message({22, "x"}));
    EXPECT_EQ(control.NodeID(), 15);
    control.ProcessReceivedData(message({22, 16}));
    EXPECT_EQ(control.NodeID(), 16);
}

// A handler that feeds more data runs a nested pass: every frame is still
// handled exactly once, in arrival order.
TEST(DecodingPass, NestedPassesHandleEveryFrameOnceInOrder)
{
    qzlLinkwell control;
    QStringList order;
    QObject::connect(&control, &qzlLinkwell::IncomingMessage, [&](const QStringList& m) {
        order << m.value(0);
        if (m.value(0) == QLatin1String("1"))
            control.ProcessReceivedData(message({4}));
    });
    control.ProcessReceivedData(message({1}) + message({2}) + message({3}));
    EXPECT_EQ(order, (QStringList{"1", "2", "3", "4"}));
}

// The in-place fields come first, and stay readable while their receiver
// feeds more data (as a receiver waiting for a reply does); the string list
// follows with the same fields.
TEST(DecodingPass, InPlaceFieldsOutliveANestedPass)
{
    qzlLinkwell control;
    QStringList order;
    QObject::connect(&control, &qzlLinkwell::IncomingMessageFields, [&](const Linkwell::PipeFieldViews& m) {
        const QString before = toStringList(m).join(QLatin1Char(','));
        if (m.value(0) == "1")
            control.ProcessReceivedData(message({4, QString(5000, QLatin1Char('y'))}) + message({5}).left(3));
        order << QStringLiteral("fields ") + before;
        EXPECT_EQ(toStringList(m).join(QLatin1Char(',')), before);
    });
    QObject::connect(&control, &qzlLinkwell::IncomingMessage,
                     [&](const QStringList& m) { order << QStringLiteral("list ") + m.value(0); });
    control.ProcessReceivedData(message({1, QStringLiteral("one")}) + message({2, QStringLiteral("two")}));
    // The nested pass takes the frames behind the first one: 2, then 4.
    EXPECT_EQ(order, (QStringList{"fields 2,two", "list 2", "fields 4," + QString(5000, QLatin1Char('y')), "list 4",
                                  "fields 1,one", "list 1"}));
}

TEST(DecodingPass, ReleasingTheControlInAHandlerStopsThePass)
{
    auto* control = new qzlLinkwell;
    int seen = 0;
    QObject::connect(control, &qzlLinkwell::IncomingMessage, [&](const QStringList&) {
        ++seen;
        delete control;
    });
    control->ProcessReceivedData(message({1}) + message({2}));
    EXPECT_EQ(seen, 1);
}

}  // namespace
