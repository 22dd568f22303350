#pragma once

// Callback layouts of the wire: the callback record of message 81 and of the
// reply of command 187, and message 80.
//
// The server writes a "|" inside a text field as "%7C": encode() escapes
// CallData, Notes and the three source fields, decode() restores them.

#include "Field.h"
#include "MessageCodes.h"

namespace protocol {

// "%7C" for every "|", and back.
QString escapePipes(QString text);
QString unescapePipes(QString text);

// One callback, numbered from 0. The three source fields only come together
// (a record of fewer than 11 fields has none of them); DialID is optional.
struct CallbackRecord
{
    Field CallBackID{}, AgentID{}, ProjectID{}, CBDateTime{}, PhoneNum{}, CallData{}, Notes{}, AgentName{};
    Field SourceTable{}, SourceField{}, SourceID{};
    Field DialID{};

    bool hasSource() const { return SourceTable.present(); }

    static auto fields(auto& r)
    {
        return std::tie(r.CallBackID, r.AgentID, r.ProjectID, r.CBDateTime, r.PhoneNum, r.CallData, r.Notes,
                        r.AgentName, r.SourceTable, r.SourceField, r.SourceID, r.DialID);
    }
    static void encoding(CallbackRecord& r);
    static void decoded(CallbackRecord& r, qsizetype count);
};

// 81: a broken callback, the record after the code.
QStringList callbackAdded(const CallbackRecord& callback);
CallbackRecord decodeCallbackAdded(const QStringList& message);

// 80: a callback removed.
struct CallbackRemoved
{
    Field Code = FromServer::CallbackRemoved;
    Field CallBackID{};

    static auto fields(auto& r) { return std::tie(r.Code, r.CallBackID); }
};

}  // namespace protocol
