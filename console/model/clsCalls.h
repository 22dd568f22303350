#pragma once

#include "KeyedList.h"
#include "base/ModelTypes.h"

#include <memory>

// One call in progress.
class clsCall
{
public:
    static constexpr const char* ClassName = "clsCall";

    MODEL_I32(CallID)       // call ID; the collection key
    MODEL_I32(CallType)     // 0 inbound, 1 outbound, 2 preview, 3 agent-generated, 4 callback

public:
    // The CallType of a call type text: "IB" 0, "OB" 1, "PV" 2, "AG" 3,
    // "CB" 4, any other text 0.
    static qint32 CallTypeFromText(const QString& text);
};

// The calls in progress, keyed by the decimal text of CallID. A duplicate Add
// and a Remove of a missing key are ignored; Item of a missing key throws
// MissingKey (test Exists first).
class clsCalls
{
public:
    static constexpr const char* ClassName = "clsCalls";

    // Adds under the key of CallID and returns the stored call; a call whose
    // ID is already present is dropped and nullptr returned.
    clsCall* Add(std::unique_ptr<clsCall> call);
    // The call under the key text; a missing key throws MissingKey.
    clsCall& Item(const QString& key) const;
    // The call with this ID, or nullptr.
    clsCall* Find(qint32 callID) const { return m_items.find(callID); }
    // The call at a 0-based position, or nullptr.
    clsCall* At(qsizetype position) const { return m_items.at(position); }
    // Whether the call is present; never fails.
    bool Exists(qint32 callID) const { return m_items.contains(callID); }
    // Removes the entry; a missing key is ignored.
    void Remove(const QString& key);
    qint32 Count() const { return qint32(m_items.size()); }

    // Recounts the calls per CallType into NumIB to NumCB (other types are not
    // counted). Overflow when a count passes 16 bits; the counters are then
    // left as they were.
    void CountCalls();
    qint16 NumIB() const { return m_NumIB; }   // inbound calls at the last count
    qint16 NumOB() const { return m_NumOB; }   // outbound calls
    qint16 NumPV() const { return m_NumPV; }   // preview calls
    qint16 NumAG() const { return m_NumAG; }   // agent-generated calls
    qint16 NumCB() const { return m_NumCB; }   // callback calls

    auto begin() { return m_items.begin(); }
    auto end() { return m_items.end(); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    KeyedList<clsCall> m_items;
    qint16 m_NumIB = 0;
    qint16 m_NumOB = 0;
    qint16 m_NumPV = 0;
    qint16 m_NumAG = 0;
    qint16 m_NumCB = 0;
};
