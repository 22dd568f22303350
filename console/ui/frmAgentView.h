#pragma once

#include "commands/AgentViewDialog.h"

#include <QDialog>

class ConsoleState;
class QLineEdit;
class QListWidget;
class QPushButton;

// The agent view dialog frmAgentView ("Agent Window View"): the campaigns,
// statistic columns and rooms to hide in the agent views, as check lists.
// Not modal; Apply stores and refilters, OK does the same and closes.
class frmAgentView : public QDialog
{
    Q_OBJECT
public:
    explicit frmAgentView(ConsoleState& state, QWidget* parent = nullptr);

    AgentViewDialog& dialog() { return m_dialog; }
    QListWidget* projectList() const { return m_projects; }
    QListWidget* statList() const { return m_stats; }
    QListWidget* roomList() const { return m_rooms; }
    QLineEdit* newRoom() const { return m_newRoom; }
    QPushButton* addRoomButton() const { return m_add; }
    QPushButton* applyButton() const { return m_apply; }
    QPushButton* okButton() const { return m_ok; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fill(QListWidget* widget, AgentViewDialog::List list);
    void addRoom();

    AgentViewDialog m_dialog;
    QListWidget* m_projects;
    QListWidget* m_stats;
    QListWidget* m_rooms;
    QLineEdit* m_newRoom;
    QPushButton* m_add;
    QPushButton* m_apply;
    QPushButton* m_ok;
};
