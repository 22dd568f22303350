#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class SystemSelection;

// The system selection window of prompt mode: the known systems (editable,
// so a new address can be typed), the SubSystem PIN (shown as "*"), OK and
// Cancel, over the core's SystemSelection, which proves both against the
// Broadcaster before it accepts them.
class frmPickSystem : public QDialog
{
    Q_OBJECT
public:
    explicit frmPickSystem(SystemSelection& selection, QWidget* parent = nullptr);

    // Opens the selection's list and shows the window modally until OK is
    // accepted or the window is cancelled.
    static void run(SystemSelection& selection, QWidget* parent = nullptr);

    QComboBox* cboMRUList() const { return m_list; }
    QLineEdit* txtSSPIN() const { return m_pin; }
    QLabel* lblInstructions() const { return m_instructions; }
    QPushButton* cmdOK() const { return m_ok; }
    QPushButton* cmdCancel() const { return m_cancel; }

    void done(int result) override;

private:
    void okClicked();

    SystemSelection& m_core;
    QComboBox* m_list = nullptr;
    QLineEdit* m_pin = nullptr;
    QLabel* m_instructions = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    bool m_busy = false;
};
