#include "NumberText.h"

#include "ModelError.h"

#include <QLocale>

namespace Model {

double parseDecimal(const QString& text, const char* source)
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    double value = QLocale().toDouble(trimmed, &ok);
    if (!ok)
        value = QLocale::c().toDouble(trimmed, &ok);
    if (!ok)
        throw ModelError::typeMismatch(QString::fromLatin1(source), text);
    return value;
}

}  // namespace Model
