/*
 * Collects a phone number, a type and a reason and hands them to m_form, which supplies the types
 * and decides whether a number may be sent. The constructor builds the fields, loads the types and
 * connects the signals last. From then on each edit of the number sets the OK button through
 * okEnabled, and a click on it runs ok().
 */
#include "frmAddDNC.h"

#include "base/Texts.h"
#include "ui/widgets/Captions.h"
#include "ui/widgets/DialogButtons.h"
#include "ui/widgets/WaitGuard.h"
#include "ui/widgets/TextBoxes.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

frmAddDNC::frmAddDNC(ConsoleState& state, QWidget* parent) : QDialog(parent), m_form(state)
{
    setObjectName(QStringLiteral("frmAddDNC"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(text(2200));

    m_phone = new QLineEdit(this);
    m_phone->setObjectName(QStringLiteral("txtPhoneNum"));
    // Digits and "." only, typed or pasted.
    m_phone->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), m_phone));
    TextBoxes::selectAllOnFocus(m_phone);
    m_type = new QComboBox(this);
    m_type->setObjectName(QStringLiteral("cboType"));
    m_reason = new QLineEdit(this);
    m_reason->setObjectName(QStringLiteral("txtReason"));
    m_reason->setMinimumWidth(260);

    auto* form = new QFormLayout;
    const auto row = [&](int caption, QWidget* control) {
        form->addRow(labelFor(control, text(caption), this), control);
    };
    row(2201, m_phone);
    row(2202, m_type);
    row(2203, m_reason);

    const OkCancelButtons buttons = makeOkCancelButtons(this, text(2204), text(2205));
    m_ok = buttons.ok;
    m_close = buttons.cancel;
    m_close->setObjectName(QStringLiteral("cmdClose"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons.box);

    m_form.Load();
    for (const auto& [number, name] : std::as_const(m_form.types))
        m_type->addItem(name, number);
    // An empty type list leaves nothing selected, and currentData().toInt() in ok() then yields 0.
    m_type->setCurrentIndex(m_form.types.isEmpty() ? -1 : 0);
    m_ok->setEnabled(false);

    connect(m_phone, &QLineEdit::textChanged, this,
            [this](const QString& number) { m_ok->setEnabled(m_form.okEnabled(number)); });
    connect(m_ok, &QPushButton::clicked, this, &frmAddDNC::ok);
    connect(m_close, &QPushButton::clicked, this, &QDialog::close);
}

void frmAddDNC::ok()
{
    const WaitGuard guard(this);
    // After a failure, or once the window was closed during the call, the fields are left alone,
    // so a number that failed is still there to correct or send again.
    if (!m_form.OK(m_phone->text(), m_type->currentData().toInt(), m_reason->text()) || guard.closed())
        return;
    // Clearing a filled phone field emits textChanged, so okEnabled judges the empty text right
    // after this. The type is not reset and carries over to the next number.
    m_ok->setEnabled(false);
    m_phone->clear();
    m_reason->clear();
    m_phone->setFocus();
}
