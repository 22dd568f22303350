/*
 * Keeps a directory of numbered nodes and passes messages and commands on to them as signals.
 * Adding a node numbers it, lists it, reports it through NodeAdded and then sends an announcement
 * to the other nodes through AddCommand. Item and Remove share one lookup, indexOf, which tells a
 * node number from a position by the type of the key. Positions count from 1 here and in the
 * message boxes, and they shift when an earlier entry is removed.
 */
#include "clsNodes.h"

#include "LinkwellError.h"
#include "PipeText.h"

#include <QTime>

#include <limits>

namespace {

[[noreturn]] void notFound(const char* where, const QString& what)
{
    // The outer brackets are added here, so a caller passes "clsNodes][Item" to get
    // "[clsNodes][Item]".
    throw LinkwellError(LinkwellError::InvalidArgument, QStringLiteral("[%1]").arg(QLatin1String(where)),
                        QStringLiteral("Invalid procedure call or argument: there is no %1.").arg(what));
}

// Both kinds of list end up as pipe text, so (29, "a") becomes "29|a|". Other values use
// QVariant::toString(), which gives empty text for a type it cannot convert.
QString messageText(const QVariant& message)
{
    if (message.typeId() == QMetaType::QVariantList)
        return QString::fromLatin1(Linkwell::ArrayToPipe(message.toList()));
    if (message.typeId() == QMetaType::QStringList) {
        QVariantList list;
        for (const QString& s : message.toStringList())
            list.append(s);
        return QString::fromLatin1(Linkwell::ArrayToPipe(list));
    }
    return message.toString();
}

}  // namespace

// ------------------------------------------------------------------ clsNodeBox

QVariant clsNodeBox::Item(qsizetype position) const
{
    if (position < 1 || position > m_items.size())
        notFound("clsNodeBox", QStringLiteral("message at position %1").arg(position));
    return m_items.at(position - 1);
}

void clsNodeBox::Remove(qsizetype position)
{
    if (position < 1 || position > m_items.size())
        notFound("clsNodeBox", QStringLiteral("message at position %1").arg(position));
    // Later messages move down by one: after removing position 1, the former position 2 is found
    // at 1. A caller deleting several should start from the highest position.
    m_items.removeAt(position - 1);
}

// ------------------------------------------------------------------ clsNode

clsNode::clsNode(QObject* parent) : QObject(parent) {}

void clsNode::AddMessage(const QVariant& varMessage)
{
    // The time is a fixed eight characters with no separator after it, so the message text starts
    // at index 8.
    const QString item = QTime::currentTime().toString(QStringLiteral("HH:mm:ss")) + messageText(varMessage);
    if (!m_inBox)
        m_inBox.emplace();
    // Stored before the signal, so a directly connected handler already finds the message in the
    // box.
    m_inBox->Add(item);
    emit IncomingMessage(item);
}

void clsNode::AddCommand(const QVariant& varCommand)
{
    emit IncomingCommand(varCommand);
}

void clsNode::DeleteInBoxMsg(qint32 lngMessageID)
{
    if (!m_inBox)
        notFound("clsNode", QStringLiteral("in-box message %1").arg(lngMessageID));
    // The message ID is the current position in the box, not a lasting number.
    m_inBox->Remove(lngMessageID);
}

void clsNode::DeleteOutBoxMsg(qint32 lngMessageID)
{
    if (!m_outBox)
        notFound("clsNode", QStringLiteral("out-box message %1").arg(lngMessageID));
    m_outBox->Remove(lngMessageID);
}

// ------------------------------------------------------------------ clsNodes

clsNodes::clsNodes(QObject* parent) : QObject(parent) {}

clsNodes::~clsNodes() = default;

qint32 clsNodes::NextID()
{
    // Tested before the increment, since overflowing a signed integer is undefined. Add turns this
    // exception into a null result.
    if (m_idCounter == std::numeric_limits<qint32>::max())
        throw LinkwellError(LinkwellError::Overflow, QStringLiteral("[clsNodes][NextID]"),
                            QStringLiteral("Overflow: every node number up to 2147483647 has been given."));
    return ++m_idCounter;
}

clsNodes::NodePtr clsNodes::Add(const QString& NodeName, qint32 NodeType)
{
    try {
        NodePtr node = NodePtr::create();
        node->setNodeName(NodeName);
        node->setNodeType(NodeType);
        node->setNodeID(NextID());
        const qint32 id = node->NodeID();
        // Listed before NodeAdded is emitted, so a handler can already look the node up by its
        // number.
        m_nodes.append(node);
        emit NodeAdded(id);
        const QVariantList announce{QVariant::fromValue<qint16>(1), id, NodeType, NodeName};
        // A copy: a handler may change the directory while it is told.
        const QList<NodePtr> others = m_nodes;
        for (const NodePtr& other : others)
            if (other->NodeID() != id)
                other->AddCommand(announce);
        return node;
    } catch (const std::exception&) {
        // The caller gets a null pointer instead of an exception and must test for it. When NextID
        // fails, nothing has been listed yet.
        return {};
    }
}

qsizetype clsNodes::indexOf(const QVariant& key) const
{
    // A text key is a node number, any other key a position. With nodes 2 and 3 left after node 1
    // was removed, "2" finds node 2 but the integer 2 finds node 3. The match is on exact text, so
    // "02" finds nothing.
    if (key.typeId() == QMetaType::QString || key.typeId() == QMetaType::QByteArray) {
        const QString text = key.toString();
        for (qsizetype i = 0; i < m_nodes.size(); ++i)
            if (QString::number(m_nodes[i]->NodeID()) == text)
                return i;
        return -1;
    }
    bool ok = false;
    const qlonglong position = key.toLongLong(&ok);
    // A key that does not convert to a number is treated like a position out of range: not found.
    if (!ok || position < 1 || position > m_nodes.size())
        return -1;
    return qsizetype(position - 1);
}

clsNodes::NodePtr clsNodes::Item(const QVariant& varKey) const
{
    const qsizetype i = indexOf(varKey);
    if (i < 0)
        notFound("clsNodes][Item", QStringLiteral("node under the key or position %1").arg(varKey.toString()));
    return m_nodes.at(i);
}

void clsNodes::Remove(const QVariant& vntIndexKey)
{
    const qsizetype i = indexOf(vntIndexKey);
    if (i < 0)
        notFound("clsNodes][Remove", QStringLiteral("node under the key or position %1").arg(vntIndexKey.toString()));
    // The remaining nodes keep their numbers, and the counter in NextID is not moved back.
    m_nodes.removeAt(i);
}

QList<QVariantList> clsNodes::GetNodes() const
{
    QList<QVariantList> out;
    out.reserve(m_nodes.size());
    // Each row holds number, type and name as copies, in directory order, so later changes to a
    // node do not show in it.
    for (const NodePtr& n : m_nodes)
        out.append(QVariantList{n->NodeID(), n->NodeType(), n->NodeName()});
    return out;
}
