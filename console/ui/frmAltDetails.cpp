/*
 * Offers a choice of three options and one check box, starting from the values passed to the
 * constructor. It stores nothing itself: option() and detectAM() read the widgets, and OK sends
 * both results out with detailsAccepted. Cancel closes without that signal, so the receiver keeps
 * what it had.
 */
#include "frmAltDetails.h"

#include "base/Texts.h"
#include "commands/ProjectInfoForm.h"
#include "ui/widgets/DialogButtons.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

frmAltDetails::frmAltDetails(int option, bool detectAM, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAltDetails"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowTitle(text(3600));
    setAttribute(Qt::WA_DeleteOnClose);

    auto* frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("fraAltOptions"));
    frame->setAccessibleName(text(3600));
    auto* group = new QButtonGroup(this);
    auto* v = new QVBoxLayout(frame);
    const QStringList captions = ProjectInfoForm::altOptionCaptions();
    for (int i = 0; i < 3; ++i) {
        m_options[size_t(i)] = new QRadioButton(captions[i], frame);
        m_options[size_t(i)]->setObjectName(QStringLiteral("optAlt%1").arg(i));
        // The button's id equals its index, which is also the option value that option() returns.
        group->addButton(m_options[size_t(i)], i);
        v->addWidget(m_options[size_t(i)]);
    }
    m_detectAM = new QCheckBox(text(3604), this);
    m_detectAM->setObjectName(QStringLiteral("chkDetectAM"));

    const OkCancelButtons buttons = makeOkCancelButtons(this, text(3605), text(3606));
    m_ok = buttons.ok;
    m_cancel = buttons.cancel;

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addWidget(m_detectAM);
    layout->addWidget(buttons.box);

    // Values outside 0 to 2 fall back to the first option: 2 checks the third button, while -1 or
    // 3 checks button 0.
    m_options[size_t(option >= 0 && option <= 2 ? option : 0)]->setChecked(true);
    m_detectAM->setChecked(detectAM);

    connect(m_ok, &QPushButton::clicked, this, [this] {
        // The constructor's parameters hide the methods of the same name, hence this->. The signal
        // goes out before accept(), which also deletes the dialog because of WA_DeleteOnClose.
        emit detailsAccepted(this->option(), this->detectAM());
        accept();
    });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    adjustSize();
}

int frmAltDetails::option() const
{
    for (int i = 0; i < 3; ++i)
        if (m_options[size_t(i)]->isChecked())
            return i;
    return 0;
}

bool frmAltDetails::detectAM() const
{
    return m_detectAM->isChecked();
}
