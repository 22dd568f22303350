#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class SecurityLogin;

// The security log-in window: login and password (shown as "*"), OK and
// Cancel, over the core's SecurityLogin. OK checks the boxes and asks the
// server; Cancel ends the console's load (security mode 3); the close box
// and the Escape key go on in view-only mode.
class frmLogin : public QDialog
{
    Q_OBJECT
public:
    explicit frmLogin(SecurityLogin& login, QWidget* parent = nullptr);

    // Shows the window modally until the log-in closes it. True when a
    // supervisor logged in.
    static bool run(SecurityLogin& login, QWidget* parent = nullptr);
    bool loggedIn() const { return m_loggedIn; }

    QLineEdit* txtLogin() const { return m_login; }
    QLineEdit* txtPassword() const { return m_password; }
    QPushButton* cmdOK() const { return m_ok; }
    QPushButton* cmdCancel() const { return m_cancel; }

    void done(int result) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void okClicked();
    void cancelClicked();

    SecurityLogin& m_core;
    QLineEdit* m_login = nullptr;
    QLineEdit* m_password = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    bool m_busy = false;
    bool m_loggedIn = false;
};
