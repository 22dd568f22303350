/*
 * Writes a callback as one pipe-separated text and keeps the callbacks in a list searched by
 * numeric ID.
 */
#include "clsCallBacks.h"

#include <QStringList>

namespace {

QString escapePipes(QString text)
{
    // The parameter is a copy, so the caller's field keeps its pipes; a|b comes out as a%7Cb,
    // which a split at the pipe leaves whole.
    return text.replace(u'|', QStringLiteral("%7C"));
}

}  // namespace

QString clsCallBack::AgentName() const
{
    if (m_AgentName.isEmpty())
        m_AgentName = QStringLiteral("Unknown");
    return m_AgentName;
}

QString clsCallBack::StringWrapper() const
{
    // Only the position tells the fields apart, so an empty field still has to keep its place.
    const QStringList fields = {
        QString::number(m_AgentID),
        QString::number(m_ProjectID),
        SerialDate::serialNumberText(m_CBDateTime),
        m_PhoneNum,
        escapePipes(m_CallData),
        escapePipes(m_Notes),
        escapePipes(m_SourceTable),
        escapePipes(m_SourceField),
        escapePipes(m_SourceID),
        QString::number(m_DialID),
    };
    return fields.join(u'|');
}

clsCallBack* clsCallBacks::Add(std::unique_ptr<clsCallBack> callback)
{
    Model::requireObject(callback, "clsCallBacks.Add");
    return m_items.append(callback->CallBackID(), callback);
}

clsCallBack& clsCallBacks::Item(const QString& key) const
{
    const auto id = Model::parseKeyText(key);
    // Text that does not parse and an ID that is not in the list end in the same MissingKey error.
    clsCallBack* callback = id ? m_items.find(*id) : nullptr;
    if (!callback)
        throw ModelError::missingKey(QStringLiteral("clsCallBacks.Item"), key);
    return *callback;
}

void clsCallBacks::Remove(const QString& key)
{
    if (const auto id = Model::parseKeyText(key))
        m_items.take(*id);
}
