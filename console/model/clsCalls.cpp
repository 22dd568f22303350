/*
 * Keeps the calls in progress by ID and tallies them per type on request. A text key is parsed to
 * a number before the lookup, so text that does not parse is treated like an absent ID. The
 * counters hold the result of the last CountCalls and do not follow Add or Remove.
 */
#include "clsCalls.h"

// The position in the table is the type code. The comparison is case-sensitive, so "ob" falls
// through to 0, the same result as "IB".
qint32 clsCall::CallTypeFromText(const QString& text)
{
    static const char* const kTypes[] = {"IB", "OB", "PV", "AG", "CB"};
    for (qint32 type = 0; type < 5; ++type) {
        if (text == QLatin1String(kTypes[type]))
            return type;
    }
    return 0;
}

clsCall* clsCalls::Add(std::unique_ptr<clsCall> call)
{
    Model::requireObject(call, "clsCalls.Add");
    return m_items.append(call->CallID(), call);
}

clsCall& clsCalls::Item(const QString& key) const
{
    const auto id = Model::parseKeyText(key);
    clsCall* call = id ? m_items.find(*id) : nullptr;
    if (!call)
        throw ModelError::missingKey(QStringLiteral("clsCalls.Item"), key);
    return *call;
}

void clsCalls::Remove(const QString& key)
{
    if (const auto id = Model::parseKeyText(key))
        m_items.take(*id);
}

void clsCalls::CountCalls()
{
    qint64 counts[5] = {0, 0, 0, 0, 0};
    for (const clsCall& call : m_items) {
        if (call.CallType() >= 0 && call.CallType() < 5)
            ++counts[call.CallType()];
    }
    // All five counts are narrowed before the first member is written, so an overflow on the last
    // one, at 32768 calls, still leaves every counter unchanged.
    const qint16 ib = Model::narrow<qint16>(counts[0], ClassName, "NumIB");
    const qint16 ob = Model::narrow<qint16>(counts[1], ClassName, "NumOB");
    const qint16 pv = Model::narrow<qint16>(counts[2], ClassName, "NumPV");
    const qint16 ag = Model::narrow<qint16>(counts[3], ClassName, "NumAG");
    const qint16 cb = Model::narrow<qint16>(counts[4], ClassName, "NumCB");
    m_NumIB = ib;
    m_NumOB = ob;
    m_NumPV = pv;
    m_NumAG = ag;
    m_NumCB = cb;
}
