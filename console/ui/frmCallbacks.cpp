/*
 * Lets the supervisor look through callbacks, take one over and carry out an action on it. The
 * state and the rules are in CallbackRepair: input handlers pass each choice to it, and its
 * changed signal runs refresh(), which copies its state back into the widgets. Since those copies
 * also fire widget signals, m_syncing is set meanwhile and the handlers that would react ignore
 * them. The callback and agent lists are bound in both directions by bindList. The dialog keeps
 * only a reference to the CallbackRepair, which must therefore outlive it.
 */
#include "frmCallbacks.h"

#include "base/Texts.h"
#include "ui/widgets/Captions.h"
#include "ui/widgets/WaitGuard.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <functional>

namespace {

// The campaign drop-down: opening it fills it again.
class RefillingComboBox : public QComboBox
{
public:
    RefillingComboBox(std::function<void()> refill, QWidget* parent) : QComboBox(parent), m_refill(std::move(refill))
    {}
    void showPopup() override
    {
        // Refilling comes first, so the popup opens with the new items.
        m_refill();
        QComboBox::showPopup();
    }

private:
    std::function<void()> m_refill;
};

using Action = CallbackRepair::Action;
// The order is shared with m_options, optionTexts, optionNames and the ids in the button group.
// Index 2, for example, is Postpone, caption 5004 and "optPostpone". A new action needs an entry
// at the same place in each, and the loops that count to 5 must grow with them.
constexpr Action kActions[] = {Action::ChangeAgent, Action::MakePublic, Action::Postpone, Action::Delete,
                               Action::Retry};

}  // namespace

frmCallbacks::frmCallbacks(CallbackRepair& repair, QWidget* parent) : QDialog(parent), m_repair(repair)
{
    setObjectName(QStringLiteral("frmCallbacks"));
    setWindowTitle(text(5000));
    setModal(false);

    // Left: the callbacks, Fix, the call data and the notes.
    m_callbacks = new QListView(this);
    m_callbacks->setObjectName(QStringLiteral("lstCallbacks"));
    m_callbacks->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_fix = new QPushButton(text(5002), this);
    m_fix->setObjectName(QStringLiteral("cmdFix"));
    m_callData = new QPlainTextEdit(this);
    m_callData->setObjectName(QStringLiteral("txtCallData"));
    m_callData->setReadOnly(true);
    m_callData->setTabChangesFocus(true);
    m_notes = new QPlainTextEdit(this);
    m_notes->setObjectName(QStringLiteral("txtNotes"));
    m_notes->setTabChangesFocus(true);

    auto* left = new QVBoxLayout;
    left->addWidget(labelFor(m_callbacks, text(5001), this));
    left->addWidget(m_callbacks, 2);
    auto* fix = new QHBoxLayout;
    fix->addWidget(m_fix);
    fix->addStretch();
    left->addLayout(fix);
    left->addWidget(labelFor(m_callData, text(5012), this));
    left->addWidget(m_callData, 2);
    left->addWidget(labelFor(m_notes, text(5016), this));
    left->addWidget(m_notes, 1);

    // Right: the action frame.
    m_frame = new QGroupBox(text(5018), this);
    m_frame->setObjectName(QStringLiteral("fraActions"));
    // Hidden until a callback is taken over, without the window changing shape.
    QSizePolicy framePolicy = m_frame->sizePolicy();
    framePolicy.setRetainSizeWhenHidden(true);
    m_frame->setSizePolicy(framePolicy);
    const int optionTexts[] = {5003, 5008, 5004, 5010, 5011};
    const char* optionNames[] = {"optChangeAgent", "optPublic", "optPostpone", "optDelete", "optRetry"};
    auto* actions = new QButtonGroup(this);
    for (int i = 0; i < 5; ++i) {
        m_options[i] = new QRadioButton(text(optionTexts[i]), m_frame);
        m_options[i]->setObjectName(QLatin1String(optionNames[i]));
        actions->addButton(m_options[i], i);
    }
    m_agents = new QListView(m_frame);
    m_agents->setObjectName(QStringLiteral("lstAgents"));
    // Any colon in the caption is dropped, since here the text serves as a name for screen readers
    // and not as a label in front of a field.
    m_agents->setAccessibleName(text(5017).remove(u':'));
    m_agents->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_campaigns = new RefillingComboBox([this] { m_repair.PopulateCampaigns(); }, m_frame);
    m_campaigns->setObjectName(QStringLiteral("cboCampaigns"));
    m_byMinutes = new QRadioButton(text(5005), m_frame);
    m_byMinutes->setObjectName(QStringLiteral("optMinutes"));
    m_byDate = new QRadioButton(text(5007), m_frame);
    m_byDate->setObjectName(QStringLiteral("optDateTime"));
    // The two postpone choices need a group of their own. Radio buttons with the same parent
    // exclude each other by default, so without groups picking minutes or date would uncheck the
    // chosen action.
    auto* postpone = new QButtonGroup(this);
    postpone->addButton(m_byMinutes, 0);
    postpone->addButton(m_byDate, 1);
    m_minutes = new QSpinBox(m_frame);
    m_minutes->setObjectName(QStringLiteral("spnMinutes"));
    m_minutes->setRange(0, CallbackRepair::MaxMinutes);
    m_minutes->setSingleStep(CallbackRepair::MinutesStep);
    m_minutes->setAccessibleName(text(5005) + QLatin1Char(' ') + text(5006));
    m_date = new QDateEdit(m_frame);
    m_date->setObjectName(QStringLiteral("dtpDate"));
    m_date->setCalendarPopup(true);
    m_date->setLocale(Texts::dateLocale());
    m_date->setAccessibleName(text(3820));
    m_time = new QTimeEdit(m_frame);
    m_time->setObjectName(QStringLiteral("dtpTime"));
    m_time->setAccessibleName(text(3821));
    m_action = new QPushButton(m_frame);
    m_action->setObjectName(QStringLiteral("cmdAction"));
    m_refresh = new QPushButton(text(5013), m_frame);
    m_refresh->setObjectName(QStringLiteral("cmdRefresh"));

    auto* frame = new QGridLayout(m_frame);
    // Column 0 is the indent: the action buttons start in it and span all four columns, while the
    // controls belonging to an action start in column 1.
    frame->setColumnMinimumWidth(0, 20);
    frame->setColumnStretch(2, 1);
    int row = 0;
    frame->addWidget(m_options[0], row++, 0, 1, 4);
    frame->addWidget(m_agents, row++, 1, 1, 3);
    frame->addWidget(m_options[1], row++, 0, 1, 4);
    // The row is not advanced here because the label and its drop-down share it; the next line
    // moves on.
    frame->addWidget(labelFor(m_campaigns, text(5009), m_frame), row, 1);
    frame->addWidget(m_campaigns, row++, 2, 1, 2);
    frame->addWidget(m_options[2], row++, 0, 1, 4);
    auto* minutes = new QHBoxLayout;
    minutes->addWidget(m_byMinutes);
    minutes->addWidget(m_minutes);
    minutes->addWidget(new QLabel(text(5006), m_frame));
    minutes->addStretch();
    frame->addLayout(minutes, row++, 1, 1, 3);
    frame->addWidget(m_byDate, row++, 1, 1, 3);
    auto* when = new QHBoxLayout;
    when->addWidget(m_date);
    when->addWidget(m_time);
    when->addStretch();
    frame->addLayout(when, row++, 1, 1, 3);
    frame->addWidget(m_options[3], row++, 0, 1, 4);
    frame->addWidget(m_options[4], row++, 0, 1, 4);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_refresh);
    buttons->addWidget(m_action);
    frame->addLayout(buttons, row++, 0, 1, 4);
    // Row 1 holds the agent list, which takes the spare height.
    frame->setRowStretch(1, 1);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lblStatus"));
    m_status->setWordWrap(true);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_close = new QPushButton(text(5014), this);
    m_close->setObjectName(QStringLiteral("cmdClose"));
    // Push buttons in a dialog are auto-default, so Enter in a field such as the minutes could
    // press one of them. Turning this off for all four means an action needs a deliberate click.
    m_close->setAutoDefault(false);
    m_fix->setAutoDefault(false);
    m_action->setAutoDefault(false);
    m_refresh->setAutoDefault(false);

    auto* top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addWidget(m_frame, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_status, 1);
    bottom->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(bottom);

    // The lists and the core's selections follow each other.
    bindList(m_callbacks, repair.callbackList(), [this](int row) { m_repair.SelectCallback(row); });
    bindList(m_agents, repair.agentList(), [this](int row) {
        m_repair.agentList().setCurrentIndex(row);
        // The choice is written directly to the agent list, so refresh() is called here to reread
        // the captions and enabled states.
        refresh();
    });
    m_campaigns->setModel(&repair.campaignList());
    // Only the supervisor's choice: the drop-down picks its first item by
    // itself when it is filled again.
    connect(m_campaigns, &QComboBox::activated, this, [this](int index) {
        m_repair.campaignList().setCurrentIndex(index);
        refresh();
    });
    // This is the way back, from the core's selection to the drop-down. It cannot loop, because
    // activated is emitted for the user's choice and not for setCurrentIndex.
    connect(&repair.campaignList(), &ListModel::currentIndexChanged, this, [this](int index) {
        m_syncing = true;
        m_campaigns->setCurrentIndex(index);
        m_syncing = false;
    });

    // idClicked comes from clicks and not from setChecked, so the buttons refresh() checks do not
    // end up here and no m_syncing test is needed.
    connect(actions, &QButtonGroup::idClicked, this, [this](int id) { m_repair.setAction(kActions[id]); });
    connect(postpone, &QButtonGroup::idClicked, this, [this](int id) {
        m_repair.setPostponeBy(id == 0 ? CallbackRepair::PostponeBy::Minutes : CallbackRepair::PostponeBy::DateTime);
    });
    // Unlike idClicked, valueChanged also fires when refresh() sets the value, so the flag has to
    // be tested. The same holds for the date, time and notes handlers below.
    connect(m_minutes, &QSpinBox::valueChanged, this, [this](int value) {
        if (!m_syncing)
            m_repair.setMinutes(value);
    });
    // When editing ends, the box shows the minutes the core holds, in case they differ from what
    // was typed.
    connect(m_minutes, &QSpinBox::editingFinished, this, [this] { m_minutes->setValue(m_repair.minutes()); });
    connect(m_date, &QDateEdit::dateChanged, this, [this](QDate d) {
        if (!m_syncing)
            m_repair.setPostponeDate(d);
    });
    connect(m_time, &QTimeEdit::timeChanged, this, [this](QTime t) {
        if (!m_syncing)
            m_repair.setPostponeTime(t);
    });
    connect(m_notes, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_syncing)
            m_repair.setNotes(m_notes->toPlainText());
    });
    // Each asks the server and waits with events flowing.
    connect(m_fix, &QPushButton::clicked, this, [this] {
        const WaitGuard guard(this);
        m_repair.Fix();
    });
    connect(m_action, &QPushButton::clicked, this, [this] {
        const WaitGuard guard(this);
        m_repair.Act();
    });
    connect(m_refresh, &QPushButton::clicked, this, [this] {
        const WaitGuard guard(this);
        m_repair.Refresh();
    });
    connect(m_close, &QPushButton::clicked, this, &frmCallbacks::reject);
    connect(&repair, &CallbackRepair::changed, this, &frmCallbacks::refresh);
    connect(&repair, &CallbackRepair::hideRequested, this, &QWidget::hide);

    // The signals are connected by now, so changes reported during Load already reach refresh().
    // The call after it is still needed: a repair that was loaded earlier skips Load and may
    // report nothing.
    if (!repair.loaded())
        repair.Load();
    refresh();
    resize(760, 520);
}

// Ties a view to a list model in both directions. A row the user picks goes to the callback, and a
// change of the model's current index moves the view's selection.
void frmCallbacks::bindList(QAbstractItemView* view, ListModel& model, std::function<void(int)> picked)
{
    // Setting the model gives the view a new selection model, so this must come before the
    // connection to selectionModel() below.
    view->setModel(&model);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    const auto show = [this, view, &model](int index) {
        // The old flag is restored instead of cleared, because this can run while m_syncing is
        // already set. Clearing it then would let the remaining widget updates be taken for user
        // input.
        const bool syncing = m_syncing;
        m_syncing = true;
        if (index >= 0)
            view->selectionModel()->setCurrentIndex(model.index(index), QItemSelectionModel::ClearAndSelect);
        else
            view->selectionModel()->clear();
        m_syncing = syncing;
    };
    connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this, picked](const QModelIndex& current) {
                // An invalid index means that the selection was cleared, which is not a pick.
                if (!m_syncing && current.isValid())
                    picked(current.row());
            });
    connect(&model, &ListModel::currentIndexChanged, this, show);
    // While the list changes the view moves its current row by itself; the
    // core decides which item is selected, and the view follows it after.
    const auto changing = [this] { m_syncing = true; };
    const auto changed = [this, show, &model] {
        // The flag is dropped before show() runs, since show() puts back the value it finds; it
        // still raises the flag itself while it moves the selection.
        m_syncing = false;
        show(model.currentIndex());
    };
    // Each signal announcing a change raises the flag and its partner lowers it. They must stay
    // paired: a missing partner would leave m_syncing set, and later picks and edits would be
    // ignored.
    connect(&model, &QAbstractItemModel::modelAboutToBeReset, this, changing);
    connect(&model, &QAbstractItemModel::modelReset, this, changed);
    connect(&model, &QAbstractItemModel::rowsAboutToBeRemoved, this, changing);
    connect(&model, &QAbstractItemModel::rowsRemoved, this, changed);
    connect(&model, &QAbstractItemModel::rowsAboutToBeInserted, this, changing);
    connect(&model, &QAbstractItemModel::rowsInserted, this, changed);
    // The model may already have a current row, for which no signal will come.
    show(model.currentIndex());
}

// Finds the radio button for an action by its place in kActions. An action not listed there gives
// nullptr, and refresh() then leaves the buttons as they are.
QRadioButton* frmCallbacks::option(CallbackRepair::Action action) const
{
    for (int i = 0; i < 5; ++i)
        if (kActions[i] == action)
            return m_options[i];
    return nullptr;
}

// Copies the whole state of the core into the widgets and is run after any change, so it must not
// trigger edits of its own. The flag stays set from the first widget to the last.
void frmCallbacks::refresh()
{
    const CallbackRepair& r = m_repair;
    m_syncing = true;
    m_callData->setPlainText(r.callDataText());
    // Setting the text moves the cursor to the start and clears the undo history, so it is done
    // only when the notes really differ. Otherwise a refresh while the supervisor is typing would
    // disturb the input.
    if (m_notes->toPlainText() != r.notes())
        m_notes->setPlainText(r.notes());
    m_status->setText(r.statusLine());
    m_frame->setTitle(r.current() ? r.frameCaption() : text(5018));
    m_frame->setVisible(r.actionFrameVisible());
    m_fix->setVisible(r.fixVisible());
    m_close->setEnabled(r.closeEnabled());
    m_callbacks->setEnabled(r.callbackListEnabled());
    if (QRadioButton* chosen = option(r.action()))
        chosen->setChecked(true);
    (r.postponeBy() == CallbackRepair::PostponeBy::Minutes ? m_byMinutes : m_byDate)->setChecked(true);
    m_action->setText(r.actionCaption());
    m_action->setEnabled(r.actionEnabled());
    m_refresh->setEnabled(r.refreshEnabled());
    m_agents->setEnabled(r.agentListEnabled());
    m_campaigns->setEnabled(r.campaignListEnabled());
    m_byMinutes->setEnabled(r.postponeOptionsEnabled());
    m_byDate->setEnabled(r.postponeOptionsEnabled());
    m_minutes->setEnabled(r.minutesEnabled());
    m_date->setEnabled(r.dateTimeEnabled());
    m_time->setEnabled(r.dateTimeEnabled());
    m_minutes->setValue(r.minutes());
    // The minimum goes first because setDate is held to the limits in force. With an old minimum
    // of the 10th, a new one of the 5th and a date of the 7th, setting the date first would not
    // give the 7th. An invalid earliest date leaves the minimum unchanged.
    if (r.earliestDate().isValid())
        m_date->setMinimumDate(r.earliestDate());
    m_date->setDate(r.postponeDate());
    m_time->setTime(r.postponeTime());
    m_campaigns->setCurrentIndex(r.campaignList().currentIndex());
    m_syncing = false;
}

// The base method is not called, so no finished or rejected signal is emitted, and the dialog
// object stays for the next time it is shown.
void frmCallbacks::reject()
{
    // Close and Escape only hide the window, and not while a callback is taken over.
    if (m_repair.Close())
        hide();
}

void frmCallbacks::closeEvent(QCloseEvent* event)
{
    // The window's own close button arrives here. QDialog::closeEvent is not called, as it would
    // go through reject() and ask Close() a second time.
    if (m_repair.Close())
        event->accept();
    else
        event->ignore();
}
