#pragma once

#include <QString>

class QDialog;
class QDialogButtonBox;
class QPushButton;

// The OK and Cancel buttons of a dialog, in the platform's order: OK is the
// default button, Cancel never takes the Enter key. The box's own accepted
// and rejected signals are not connected to the dialog: each dialog connects
// the buttons to what they do.
struct OkCancelButtons
{
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
    QDialogButtonBox* box = nullptr;
};

OkCancelButtons makeOkCancelButtons(QDialog* dialog, const QString& okCaption, const QString& cancelCaption);

// A read-only window's one Close button ("cmdClose", its caption with its
// accelerator, the plain caption as accessible name), which rejects the
// dialog as Escape does.
QDialogButtonBox* makeCloseButton(QDialog* dialog, const QString& caption);
