#pragma once

#include "commands/DialMaintenance.h"

#include <QDialog>

#include <array>

class CommandHost;
class ConsoleState;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

// The reset dial dialog: the result categories and CRCs whose dialed records
// become dialable again. Modeless over the main window; the opener sets the
// campaign before showing it. What is sent is DialMaintenance::DialUpdateForm's.
class frmDialUpdate : public QDialog
{
    Q_OBJECT
public:
    frmDialUpdate(ConsoleState& state, CommandHost& host, QWidget* parent = nullptr);

    DialMaintenance::DialUpdateForm& form() { return m_form; }

    // The campaign: its CRCs are asked for, and the label reads
    // "Campaign: <ID> - <name>".
    void setProjectID(qint32 projectID, const QString& name);

    QTabWidget* tabs() const { return m_tabs; }
    QCheckBox* category(DialMaintenance::DialUpdateForm::Category c) const { return m_boxes[size_t(c)]; }
    QListWidget* lstCRCs() const { return m_crcList; }
    QLineEdit* txtCRCs() const { return m_crcText; }
    QLabel* lblCampaign() const { return m_campaign; }
    QPushButton* cmdCheckAll() const { return m_checkAll; }
    QPushButton* cmdOK() const { return m_ok; }
    QPushButton* cmdCancel() const { return m_cancel; }

private:
    void fillCrcList();
    void copyBoxesToForm();
    void ok();

    DialMaintenance::DialUpdateForm m_form;
    QLabel* m_campaign = nullptr;
    QTabWidget* m_tabs = nullptr;
    std::array<QCheckBox*, DialMaintenance::DialUpdateForm::CategoryCount> m_boxes{};
    QListWidget* m_crcList = nullptr;
    QLineEdit* m_crcText = nullptr;
    QPushButton* m_checkAll = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};
