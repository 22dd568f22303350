/*
 * Edits three check lists whose contents live in m_dialog; the list widgets only mirror its
 * entries. A tick goes to m_dialog at once through setChecked, and Apply or OK then puts the
 * collected changes into effect. Adding or removing a room changes m_dialog first and then
 * rebuilds the room list from it. Rows are passed as plain indexes, so each widget must keep the
 * order of its entries.
 */
#include "frmAgentView.h"

#include "base/Texts.h"
#include "ui/widgets/CheckItems.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

frmAgentView::frmAgentView(ConsoleState& state, QWidget* parent)
    : QDialog(parent), m_dialog(state), m_projects(new QListWidget(this)), m_stats(new QListWidget(this)),
      m_rooms(new QListWidget(this)), m_newRoom(new QLineEdit(this)), m_add(new QPushButton(QStringLiteral("+"), this)),
      m_apply(new QPushButton(text(4702), this)), m_ok(new QPushButton(text(4703), this))
{
    setObjectName(QStringLiteral("frmAgentView"));
    setWindowTitle(text(4700));
    m_projects->setObjectName(QStringLiteral("lstProjects"));
    m_stats->setObjectName(QStringLiteral("lstAgentStats"));
    m_rooms->setObjectName(QStringLiteral("lstRooms"));
    m_newRoom->setObjectName(QStringLiteral("txtNewRoom"));
    m_add->setObjectName(QStringLiteral("cmdAddNewRoom"));
    for (QListWidget* list : {m_projects, m_stats, m_rooms})
        list->setItemDelegate(new CheckItemDelegate(list));
    m_projects->setAccessibleName(text(4704));
    m_stats->setAccessibleName(text(4705));
    m_rooms->setAccessibleName(text(4701));
    m_add->setToolTip(text(3823));
    m_add->setAccessibleName(text(3823));
    // Digits and "." only.
    m_newRoom->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), this));
    m_ok->setDefault(true);
    // The list widget has no Delete handling of its own for removing rooms, so eventFilter watches
    // its keys.
    m_rooms->installEventFilter(this);

    // Load comes before the fills, which copy the entries as they stand at that moment.
    m_dialog.Load();
    fill(m_projects, AgentViewDialog::List::Projects);
    fill(m_stats, AgentViewDialog::List::Stats);
    fill(m_rooms, AgentViewDialog::List::Rooms);

    auto frame = [this](int caption, QWidget* content) {
        auto* box = new QGroupBox(text(caption), this);
        auto* layout = new QVBoxLayout(box);
        layout->addWidget(content);
        return box;
    };
    auto* roomBox = new QGroupBox(text(4701), this);
    auto* roomLayout = new QGridLayout(roomBox);
    // As wide as it is high, which makes the "+" button square.
    m_add->setFixedWidth(m_add->sizeHint().height());
    roomLayout->addWidget(m_newRoom, 0, 0);
    roomLayout->addWidget(m_add, 0, 1);
    roomLayout->addWidget(m_rooms, 1, 0, 1, 2);

    auto* lists = new QHBoxLayout;
    lists->addWidget(frame(4704, m_projects), 3);
    lists->addWidget(frame(4705, m_stats), 3);
    lists->addWidget(roomBox, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_apply);
    buttons->addWidget(m_ok);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lists, 1);
    layout->addLayout(buttons);
    resize(720, 420);

    connect(m_add, &QPushButton::clicked, this, &frmAgentView::addRoom);
    connect(m_newRoom, &QLineEdit::returnPressed, this, &frmAgentView::addRoom);
    connect(m_apply, &QPushButton::clicked, this, [this] { m_dialog.Apply(); });
    connect(m_ok, &QPushButton::clicked, this, [this] {
        m_dialog.Apply();
        accept();
    });
    const std::pair<QListWidget*, AgentViewDialog::List> lists3[] = {
        {m_projects, AgentViewDialog::List::Projects},
        {m_stats, AgentViewDialog::List::Stats},
        {m_rooms, AgentViewDialog::List::Rooms}};
    // The handlers outlive this array, so each copies its widget pointer and list value. The
    // captures are written as initialisers because structured bindings could not be captured
    // plainly before C++20.
    for (const auto& [widget, list] : lists3) {
        connect(widget, &QListWidget::itemChanged, this, [this, widget = widget, list = list](QListWidgetItem* item) {
            m_dialog.setChecked(list, widget->row(item), item->checkState() == Qt::Checked);
        });
    }
}

// Rebuilds a widget from the entries, so row n shows entry n. Signals are blocked because setting
// a check state emits itemChanged, which would send every entry straight back to setChecked.
void frmAgentView::fill(QListWidget* widget, AgentViewDialog::List list)
{
    const QSignalBlocker block(widget);
    widget->clear();
    for (const AgentViewDialog::Entry& e : m_dialog.entries(list)) {
        auto* item = new QListWidgetItem(e.text, widget);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(e.checked ? Qt::Checked : Qt::Unchecked);
        item->setData(Qt::UserRole, e.data);
    }
}

void frmAgentView::addRoom()
{
    // AddRoom returns the row of the room, or a negative number when there is none to show. In
    // that case the typed text stays in the field for correction. Otherwise the list is rebuilt
    // before the row is selected, since the row counts in the new list.
    const int at = m_dialog.AddRoom(m_newRoom->text());
    if (at < 0)
        return;
    fill(m_rooms, AgentViewDialog::List::Rooms);
    m_rooms->setCurrentRow(at);
    m_newRoom->clear();
}

bool frmAgentView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_rooms && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        const int row = m_rooms->currentRow();
        // A row can be current without being selected, for instance after Ctrl+click takes the
        // selection off, and Delete must not remove such a room.
        if (row >= 0 && m_rooms->currentItem() && m_rooms->currentItem()->isSelected()) {
            m_dialog.RemoveRoom(row);
            fill(m_rooms, AgentViewDialog::List::Rooms);
        }
        // Delete is consumed even when no room was removed, so it goes no further; all other
        // events take the normal path.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
