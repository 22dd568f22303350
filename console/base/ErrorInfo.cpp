/*
 * Turns caught exceptions into a number, source and description, and converts message fields to
 * bounded numbers and booleans that fail with errors of the same shape. The numeric field readers
 * first try a plain form in place and hand everything else to the matching text reader, which
 * settles the value or throws. So the quick path must accept only what the text reader would
 * accept, with the same value. A missing field throws a subscript error before its text is read.
 */
#include "ErrorInfo.h"

#include "LinkwellError.h"
#include "ModelError.h"
#include "NumberText.h"
#include "protocol/Field.h"

#include <QStringList>

#include <cmath>
#include <limits>
#include <new>
#include <stdexcept>

ConsoleError::ConsoleError(qint64 number_, QString source_, QString description_)
    : number(number_), source(std::move(source_)), description(std::move(description_))
{
    // Built from the members, because the parameters have already been moved from. Source "Main",
    // number 9 and description "Bad" give "Main 9::Bad"; an empty source leaves a leading space.
    m_what = (source + QLatin1Char(' ') + QString::number(number) + QStringLiteral("::") + description).toUtf8();
}

QString ErrorInfo::numberAndDescription() const
{
    return QString::number(number) + QStringLiteral("::") + description;
}

ErrorInfo errorInfo(const std::exception_ptr& error)
{
    // Rethrowing a null pointer is undefined, so no error gives a default ErrorInfo.
    if (!error)
        return {};
    try {
        // Rethrowing recovers the exception's type. The first matching handler wins, so the
        // specific standard types must stay above std::exception, their base, or their own numbers
        // would be lost.
        std::rethrow_exception(error);
    } catch (const ConsoleError& e) {
        return {e.number, e.source, e.description};
    } catch (const ModelError& e) {
        return {e.number, e.source, e.description};
    } catch (const LinkwellError& e) {
        return {e.number, e.source, e.description};
    } catch (const std::out_of_range& e) {
        return {ConsoleError::SubscriptOutOfRange, {},
                QStringLiteral("Subscript out of range (%1)").arg(QString::fromUtf8(e.what()))};
    } catch (const std::invalid_argument& e) {
        return {ConsoleError::TypeMismatch, {},
                QStringLiteral("Type mismatch (%1)").arg(QString::fromUtf8(e.what()))};
    } catch (const std::bad_alloc&) {
        return {7, {}, QStringLiteral("Out of memory")};
    } catch (const std::exception& e) {
        return {ConsoleError::InvalidArgument, {}, QString::fromUtf8(e.what())};
    } catch (...) {
        return {ConsoleError::InvalidArgument, {}, QStringLiteral("Unknown failure")};
    }
}

namespace Fields {

void checkSubscript(qsizetype index, qsizetype size)
{
    // The index counts from 0 but the message from 1: index 4 in a list of 4 reads "field 5 of 4".
    if (index < 0 || index >= size)
        throw ConsoleError(ConsoleError::SubscriptOutOfRange, {},
                           QStringLiteral("Subscript out of range (field %1 of %2)").arg(index + 1).arg(size));
}

const QString& at(const QStringList& fields, qsizetype index)
{
    checkSubscript(index, fields.size());
    // A reference into the caller's list, valid only while that list lives unchanged.
    return fields[index];
}

QStringView at(const QList<QStringView>& fields, qsizetype index)
{
    checkSubscript(index, fields.size());
    return fields[index];
}

namespace {

[[noreturn]] void mismatch(const QString& text)
{
    throw ConsoleError(ConsoleError::TypeMismatch, {}, QStringLiteral("Type mismatch (\"%1\")").arg(text));
}

[[noreturn]] void overflow(const QString& text)
{
    throw ConsoleError(ConsoleError::Overflow, {}, QStringLiteral("Overflow (\"%1\")").arg(text));
}

// A whole number from text: plain integers, and decimal texts rounded half to
// even as a numeric conversion of the console does ("2.5" gives 2).
// A plain whole number ("-12", "0042"): an optional "-" and up to 18 digits,
// nothing else. Any other text returns false and takes the general reader,
// which gives the same value for these.
bool plainWhole(QStringView t, qint64& value)
{
    const qsizetype first = !t.isEmpty() && t[0] == u'-' ? 1 : 0;
    // Rejects an empty text and a lone "-". The limit of 18 digits keeps the sum below 10^18, well
    // inside qint64, so the loop needs no overflow check.
    if (t.size() == first || t.size() - first > 18)
        return false;
    qint64 v = 0;
    for (qsizetype i = first; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        if (c < u'0' || c > u'9')
            return false;
        v = v * 10 + (c - u'0');
    }
    // Written only on success; on false the caller's value is untouched.
    value = first ? -v : v;
    return true;
}

// Tries the plain form, then Qt's integer reader, then a floating value rounded to a whole number.
// lo and hi are inclusive, and errors quote the text as it was given, before trimming.
qint64 wholeNumber(const QString& text, qint64 lo, qint64 hi)
{
    qint64 plain = 0;
    if (plainWhole(text, plain)) {
        if (plain < lo || plain > hi)
            overflow(text);
        return plain;
    }
    const QString t = text.trimmed();
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    if (ok) {
        if (v < lo || v > hi)
            overflow(text);
        return v;
    }
    const double d = t.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        mismatch(text);
    const double r = std::nearbyint(d);  // default rounding mode: half to even
    // The range is tested after rounding and before the cast: for a byte, "255.4" becomes 255 and
    // passes, while "255.5" becomes 256 and overflows.
    if (r < double(lo) || r > double(hi))
        overflow(text);
    return qint64(r);
}

}  // namespace

qint32 toLong(const QString& text)
{
    // The narrowing cast loses nothing, since wholeNumber has already held the value to the bounds
    // of qint32.
    return qint32(wholeNumber(text, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
}

qint16 toInteger(const QString& text)
{
    return qint16(wholeNumber(text, std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max()));
}

quint8 toByte(const QString& text)
{
    return quint8(wholeNumber(text, 0, 255));
}

float toSingle(const QString& text)
{
    bool ok = false;
    double d = 0;
    if (!Model::readPlainDecimal(text, d))
        d = text.trimmed().toDouble(&ok);
    else
        ok = true;
    // "nan" and "inf" are no figures: the reader takes them no more than
    // any other word.
    if (!ok || !std::isfinite(d))
        mismatch(text);
    // Tested while still a double, because converting a value beyond float's range is undefined.
    if (std::fabs(d) > double(std::numeric_limits<float>::max()))
        overflow(text);
    return float(d);
}

bool toBoolean(const QString& text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const double d = t.toDouble(&ok);
    if (!ok)
        mismatch(text);
    // Compared without rounding, so "0.5" and "-1" are true and "0.0" is false.
    return d != 0;
}

namespace {

template <class F>
void checkPresent(const F& field)
{
    if (!field.present())
        throw ConsoleError(ConsoleError::SubscriptOutOfRange, {},
                           QStringLiteral("Subscript out of range (%1)").arg(field.missingText()));
}

}  // namespace

const QString& text(const protocol::Field& field)
{
    checkPresent(field);
    return field.text();
}

QString text(const protocol::FieldView& field)
{
    checkPresent(field);
    return field.text();
}

// The field readers take the plain forms straight from the field's text in
// place; anything else (and every failure) goes through the text readers.
namespace {

template <class T, class F>
T plainOrText(const F& field, qint64 lo, qint64 hi, T (*read)(const QString&))
{
    qint64 plain = 0;
    // A plain number out of range is not reported here: "300" for a byte falls through to the text
    // reader, which reads it again and throws the overflow. A missing field falls through too, and
    // text() throws for it.
    if (field.present() && plainWhole(field.view(), plain) && plain >= lo && plain <= hi)
        return T(plain);
    return read(text(field));
}

}  // namespace

qint32 toLong(const protocol::Field& field)
{
    // The type of the read parameter selects the QString overload of toLong, so this does not call
    // itself.
    return plainOrText<qint32>(field, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max(), &toLong);
}

qint16 toInteger(const protocol::Field& field)
{
    return plainOrText<qint16>(field, std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max(),
                               &toInteger);
}

quint8 toByte(const protocol::Field& field)
{
    return plainOrText<quint8>(field, 0, 255, &toByte);
}

namespace {

template <class F>
float singleOf(const F& field)
{
    double d = 0;
    // A value too large for float goes on to toSingle, which raises the overflow.
    if (field.present() && Model::readPlainDecimal(field.view(), d)
        && std::fabs(d) <= double(std::numeric_limits<float>::max()))
        return float(d);
    return toSingle(text(field));
}

}  // namespace

float toSingle(const protocol::Field& field)
{
    return singleOf(field);
}

float toSingle(const protocol::FieldView& field)
{
    return singleOf(field);
}

qint32 toLong(const protocol::FieldView& field)
{
    return plainOrText<qint32>(field, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max(), &toLong);
}

qint16 toInteger(const protocol::FieldView& field)
{
    return plainOrText<qint16>(field, std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max(),
                               &toInteger);
}

quint8 toByte(const protocol::FieldView& field)
{
    return plainOrText<quint8>(field, 0, 255, &toByte);
}

bool toBoolean(const protocol::Field& field)
{
    return toBoolean(text(field));
}

}  // namespace Fields
