/*
 * Creates the standard button boxes with fixed object names and returns them without adding them
 * to a layout, which is left to the caller.
 */
#include "DialogButtons.h"

#include "Captions.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

OkCancelButtons makeOkCancelButtons(QDialog* dialog, const QString& okCaption, const QString& cancelCaption)
{
    OkCancelButtons b;
    b.ok = new QPushButton(okCaption, dialog);
    b.ok->setObjectName(QStringLiteral("cmdOK"));
    b.ok->setDefault(true);
    b.cancel = new QPushButton(cancelCaption, dialog);
    b.cancel->setObjectName(QStringLiteral("cmdCancel"));
    b.cancel->setAutoDefault(false);
    b.box = new QDialogButtonBox(dialog);
    // The role, not the order of these calls, decides where the platform puts each button.
    b.box->addButton(b.ok, QDialogButtonBox::AcceptRole);
    b.box->addButton(b.cancel, QDialogButtonBox::RejectRole);
    return b;
}

QDialogButtonBox* makeCloseButton(QDialog* dialog, const QString& caption)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
    QPushButton* close = buttons->button(QDialogButtonBox::Close);
    close->setObjectName(QStringLiteral("cmdClose"));
    // Replaces the caption that comes with the standard button.
    close->setText(caption);
    close->setAccessibleName(plainCaption(caption));
    // Close has the reject role, so a click on it arrives as the box's rejected signal.
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}
