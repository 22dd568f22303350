#pragma once

#include "clsProject.h"
#include "KeyedList.h"

#include <QList>
#include <QObject>
#include <QPair>

#include <memory>

// Every campaign the server reports (the main window's mobjProjects), keyed by
// the decimal text of ProjectID, in insertion order. Item and Exists never
// fail on a missing key; Add with a duplicate ID, Remove with a missing key
// and AddChild or ChangeState with a missing campaign throw ModelError.
class clsProjects : public QObject
{
    Q_OBJECT

public:
    explicit clsProjects(QObject* parent = nullptr);
    ~clsProjects() override;

    // Adds under the key of ProjectID; a second campaign with the same ID throws DuplicateKey.
    clsProject& Add(std::unique_ptr<clsProject> campaign);
    // The campaign under the key text, or nullptr ("007" is not the key of 7).
    clsProject* Item(const QString& key) const;
    // The campaign with this ID, or nullptr.
    clsProject* Find(qint32 projectID) const { return m_items.find(projectID); }
    // The campaign at a 0-based position in collection order, or nullptr.
    clsProject* At(qsizetype position) const { return m_items.at(position); }
    // Whether a campaign with this ID is present.
    bool Exists(qint32 projectID) const { return m_items.contains(projectID); }
    // Removes the entry; a missing key throws MissingKey.
    void Remove(const QString& key);
    qint32 Count() const { return qint32(m_items.size()); }

    // Links a child campaign under a parent: adds the child ID to the parent's
    // Children, sets the child's ParentID and State 2 and raises ChildAdded.
    // Nothing changes when the parent already holds the child. Both campaigns
    // must exist (MissingKey otherwise, before anything changes).
    void AddChild(qint32 parentID, qint32 childID);

    // Sets a campaign's State and raises StateChanged unless the state is 2 or
    // 5. State 0 also unlinks: the campaign leaves its parent's Children and
    // gets ParentID 0, and each of its own children gets State 0 and ParentID 0,
    // leaves Children and raises StateChanged(child, 0). A missing campaign
    // throws MissingKey.
    void ChangeState(qint32 state, qint32 projectID);

    // (ProjectID, ProjectName) pairs in collection order for a choice list:
    // kind 0 every campaign, 1 State > 3 (running or paused), 2 ProjectType 3
    // (Bridge); any other kind gives an empty list.
    QList<QPair<qint32, QString>> ComboProjects(qint32 kind) const;

    auto begin() { return m_items.begin(); }
    auto end() { return m_items.end(); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

signals:
    // A child campaign was linked by AddChild.
    void ChildAdded(qint32 childID, qint32 parentID);
    // ChangeState set a campaign's state.
    void StateChanged(qint32 projectID, qint32 state);

private:
    clsProject& existing(qint32 projectID, const char* source) const;

    KeyedList<clsProject> m_items;
};
