#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>
#include <QVarLengthArray>

#include <exception>

namespace protocol {
class Field;
class FieldView;
}

// Every failure the console reports carries a number, a source and a
// description. The model throws ModelError, the messaging library throws
// LinkwellError, the view models throw std::out_of_range for a row or column
// that is not there; ConsoleError is the console's own (session failures and
// the like). errorInfo() turns any of them into the three parts, so a handler
// can write "Error: " + number + "::" + description whatever failed.

struct ConsoleError : std::exception
{
    // General failures, numbered as the console's runtime numbers them.
    static constexpr qint64 InvalidArgument = 5;      // "Invalid procedure call or argument"
    static constexpr qint64 Overflow = 6;             // "Overflow"
    static constexpr qint64 SubscriptOutOfRange = 9;  // "Subscript out of range"
    static constexpr qint64 TypeMismatch = 13;        // "Type mismatch"
    static constexpr qint64 ObjectNotSet = 91;        // "Object variable or With block variable not set"

    ConsoleError(qint64 number, QString source, QString description);

    const char* what() const noexcept override { return m_what.constData(); }

    qint64 number = 0;
    QString source;
    QString description;

private:
    QByteArray m_what;
};

struct ErrorInfo
{
    qint64 number = 0;
    QString source;
    QString description;

    // "number::description", the second line of every error report.
    QString numberAndDescription() const;
};

// The parts of a caught exception. Call inside a catch block with
// std::current_exception(), or with any stored exception_ptr.
ErrorInfo errorInfo(const std::exception_ptr& error);

// Field readers for server texts: a field that is missing or does not convert
// throws ConsoleError (SubscriptOutOfRange / TypeMismatch / Overflow), the way
// the dispatcher reports a malformed message.
namespace Fields {
// The field at a 0-based index of a list, or SubscriptOutOfRange.
const QString& at(const QStringList& fields, qsizetype index);
QStringView at(const QList<QStringView>& fields, qsizetype index);
// SubscriptOutOfRange unless 0 <= index < size.
void checkSubscript(qsizetype index, qsizetype size);
template <qsizetype N>
QStringView at(const QVarLengthArray<QStringView, N>& fields, qsizetype index)
{
    checkSubscript(index, fields.size());
    return fields[index];
}

// The pieces of `text` between the separators, empty ones kept, as
// QStringView::split cuts them; a short list is cut without allocating.
template <qsizetype N>
void cut(QStringView text, QChar separator, QVarLengthArray<QStringView, N>& pieces)
{
    pieces.clear();
    const QChar* const data = text.data();
    const qsizetype size = text.size();
    qsizetype from = 0;
    for (qsizetype i = 0; i < size; ++i) {
        if (data[i] == separator) {
            pieces.append(QStringView(data + from, i - from));
            from = i + 1;
        }
    }
    pieces.append(QStringView(data + from, size - from));
}
qint32 toLong(const QString& text);      // 32-bit signed
qint16 toInteger(const QString& text);   // 16-bit signed
quint8 toByte(const QString& text);      // 0..255
float toSingle(const QString& text);     // single precision, "." decimal separator; "nan", "inf" are no number
bool toBoolean(const QString& text);     // "True"/"False" (any case), or a number (0 = false)

// The same readers for a field of a decoded record: a field its list did not
// hold fails as reading past the end of the list does.
const QString& text(const protocol::Field& field);
qint32 toLong(const protocol::Field& field);
qint16 toInteger(const protocol::Field& field);
quint8 toByte(const protocol::Field& field);
float toSingle(const protocol::Field& field);
bool toBoolean(const protocol::Field& field);
// And for a field seen in place (the text is a copy of the piece).
QString text(const protocol::FieldView& field);
qint32 toLong(const protocol::FieldView& field);
qint16 toInteger(const protocol::FieldView& field);
quint8 toByte(const protocol::FieldView& field);
float toSingle(const protocol::FieldView& field);
}  // namespace Fields
