/*
 * Picks one Markdown resource by language base and hands it out as a URL or as text.
 */
#include "Guide.h"

#include "base/Texts.h"

#include <QFile>

namespace Guide {

namespace {

QString fileName(int languageBase)
{
    return languageBase == Texts::SpanishBase ? QStringLiteral("es.md") : QStringLiteral("en.md");
}

}  // namespace

QUrl source(int languageBase)
{
    return QUrl(QStringLiteral("qrc:/guide/") + fileName(languageBase));
}

QString markdown(int languageBase)
{
    // QFile reaches compiled-in resources through ":/"; the "qrc:" form is for URLs.
    QFile file(QStringLiteral(":/guide/") + fileName(languageBase));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

}  // namespace Guide
