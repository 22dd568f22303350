/*
 * Builds the shortcut table from fixed keys and the items the navigation bar holds at the time of
 * the call. The captions are copied as text, so the list has to be built again after
 * Navigation::configure() or a change of language.
 */
#include "KeyboardShortcuts.h"

#include "Guide.h"
#include "Navigation.h"

#include "base/Texts.h"

namespace KeyboardShortcuts {

namespace {

// A menu caption without its accelerator mark.
QString plain(int number)
{
    QString t = text(number);
    t.remove(QLatin1Char('&'));
    return t;
}

}  // namespace

const LogViewKey LogViewKeys[3] = {{"Ctrl+L", Navigation::ActivityLogView},
                                   {"Ctrl+E", Navigation::ErrorLogView},
                                   {"Ctrl+M", Navigation::AgentMessageLogView}};

QString viewKeys(int digit)
{
    return QStringLiteral("Ctrl+%1").arg(digit);
}

QList<Shortcut> list(const Navigation& navigation)
{
    QList<Shortcut> out;
    // 0 comes last because it stands for the tenth place in the bar.
    for (int digit : {1, 2, 3, 4, 5, 6, 7, 8, 9, 0}) {
        const int view = navigation.viewForDigit(digit);
        if (view != 0)
            out.append({viewKeys(digit), text(Navigation::titleNumber(view)), view});
    }
    int group = 0, item = 0;
    // A log view among the bar's first ten gets a second entry here: in Halberd mode with the
    // campaign CRCs hidden, the activity log is seventh and is listed under Ctrl+7 and Ctrl+L.
    for (const LogViewKey& key : LogViewKeys) {
        if (navigation.findView(key.view, &group, &item))
            out.append({QLatin1String(key.keys), text(Navigation::titleNumber(key.view)), key.view});
    }
    out.append({QLatin1String(StartKeys), text(6016), 0});
    out.append({QLatin1String(PauseKeys), text(6017), 0});
    out.append({QLatin1String(StopKeys), text(6018), 0});
    out.append({QLatin1String(RefreshConnectionKeys), plain(6114), 0});
    out.append({QLatin1String(QuickFilterKeys), plain(2927), 0});
    out.append({QLatin1String(TotalsRowKeys), plain(2921), 0});
    out.append({QLatin1String(MenuBarKeys), text(3447), 0});
    out.append({QLatin1String(PopUpMenuKeys), text(3448), 0});
    out.append({QLatin1String(QuitKeys), plain(6106), 0});
    out.append({QLatin1String(Guide::Keys), plain(6690), 0});
    return out;
}

}  // namespace KeyboardShortcuts
