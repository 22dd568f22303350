#pragma once

#include "KeyedList.h"
#include "base/ModelTypes.h"

#include <memory>

// A broken callback handed to the supervisors for repair.
class clsCallBack
{
public:
    static constexpr const char* ClassName = "clsCallBack";

    MODEL_I32(CallBackID)       // callback ID; the collection key
    MODEL_I32(AgentID)          // agent the callback belongs to (0 public)
    MODEL_I32(ProjectID)        // campaign of the callback
    MODEL_DATE(CBDateTime)      // when the callback is due
    MODEL_TEXT(PhoneNum)        // number to call
    MODEL_TEXT(CallData)        // call data of the dial record
    MODEL_TEXT(Notes)           // notes
    MODEL_TEXT(SourceTable)     // server table of the dial record
    MODEL_TEXT(SourceField)     // server field of the dial record
    MODEL_TEXT(SourceID)        // server ID of the dial record
    MODEL_I32(DialID)           // the dial record's ID
    MODEL_BOOL(Notified)        // already announced in the callback window
    MODEL_BOOL(SuperClaimed)    // this supervisor has claimed it for repair: while claimed the server's
                                // removal leaves it in place; acting on it ends the claim

public:
    // Name of the agent. Reading it while it is empty stores and returns "Unknown".
    QString AgentName() const;
    void setAgentName(const QString& name) { m_AgentName = name; }

    // The callback as the server stores it: AgentID, ProjectID, CBDateTime as
    // serial number text, PhoneNum, CallData, Notes, SourceTable, SourceField,
    // SourceID, DialID joined by "|" (no trailing separator; CallBackID is not
    // part of it). In CallData, Notes and the three Source fields every "|"
    // is written as "%7C".
    QString StringWrapper() const;

private:
    mutable QString m_AgentName;
};

// The broken callbacks (one process-wide instance), keyed by the decimal text
// of CallBackID. A duplicate Add and a Remove of a missing key are ignored;
// Item of a missing key throws MissingKey.
class clsCallBacks
{
public:
    // Adds under the key of CallBackID and returns the stored callback; a
    // callback whose ID is already present is dropped and nullptr returned.
    clsCallBack* Add(std::unique_ptr<clsCallBack> callback);
    // The callback under the key text; a missing key throws MissingKey.
    clsCallBack& Item(const QString& key) const;
    // The callback with this ID, or nullptr.
    clsCallBack* Find(qint32 callBackID) const { return m_items.find(callBackID); }
    // The callback at a 0-based position, or nullptr.
    clsCallBack* At(qsizetype position) const { return m_items.at(position); }
    // Whether the callback is present; never fails.
    bool Exists(qint32 callBackID) const { return m_items.contains(callBackID); }
    // Removes the entry; a missing key is ignored.
    void Remove(const QString& key);
    qint32 Count() const { return qint32(m_items.size()); }

    auto begin() { return m_items.begin(); }
    auto end() { return m_items.end(); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    KeyedList<clsCallBack> m_items;
};
