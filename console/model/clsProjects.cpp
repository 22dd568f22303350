/*
 * Holds the campaigns by ID and keeps both sides of each parent and child link in step. Key text
 * is parsed to a number before the list is searched, while the linking methods take numbers and
 * get their campaigns through existing(), which throws instead of returning null. State 0 passed
 * to ChangeState undoes what AddChild linked. Signals go out synchronously to directly connected
 * handlers, so the order of writes and emits decides what a handler sees.
 */
#include "clsProjects.h"

clsProjects::clsProjects(QObject* parent) : QObject(parent) {}

clsProjects::~clsProjects() = default;

clsProject& clsProjects::Add(std::unique_ptr<clsProject> campaign)
{
    Model::requireObject(campaign, "clsProjects.Add");
    // Read before append, because the exception text still needs the ID once the pointer has been
    // handed on.
    const qint32 key = campaign->ProjectID();
    clsProject* added = m_items.append(key, campaign);
    if (!added)
        throw ModelError::duplicateKey(QStringLiteral("clsProjects.Add"), Model::keyText(key));
    return *added;
}

clsProject* clsProjects::Item(const QString& key) const
{
    const auto id = Model::parseKeyText(key);
    return id ? m_items.find(*id) : nullptr;
}

void clsProjects::Remove(const QString& key)
{
    const auto id = Model::parseKeyText(key);
    if (!id || !m_items.take(*id))
        throw ModelError::missingKey(QStringLiteral("clsProjects.Remove"), key);
}

// The source text goes into the exception, so the error names the public method that was called
// and not this helper.
clsProject& clsProjects::existing(qint32 projectID, const char* source) const
{
    clsProject* campaign = m_items.find(projectID);
    if (!campaign)
        throw ModelError::missingKey(QString::fromLatin1(source), Model::keyText(projectID));
    return *campaign;
}

void clsProjects::AddChild(qint32 parentID, qint32 childID)
{
    clsProject& parent = existing(parentID, "clsProjects.AddChild");
    clsProject& child = existing(childID, "clsProjects.AddChild");
    if (parent.Children().Exists(childID))
        return;
    parent.Children().Add(childID);
    child.setParentID(parentID);
    // Set directly and not through ChangeState, so linking raises ChildAdded alone. With parent 5
    // and child 9, Children of 5 gains 9, and 9 gets ParentID 5 and State 2.
    child.setState(2);
    emit ChildAdded(childID, parentID);
}

void clsProjects::ChangeState(qint32 state, qint32 projectID)
{
    clsProject& campaign = existing(projectID, "clsProjects.ChangeState");
    campaign.setState(state);
    // A copy taken before any event: entries are removed on the way, and a
    // handler may change the collection.
    std::vector<qint32> children;
    if (state == 0) {
        // Leaving the parent keeps the invariant "ParentID 0 is in no Children",
        // so a later AddChild links the campaign again.
        if (campaign.ParentID() != 0) {
            if (clsProject* parent = m_items.find(campaign.ParentID()))
                parent->Children().RemoveID(projectID);
        }
        campaign.setParentID(0);
        children = campaign.Children().IDs();
    }
    // At state 0 this goes out before the children are unlinked, so a handler still finds them in
    // Children.
    if (state != 2 && state != 5)
        emit StateChanged(projectID, state);
    for (qint32 childID : children) {
        // Looked up again in each round, since a handler may have removed the campaign and left
        // the reference above dangling.
        if (clsProject* self = m_items.find(projectID))
            self->Children().RemoveID(childID);
        clsProject* child = m_items.find(childID);
        if (!child)
            continue;  // a deleted campaign: only its stale link goes
        child->setState(0);
        child->setParentID(0);
        emit StateChanged(childID, 0);
    }
}

QList<QPair<qint32, QString>> clsProjects::ComboProjects(qint32 kind) const
{
    QList<QPair<qint32, QString>> out;
    if (kind < 0 || kind > 2)
        return out;
    for (const clsProject& campaign : m_items) {
        const bool selected = kind == 0 || (kind == 1 && campaign.State() > 3) || (kind == 2 && campaign.ProjectType() == 3);
        if (selected)
            out.append({campaign.ProjectID(), campaign.ProjectName()});
    }
    return out;
}
