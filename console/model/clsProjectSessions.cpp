/*
 * Holds an agent's sessions in two levels: a master session plus groups per parent campaign, each
 * group with its own parent session and campaign sessions. Item on either level creates what it
 * does not find, so a reader can walk down by key without adding entries first. Find is the lookup
 * to use when a missing entry must stay missing, and Remove throws for one.
 */
#include "clsProjectSessions.h"

clsProjectSessions::clsProjectSessions() : m_parent(std::make_unique<clsProjectSession>()) {}

clsProjectSession& clsProjectSessions::Add(std::unique_ptr<clsProjectSession> session)
{
    Model::requireObject(session, "clsProjectSessions.Add");
    const qint32 key = session->ProjectID();
    clsProjectSession* added = m_items.append(key, session);
    if (!added)
        throw ModelError::duplicateKey(QStringLiteral("clsProjectSessions.Add"), Model::keyText(key));
    return *added;
}

clsProjectSession& clsProjectSessions::Item(const QString& key)
{
    // Looked up by the number, so "007" finds the session stored as "7".
    const qint32 projectID = Model::convertKey(key, "clsProjectSessions.Item");
    if (clsProjectSession* found = m_items.find(projectID))
        return *found;
    auto session = std::make_unique<clsProjectSession>();
    // The ID must be set before Add, which takes the key from the session itself; otherwise the
    // entry would be filed under the wrong number.
    session->setProjectID(projectID);
    return Add(std::move(session));
}

void clsProjectSessions::Remove(const QString& key)
{
    const auto id = Model::parseKeyText(key);
    if (!id || !m_items.take(*id))
        throw ModelError::missingKey(QStringLiteral("clsProjectSessions.Remove"), key);
}

clsParentSessions::clsParentSessions() : m_master(std::make_unique<clsProjectSession>()) {}

clsProjectSessions& clsParentSessions::Add(std::unique_ptr<clsProjectSessions> group)
{
    Model::requireObject(group, "clsParentSessions.Add");
    // The key comes from the group's parent session, so its ParentID has to be set before the
    // group is added, as Item does.
    const qint32 key = group->ParentSession().ParentID();
    clsProjectSessions* added = m_items.append(key, group);
    if (!added)
        throw ModelError::duplicateKey(QStringLiteral("clsParentSessions.Add"), Model::keyText(key));
    return *added;
}

clsProjectSessions& clsParentSessions::Item(const QString& key)
{
    const qint32 parentID = Model::convertKey(key, "clsParentSessions.Item");
    if (clsProjectSessions* found = m_items.find(parentID))
        return *found;
    auto group = std::make_unique<clsProjectSessions>();
    group->ParentSession().setParentID(parentID);
    return Add(std::move(group));
}

void clsParentSessions::Remove(const QString& key)
{
    const auto id = Model::parseKeyText(key);
    if (!id || !m_items.take(*id))
        throw ModelError::missingKey(QStringLiteral("clsParentSessions.Remove"), key);
}

void clsParentSessions::Clear()
{
    // The new master is made before the old one goes, so it is a different object.
    auto master = std::make_unique<clsProjectSession>();
    // After the swap the local pointer owns the old master, which is destroyed when the function
    // returns, after the groups are cleared.
    m_master.swap(master);
    m_items.clear();
}
