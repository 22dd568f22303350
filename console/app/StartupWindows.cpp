/*
 * Looks up the texts of the small start-up windows by number, works out the language dialog's
 * placement and seeds the server address of a console without stored settings.
 */
#include "StartupWindows.h"

#include "base/ServerAddress.h"
#include "base/Settings.h"
#include "base/Texts.h"
#include "base/Version.h"

namespace MessageWindowTexts {
QString caption() { return text(2100); }
QString okCaption() { return text(2101); }
}  // namespace MessageWindowTexts

namespace PathsTexts {
QString caption() { return text(2300); }
QString cancelCaption() { return text(2301); }
QString okCaption() { return text(2302); }
QString deviceUnavailable() { return text(2303); }
}  // namespace PathsTexts

namespace SplashTexts {

QString version()
{
    return ConsoleVersion::splashText();
}

QString warning()
{
    return text(3802);
}

}  // namespace SplashTexts

namespace AboutTexts {

QString caption() { return text(4300); }
QString okCaption() { return text(4301); }
QString title() { return text(4302); }

QString version()
{
    return text(4303) + u' ' + ConsoleVersion::version() + u' ' + text(4304) + u' ' +
           QString::number(ConsoleVersion::Build);
}

QString description(int year)
{
    return text(4305) + u'\n' + text(4306) + u'\n' + text(4307) + u'\n' + text(4308) + QString::number(year);
}

QString legalNotice() { return text(4309); }

}  // namespace AboutTexts

LanguageDialogLayout LanguageDialogLayout::compute(int options, int firstOptionTop, int optionHeight, int frameTop,
                                                   int buttonHeight)
{
    LanguageDialogLayout l;
    // With 3 options, first top 300, option height 200, frame top 100 and button height 400, the
    // tops are 300, 700 and 1100, the frame height 1500, the OK top 1700 and the window height
    // 2800. With no options the frame is sized as for one.
    int top = firstOptionTop;
    for (int i = 0; i < options; ++i) {
        if (i > 0)
            top += optionHeight + 200;
        l.optionTops.append(top);
    }
    l.frameHeight = top + frameTop + 300;
    l.okTop = frameTop + l.frameHeight + 100;
    l.windowHeight = l.frameHeight + buttonHeight + 900;
    return l;
}

bool seedServerAddress(const QString& address)
{
    const QString trimmed = address.trimmed();
    if (!ServerAddress::parse(trimmed).isValid())
        return false;
    // A valid address returns true even when a stored mode keeps it from being written.
    if (!Settings::stored<Settings::Key::ConnectMode>())
        Settings::set<Settings::Key::BCServer>(trimmed);
    return true;
}
