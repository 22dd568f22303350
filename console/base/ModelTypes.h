#pragma once

// Building blocks shared by the model's records: checked narrowing to the
// field widths, collection keys, rounding, and the property macros that give
// every record its Qt-style accessor pairs (Name() reads, setName(v) writes).

#include "Currency.h"
#include "ModelError.h"
#include "SerialDate.h"

#include <QDateTime>
#include <QString>
#include <QStringView>

#include <cmath>
#include <limits>
#include <optional>

namespace Model {

// Stores v in the integer type T, or throws ModelError::Overflow naming
// cls.member when v does not fit: a 16-bit field never wraps silently.
template <class T>
T narrow(qint64 v, const char* cls, const char* member)
{
    if (v < qint64(std::numeric_limits<T>::min()) || v > qint64(std::numeric_limits<T>::max()))
        throw ModelError::overflow(QString::fromLatin1(cls) + u'.' + QString::fromLatin1(member));
    return static_cast<T>(v);
}

// The key text of an ID: its plain decimal text ("7", "-3", no leading zeros).
inline QString keyText(qint64 id) { return QString::number(id); }

// The ID whose key text is exactly `key`, or nothing when `key` is not such a
// text (leading zeros, blanks, a sign on a positive number, out of range).
// Collections keep their entries under these texts, so a non-canonical key is
// simply not present.
std::optional<qint32> parseKeyText(QStringView key);

// Converts a key to a 32-bit integer the way an auto-creating lookup needs it:
// blanks around a decimal whole number are accepted ("007" gives 7); any other
// text throws TypeMismatch and a number outside 32 bits throws Overflow.
qint32 convertKey(QStringView key, const char* source);

// Throws ObjectNotSet naming `source` when an Add is given no object.
template <class P>
void requireObject(const P& object, const char* source)
{
    if (!object)
        throw ModelError(ModelError::ObjectNotSet, QString::fromLatin1(source),
                         QStringLiteral("Object variable not set"));
}

// Rounds to the nearest whole number, halves to the even neighbour
// (22.5 -> 22, 23.5 -> 24, -0.5 -> 0).
double roundHalfEven(double x);

// Rounds a quotient as a 16-bit result: halves to even, Overflow outside 16 bits.
qint16 roundToInt16(double x, const char* cls, const char* member);

// Write stamps. A record that keeps one (a `markWritten()` member: the agent,
// its sessions and their goals) takes a new stamp whenever a property is
// written, from one counter, so that no two writes anywhere share a stamp.
// The agent grids compare stamps to tell only the rows that changed.
inline quint64 lastRevision = 0;
inline quint64 nextRevision() { return ++lastRevision; }

template <class Record>
inline void written(Record* record)
{
    if constexpr (requires { record->markWritten(); })
        record->markWritten();
}

}  // namespace Model

// Property macros. Each declares the stored member, a reader and a writer.
// Integer writers take any integer and check it against the field's width
// (Overflow when it does not fit); the class must declare
// `static constexpr const char* ClassName`.
#define MODEL_PROPERTY_(Type, Name, Init, Arg, Store)             \
public:                                                           \
    Type Name() const { return m_##Name; }                        \
    void set##Name(Arg v)                                         \
    {                                                             \
        m_##Name = Store;                                         \
        Model::written(this);                                     \
    }                                                             \
                                                                  \
private:                                                          \
    Type m_##Name = Init;                                         \
                                                                  \
public:

// 32-bit signed integer.
#define MODEL_I32(Name) \
    MODEL_PROPERTY_(qint32, Name, 0, qint64, Model::narrow<qint32>(v, ClassName, #Name))
// 16-bit signed integer.
#define MODEL_I16(Name) \
    MODEL_PROPERTY_(qint16, Name, 0, qint64, Model::narrow<qint16>(v, ClassName, #Name))
// Byte: unsigned 8-bit integer.
#define MODEL_BYTE(Name) \
    MODEL_PROPERTY_(quint8, Name, 0, qint64, Model::narrow<quint8>(v, ClassName, #Name))
// Single: 32-bit float.
#define MODEL_SINGLE(Name) MODEL_PROPERTY_(float, Name, 0.0f, float, v)
// Boolean.
#define MODEL_BOOL(Name) MODEL_PROPERTY_(bool, Name, false, bool, v)
// Text; Name##Ref() reads it in place (a pass over thousands of records
// that only looks at the text spares the copy's reference counting).
#define MODEL_TEXT(Name)                                          \
    MODEL_PROPERTY_(QString, Name, {}, const QString&, v)         \
    const QString& Name##Ref() const { return m_##Name; }
// Date: a date-time, the zero date (30 December 1899, midnight) when new.
#define MODEL_DATE(Name) MODEL_PROPERTY_(QDateTime, Name, SerialDate::zero(), const QDateTime&, v)
// Currency: fixed point with four decimals.
#define MODEL_CURRENCY(Name) MODEL_PROPERTY_(Currency, Name, {}, Currency, v)
