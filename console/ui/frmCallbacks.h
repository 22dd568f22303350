#pragma once

#include "commands/CallbackRepair.h"

#include <QDialog>

class QAbstractItemView;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QListView;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTimeEdit;

// The callback repair window frmCallbacks ("Fix Call Backs"): the broken
// callbacks, the one shown with its call data and notes, "Fix" and the
// actions. Modeless over the main window; Close and the close box only hide
// it and are refused while a callback is taken over. What it sends and
// decides is the core's (CallbackRepair); the window shows it.
class frmCallbacks : public QDialog
{
    Q_OBJECT
public:
    explicit frmCallbacks(CallbackRepair& repair, QWidget* parent = nullptr);

    CallbackRepair& repair() const { return m_repair; }
    QListView* lstCallbacks() const { return m_callbacks; }
    QListView* lstAgents() const { return m_agents; }
    QComboBox* cboCampaigns() const { return m_campaigns; }
    QPushButton* cmdFix() const { return m_fix; }
    QPushButton* cmdAction() const { return m_action; }
    QPushButton* cmdRefresh() const { return m_refresh; }
    QPushButton* cmdClose() const { return m_close; }
    QGroupBox* fraActions() const { return m_frame; }
    QRadioButton* option(CallbackRepair::Action action) const;
    QLabel* lblStatus() const { return m_status; }

    // Reads everything the core shows again.
    void refresh();

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void bindList(QAbstractItemView* view, ListModel& model, std::function<void(int)> picked);

    CallbackRepair& m_repair;
    QListView* m_callbacks;
    QPushButton* m_fix;
    QPlainTextEdit* m_callData;
    QPlainTextEdit* m_notes;
    QGroupBox* m_frame;
    QRadioButton* m_options[5];
    QListView* m_agents;
    QComboBox* m_campaigns;
    QRadioButton* m_byMinutes;
    QRadioButton* m_byDate;
    QSpinBox* m_minutes;
    QDateEdit* m_date;
    QTimeEdit* m_time;
    QPushButton* m_action;
    QPushButton* m_refresh;
    QLabel* m_status;
    QPushButton* m_close;
    bool m_syncing = false;
};
