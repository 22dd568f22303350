#pragma once

#include "commands/DialMaintenance.h"

#include <QDialog>

class ConsoleState;
class QComboBox;
class QLineEdit;
class QPushButton;

// The temporary dial record dialog: one extra record for a running campaign,
// the last record typed offered again. Modeless over the main window; the
// opener asks DialMaintenance::AddDialRecForm::CanOpen first.
class frmAddDialRec : public QDialog
{
    Q_OBJECT
public:
    explicit frmAddDialRec(ConsoleState& state, QWidget* parent = nullptr);

    QComboBox* cboCampaign() const { return m_campaign; }
    QLineEdit* txtSourceID() const { return m_sourceId; }
    QLineEdit* txtPhoneNum() const { return m_phone; }
    QLineEdit* txtCallData() const { return m_callData; }
    QPushButton* cmdOK() const { return m_ok; }
    QPushButton* cmdCancel() const { return m_cancel; }

private:
    DialMaintenance::AddDialRecForm m_form;
    QComboBox* m_campaign = nullptr;
    QLineEdit* m_sourceId = nullptr;
    QLineEdit* m_phone = nullptr;
    QLineEdit* m_callData = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};
