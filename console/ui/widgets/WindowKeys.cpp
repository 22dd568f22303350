#include "WindowKeys.h"

#include <QKeySequence>
#include <QList>
#include <QShortcut>
#include <QWidget>

namespace WindowKeys {

void closeWithKeys(QWidget* window)
{
    if (!window)
        return;
    // One shortcut a key: two for one key would be ambiguous and close nothing.
    QList<QKeySequence> keys{QKeySequence(Qt::Key_Escape), QKeySequence(QStringLiteral("Ctrl+W"))};
    for (const QKeySequence& platform : QKeySequence::keyBindings(QKeySequence::Close))
        if (!keys.contains(platform))
            keys << platform;
    for (const QKeySequence& key : keys) {
        auto* shortcut = new QShortcut(key, window);
        shortcut->setObjectName(QStringLiteral("keyClose"));
        QObject::connect(shortcut, &QShortcut::activated, window, &QWidget::close);
    }
}

}  // namespace WindowKeys
