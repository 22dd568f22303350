#pragma once

#include "linkwell_global.h"
#include "LinkwellEnums.h"

#include <QList>
#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <optional>

// A message box of a node: items in the order they were added. Positions
// count from 1.
class QZLINKWELL4_EXPORT clsNodeBox
{
public:
    qsizetype Count() const { return m_items.size(); }
    // The item at a position from 1; throws LinkwellError (InvalidArgument)
    // when there is none.
    QVariant Item(qsizetype position) const;
    // Removes the item at a position from 1; throws LinkwellError
    // (InvalidArgument) when there is none.
    void Remove(qsizetype position);
    void Add(const QVariant& item) { m_items.append(item); }
    const QVariantList& items() const { return m_items; }

private:
    QVariantList m_items;
};

// One node of a node directory: its name, type, number and two message boxes.
// Nothing is sent or received through it.
class QZLINKWELL4_EXPORT clsNode : public QObject
{
    Q_OBJECT

public:
    explicit clsNode(QObject* parent = nullptr);

    qint32 NodeID() const { return m_nodeId; }
    void setNodeID(qint32 id) { m_nodeId = id; }
    QString NodeName() const { return m_nodeName; }
    void setNodeName(const QString& name) { m_nodeName = name; }
    // A NodeTypeEnum value.
    qint32 NodeType() const { return m_nodeType; }
    void setNodeType(qint32 type) { m_nodeType = type; }

    // The boxes exist after ClearInBox / ClearOutBox (the in-box also after
    // the first AddMessage); nullptr before.
    const clsNodeBox* InBox() const { return m_inBox ? &*m_inBox : nullptr; }
    const clsNodeBox* OutBox() const { return m_outBox ? &*m_outBox : nullptr; }

    // Appends the current time of day ("HH:mm:ss") immediately followed by the
    // message text to the in-box, and raises IncomingMessage with that item.
    // A list is written as pipe text. A node whose in-box was never cleared
    // gets a new one, so no message is lost.
    void AddMessage(const QVariant& varMessage);
    // Raises IncomingCommand; stores nothing.
    void AddCommand(const QVariant& varCommand);
    void ClearInBox() { m_inBox.emplace(); }
    void ClearOutBox() { m_outBox.emplace(); }
    // Removes the message at a position from 1 (items carry no other key).
    // Throws LinkwellError (InvalidArgument) when the box has no such item or
    // does not exist.
    void DeleteInBoxMsg(qint32 lngMessageID);
    void DeleteOutBoxMsg(qint32 lngMessageID);

signals:
    void IncomingMessage(const QVariant& varMessage);
    void IncomingCommand(const QVariant& varCommand);

private:
    qint32 m_nodeId = 0;
    QString m_nodeName;
    qint32 m_nodeType = nteControl;
    std::optional<clsNodeBox> m_inBox;
    std::optional<clsNodeBox> m_outBox;
};

// A directory of the nodes of a message network: numbers each node it
// registers and tells the nodes already registered about the newcomer.
class QZLINKWELL4_EXPORT clsNodes : public QObject
{
    Q_OBJECT

public:
    using NodePtr = QSharedPointer<clsNode>;

    explicit clsNodes(QObject* parent = nullptr);
    ~clsNodes() override;

    // Registers a node under the next number and sends every other node the
    // command list (1, new NodeID, new NodeType, new NodeName). Returns no
    // node (and raises nothing) when the registration fails.
    NodePtr Add(const QString& NodeName, qint32 NodeType);
    // The node under a key (the decimal text of its number, given as text) or
    // at a position from 1 (given as a number). Throws LinkwellError
    // (InvalidArgument) when there is none.
    NodePtr Item(const QVariant& varKey) const;
    qsizetype Count() const { return m_nodes.size(); }
    void Remove(const QVariant& vntIndexKey);
    // Advances the ID counter and returns it: 1 for a new directory. Throws
    // LinkwellError (Overflow) after 2,147,483,647 numbers.
    qint32 NextID();
    // For each node in registration order: (NodeID, NodeType, NodeName).
    QList<QVariantList> GetNodes() const;

    qint32 MaxAgents() const { return m_maxAgents; }
    void setMaxAgents(qint32 max) { m_maxAgents = max; }

    // Registration order.
    QList<NodePtr>::const_iterator begin() const { return m_nodes.cbegin(); }
    QList<NodePtr>::const_iterator end() const { return m_nodes.cend(); }

signals:
    void NodeAdded(qint32 NodeID);

private:
    qsizetype indexOf(const QVariant& key) const;

    QList<NodePtr> m_nodes;
    qint32 m_idCounter = 0;
    qint32 m_maxAgents = 0;
};
