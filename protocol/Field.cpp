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

Field Field::nextPiece(QStringView text, QChar separator, qsizetype& from, qsizetype index, qsizetype count)
{
    Field f;
    if (index >= 0 && index < count) {
        qsizetype end = text.indexOf(separator, from);
        if (end < 0)
            end = text.size();
        f.m_text = text.sliced(from, end - from).toString();
        f.m_present = true;
        from = end + 1;
    }
    f.m_number = index + 1;
    f.m_listSize = count;
    return f;
}

QString Field::missingText() const
{
    return QStringLiteral("field %1 of %2").arg(m_number).arg(m_listSize);
}

const QString& Field::text() const
{
    if (!m_present)
        throw std::out_of_range(missingText().toStdString());
    return m_text;
}

}  // namespace protocol
