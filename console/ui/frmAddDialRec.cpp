/*
 * Shows a form for one dial record, filled from m_form and handed back to it on OK. The
 * constructor loads the form before it copies the campaigns and the starting values into the
 * widgets. The OK handler sends the record and closes the dialog, while Cancel closes it without
 * sending.
 */
#include "frmAddDialRec.h"

#include "base/Texts.h"
#include "ui/widgets/Captions.h"
#include "ui/widgets/DialogButtons.h"
#include "ui/widgets/WaitGuard.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmAddDialRec::frmAddDialRec(ConsoleState& state, QWidget* parent) : QDialog(parent), m_form(state)
{
    setObjectName(QStringLiteral("frmAddDialRec"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(text(3200));

    m_campaign = new QComboBox(this);
    m_campaign->setObjectName(QStringLiteral("cboCampaign"));
    m_sourceId = new QLineEdit(this);
    m_sourceId->setObjectName(QStringLiteral("txtSourceID"));
    m_phone = new QLineEdit(this);
    m_phone->setObjectName(QStringLiteral("txtPhoneNum"));
    m_callData = new QLineEdit(this);
    m_callData->setObjectName(QStringLiteral("txtCallData"));
    // The limit also cuts text set by code, so a longer callData from the form would be shortened
    // by the setText below.
    m_callData->setMaxLength(DialMaintenance::AddDialRecForm::CallDataMaxLength);
    m_callData->setMinimumWidth(320);

    auto* form = new QFormLayout;
    const auto row = [&](int caption, QWidget* control) {
        form->addRow(labelFor(control, text(caption), this), control);
    };
    row(3201, m_campaign);
    row(3202, m_sourceId);
    row(3203, m_phone);
    row(3204, m_callData);

    const OkCancelButtons buttons = makeOkCancelButtons(this, text(3205), text(3206));
    m_ok = buttons.ok;
    m_cancel = buttons.cancel;
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons.box);

    m_form.Load();
    for (const auto& [id, name] : std::as_const(m_form.campaigns))
        m_campaign->addItem(name, id);
    // Set after the items are added, because an index means nothing to an empty combo box; -1
    // selects no campaign.
    m_campaign->setCurrentIndex(m_form.selected);
    m_sourceId->setText(m_form.sourceId);
    m_phone->setText(m_form.phoneNumber);
    m_callData->setText(m_form.callData);

    connect(m_ok, &QPushButton::clicked, this, [this] {
        const WaitGuard guard(this);
        // Without a selected campaign there is no id to send, so OK is skipped and the dialog just
        // closes.
        if (m_campaign->currentIndex() >= 0)
            m_form.OK(m_campaign->currentData().toInt(), m_sourceId->text(), m_phone->text(), m_callData->text());
        close();
    });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::close);
}
