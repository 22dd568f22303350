#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The message window: a small modeless window owned by the main window that
// shows one notice (the connection progress, "please wait...", the
// telephony server's state) with an OK button that closes it.
class frmMessage : public QDialog
{
    Q_OBJECT
public:
    explicit frmMessage(QWidget* owner = nullptr);

    // Shows the notice without waiting; the OK button only when asked.
    void showNotice(const QString& text, bool okVisible);

    QLabel* lblMessage() const { return m_message; }
    QPushButton* cmdOK() const { return m_ok; }

private:
    QLabel* m_message = nullptr;
    QPushButton* m_ok = nullptr;
};
