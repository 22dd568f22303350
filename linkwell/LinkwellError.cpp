/*
 * The text that what() returns is built once, in the constructor, so what() can be noexcept and
 * only hand out a pointer. withSource builds a new object so that the text names the new source.
 */
#include "LinkwellError.h"

#include <utility>

LinkwellError::LinkwellError(qint64 number_, QString source_, QString description_)
    : number(number_), source(std::move(source_)), description(std::move(description_))
{
    m_what = (source + QLatin1Char(' ') + QString::number(number) + QStringLiteral("::") + description)
                 .toUtf8();
}

LinkwellError::~LinkwellError() = default;

LinkwellError LinkwellError::withSource(const QString& newSource) const
{
    return LinkwellError(number, newSource, description);
}

const char* LinkwellError::what() const noexcept
{
    return m_what.constData();
}
