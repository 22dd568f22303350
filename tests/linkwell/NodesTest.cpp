// The node directory: numbering, announcing newcomers, message boxes.
#include "clsNodes.h"
#include "LinkwellError.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace {

// Exercises clsNodes as a numbered directory and clsNode as a member that receives messages and
// commands. Adding a node gives it the next number, emits NodeAdded and sends an IncomingCommand
// to the nodes already present. Messages are kept in a box as well as signalled, while commands
// are just signalled. Signal spies record what was emitted, so each must be attached before the
// call it observes.
TEST(NodeDirectory, NumbersNodesAndTellsTheOthersAboutANewcomer)
{
    clsNodes nodes;
    QSignalSpy added(&nodes, &clsNodes::NodeAdded);
    const auto n1 = nodes.Add(QStringLiteral("ctl"), nteControl);
    const auto n2 = nodes.Add(QStringLiteral("sup"), nteSupervisor);
    // Attached after the second node has joined, so it sees just the announcement of the third.
    QSignalSpy told1(n1.get(), &clsNode::IncomingCommand);
    QSignalSpy told2(n2.get(), &clsNode::IncomingCommand);
    const auto n3 = nodes.Add(QStringLiteral("agent"), nteAgent);
    QSignalSpy told3(n3.get(), &clsNode::IncomingCommand);

    EXPECT_EQ(n1->NodeID(), 1);
    EXPECT_EQ(n2->NodeID(), 2);
    EXPECT_EQ(n3->NodeID(), 3);
    EXPECT_EQ(added.size(), 3);
    EXPECT_EQ(added.at(2).at(0).toInt(), 3);
    const QVariantList announce{QVariant::fromValue<qint16>(1), 3, qint32(nteAgent), QStringLiteral("agent")};
    ASSERT_EQ(told1.size(), 1);
    EXPECT_EQ(told1.at(0).at(0).toList(), announce);
    // Checked separately because comparing QVariant lists treats numbers of different integer
    // types as equal.
    EXPECT_EQ(told1.at(0).at(0).toList().at(0).typeId(), QMetaType::Short);
    ASSERT_EQ(told2.size(), 1);
    EXPECT_EQ(told3.size(), 0);

    EXPECT_EQ(nodes.GetNodes(),
              (QList<QVariantList>{{1, 0, "ctl"}, {2, 1, "sup"}, {3, 2, "agent"}}));
}

// After a removal the count is 2, so numbering by count would hand out 3 again and clash with node
// "c".
TEST(NodeDirectory, NumbersAreNeverReused)
{
    clsNodes nodes;
    nodes.Add(QStringLiteral("a"), nteAgent);
    nodes.Add(QStringLiteral("b"), nteAgent);
    nodes.Add(QStringLiteral("c"), nteAgent);
    nodes.Remove(QStringLiteral("2"));
    EXPECT_EQ(nodes.Count(), 2);
    EXPECT_EQ(nodes.Add(QStringLiteral("d"), nteAgent)->NodeID(), 4);
    QList<qint32> ids;
    for (const auto& n : nodes)
        ids << n->NodeID();
    EXPECT_EQ(ids, (QList<qint32>{1, 3, 4}));
}

// A string is looked up as a node number, an integer as a position counted from 1. After node 1 is
// removed, "3" finds "c" while position 1 is now "b".
TEST(NodeDirectory, ItemByKeyOrPositionAndNotFound)
{
    clsNodes nodes;
    EXPECT_TRUE(nodes.GetNodes().isEmpty());
    nodes.Add(QStringLiteral("a"), nteAgent);
    nodes.Add(QStringLiteral("b"), nteAgent);
    nodes.Remove(1);  // position 1: node 1
    nodes.Add(QStringLiteral("c"), nteAgent);
    EXPECT_EQ(nodes.Item(QStringLiteral("3"))->NodeName(), QStringLiteral("c"));
    EXPECT_EQ(nodes.Item(1)->NodeName(), QStringLiteral("b"));
    // In turn: the number of a removed node, positions just below and above the two present, and
    // an invalid value.
    for (const QVariant& missing : {QVariant(QStringLiteral("1")), QVariant(0), QVariant(3), QVariant()}) {
        try {
            nodes.Item(missing);
            ADD_FAILURE() << missing.toString().toStdString();
        } catch (const LinkwellError& e) {
            EXPECT_EQ(e.number, LinkwellError::InvalidArgument);
        }
        EXPECT_THROW(nodes.Remove(missing), LinkwellError);
    }
    nodes.setMaxAgents(12);
    EXPECT_EQ(nodes.MaxAgents(), 12);
}

TEST(Node, MessagesAreTimeStampedIntoTheInBox)
{
    clsNode node;
    EXPECT_EQ(node.InBox(), nullptr);
    EXPECT_EQ(node.OutBox(), nullptr);
    QSignalSpy incoming(&node, &clsNode::IncomingMessage);
    // Without a cleared box the message is kept in a new one.
    node.AddMessage(QStringLiteral("hello"));
    ASSERT_NE(node.InBox(), nullptr);
    node.AddMessage(QVariantList{29, 1001});
    ASSERT_EQ(node.InBox()->Count(), 2);
    const QString first = node.InBox()->Item(1).toString();
    // The time stands directly before the text, with no separator between them.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\dhello$")).match(first).hasMatch()) << first.toStdString();
    // A list is stored as pipe text.
    EXPECT_TRUE(node.InBox()->Item(2).toString().endsWith(QLatin1String("29|1001|")));
    ASSERT_EQ(incoming.size(), 2);
    EXPECT_EQ(incoming.at(0).at(0).toString(), first);

    node.DeleteInBoxMsg(1);
    EXPECT_EQ(node.InBox()->Count(), 1);
    EXPECT_THROW(node.DeleteInBoxMsg(5), LinkwellError);
    // The out box does not exist yet here; deleting from it throws, and ClearOutBox() then creates
    // an empty one.
    EXPECT_THROW(node.DeleteOutBoxMsg(1), LinkwellError);
    node.ClearOutBox();
    EXPECT_EQ(node.OutBox()->Count(), 0);
    node.ClearInBox();
    EXPECT_EQ(node.InBox()->Count(), 0);
}

TEST(Node, CommandsAreRaisedAndNotStored)
{
    clsNode node;
    QSignalSpy commands(&node, &clsNode::IncomingCommand);
    node.AddCommand(QVariantList{1, 2});
    EXPECT_EQ(commands.size(), 1);
    // The box is still null, so a command doesn't even create it.
    EXPECT_EQ(node.InBox(), nullptr);
}

}  // namespace
