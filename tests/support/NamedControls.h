#pragma once

// Every control the keyboard reaches has a name a screen reader can say:
// its accessible name, or for a button its caption. A tab bar is named by its
// tabs; a drop-down's list and a spin box's text by their owner.
#include <QAbstractButton>
#include <QAccessible>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QTabBar>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

inline void expectNamedControls(QWidget* window)
{
    const auto ownedByABox = [](const QWidget* widget) {
        for (const QObject* o = widget->parent(); o; o = o->parent())
            if (qobject_cast<const QComboBox*>(o) || qobject_cast<const QAbstractSpinBox*>(o))
                return true;
        return false;
    };
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!(w->focusPolicy() & Qt::TabFocus) || qobject_cast<QTabBar*>(w) || ownedByABox(w))
            continue;
        const auto* button = qobject_cast<QAbstractButton*>(w);
        EXPECT_FALSE(w->accessibleName().isEmpty() && (!button || button->text().isEmpty()))
            << w->metaObject()->className() << " " << w->objectName().toStdString();
    }
}

// What a screen reader finds unnamed in `window`'s accessibility tree: every
// node the keyboard can reach (focusable, shown) that has no name, one line
// each. The items, cells and headers of a view are named by their data and
// are not looked at; a tab list is named by its tabs.
inline QStringList unnamedInAccessibilityTree(QWidget* window)
{
    QStringList faults;
    const auto describe = [](QAccessibleInterface* node) {
        QObject* o = node->object();
        QString where;
        for (QObject* p = o; p && where.isEmpty(); p = p->parent())
            where = p->objectName();
        return QStringLiteral("%1 (role %2) in %3")
            .arg(o ? QString::fromLatin1(o->metaObject()->className()) : QStringLiteral("?"))
            .arg(int(node->role()))
            .arg(where);
    };
    std::function<void(QAccessibleInterface*, int)> walk = [&](QAccessibleInterface* node, int depth) {
        if (!node || !node->isValid() || depth > 40 || node->state().invisible)
            return;
        switch (node->role()) {
        case QAccessible::Cell:
        case QAccessible::ListItem:
        case QAccessible::TreeItem:
        case QAccessible::Row:
        case QAccessible::ColumnHeader:
        case QAccessible::RowHeader:
        case QAccessible::PageTabList:
        case QAccessible::MenuItem:
            return;
        default:
            break;
        }
        // A widget that hands its focus on (a view's viewport, a tab
        // widget's page area) is spoken as the one that takes it.
        const auto* widget = qobject_cast<const QWidget*>(node->object());
        const bool handsOn = widget && widget->focusProxy();
        if (node->state().focusable && !handsOn && node->text(QAccessible::Name).trimmed().isEmpty())
            faults << describe(node);
        // Beyond a view's own node lie its items, named by their data.
        const QAccessible::Role role = node->role();
        if (role == QAccessible::Table || role == QAccessible::List || role == QAccessible::Tree)
            return;
        for (int i = 0; i < node->childCount(); ++i)
            walk(node->child(i), depth + 1);
    };
    walk(QAccessible::queryAccessibleInterface(window), 0);
    return faults;
}
