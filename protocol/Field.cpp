/*
 * Lets a field hold either its own text or a span of a shared owner text. readPiece records the
 * span, view() looks at it in place, and text() turns it into an own copy on first request.
 */
#include "Field.h"

#include <stdexcept>

namespace protocol {

Field Field::at(const QStringList& list, qsizetype index)
{
    Field f;
    if (index >= 0 && index < list.size()) {
        f.m_text = list[index];
        f.m_present = true;
    }
    f.m_number = index + 1;
    f.m_listSize = list.size();
    return f;
}

void Field::readPiece(const QString& owner, QStringView part, QChar separator, qsizetype& from, qsizetype index,
                      qsizetype count)
{
    m_present = index >= 0 && index < count;
    m_number = index + 1;
    m_listSize = count;
    if (!m_present) {
        m_text = QString();
        m_owner = QString();
        m_length = -1;
        return;
    }
    // A plain loop: the pieces are a few characters long, where the general
    // search costs more to start than to run.
    const char16_t* const chars = part.utf16();
    const char16_t sep = separator.unicode();
    qsizetype end = from;
    while (end < part.size() && chars[end] != sep)
        ++end;
    if (count == 1 && part.size() == owner.size()) {
        m_text = owner;
        m_owner = QString();
        m_length = -1;
    } else {
        m_text = QString();
        m_owner = owner;
        // `part` must point into the buffer of `owner`. In "1,2$$$30,40" the part "30,40" starts
        // at 6 and its second piece at 3, so m_from is 9 and m_length 2.
        m_from = qsizetype(part.data() - owner.constData()) + from;
        m_length = end - from;
    }
    from = end + 1;
}

QString FieldView::missingText() const
{
    return QStringLiteral("field %1 of %2").arg(m_number).arg(m_listSize);
}

void FieldView::throwMissing() const
{
    throw std::out_of_range(missingText().toStdString());
}

QString Field::missingText() const
{
    return QStringLiteral("field %1 of %2").arg(m_number).arg(m_listSize);
}

const QString& Field::text() const
{
    if (!m_present)
        throw std::out_of_range(missingText().toStdString());
    // Copy before releasing m_owner, since seen() points into it; m_length of -1 then makes later
    // reads use m_text.
    if (m_length >= 0) {
        m_text = seen().toString();
        m_owner = QString();
        m_length = -1;
    }
    return m_text;
}

QStringView Field::view() const
{
    if (!m_present)
        throw std::out_of_range(missingText().toStdString());
    return seen();
}

}  // namespace protocol
