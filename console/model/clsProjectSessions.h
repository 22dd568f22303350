#pragma once

#include "clsProjectSession.h"
#include "KeyedList.h"

#include <memory>

// The sessions of one parent campaign: the parent's own session and its
// campaign sessions keyed by the decimal text of ProjectID, in insertion order.
class clsProjectSessions
{
public:
    clsProjectSessions();

    // The parent campaign's own session (SessionType 1); never replaced.
    clsProjectSession& ParentSession() { return *m_parent; }
    const clsProjectSession& ParentSession() const { return *m_parent; }

    // Adds under the key of ProjectID; a duplicate throws DuplicateKey.
    clsProjectSession& Add(std::unique_ptr<clsProjectSession> session);
    // Auto-creating lookup: the session of campaign `key`, created (with that
    // ProjectID) and added when missing. Never returns none; a key that is not
    // a whole number throws TypeMismatch (Overflow outside 32 bits), adding nothing.
    clsProjectSession& Item(const QString& key);
    // The session with this ProjectID, or nullptr.
    clsProjectSession* Find(qint32 projectID) const { return m_items.find(projectID); }
    // The session at a 0-based position, or nullptr.
    clsProjectSession* At(qsizetype position) const { return m_items.at(position); }
    // Removes the entry; a missing key throws MissingKey.
    void Remove(const QString& key);
    // Number of campaign sessions (the parent session is not counted).
    qint32 Count() const { return qint32(m_items.size()); }

    auto begin() { return m_items.begin(); }
    auto end() { return m_items.end(); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    std::unique_ptr<clsProjectSession> m_parent;
    KeyedList<clsProjectSession> m_items;
};

// All session groups of one agent plus the agent's overall session. Groups
// are keyed by the decimal text of their ParentSession's ParentID.
class clsParentSessions
{
public:
    clsParentSessions();

    // The agent's overall session (SessionType 2). Clear replaces it, so hold
    // no reference to it across a Clear.
    clsProjectSession& MasterParentSession() { return *m_master; }
    const clsProjectSession& MasterParentSession() const { return *m_master; }

    // Adds under the key of the group's ParentSession.ParentID; a duplicate throws DuplicateKey.
    clsProjectSessions& Add(std::unique_ptr<clsProjectSessions> group);
    // Auto-creating lookup: the group of parent campaign `key`, created (its
    // ParentSession.ParentID set) and added when missing. Never returns none;
    // a key that is not a whole number throws TypeMismatch, adding nothing.
    clsProjectSessions& Item(const QString& key);
    // The group of this parent campaign, or nullptr.
    clsProjectSessions* Find(qint32 parentID) const { return m_items.find(parentID); }
    // The group at a 0-based position, or nullptr.
    clsProjectSessions* At(qsizetype position) const { return m_items.at(position); }
    // Removes the entry; a missing key throws MissingKey.
    void Remove(const QString& key);
    qint32 Count() const { return qint32(m_items.size()); }

    // Replaces the groups by none and the master session by a new, empty one.
    void Clear();

    auto begin() { return m_items.begin(); }
    auto end() { return m_items.end(); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    std::unique_ptr<clsProjectSession> m_master;
    KeyedList<clsProjectSessions> m_items;
};
