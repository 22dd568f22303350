/*
 * Edits one campaign's parameters in a modeless dialog with tabs. m_form holds the values and the
 * enabling rules and does the saving; the widgets mirror it. A change in a value control goes
 * through edited(), which updates the form, marks it changed and writes values and enabled states
 * back to the widgets, while the timers grid edits its own model. m_showing makes edited() ignore
 * the signals this writing causes. build() must run before connectControls(), and FormInit() loads
 * a campaign and shows the window. Loading and saving let events flow, so the code checks
 * afterwards whether the dialog was closed meanwhile.
 */
#include "frmProjectInfo.h"

#include "ui/widgets/CheckItems.h"
#include "ui/widgets/WindowPlace.h"

#include "frmAltDetails.h"
#include "base/Settings.h"
#include "base/Texts.h"
#include "commands/ProjectTimersGrid.h"
#include "state/ConsoleState.h"
#include "ui/widgets/Captions.h"
#include "ui/widgets/TabRows.h"
#include "ui/widgets/TextBoxes.h"
#include "ui/widgets/WaitGuard.h"
#include "ui/widgets/Twips.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QStyleOptionSlider>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using namespace CampaignParameters;

namespace {

// Returns the widget with its own type, so that creating, naming and storing it fit in one
// expression.
template <class W>
W* named(W* widget, const QString& name)
{
    widget->setObjectName(name);
    return widget;
}


// A numeric text box: digits, "." and backspace only, select all on focus,
// "0" when left empty.
QLineEdit* numericBox(const QString& name, int maxLength, QWidget* parent)
{
    auto* box = named(new QLineEdit(parent), name);
    box->setMaxLength(maxLength);
    TextBoxes::numeric(box);
    // Room for at least three digits plus 16 pixels for the frame, and never under 48 pixels. With
    // digits 7 pixels wide, a length of 3 gives 37 and is raised to 48, while a length of 10 gives
    // 86.
    const int width = box->fontMetrics().horizontalAdvance(QString(std::max(maxLength, 3), u'0')) + 16;
    box->setMaximumWidth(std::max(width, 48));
    return box;
}

void setBoxText(QLineEdit* box, const QString& text)
{
    // setText moves the cursor to the end. showValues runs after each typed character, so without
    // this test, typing in the middle of a box would throw the cursor to its end each time.
    if (box->text() != text)
        box->setText(text);
}

// Selects option `checked` of a group of radio buttons; -1 clears them all.
template <std::size_t N>
void checkOption(const std::array<QRadioButton*, N>& options, int checked)
{
    // Going from option 0 to option 2, button 0 is cleared, button 1 is skipped because it is
    // already right, and button 2 is set. Only buttons whose state differs send a signal.
    for (std::size_t i = 0; i < N; ++i) {
        QRadioButton* b = options[i];
        const bool on = int(i) == checked;
        if (b->isChecked() == on)
            continue;
        // A group with nothing selected: the buttons are unchecked one by one.
        const bool exclusive = b->autoExclusive();
        // Qt does not let the checked button of an exclusive group be cleared, so exclusiveness is
        // lifted for the change and then put back.
        b->setAutoExclusive(false);
        b->setChecked(on);
        b->setAutoExclusive(exclusive);
    }
}

// The labels of the ratio slider's positions, each under its tick.
class TickLabels : public QWidget
{
public:
    // The slider is only read, for its range, style and place; it is not owned here and must live
    // as long as this widget paints.
    TickLabels(QSlider* slider, QStringList labels, QWidget* parent)
        : QWidget(parent), m_slider(slider), m_labels(std::move(labels))
    {
        setObjectName(QStringLiteral("lblRatioTicks"));
    }

    QSize sizeHint() const override
    {
        // Each label counts with 8 pixels of space, so neighbours do not touch when the widget has
        // at least this width. The same size serves as the minimum.
        int width = 0;
        for (const QString& l : m_labels)
            width += fontMetrics().horizontalAdvance(l) + 8;
        return {width, fontMetrics().height() + 2};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    // Asks the style where groove and handle lie and centres each label under the point where the
    // middle of the handle stands for that value, so the labels follow the style and the width.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        // Filled by hand, because QSlider's own initStyleOption is protected and cannot be called
        // from here.
        QStyleOptionSlider opt;
        opt.initFrom(m_slider);
        opt.orientation = m_slider->orientation();
        opt.minimum = m_slider->minimum();
        opt.maximum = m_slider->maximum();
        opt.tickPosition = m_slider->tickPosition();
        opt.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
        const QRect groove = m_slider->style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderGroove, m_slider);
        const QRect handle = m_slider->style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, m_slider);
        // The middle of the handle travels the groove less one handle width, beginning half a
        // handle in. With a groove of 210 from 0, a handle of 10 and the range 1 to 5, the span is
        // 200 and value 2 stands at 5 + 50 = 55.
        const int span = groove.width() - handle.width();
        // Bounded by the slider's range and by the number of labels, so a list shorter than the
        // range is not read past its end.
        for (int v = opt.minimum; v <= opt.maximum && v - opt.minimum < m_labels.size(); ++v) {
            const int x = groove.x() + handle.width() / 2
                          + QStyle::sliderPositionFromValue(opt.minimum, opt.maximum, v, span);
            // Slider and labels are separate widgets with different left edges, so the point is
            // carried over through screen coordinates.
            const int centre = mapFromGlobal(m_slider->mapToGlobal(QPoint(x, 0))).x();
            const QString& label = m_labels.at(v - opt.minimum);
            const int w = fontMetrics().horizontalAdvance(label);
            // Two spare pixels on each side keep rounding from cutting the text.
            p.drawText(QRect(centre - w / 2 - 2, 0, w + 4, height()), Qt::AlignCenter, label);
        }
    }

private:
    QSlider* m_slider;
    QStringList m_labels;
};

// The day of week of a timer: a drop-down of the day names.
class DayDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* box = new QComboBox(parent);
        box->addItems(ProjectTimersGrid::dayNames());
        box->setAccessibleName(text(4837));
        return box;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        // The model counts days from 1 to 7 and the list from 0 to 6. Clamping keeps a value
        // outside the range on a real entry: 0 selects the first day and 9 the last. The cast
        // holds because createEditor made the box.
        static_cast<QComboBox*>(editor)->setCurrentIndex(std::clamp(index.data(Qt::EditRole).toInt(), 1, 7) - 1);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        // Back from the list's count to the model's: entry 0 is stored as day 1.
        model->setData(index, static_cast<QComboBox*>(editor)->currentIndex() + 1, Qt::EditRole);
    }
};

// A start or stop time: typed as whole hours in the mask "##:00 ??". The
// model refuses a text that is not a time, and the old value stays.
class TimeDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        auto* box = new QLineEdit(parent);
        box->setInputMask(ProjectTimersGrid::timeInputMask());
        // One delegate class serves both the start and the stop column, so the name is taken from
        // the header of the column being edited.
        box->setAccessibleName(index.model()->headerData(index.column(), Qt::Horizontal).toString());
        return box;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* box = static_cast<QLineEdit*>(editor);
        box->setText(index.data(Qt::EditRole).toString());
        // With the old time selected, typing replaces it at once.
        box->selectAll();
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        model->setData(index, static_cast<QLineEdit*>(editor)->text(), Qt::EditRole);
    }
};

}  // namespace

frmProjectInfo::frmProjectInfo(ConsoleState& state, QWidget* parent) : QDialog(parent), m_state(state), m_form(state)
{
    setObjectName(QStringLiteral("frmProjectInfo"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowTitle(ProjectInfoForm::caption());
    setModal(false);
    // Connected only after everything is built: giving a slider its range can already change its
    // value, and that must not count as an edit.
    build();
    connectControls();
}

frmProjectInfo::~frmProjectInfo()
{
    // The table is a child widget and is destroyed after the members of this class, m_form among
    // them. It has to let go of the form's timers model while that still exists.
    if (m_timers)
        m_timers->setModel(nullptr);
}

void frmProjectInfo::setBusyPointer(std::function<void(bool)> show)
{
    m_form.setBusyPointer(std::move(show));
}

// ---- Building -----------------------------------------------------------------------------------------------

void frmProjectInfo::build()
{
    m_tabs = named(new QTabWidget(this), QStringLiteral("tabProjectInfo"));
    m_tabs->setAccessibleName(ProjectInfoForm::caption());
    // Every tab's caption in sight: the dialog is as wide as its tab strip.
    m_tabs->setUsesScrollButtons(false);
    m_tabs->tabBar()->setExpanding(false);
    const QStringList captions = ProjectInfoForm::tabCaptions();
    // The order here fixes the tab numbers. It must match tabCaptions() and the constants used as
    // indexes, such as GeneralTab, PacingTab and LineAdjustTab.
    const std::array<QWidget*, TabCount> pages{buildGeneral(),  buildType(),     buildPacing(),
                                               buildTimers(),   buildRecords(),  buildRecalls(),
                                               buildLineInit(), buildLineAdjust(), buildBridging()};
    for (int i = 0; i < TabCount; ++i) {
        m_pages[size_t(i)] = pages[size_t(i)];
        // The pages are created without a parent; addTab takes them over.
        m_tabs->addTab(pages[size_t(i)], captions[i]);
    }
    m_tabRows = new TabRows(m_tabs, this);

    m_apply = named(new QPushButton(text(4810), this), QStringLiteral("cmdApply"));
    m_ok = named(new QPushButton(text(4812), this), QStringLiteral("cmdOK"));
    m_close = named(new QPushButton(text(4811), this), QStringLiteral("cmdClose"));
    // Enter in a box must not save: no button takes it.
    for (QPushButton* b : {m_apply, m_ok, m_close})
        b->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_close);
    buttons->addWidget(m_apply);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabRows);
    layout->addWidget(m_tabs);
    layout->addLayout(buttons);
}

// These boxes are read-only and have no connection in connectControls; showValues fills them from
// the form.
QWidget* frmProjectInfo::buildGeneral()
{
    auto* page = named(new QWidget, QStringLiteral("tabGeneral"));
    auto* g = new QGridLayout(page);
    int row = 0;
    // Takes the member pointer by reference, creates its box, and puts label and box on the next
    // free row; row moves on by one with each call.
    const auto field = [&](QLineEdit*& box, const char* name, int caption) {
        box = named(new QLineEdit(page), QString::fromLatin1(name));
        box->setReadOnly(true);
        TextBoxes::selectAllOnFocus(box);
        g->addWidget(labelFor(box, text(caption), page), row, 0);
        g->addWidget(box, row++, 1);
    };
    field(m_projectID, "txtProjectID", 4813);
    field(m_name, "txtName", 4814);
    field(m_description, "txtDescription", 4815);
    field(m_created, "txtCreated", 4816);
    field(m_modified, "txtModified", 4817);
    field(m_lastImport, "txtLastImport", 4818);
    m_projectID->setMaximumWidth(m_projectID->fontMetrics().horizontalAdvance(QStringLiteral("00000000000")) + 16);
    g->setColumnStretch(1, 1);
    // The row after the last field takes the spare height, so the fields stay together at the top.
    g->setRowStretch(row, 1);
    return page;
}

// Radio buttons exclude each other among those with the same parent. Types and answers therefore
// sit in two group boxes, so that choosing one does not clear the other.
QWidget* frmProjectInfo::buildType()
{
    auto* page = named(new QWidget, QStringLiteral("tabType"));
    auto* types = named(new QGroupBox(page), QStringLiteral("fraType"));
    types->setAccessibleName(text(4802));
    auto* answers = named(new QGroupBox(page), QStringLiteral("fraIVROpt"));
    auto* tv = new QVBoxLayout(types);
    const QStringList typeCaptions = ProjectInfoForm::typeCaptions();
    for (int i = 0; i < TypeOptionCount; ++i) {
        // The loop index is both the number in the object name and the option number the form
        // receives, so the captions must stay in that order.
        m_type[size_t(i)] = named(new QRadioButton(typeCaptions[i], types), QStringLiteral("optType%1").arg(i));
        tv->addWidget(m_type[size_t(i)]);
    }
    auto* av = new QVBoxLayout(answers);
    const QStringList answerCaptions = ProjectInfoForm::answerCaptions();
    answers->setAccessibleName(answerCaptions.join(QStringLiteral(", ")));
    for (int i = 0; i < AnswerOptionCount; ++i) {
        m_answer[size_t(i)] = named(new QRadioButton(answerCaptions[i], answers), QStringLiteral("optIVROpt%1").arg(i));
        av->addWidget(m_answer[size_t(i)]);
    }
    av->addStretch(1);
    auto* h = new QHBoxLayout(page);
    h->addWidget(types, 1);
    h->addWidget(answers);
    return page;
}

// Builds the pacing slider with its text, the automatic pacing fields and the detection options.
// showEnabling can hide this whole page.
QWidget* frmProjectInfo::buildPacing()
{
    auto* page = named(new QWidget, QStringLiteral("tabPacing"));
    m_pacing = named(new QSlider(Qt::Horizontal, page), QStringLiteral("sldPacing"));
    m_pacing->setRange(1, 200);
    m_pacing->setSingleStep(1);
    m_pacing->setPageStep(10);
    m_pacing->setTickInterval(10);
    m_pacing->setTickPosition(QSlider::TicksBelow);
    m_pacing->setAccessibleName(text(4879));
    m_pacingLabel = named(new QLabel(page), QStringLiteral("lblPacing"));
    m_pacingLabel->setAlignment(Qt::AlignCenter);
    // As wide as its longest text, so that the slider does not move.
    m_pacingLabel->setMinimumWidth(m_pacingLabel->fontMetrics().horizontalAdvance(pacingLabel(1)) + 8);

    m_autoPacing = named(new QCheckBox(text(4830), page), QStringLiteral("chkAutoPacing"));
    m_targetDrop = numericBox(QStringLiteral("txtTargetDrop"), 10, page);
    m_targetDropLabel = labelFor(m_targetDrop, text(4831), page);
    m_alr = named(new QCheckBox(text(4833), page), QStringLiteral("chkALR"));

    // The three options have this box as parent, which makes them a group of their own.
    auto* am = named(new QGroupBox(text(4832), page), QStringLiteral("fraAMDetection"));
    auto* amLayout = new QHBoxLayout(am);
    const QStringList amCaptions = ProjectInfoForm::amDetectionCaptions();
    for (int i = 0; i < 3; ++i) {
        m_amDetection[size_t(i)] = named(new QRadioButton(amCaptions[i], am), QStringLiteral("optAMDetect%1").arg(i));
        amLayout->addWidget(m_amDetection[size_t(i)]);
    }
    amLayout->addStretch(1);

    auto* v = new QVBoxLayout(page);
    v->addWidget(m_pacing);
    v->addWidget(m_pacingLabel);
    auto* autoRow = new QHBoxLayout;
    autoRow->addWidget(m_autoPacing);
    autoRow->addSpacing(16);
    autoRow->addWidget(m_targetDropLabel);
    autoRow->addWidget(m_targetDrop);
    autoRow->addSpacing(16);
    autoRow->addWidget(m_alr);
    autoRow->addStretch(1);
    v->addLayout(autoRow);
    v->addWidget(am);
    v->addStretch(1);
    return page;
}

// The grid works directly on the model inside m_form, so a timer edit reaches the form without
// passing through edited().
QWidget* frmProjectInfo::buildTimers()
{
    auto* page = named(new QWidget, QStringLiteral("tabTimers"));
    m_timers = named(new QTableView(page), QStringLiteral("grdTimers"));
    m_timers->setAccessibleName(text(4804));
    m_timers->setModel(&m_form.timersGrid());
    // The delegate for the whole table; those set for single columns below take precedence over
    // it. A view does not own its delegates, so each is given the table as parent to be deleted
    // with it.
    m_timers->setItemDelegate(new CheckItemDelegate(m_timers));  // the enabled box
    m_timers->setItemDelegateForColumn(ProjectTimersGrid::DayCol, new DayDelegate(m_timers));
    m_timers->setItemDelegateForColumn(ProjectTimersGrid::StartCol, new TimeDelegate(m_timers));
    m_timers->setItemDelegateForColumn(ProjectTimersGrid::StopCol, new TimeDelegate(m_timers));
    // The id stays in the model but is not shown.
    m_timers->setColumnHidden(ProjectTimersGrid::IdCol, true);
    m_timers->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_timers->setSelectionMode(QAbstractItemView::SingleSelection);
    m_timers->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                              | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    // Tab leaves the grid; the arrows move inside it.
    m_timers->setTabKeyNavigation(false);
    m_timers->verticalHeader()->hide();
    QHeaderView* header = m_timers->horizontalHeader();
    const QFontMetrics fm = m_timers->fontMetrics();
    m_timers->setColumnWidth(ProjectTimersGrid::BlankCol, fm.height());
    m_timers->setColumnWidth(ProjectTimersGrid::EnabledCol, fm.height() * 2);
    // The widest of the caption and all day names, so that none is cut, with 40 pixels more for
    // the drop-down editor.
    int dayWidth = fm.horizontalAdvance(text(4837));
    for (const QString& day : ProjectTimersGrid::dayNames())
        dayWidth = std::max(dayWidth, fm.horizontalAdvance(day));
    m_timers->setColumnWidth(ProjectTimersGrid::DayCol, dayWidth + 40);
    const int timeWidth = std::max({fm.horizontalAdvance(QStringLiteral("00:00 AM")), fm.horizontalAdvance(text(4838)),
                                    fm.horizontalAdvance(text(4839))});
    m_timers->setColumnWidth(ProjectTimersGrid::StartCol, timeWidth + 24);
    header->setStretchLastSection(true);
    // Lets eventFilter see keys before the table does, so that Delete removes a timer instead of
    // starting an edit.
    m_timers->installEventFilter(this);

    auto* v = new QVBoxLayout(page);
    v->addWidget(m_timers);
    return page;
}

// Three frames: fetching, quotas and child behaviour. The two pairs of radio buttons have
// different frames as parents, so they work as separate groups.
QWidget* frmProjectInfo::buildRecords()
{
    auto* page = named(new QWidget, QStringLiteral("tabRecords"));

    auto* fetching = named(new QGroupBox(text(4840), page), QStringLiteral("fraFetches"));
    m_fetches = numericBox(QStringLiteral("txtFetches"), 5, fetching);
    m_useAlts = named(new QCheckBox(text(4842), fetching), QStringLiteral("chkUseAlts"));
    m_details = named(new QPushButton(text(4843), fetching), QStringLiteral("cmdDetails"));
    // Otherwise Enter in one of the dialog's boxes could press this button.
    m_details->setAutoDefault(false);
    {
        auto* g = new QGridLayout(fetching);
        g->addWidget(labelFor(m_fetches, text(4841), fetching), 0, 0);
        g->addWidget(m_fetches, 0, 1);
        g->addWidget(m_useAlts, 1, 0);
        g->addWidget(m_details, 1, 1);
        // An empty third column takes the spare width, which keeps the fields at the left.
        g->setColumnStretch(2, 1);
    }

    auto* quotas = named(new QGroupBox(text(4844), page), QStringLiteral("fraQuotas"));
    m_quotas = named(new QCheckBox(text(4844), quotas), QStringLiteral("chkQuotas"));
    m_quota = numericBox(QStringLiteral("txtQuota"), 10, quotas);
    m_quotaLabel = labelFor(m_quota, text(4845), quotas);
    m_quotaTerm[0] = named(new QRadioButton(text(4846), quotas), QStringLiteral("optQuotaTerm0"));
    m_quotaTerm[1] = named(new QRadioButton(text(4847), quotas), QStringLiteral("optQuotaTerm1"));
    m_decreaseFetching = named(new QCheckBox(text(4848), quotas), QStringLiteral("chkDecreaseFetching"));
    {
        auto* g = new QGridLayout(quotas);
        g->addWidget(m_quotas, 0, 0, 1, 2);
        g->addWidget(m_quotaLabel, 1, 0);
        g->addWidget(m_quota, 1, 1);
        g->addWidget(m_quotaTerm[0], 2, 0);
        g->addWidget(m_quotaTerm[1], 2, 1);
        g->addWidget(m_decreaseFetching, 3, 0, 1, 2);
        g->setColumnStretch(2, 1);
    }

    auto* child = named(new QGroupBox(text(4849), page), QStringLiteral("fraChildBehavior"));
    m_child[0] = named(new QRadioButton(text(4850), child), QStringLiteral("optChild0"));
    m_child[1] = named(new QRadioButton(text(4851), child), QStringLiteral("optChild1"));
    {
        auto* v = new QVBoxLayout(child);
        v->addWidget(m_child[0]);
        v->addWidget(m_child[1]);
    }

    auto* g = new QGridLayout(page);
    g->addWidget(fetching, 0, 0);
    g->addWidget(child, 1, 0);
    // Spans two rows, so it stands beside both the fetching and the child frame.
    g->addWidget(quotas, 0, 1, 2, 1);
    g->setRowStretch(2, 1);
    return page;
}

QWidget* frmProjectInfo::buildRecalls()
{
    auto* page = named(new QWidget, QStringLiteral("tabRecalls"));
    auto* frame = named(new QGroupBox(text(4852), page), QStringLiteral("fraOutbound"));
    auto* g = new QGridLayout(frame);
    const QStringList captions = ProjectInfoForm::recallCaptions();
    const QStringList units = ProjectInfoForm::unitCaptions();
    // One row for each kind of recall. The index r ties together the check box, interval and unit
    // here, the connections in connectControls and the entry in the form's recalls.
    for (int r = 0; r < ProjectInfoForm::RecallCount; ++r) {
        m_recallOn[size_t(r)] = named(new QCheckBox(captions[r], frame), QStringLiteral("chkRecall%1").arg(r));
        m_recallInterval[size_t(r)] = numericBox(QStringLiteral("txtRecall%1").arg(r), 5, frame);
        // The interval and the unit have no label of their own, so a screen reader is given the
        // caption of the row together with the word for the field.
        m_recallInterval[size_t(r)]->setAccessibleName(text(3822).arg(captions[r], text(4880)));
        m_recallUnit[size_t(r)] = named(new QComboBox(frame), QStringLiteral("cboRecallUnit%1").arg(r));
        m_recallUnit[size_t(r)]->addItems(units);
        m_recallUnit[size_t(r)]->setAccessibleName(text(3822).arg(captions[r], text(4881)));
        g->addWidget(m_recallOn[size_t(r)], r, 0);
        g->addWidget(m_recallInterval[size_t(r)], r, 1);
        g->addWidget(m_recallUnit[size_t(r)], r, 2);
    }
    g->setColumnStretch(3, 1);
    auto* v = new QVBoxLayout(page);
    v->addWidget(frame);
    v->addStretch(1);
    return page;
}

// The two radio buttons have the page itself as parent and exclude each other for that reason.
// Another radio button put directly on this page would join their group.
QWidget* frmProjectInfo::buildLineInit()
{
    auto* page = named(new QWidget, QStringLiteral("tabLineInit"));
    m_lineInit[0] = named(new QRadioButton(text(4858), page), QStringLiteral("optLineInit0"));
    m_lineInit[1] = named(new QRadioButton(text(4859), page), QStringLiteral("optLineInit1"));
    m_lineCount = numericBox(QStringLiteral("txtLineCount"), 10, page);
    // No label stands before this box; the option beside it plays that part, so its caption is
    // used as the accessible name.
    m_lineCount->setAccessibleName(plainCaption(text(4858)));
    m_firstLine = numericBox(QStringLiteral("txtFirstLine"), 5, page);
    m_lastLine = numericBox(QStringLiteral("txtLastLine"), 5, page);
    m_override = named(new QCheckBox(text(4862), page), QStringLiteral("chkOverride"));
    m_highToLow = named(new QCheckBox(text(4863), page), QStringLiteral("chkHighToLow"));
    m_canReplace = named(new QCheckBox(text(4864), page), QStringLiteral("chkCanReplace"));
    m_replaceWhenFree = named(new QCheckBox(text(4865), page), QStringLiteral("chkReplaceWhenFree"));
    // Left empty here; FormInit fills it with the campaigns, each with its id as item data.
    m_replacement = named(new QComboBox(page), QStringLiteral("cboReplacement"));
    m_replacement->setSizeAdjustPolicy(QComboBox::AdjustToContents);

    auto* g = new QGridLayout(page);
    g->addWidget(m_lineInit[0], 0, 0, 1, 2);
    g->addWidget(m_lineCount, 0, 2);
    g->addWidget(m_lineInit[1], 1, 0, 1, 2);
    auto* range = new QHBoxLayout;
    range->addWidget(labelFor(m_firstLine, text(4860), page));
    range->addWidget(m_firstLine);
    range->addSpacing(12);
    range->addWidget(labelFor(m_lastLine, text(4861), page));
    range->addWidget(m_lastLine);
    range->addStretch(1);
    g->addLayout(range, 2, 1, 1, 3);
    g->addWidget(m_override, 3, 1, 1, 3);
    g->addWidget(m_highToLow, 4, 0, 1, 4);
    g->addWidget(m_canReplace, 5, 0, 1, 4);
    g->addWidget(m_replaceWhenFree, 6, 1, 1, 3);
    auto* replaceRow = new QHBoxLayout;
    replaceRow->addWidget(labelFor(m_replacement, text(4866), page));
    replaceRow->addWidget(m_replacement);
    replaceRow->addStretch(1);
    g->addLayout(replaceRow, 7, 0, 1, 4);
    // Column 0 is the indent: fields that begin in column 1 stand under the option or box they
    // depend on.
    g->setColumnMinimumWidth(0, 20);
    g->setColumnStretch(3, 1);
    g->setRowStretch(8, 1);
    return page;
}

// Builds the recalculation options and the ratio slider with its labels. showEnabling can hide
// this page too.
QWidget* frmProjectInfo::buildLineAdjust()
{
    auto* page = named(new QWidget, QStringLiteral("tabLineAdjust"));
    m_autoAdjust = named(new QCheckBox(text(4867), page), QStringLiteral("chkAutoAdjust"));
    // Kept as a member because showEnabling disables the frame, which disables both options inside
    // it.
    m_recalcMode = named(new QGroupBox(text(4868), page), QStringLiteral("fraRecalcMode"));
    m_recalc[0] = named(new QRadioButton(text(4869), m_recalcMode), QStringLiteral("optRecalc0"));
    m_recalc[1] = named(new QRadioButton(text(4870), m_recalcMode), QStringLiteral("optRecalc1"));
    {
        auto* v = new QVBoxLayout(m_recalcMode);
        v->addWidget(m_recalc[0]);
        v->addWidget(m_recalc[1]);
    }
    m_ratio = named(new QSlider(Qt::Horizontal, page), QStringLiteral("sldRatio"));
    m_ratio->setRange(1, RatioPositions);
    m_ratio->setPageStep(1);
    m_ratio->setTickInterval(1);
    m_ratio->setTickPosition(QSlider::TicksBelow);
    m_ratioCaption = labelFor(m_ratio, text(4871), page);
    QStringList labels;
    // Positions count from 1, so the first label in the list belongs to slider value 1; TickLabels
    // subtracts the minimum to find it.
    for (int p = 1; p <= RatioPositions; ++p)
        labels << ratioLabel(p);
    m_ratioLabels = new TickLabels(m_ratio, labels, page);
    m_ratio->setMinimumWidth(m_ratioLabels->sizeHint().width());

    // The slider is indented by half its widest label, and its labels span
    // the full width, so that the labels at both ends fit under their ticks.
    int widest = 0;
    for (const QString& label : labels)
        widest = std::max(widest, m_ratioLabels->fontMetrics().horizontalAdvance(label));
    auto* ratio = new QVBoxLayout;
    // With a widest label of 30 pixels, the margin is 17 on each side.
    ratio->setContentsMargins(widest / 2 + 2, 0, widest / 2 + 2, 0);
    ratio->addWidget(m_ratio);

    auto* v = new QVBoxLayout(page);
    v->addWidget(m_autoAdjust);
    v->addWidget(m_recalcMode);
    v->addWidget(m_ratioCaption);
    v->addLayout(ratio);
    v->addWidget(m_ratioLabels);
    v->addStretch(1);
    return page;
}

QWidget* frmProjectInfo::buildBridging()
{
    auto* page = named(new QWidget, QStringLiteral("tabBridging"));
    auto* frame = named(new QGroupBox(text(4872), page), QStringLiteral("fraBridging"));
    m_recordCalls = named(new QCheckBox(text(4873), frame), QStringLiteral("chkRecordCalls"));
    m_recordPct = numericBox(QStringLiteral("txtRecordPct"), 3, frame);
    // The label that has this box as its buddy is only the percent sign, so the name is put
    // together from the check box caption and that sign.
    m_recordPct->setAccessibleName(text(4873) + QLatin1Char(' ') + text(4874));
    m_percentSign = new QLabel(text(4874), frame);
    m_percentSign->setBuddy(m_recordPct);
    m_controlTransfers = named(new QCheckBox(text(4875), frame), QStringLiteral("chkControlTransfers"));
    m_maxTransfers = numericBox(QStringLiteral("txtMaxTransfers"), 5, frame);
    m_maxTransfersLabel = labelFor(m_maxTransfers, text(4876), frame);
    auto* g = new QGridLayout(frame);
    g->addWidget(m_recordCalls, 0, 0);
    g->addWidget(m_recordPct, 0, 2);
    g->addWidget(m_percentSign, 0, 3);
    g->addWidget(m_controlTransfers, 1, 0);
    g->addWidget(m_maxTransfersLabel, 1, 1);
    g->addWidget(m_maxTransfers, 1, 2);
    g->setColumnStretch(4, 1);
    auto* v = new QVBoxLayout(page);
    v->addWidget(frame);
    v->addStretch(1);
    return page;
}

// ---- Wiring -------------------------------------------------------------------------------------------------------

void frmProjectInfo::edited(const std::function<void(ProjectInfoForm&)>& change)
{
    // True while showValues or FormInit fills the widgets; the signals that causes are no edits
    // and must not mark the form as changed.
    if (m_showing)
        return;
    // Typing 12 in the quota box stores "12" in the form, marks it changed and shows the values
    // again; setBoxText finds the same text in that box and leaves the cursor alone. Everything is
    // shown, not just the edited control, because a setter of the form can change other values as
    // well.
    change(m_form);
    m_form.markChanged();
    showValues();
    showEnabling();
}

void frmProjectInfo::connectControls()
{
    using F = ProjectInfoForm;
    // Takes a pointer to the member of Values that belongs to the box, so plain text fields need
    // no function of their own.
    const auto onText = [this](QLineEdit* box, QString F::Values::*field) {
        connect(box, &QLineEdit::textChanged, this,
                [this, field](const QString& t) { edited([&](F& f) { f.values().*field = t; }); });
    };
    const auto onCheck = [this](QCheckBox* box, auto&& change) {
        // change is copied into the connection, because the function passed in no longer exists
        // when the box is toggled.
        connect(box, &QCheckBox::toggled, this, [this, change](bool on) { edited([&](F& f) { change(f, on); }); });
    };
    const auto onOption = [this](QRadioButton* button, auto&& change) {
        connect(button, &QRadioButton::toggled, this, [this, change](bool on) {
            // A switch toggles two buttons, one off and one on. Only the one going on is an edit,
            // so the form is changed once.
            if (on)
                edited([&](F& f) { change(f); });
        });
    };

    for (int i = 0; i < TypeOptionCount; ++i)
        onOption(m_type[size_t(i)], [i](F& f) { f.setTypeOption(i); });
    for (int i = 0; i < AnswerOptionCount; ++i)
        onOption(m_answer[size_t(i)], [i](F& f) { f.setAnswerOption(i); });

    connect(m_pacing, &QSlider::valueChanged, this, [this](int v) { edited([v](F& f) { f.setPacing(v); }); });
    onCheck(m_autoPacing, [](F& f, bool on) { f.setAutoPacing(on); });
    onText(m_targetDrop, &F::Values::targetDrop);
    onCheck(m_alr, [](F& f, bool on) { f.values().alr = on; });
    for (int i = 0; i < 3; ++i)
        onOption(m_amDetection[size_t(i)], [i](F& f) { f.values().amDetection = i; });

    // The grid has already changed its model by now, so only the enabled states are refreshed, the
    // Apply button among them.
    connect(&m_form.timersGrid(), &ProjectTimersGrid::edited, this, &frmProjectInfo::showEnabling);

    onText(m_fetches, &F::Values::fetchesPerMinute);
    onCheck(m_useAlts, [](F& f, bool on) { f.setUseAlternates(on); });
    connect(m_details, &QPushButton::clicked, this, &frmProjectInfo::showAltDetails);
    onCheck(m_quotas, [](F& f, bool on) { f.setQuotasOn(on); });
    onText(m_quota, &F::Values::quota);
    for (int i = 0; i < 2; ++i) {
        onOption(m_quotaTerm[size_t(i)], [i](F& f) { f.values().quotaTerm = i; });
        onOption(m_child[size_t(i)], [i](F& f) { f.values().childBehavior = i; });
    }
    onCheck(m_decreaseFetching, [](F& f, bool on) { f.values().decreaseFetching = on; });

    for (int r = 0; r < F::RecallCount; ++r) {
        onCheck(m_recallOn[size_t(r)], [r](F& f, bool on) { f.setRecallOn(r, on); });
        connect(m_recallInterval[size_t(r)], &QLineEdit::textChanged, this, [this, r](const QString& t) {
            edited([&](F& f) { f.values().recalls[size_t(r)].interval = t; });
        });
        connect(m_recallUnit[size_t(r)], &QComboBox::currentIndexChanged, this, [this, r](int unit) {
            // The list reports -1 when nothing is selected; that is stored as unit 0.
            edited([&](F& f) { f.values().recalls[size_t(r)].unit = std::max(unit, 0); });
        });
    }

    // Two buttons stand for one flag: option 0 sets it and option 1 clears it. showValues turns it
    // back the same way.
    onOption(m_lineInit[0], [](F& f) { f.setStartWithCount(true); });
    onOption(m_lineInit[1], [](F& f) { f.setStartWithCount(false); });
    onText(m_lineCount, &F::Values::lineCount);
    onText(m_firstLine, &F::Values::firstLine);
    onText(m_lastLine, &F::Values::lastLine);
    onCheck(m_override, [](F& f, bool on) { f.values().overrideLines = on; });
    onCheck(m_highToLow, [](F& f, bool on) { f.values().highToLow = on; });
    onCheck(m_canReplace, [](F& f, bool on) { f.setCanReplace(on); });
    onCheck(m_replaceWhenFree, [](F& f, bool on) { f.values().replaceWhenFree = on; });
    connect(m_replacement, &QComboBox::currentIndexChanged, this, [this](int index) {
        // The id comes from the item data, as the position in the list says nothing about the
        // campaign. Clearing the list in FormInit also ends up here, with index -1, and edited()
        // drops it because m_showing is set.
        const qint32 id = m_replacement->itemData(index).toInt();
        edited([id](F& f) { f.values().replacementID = id; });
    });

    onCheck(m_autoAdjust, [](F& f, bool on) { f.setAutoAdjust(on); });
    onOption(m_recalc[0], [](F& f) { f.values().recalcOnLogin = true; });
    onOption(m_recalc[1], [](F& f) { f.values().recalcOnLogin = false; });
    connect(m_ratio, &QSlider::valueChanged, this,
            [this](int p) { edited([p](F& f) { f.values().ratioPosition = p; }); });

    onCheck(m_recordCalls, [](F& f, bool on) { f.setRecordCalls(on); });
    onText(m_recordPct, &F::Values::recordPercent);
    onCheck(m_controlTransfers, [](F& f, bool on) { f.setControlTransfers(on); });
    onText(m_maxTransfers, &F::Values::maxTransfers);

    // Apply keeps the dialog open and OK closes it after a successful save. Close rejects, which
    // leads to done() without saving.
    connect(m_apply, &QPushButton::clicked, this, &frmProjectInfo::apply);
    connect(m_ok, &QPushButton::clicked, this, &frmProjectInfo::ok);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
}

// ---- Showing --------------------------------------------------------------------------------------------------------

void frmProjectInfo::showValues()
{
    // The old state is put back at the end instead of plain false, so a call made while m_showing
    // is already set does not lift the guard too early.
    const bool was = m_showing;
    m_showing = true;
    const ProjectInfoForm::Values& v = m_form.values();

    setBoxText(m_projectID, QString::number(v.projectID));
    setBoxText(m_name, v.name);
    setBoxText(m_description, v.description);
    setBoxText(m_created, v.created);
    setBoxText(m_modified, v.modified);
    setBoxText(m_lastImport, v.lastImport);

    checkOption(m_type, v.typeOption);
    checkOption(m_answer, v.answerOption);

    m_pacing->setValue(v.pacing);
    m_pacingLabel->setText(pacingLabel(v.pacing));
    // The text is passed on as a description, since a screen reader would otherwise have just the
    // slider's number.
    m_pacing->setAccessibleDescription(m_pacingLabel->text());
    m_autoPacing->setChecked(v.autoPacing);
    setBoxText(m_targetDrop, v.targetDrop);
    m_alr->setChecked(v.alr);
    checkOption(m_amDetection, v.amDetection);

    setBoxText(m_fetches, v.fetchesPerMinute);
    m_useAlts->setChecked(v.useAlternates);
    m_quotas->setChecked(v.quotasOn);
    setBoxText(m_quota, v.quota);
    checkOption(m_quotaTerm, v.quotaTerm);
    m_decreaseFetching->setChecked(v.decreaseFetching);
    checkOption(m_child, v.childBehavior);

    for (int r = 0; r < ProjectInfoForm::RecallCount; ++r) {
        const ProjectInfoForm::RecallValues& rc = v.recalls[size_t(r)];
        m_recallOn[size_t(r)]->setChecked(rc.on);
        setBoxText(m_recallInterval[size_t(r)], rc.interval);
        m_recallUnit[size_t(r)]->setCurrentIndex(rc.unit);
    }

    // startWithCount true selects option 0, false selects option 1.
    checkOption(m_lineInit, v.startWithCount ? 0 : 1);
    setBoxText(m_lineCount, v.lineCount);
    setBoxText(m_firstLine, v.firstLine);
    setBoxText(m_lastLine, v.lastLine);
    m_override->setChecked(v.overrideLines);
    m_highToLow->setChecked(v.highToLow);
    m_canReplace->setChecked(v.canReplace);
    m_replaceWhenFree->setChecked(v.replaceWhenFree);
    // findData gives -1 for an id that is not in the list, and the first entry is shown then.
    m_replacement->setCurrentIndex(std::max(0, m_replacement->findData(v.replacementID)));

    m_autoAdjust->setChecked(v.autoAdjust);
    checkOption(m_recalc, v.recalcOnLogin ? 0 : 1);
    m_ratio->setValue(v.ratioPosition);
    m_ratio->setAccessibleDescription(ratioLabel(v.ratioPosition));

    m_recordCalls->setChecked(v.recordCalls);
    setBoxText(m_recordPct, v.recordPercent);
    m_controlTransfers->setChecked(v.controlTransfers);
    setBoxText(m_maxTransfers, v.maxTransfers);

    m_showing = was;
}

void frmProjectInfo::showEnabling()
{
    // The form works out what may be used and this method only applies it. It runs after every
    // edit, so a rule for enabling belongs in the form and not here.
    const ProjectInfoForm::Enabling& e = m_form.enabling();
    for (int i = 0; i < TypeOptionCount; ++i)
        m_type[size_t(i)]->setEnabled(e.typeOptions[size_t(i)]);
    for (int i = 0; i < AnswerOptionCount; ++i)
        m_answer[size_t(i)]->setEnabled(e.answerOptions[size_t(i)]);
    // The list mixes widget classes, and an initialiser list needs one element type, hence the
    // casts.
    for (QWidget* w : {static_cast<QWidget*>(m_targetDropLabel), static_cast<QWidget*>(m_targetDrop),
                       static_cast<QWidget*>(m_alr)})
        w->setEnabled(e.autoPacingFields);
    m_details->setEnabled(e.altDetails);
    for (QWidget* w : {static_cast<QWidget*>(m_quotaLabel), static_cast<QWidget*>(m_quota),
                       static_cast<QWidget*>(m_quotaTerm[0]), static_cast<QWidget*>(m_quotaTerm[1]),
                       static_cast<QWidget*>(m_decreaseFetching)})
        w->setEnabled(e.quotaFields);
    for (int r = 0; r < ProjectInfoForm::RecallCount; ++r) {
        // The check box and its two fields are ruled separately, so a recall can be switched on
        // while its fields are still off.
        m_recallOn[size_t(r)]->setEnabled(e.recallBoxes[size_t(r)]);
        m_recallInterval[size_t(r)]->setEnabled(e.recallFields[size_t(r)]);
        m_recallUnit[size_t(r)]->setEnabled(e.recallFields[size_t(r)]);
    }
    m_override->setEnabled(e.overrideLines);
    m_replaceWhenFree->setEnabled(e.replaceWhenFree);
    for (QWidget* w : {static_cast<QWidget*>(m_recalcMode), static_cast<QWidget*>(m_ratioCaption),
                       static_cast<QWidget*>(m_ratio), m_ratioLabels})
        w->setEnabled(e.lineAdjustFields);
    m_recordPct->setEnabled(e.recordPercent);
    m_percentSign->setEnabled(e.recordPercent);
    m_maxTransfersLabel->setEnabled(e.maxTransfers);
    m_maxTransfers->setEnabled(e.maxTransfers);
    // The tabs are touched only when something differs, so that ordinary typing does not lay out
    // the tab strip again. Tabs are hidden and not removed, which keeps the tab numbers valid.
    if (m_tabs->isTabVisible(PacingTab) != e.pacingTab || m_tabs->isTabVisible(LineAdjustTab) != e.lineAdjustTab
        || m_tabRows->tabsPerRow() != e.tabsPerRow) {
        m_tabs->setTabVisible(PacingTab, e.pacingTab);
        m_tabs->setTabVisible(LineAdjustTab, e.lineAdjustTab);
        m_tabRows->setTabsPerRow(e.tabsPerRow);
    }
    // Comes after markChanged() in edited(), so the first edit is already taken into account.
    m_apply->setEnabled(m_form.applyEnabled());
}

// ---- Opening, saving, closing -------------------------------------------------------------------------------------------

bool frmProjectInfo::FormInit(qint32 projectID)
{
    // Every opening begins at the first page, even when the dialog was left on another one.
    // Returns true only when the dialog was shown.
    m_tabs->setCurrentIndex(GeneralTab);
    // The parameters are read while events flow: a dialog closed meanwhile
    // (another campaign's parameters asked for) is not shown.
    const WaitGuard guard(this);
    // The form's FormInit returns true when the dialog is not to open. It runs first, so that
    // guard.closed() then tells whether the dialog was closed during the read.
    if (m_form.FormInit(projectID) || guard.closed()) {
        close();
        return false;
    }
    // Clearing and filling the list changes its current entry; with the guard set, this does not
    // overwrite the campaign id just read.
    m_showing = true;
    m_replacement->clear();
    for (const auto& [id, name] : m_form.replacementCampaigns())
        m_replacement->addItem(name, id);
    m_showing = false;
    // Must follow the filling of the list, because showValues looks up the replacement campaign in
    // it.
    showValues();
    showEnabling();
    adjustSize();
    // Placed after adjustSize, since the width and height are used to fit the window to the
    // screen, and before show, so that it does not appear elsewhere first.
    placeAsRemembered();
    show();
    raise();
    activateWindow();
    return true;
}

void frmProjectInfo::placeAsRemembered()
{
    const Settings::WindowPlacement placed = Settings::windowPlacement(Settings::WindowKey::ProjectInfo);
    // Both coordinates are needed; without them the window system chooses the place.
    if (!placed.top || !placed.left)
        return;
    // The window keeps its size; the place is fitted to the screens there are now.
    const int dpi = logicalDpiX();
    // The size is converted to twips to match the saved place: 600 pixels at 96 dpi are 9000
    // twips.
    WindowPlace::apply(this, *placed.left, *placed.top, Twips::fromPixels(width(), dpi), Twips::fromPixels(height(), dpi));
}

void frmProjectInfo::apply()
{
    // Created before the save, so that it notices a close that happens while the save waits.
    const WaitGuard guard(this);
    m_form.Apply();
    // Refreshed whether or not the save worked; the form decides whether Apply stays enabled.
    if (!guard.closed())
        showEnabling();
}

void frmProjectInfo::ok()
{
    const WaitGuard guard(this);
    const bool saved = m_form.OK();
    if (guard.closed())
        return;
    // A save that fails leaves the dialog open with the entries as they are.
    if (saved)
        accept();
    else
        showEnabling();
}

void frmProjectInfo::showAltDetails()
{
    // One that has just closed is on its way out (deleted on close): a new one opens.
    if (m_altDetails && m_altDetails->isVisible()) {
        m_altDetails->raise();
        m_altDetails->activateWindow();
        return;
    }
    const ProjectInfoForm::Values& v = m_form.values();
    // The window starts with the values held in the form, so changes accepted earlier but not yet
    // saved are shown again.
    m_altDetails = new frmAltDetails(v.altOption, v.altDetectAM, this);
    connect(m_altDetails.data(), &frmAltDetails::detailsAccepted, this, [this](int option, bool detectAM) {
        // Does not pass through edited(): neither value has a control in this dialog, so only the
        // enabled states need a refresh.
        m_form.setAltDetails(option, detectAM);
        showEnabling();
    });
    m_altDetails->show();
}

void frmProjectInfo::done(int result)
{
    // Every way out (OK, Close, Escape, the title bar) ends here: the place
    // is remembered for the next time and the alternate details go too.
    if (isVisible() && !isMinimized()) {
        const int dpi = logicalDpiX();
        // Reached only for a visible window that is not minimised; otherwise the place saved
        // earlier stays. Top goes before left, the reverse of WindowPlace::apply.
        Settings::setWindowPlacement(Settings::WindowKey::ProjectInfo, Twips::fromPixels(y(), dpi),
                                     Twips::fromPixels(x(), dpi), Twips::fromPixels(width(), dpi),
                                     Twips::fromPixels(height(), dpi));
    }
    // The pointer turns null once the details window has been deleted, so a window already gone is
    // not closed again.
    if (m_altDetails)
        m_altDetails->close();
    QDialog::done(result);
}

bool frmProjectInfo::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_timers && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        const QModelIndex current = m_timers->currentIndex();
        // deleteRow returns false for a row it did not remove, and nothing needs a refresh then.
        if (current.isValid() && m_form.timersGrid().deleteRow(current.row()))
            showEnabling();
        // Delete is consumed even when no row went, because the table starts an edit on any key
        // and would otherwise open one here.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

frmAltDetails* frmProjectInfo::altDetails() const
{
    // Null when no details window has been opened or the last one is deleted; one that is just
    // closing may still be returned.
    return m_altDetails.data();
}
