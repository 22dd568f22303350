/*
 * Puts a modal window over a SystemSelection, which judges the answer and knows whether the
 * selection is closed. okClicked hands the system and PIN to the core; events keep flowing during
 * that call, so m_busy turns away a second OK and any attempt to close until it returns. done()
 * cancels a selection that is still open, and run() does the same after the modal loop.
 */
#include "frmPickSystem.h"

#include "ui/widgets/DialogButtons.h"

#include <QDialogButtonBox>

#include "app/SystemSelection.h"
#include "ui/widgets/Brand.h"
#include "ui/widgets/TextBoxes.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

frmPickSystem::frmPickSystem(SystemSelection& selection, QWidget* parent) : QDialog(parent), m_core(selection)
{
    setObjectName(QStringLiteral("frmPickSystem"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(true);
    setWindowIcon(Brand::icon());
    setWindowTitle(SystemSelection::caption());

    m_instructions = new QLabel(SystemSelection::instructions(), this);
    m_instructions->setObjectName(QStringLiteral("lblInstructions"));
    m_instructions->setWordWrap(true);

    m_list = new QComboBox(this);
    m_list->setObjectName(QStringLiteral("cboMRUList"));
    m_list->setEditable(true);
    // A typed address stays in the edit box and is read from there; it is not added to the list.
    m_list->setInsertPolicy(QComboBox::NoInsert);
    m_list->addItems(selection.systems());
    if (selection.selectedIndex() >= 0)
        m_list->setCurrentIndex(selection.selectedIndex());
    else
        m_list->setEditText(QString());
    m_list->setMinimumWidth(280);
    m_list->setAccessibleName(SystemSelection::caption());
    m_list->lineEdit()->setAccessibleName(SystemSelection::caption());

    m_pin = new QLineEdit(selection.pin(), this);
    m_pin->setObjectName(QStringLiteral("txtSSPIN"));
    m_pin->setEchoMode(QLineEdit::Password);
    TextBoxes::selectAllOnFocus(m_pin);
    auto* pinLabel = new QLabel(SystemSelection::pinLabel(), this);
    pinLabel->setObjectName(QStringLiteral("lblPIN"));
    pinLabel->setBuddy(m_pin);

    auto* form = new QFormLayout;
    form->addRow(m_list);
    form->addRow(pinLabel, m_pin);

    const OkCancelButtons buttons =
        makeOkCancelButtons(this, SystemSelection::okCaption(), SystemSelection::cancelCaption());
    m_ok = buttons.ok;
    m_cancel = buttons.cancel;
    connect(m_ok, &QPushButton::clicked, this, &frmPickSystem::okClicked);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_instructions);
    layout->addLayout(form);
    layout->addWidget(buttons.box);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void frmPickSystem::run(SystemSelection& selection, QWidget* parent)
{
    frmPickSystem dialog(selection, parent);
    dialog.exec();
    // The loop can also end because the window was hidden, which does not pass through done(), so
    // an open selection is cancelled here.
    if (!selection.isClosed())
        selection.cancel();
}

void frmPickSystem::okClicked()
{
    if (m_busy)
        return;
    m_busy = true;
    m_ok->setEnabled(false);
    // The dialog may be destroyed while events flow. The pointer then reads null, and no member
    // may be touched after the call.
    QPointer<frmPickSystem> alive(this);
    // The check connects to the server and waits while events flow.
    m_core.ok(m_list->currentText(), m_pin->text());
    if (!alive)
        return;
    m_busy = false;
    // When the core has not accepted the entry, the window stays open and the core decides whether
    // OK can be pressed again.
    m_ok->setEnabled(m_core.okEnabled());
    if (m_core.isClosed())
        QDialog::done(Accepted);
}

void frmPickSystem::done(int result)
{
    // Cancel, Escape and the close box: no system.
    if (m_busy)
        return;
    // A selection the core has already closed is left as it is.
    if (!m_core.isClosed())
        m_core.cancel();
    QDialog::done(result);
}
