#pragma once

#include "commands/DialMaintenance.h"

#include <QDialog>

class ConsoleState;
class QComboBox;
class QLineEdit;
class QPushButton;

// The do-not-call dialog: a number, its do-not-call type and a reason; after
// OK it stays open, emptied, for the next number. Modeless over the main
// window; the types are asked for when it opens.
class frmAddDNC : public QDialog
{
    Q_OBJECT
public:
    explicit frmAddDNC(ConsoleState& state, QWidget* parent = nullptr);

    QLineEdit* txtPhoneNum() const { return m_phone; }
    QComboBox* cboType() const { return m_type; }
    QLineEdit* txtReason() const { return m_reason; }
    QPushButton* cmdOK() const { return m_ok; }
    QPushButton* cmdClose() const { return m_close; }

private:
    void ok();

    DialMaintenance::AddDncForm m_form;
    QLineEdit* m_phone = nullptr;
    QComboBox* m_type = nullptr;
    QLineEdit* m_reason = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_close = nullptr;
};
