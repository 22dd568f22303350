/*
 * Builds the tick boxes, the CRC list and the typed-code box over a DialUpdateForm and carries
 * their state to and from it. The widgets hold the choices while the dialog is open;
 * copyBoxesToForm moves them into the form before Check All and before OK, the two points where
 * the form works on them. setProjectID comes first, as it gives the form its campaign and fills
 * the list. OK sends through the form and closes the dialog.
 */
#include "frmDialUpdate.h"

#include "base/Texts.h"
#include "ui/widgets/CheckItems.h"
#include "ui/widgets/Captions.h"
#include "ui/widgets/DialogButtons.h"
#include "ui/widgets/WaitGuard.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using DialMaintenance::DialUpdateForm;

frmDialUpdate::frmDialUpdate(ConsoleState& state, CommandHost& host, QWidget* parent)
    : QDialog(parent), m_form(state, host)
{
    setObjectName(QStringLiteral("frmDialUpdate"));
    // Closing also deletes the dialog, so it must be created with new, and a pointer to it must
    // not be used after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(text(4109));

    m_campaign = new QLabel(text(4110), this);
    m_campaign->setObjectName(QStringLiteral("lblCampaign"));

    auto* frame = new QGroupBox(text(4111), this);
    frame->setObjectName(QStringLiteral("fraReset"));
    m_tabs = new QTabWidget(frame);
    m_tabs->setObjectName(QStringLiteral("tabReset"));
    m_tabs->setAccessibleName(plainCaption(text(4111)));

    // Connection: the categories, "Check All" ticking those above the separator.
    auto* connection = new QWidget(m_tabs);
    auto* boxes = new QVBoxLayout(connection);
    struct Box
    {
        DialUpdateForm::Category category;
        int caption;
        const char* name;
    };
    // Files each box under its category number, so that loops can go from index to box. They
    // dereference every slot below CategoryCount: a category added to the enum needs a box made
    // here too. Placing the box in a layout is left to the caller.
    const auto add = [&](const Box& b, QWidget* owner) {
        auto* box = new QCheckBox(text(b.caption), owner);
        box->setObjectName(QLatin1String(b.name));
        box->setAccessibleName(plainCaption(text(b.caption)));
        m_boxes[size_t(b.category)] = box;
        return box;
    };
    const Box above[] = {{DialUpdateForm::NoAnswer, 4112, "chkNoAnswer"},  {DialUpdateForm::Busy, 4113, "chkBusy"},
                         {DialUpdateForm::Dropped, 4114, "chkDropped"},    {DialUpdateForm::AnswerMachines, 4115, "chkAnsMach"},
                         {DialUpdateForm::Invalids, 4116, "chkInvalids"},  {DialUpdateForm::Skipped, 4117, "chkSkipped"},
                         {DialUpdateForm::NoCpa, 4118, "chkNoCPA"}};
    const Box below[] = {{DialUpdateForm::People, 4119, "chkPeople"},
                         {DialUpdateForm::OperatorIntercepts, 4120, "chkOperator"},
                         {DialUpdateForm::FaxModems, 4121, "chkFax"}};
    for (const Box& b : above)
        boxes->addWidget(add(b, connection));
    auto* line = new QFrame(connection);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    boxes->addWidget(line);
    for (const Box& b : below)
        boxes->addWidget(add(b, connection));
    m_checkAll = new QPushButton(text(4125), connection);
    m_checkAll->setObjectName(QStringLiteral("cmdCheckAll"));
    // Keeps Enter from pressing Check All, which a dialog's push buttons otherwise allow by
    // becoming the default when focused.
    m_checkAll->setAutoDefault(false);
    boxes->addWidget(m_checkAll, 0, Qt::AlignLeft);
    boxes->addStretch();
    m_tabs->addTab(connection, text(4102));

    // CRCs: the campaign's list, or a box for typed codes in Halberd style.
    auto* crcs = new QWidget(m_tabs);
    auto* crcLayout = new QVBoxLayout(crcs);
    m_crcList = new QListWidget(crcs);
    m_crcList->setObjectName(QStringLiteral("lstCRCs"));
    m_crcList->setAccessibleName(plainCaption(text(4103)));
    m_crcList->setItemDelegate(new CheckItemDelegate(m_crcList));
    crcLayout->addWidget(m_crcList, 1);
    m_crcText = new QLineEdit(crcs);
    m_crcText->setObjectName(QStringLiteral("txtCRCs"));
    m_crcText->setAccessibleName(plainCaption(text(4103)));
    auto* note = new QLabel(text(4101), crcs);
    note->setObjectName(QStringLiteral("lblCRCNote"));
    note->setWordWrap(true);
    note->setBuddy(m_crcText);
    crcLayout->addWidget(note);
    crcLayout->addWidget(m_crcText);
    // Asked once, here: both inputs are always built and only one is shown, so the rest of the
    // class can use either pointer without a check.
    const bool typed = m_form.typedCrcs();
    if (typed)
        crcLayout->addStretch();
    m_crcList->setVisible(!typed);
    note->setVisible(typed);
    m_crcText->setVisible(typed);
    m_tabs->addTab(crcs, text(4103));
    m_tabs->setCurrentIndex(0);

    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->addWidget(m_tabs);
    // Outside the tabs, so it stays in view whichever page is open.
    add({DialUpdateForm::OverrideMaxAttempts, 4122, "chkOverride"}, frame);
    frameLayout->addWidget(m_boxes[DialUpdateForm::OverrideMaxAttempts]);

    const OkCancelButtons buttons = makeOkCancelButtons(this, text(4124), text(4123));
    m_ok = buttons.ok;
    m_cancel = buttons.cancel;

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_campaign);
    layout->addWidget(frame);
    layout->addWidget(buttons.box);

    connect(m_checkAll, &QPushButton::clicked, this, [this] {
        // The form must know the present ticks first. The loop below writes every flag back to its
        // box, so a tick that CheckAll leaves alone would otherwise be replaced by an older value.
        copyBoxesToForm();
        m_form.CheckAll(m_boxes[DialUpdateForm::AnswerMachines]->isEnabled());
        for (int c = 0; c < DialUpdateForm::CategoryCount; ++c)
            m_boxes[size_t(c)]->setChecked(m_form.flag(DialUpdateForm::Category(c)));
    });
    connect(m_ok, &QPushButton::clicked, this, &frmDialUpdate::ok);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::close);
}

void frmDialUpdate::setProjectID(qint32 projectID, const QString& name)
{
    // Before fillCrcList, which reads the CRC items from the form.
    m_form.setProjectID(projectID);
    fillCrcList();
    m_campaign->setText(text(4110) + QLatin1Char(' ') + QString::number(projectID) + QStringLiteral(" - ") + name);
}

void frmDialUpdate::fillCrcList()
{
    // Emptied first, so a second call replaces the rows instead of adding to them.
    m_crcList->clear();
    for (const DialUpdateForm::CrcItem& crc : m_form.crcItems()) {
        auto* item = new QListWidgetItem(crc.caption, m_crcList);
        item->setData(Qt::UserRole, crc.number);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(crc.checked ? Qt::Checked : Qt::Unchecked);
    }
}

void frmDialUpdate::copyBoxesToForm()
{
    for (int c = 0; c < DialUpdateForm::CategoryCount; ++c)
        m_form.setFlag(DialUpdateForm::Category(c), m_boxes[size_t(c)]->isChecked());
    // Matched by position: row i is the form's CRC item i, as fillCrcList adds them in that order.
    // Sorting or filtering the list would tick the wrong codes.
    for (int i = 0; i < m_crcList->count(); ++i)
        m_form.setCrcChecked(i, m_crcList->item(i)->checkState() == Qt::Checked);
    m_form.typedCrcText = m_crcText->text();
}

void frmDialUpdate::ok()
{
    copyBoxesToForm();
    // Events can still arrive while the form waits, and a second click on OK would start the reset
    // again. The buttons stay disabled because the dialog closes right after.
    m_ok->setEnabled(false);
    m_cancel->setEnabled(false);
    // A close during the waits (Escape, the close box) hides the window;
    // the reset is sent in full and the window goes afterwards.
    const WaitGuard guard(this);
    m_form.OK([this] { hide(); });
    close();
}
