/*
 * Escapes and restores pipes in the text fields of a callback record, and adds or skips the
 * message code in front of it. The generic encode() and decode() reach this through the encoding()
 * and decoded() hooks.
 */
#include "CallbackRecords.h"

namespace protocol {

QString escapePipes(QString text)
{
    return text.replace(QLatin1Char('|'), QLatin1String("%7C"));
}

QString unescapePipes(QString text)
{
    return text.replace(QLatin1String("%7C"), QLatin1String("|"));
}

namespace {

template <class F>
void eachText(CallbackRecord& r, F change)
{
    for (Field* f : {&r.CallData, &r.Notes, &r.SourceTable, &r.SourceField, &r.SourceID})
        f->transform(change);
}

}  // namespace

void CallbackRecord::encoding(CallbackRecord& r)
{
    eachText(r, escapePipes);
}

void CallbackRecord::decoded(CallbackRecord& r, qsizetype count)
{
    // A record of 9 or 10 fields holds only part of the source; clearing all three fields makes
    // hasSource() false for it.
    if (count < 11) {
        r.SourceTable = Field();
        r.SourceField = Field();
        r.SourceID = Field();
    }
    eachText(r, unescapePipes);
}

QStringList callbackAdded(const CallbackRecord& callback)
{
    return QStringList{QString::number(FromServer::CallbackAdded)} + encode(callback);
}

CallbackRecord decodeCallbackAdded(const QStringList& message)
{
    return decode<CallbackRecord>(message, 1);
}

}  // namespace protocol
