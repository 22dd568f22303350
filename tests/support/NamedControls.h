#pragma once

// Every control the keyboard reaches has a name a screen reader can say:
// its accessible name, or for a button its caption. A tab bar is named by its
// tabs; a drop-down's list and a spin box's text by their owner.
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QTabBar>
#include <QWidget>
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
