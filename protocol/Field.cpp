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
