/*
 * Builds the version strings from compile-time macros; the splash label takes its words around
 * them from the text table.
 */
#include "Version.h"

#include "Texts.h"

namespace ConsoleVersion {

const int Build = CONSOLE_BUILD_NUMBER;

QString version() { return QStringLiteral(CONSOLE_VERSION); }

QString splashText()
{
    return text(3800) + u' ' + version() + u' ' + text(3801) + u' ' + QString::number(Build);
}

QString logOnText()
{
    return version() + QStringLiteral(" B") + QString::number(Build);
}

}  // namespace ConsoleVersion
