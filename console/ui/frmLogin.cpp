/*
 * Passes the typed login and password to SecurityLogin and turns its answers into focus, cleared
 * boxes or a closed window. The core decides when the log-in is over; the dialog only follows
 * isClosed. OK, Cancel and the other ways out reach the core as ok, cancel and closeBox. While ok
 * is waiting, m_busy turns all of them away, so the core is not called again in the middle of a
 * request.
 */
#include "frmLogin.h"

#include "ui/widgets/DialogButtons.h"

#include <QDialogButtonBox>

#include "app/SecurityLogin.h"
#include "ui/widgets/TextBoxes.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

frmLogin::frmLogin(SecurityLogin& login, QWidget* parent) : QDialog(parent), m_core(login)
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(true);
    setWindowTitle(SecurityLogin::caption());

    m_login = new QLineEdit(login.initialLogin(), this);
    m_login->setObjectName(QStringLiteral("txtLogin"));
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("txtPassword"));
    m_password->setEchoMode(QLineEdit::Password);
    TextBoxes::selectAllOnFocus(m_login);
    TextBoxes::selectAllOnFocus(m_password);

    auto* form = new QFormLayout;
    auto* loginLabel = new QLabel(SecurityLogin::loginLabel(), this);
    loginLabel->setObjectName(QStringLiteral("lblLogin"));
    loginLabel->setBuddy(m_login);
    auto* passwordLabel = new QLabel(SecurityLogin::passwordLabel(), this);
    passwordLabel->setObjectName(QStringLiteral("lblPassword"));
    passwordLabel->setBuddy(m_password);
    form->addRow(loginLabel, m_login);
    form->addRow(passwordLabel, m_password);

    const OkCancelButtons buttons = makeOkCancelButtons(this, SecurityLogin::okCaption(), SecurityLogin::cancelCaption());
    m_ok = buttons.ok;
    m_cancel = buttons.cancel;
    connect(m_ok, &QPushButton::clicked, this, &frmLogin::okClicked);
    connect(m_cancel, &QPushButton::clicked, this, &frmLogin::cancelClicked);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons.box);
    m_login->setMinimumWidth(220);

    // A known login goes straight to the password.
    (login.initialLogin().isEmpty() ? m_login : m_password)->setFocus();
}

bool frmLogin::run(SecurityLogin& login, QWidget* parent)
{
    frmLogin dialog(login, parent);
    dialog.exec();
    // The core has to be closed when this returns, even if exec ended without passing through the
    // handlers below.
    if (!login.isClosed())
        login.closeBox();
    return dialog.loggedIn();
}

void frmLogin::okClicked()
{
    if (m_busy)
        return;
    m_busy = true;
    m_ok->setEnabled(false);
    // Events handled during the wait can destroy the dialog. The pointer is then null, and no
    // member may be touched after the call.
    QPointer<frmLogin> alive(this);
    // The reply is awaited while events flow; the window may see input
    // meanwhile, which m_busy keeps out.
    const SecurityLogin::OkResult r = m_core.ok(m_login->text(), m_password->text());
    if (!alive)
        return;
    m_busy = false;
    // The core says whether OK comes back on, so it can stay disabled after a failed try.
    m_ok->setEnabled(m_core.okEnabled());
    // A core that closed without a log-in also ends with Accepted. Callers must ask loggedIn(),
    // not the dialog's result.
    if (r.loggedIn || m_core.isClosed()) {
        m_loggedIn = r.loggedIn;
        QDialog::done(Accepted);
        return;
    }
    if (r.clearPassword)
        m_password->clear();
    if (r.focus == SecurityLogin::Focus::Login)
        m_login->setFocus();
    else if (r.focus == SecurityLogin::Focus::Password)
        m_password->setFocus();
}

void frmLogin::cancelClicked()
{
    if (m_busy)
        return;
    m_core.cancel();
    // The base version is called because the override below is for leaving without a button and
    // could report closeBox as well.
    QDialog::done(Rejected);
}

// QDialog::reject ends here, which is how Escape arrives.
void frmLogin::done(int result)
{
    // Escape and the close box: view only.
    if (m_busy)
        return;
    if (!m_core.isClosed())
        m_core.closeBox();
    QDialog::done(result);
}

void frmLogin::closeEvent(QCloseEvent* event)
{
    // Not while the server is being asked.
    if (m_busy) {
        // An accepted close would hide the window while okClicked is still waiting inside the
        // core.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
