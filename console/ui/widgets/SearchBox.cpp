/*
 * A plain Escape is consumed only while there is text to clear; other keys go on to QLineEdit.
 */
#include "SearchBox.h"

#include <QKeyEvent>

SearchBox::SearchBox(QWidget* parent) : QLineEdit(parent) {}

void SearchBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && !text().isEmpty()) {
        clear();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
