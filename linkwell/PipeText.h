#pragma once

#include "linkwell_global.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>
#include <QVarLengthArray>
#include <QVariantList>

// Pipe text: every field followed by "|", nothing before the first field,
// no escaping. The list (29, 1001) is "29|1001|"; one empty field is "|".
// Characters are bytes: text travels as Latin-1, one byte per character.
namespace Linkwell {

// Joins the elements of an outgoing list, element 0 first. Element text:
// - integers of every width: decimal digits, "-" when negative;
// - bool: "True" / "False";
// - QString: its Latin-1 bytes (a character outside Latin-1 becomes "?");
//   QByteArray: unchanged;
// - floating point: the shortest decimal text that reads back to the same
//   value, with "." as decimal point and no grouping ("2.5", "1e+20");
// - QDateTime: "yyyy-MM-ddTHH:mm:ss"; QDate: "yyyy-MM-dd"; QTime: "HH:mm:ss";
// - a null or invalid QVariant: an empty field;
// - anything else: QVariant::toString() as Latin-1.
// A "|" inside an element is not escaped: callers that must carry one inside
// a field write "%7C" themselves.
QZLINKWELL4_EXPORT QByteArray ArrayToPipe(const QVariantList& list);

// Appends the pipe text of one element to out (the element's text and "|").
QZLINKWELL4_EXPORT void appendPipeField(QByteArray& out, const QVariant& element);

// Splits pipe text into its fields, decoded as Latin-1 (one byte = one
// character). Characters after the last "|" are dropped: "29|1001" gives the
// single field "29", text without any "|" gives no field, "a||b|" gives
// "a", "", "b". The returned list is indexed from 0: fields[0] is field 1.
QZLINKWELL4_EXPORT QStringList PipeToArray(QByteArrayView text);
inline QStringList PipeToArray(const QByteArray& text)
{
    return PipeToArray(QByteArrayView(text));
}

// The fields of pipe text seen in place: each a view of the bytes between two
// "|", valid as long as the text it was cut from. Room for the usual message
// without a heap allocation; a list reused from frame to frame keeps its room.
using PipeFieldViews = QVarLengthArray<QByteArrayView, 64>;

// Splits pipe text as PipeToArray does, into views instead of copies: the
// same fields in the same order, the text after the last "|" dropped.
// `fields` is emptied first.
QZLINKWELL4_EXPORT void splitPipe(QByteArrayView text, PipeFieldViews& fields);

// The fields as text, decoded as Latin-1: what PipeToArray gives for the same
// text, from `first` on.
QZLINKWELL4_EXPORT QStringList toStringList(const PipeFieldViews& fields, qsizetype first = 0);

}  // namespace Linkwell
