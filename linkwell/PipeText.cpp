/*
 * Turns lists of values into pipe text and cuts pipe text back into fields. Writing goes element
 * by element: appendText adds the text chosen by the value's type id, then appendPipeField closes
 * the field with "|". Reading searches for each "|" in turn and exists twice, as views into the
 * caller's bytes (splitPipe) and as decoded copies (PipeToArray). The two loops must keep the same
 * rules, since toStringList over the views has to give what PipeToArray gives.
 */
#include "PipeText.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>
#include <QVariant>

#include <algorithm>
#include <cstring>

namespace Linkwell {

namespace {

void appendText(QByteArray& out, const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::UnknownType:
        // Nothing is added here, yet appendPipeField still writes its "|", so later fields keep
        // their positions.
        return;
    case QMetaType::Bool:
        out.append(v.toBool() ? "True" : "False");
        return;
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Char:
    case QMetaType::SChar:
        out.append(QByteArray::number(v.toLongLong()));
        return;
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UChar:
        out.append(QByteArray::number(v.toULongLong()));
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        // A float is widened to double first, so its digits are those of the double: 0.1f is
        // written as 0.10000000149011612.
        out.append(QByteArray::number(v.value<double>(), 'g', QLocale::FloatingPointShortest));
        return;
    case QMetaType::QString:
        out.append(v.toString().toLatin1());
        return;
    case QMetaType::QByteArray:
        out.append(v.toByteArray());
        return;
    case QMetaType::QDateTime:
        out.append(v.toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toLatin1());
        return;
    case QMetaType::QDate:
        out.append(v.toDate().toString(QStringLiteral("yyyy-MM-dd")).toLatin1());
        return;
    case QMetaType::QTime:
        out.append(v.toTime().toString(QStringLiteral("HH:mm:ss")).toLatin1());
        return;
    default:
        if (!v.isNull())
            out.append(v.toString().toLatin1());
        return;
    }
}

}  // namespace

void appendPipeField(QByteArray& out, const QVariant& element)
{
    appendText(out, element);
    out.append('|');
}

QByteArray ArrayToPipe(const QVariantList& list)
{
    QByteArray out;
    out.reserve(list.size() * 8);
    for (const QVariant& v : list)
        appendPipeField(out, v);
    return out;
}

void splitPipe(QByteArrayView text, PipeFieldViews& fields)
{
    fields.clear();
    const char* p = text.data();
    const char* const end = p + text.size();
    // "a||b|c" gives views at offset 0 (length 1), 2 (length 0) and 3 (length 1); no "|" follows
    // "c", so the loop ends without it. Empty text never reaches memchr.
    while (p < end) {
        const auto* bar = static_cast<const char*>(std::memchr(p, '|', size_t(end - p)));
        if (!bar)
            break;
        fields.append(QByteArrayView(p, bar - p));
        p = bar + 1;
    }
}

QStringList toStringList(const PipeFieldViews& fields, qsizetype first)
{
    QStringList out;
    // Also keeps the count passed to reserve below from going negative.
    if (first >= fields.size())
        return out;
    out.reserve(fields.size() - first);
    for (qsizetype i = first; i < fields.size(); ++i)
        out.append(QString::fromLatin1(fields[i]));
    return out;
}

QStringList PipeToArray(QByteArrayView text)
{
    QStringList fields;
    // Each field ends with one "|", so this count is the exact number of fields.
    fields.reserve(std::count(text.begin(), text.end(), '|'));
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p < end) {
        const auto* bar = static_cast<const char*>(std::memchr(p, '|', size_t(end - p)));
        if (!bar)
            break;
        fields.append(QString::fromLatin1(p, bar - p));
        p = bar + 1;
    }
    return fields;
}

}  // namespace Linkwell
