/*
 * Shows short notices in one modeless window that can be used again and again. Each showNotice
 * call replaces the text, brings the window up and paints it before returning, without waiting for
 * an answer. OK merely hides the window, so the same object serves the next notice.
 */
#include "frmMessage.h"

#include "app/StartupWindows.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

frmMessage::frmMessage(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmMessage"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(false);
    setWindowTitle(MessageWindowTexts::caption());

    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("lblMessage"));
    m_message->setWordWrap(true);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setMinimumWidth(300);
    m_message->setMinimumHeight(48);

    m_ok = new QPushButton(MessageWindowTexts::okCaption(), this);
    m_ok->setObjectName(QStringLiteral("cmdOK"));
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_message, 1);
    layout->addLayout(buttons);
    // The window cannot be made smaller than the current notice and button need.
    layout->setSizeConstraint(QLayout::SetMinimumSize);
}

void frmMessage::showNotice(const QString& text, bool okVisible)
{
    m_message->setText(text);
    // Set on every call, or the button would keep the state of the notice before.
    m_ok->setVisible(okVisible);
    if (!isVisible())
        show();
    raise();
    // The notices come while the console waits on the server: paint now.
    m_message->repaint();
}
