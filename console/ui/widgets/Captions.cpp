/*
 * Turns a caption into a plain name, and builds labels that give their control keyboard focus and
 * that name.
 */
#include "Captions.h"

#include <QLabel>

QString plainCaption(QString caption)
{
    caption.remove(u'&');
    while (caption.endsWith(u':') || caption.endsWith(u' '))
        caption.chop(1);
    return caption;
}

QLabel* labelFor(QWidget* control, const QString& caption, QWidget* parent)
{
    auto* label = new QLabel(caption, parent);
    label->setBuddy(control);
    control->setAccessibleName(plainCaption(caption));
    return label;
}
