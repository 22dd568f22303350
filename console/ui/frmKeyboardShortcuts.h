#pragma once

#include "views/KeyboardShortcuts.h"

#include <QDialog>

class QTableWidget;

// Help > Keyboard Shortcuts: the main window's shortcuts, two columns (the
// keys in the platform's words, what they do), read only.
class frmKeyboardShortcuts : public QDialog
{
    Q_OBJECT

public:
    frmKeyboardShortcuts(const QList<KeyboardShortcuts::Shortcut>& shortcuts, QWidget* parent = nullptr);

    QTableWidget* table() const { return m_table; }

private:
    QTableWidget* m_table = nullptr;
};
