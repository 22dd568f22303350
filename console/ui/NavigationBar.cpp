/*
 * Fills a three-page tool box with one list per page from a Navigation and turns clicks and page
 * changes into signals. The pages and lists are made once; rebuild() refills them and select()
 * moves the mark. Both raise m_rebuilding while they work, so groupChanged is not emitted for page
 * changes they make themselves. Groups and items count from 1 at the interface and from 0 in the
 * widgets.
 */
#include "NavigationBar.h"

#include "base/Texts.h"
#include "ui/widgets/Glyphs.h"
#include "views/Navigation.h"

#include <QFontMetrics>
#include <QListWidget>
#include <QScrollArea>

NavigationBar::NavigationBar(QWidget* parent) : QToolBox(parent)
{
    setObjectName(QStringLiteral("lbrMain"));
    for (int g = 0; g < 3; ++g) {
        auto* list = new QListWidget(this);
        list->setObjectName(QStringLiteral("lbrGroup%1").arg(g + 1));
        list->setIconSize(QSize(24, 24));
        list->setSpacing(2);
        list->setFrameShape(QFrame::NoFrame);
        list->setUniformItemSizes(true);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        connect(list, &QListWidget::itemClicked, this, [this, g, list](QListWidgetItem* item) {
            emit itemClicked(g + 1, list->row(item) + 1);
        });
        m_lists[size_t(g)] = list;
        addItem(list, QString());
    }
    // The box's own scroll areas only hold the lists: Tab goes to the lists.
    for (QScrollArea* area : findChildren<QScrollArea*>())
        area->setFocusPolicy(Qt::NoFocus);
    // Connected after the pages are added: adding the first one already changes the current index
    // to 0, which would be emitted as groupChanged(1).
    connect(this, &QToolBox::currentChanged, this, [this](int index) {
        if (!m_rebuilding && index >= 0)
            emit groupChanged(index + 1);
    });
}

void NavigationBar::rebuild(const Navigation& navigation)
{
    m_rebuilding = true;
    // GroupCount must not exceed 3, the size of m_lists.
    for (int g = 1; g <= Navigation::GroupCount; ++g) {
        QListWidget* list = m_lists[size_t(g - 1)];
        list->clear();
        const Navigation::Group& group = navigation.group(g);
        setItemText(g - 1, text(group.captionNumber));
        list->setAccessibleName(text(group.captionNumber));
        for (const Navigation::Item& item : group.items) {
            auto* w = new QListWidgetItem(Glyphs::view(item.view), text(item.textNumber), list);
            w->setData(Qt::UserRole, item.view);
            w->setSizeHint(QSize(0, 30));
        }
        // lastItem counts from 1, so 3 marks row 2; a number outside the list skips this step.
        if (group.lastItem >= 1 && group.lastItem <= list->count())
            list->setCurrentRow(group.lastItem - 1);
    }
    setCurrentIndex(navigation.currentGroup() - 1);
    m_rebuilding = false;
}

void NavigationBar::select(int group, int item)
{
    if (group < 1 || group > 3)
        return;
    m_rebuilding = true;
    setCurrentIndex(group - 1);
    QListWidget* list = m_lists[size_t(group - 1)];
    // An item out of range still opens the group but leaves the mark alone.
    if (item >= 1 && item <= list->count())
        list->setCurrentRow(item - 1);
    m_rebuilding = false;
}

QListWidget* NavigationBar::groupList(int group) const
{
    return group >= 1 && group <= 3 ? m_lists[size_t(group - 1)] : nullptr;
}

int NavigationBar::itemCount(int group) const
{
    QListWidget* list = groupList(group);
    return list ? list->count() : 0;
}

QString NavigationBar::itemText(int group, int item) const
{
    QListWidget* list = groupList(group);
    if (!list || item < 1 || item > list->count())
        return {};
    return list->item(item - 1)->text();
}

int NavigationBar::neededWidth() const
{
    const QFontMetrics fm(font());
    int widest = 0;
    // The QToolBox:: below is needed because this class's own itemText(group, item) hides the
    // base's.
    for (int g = 0; g < count(); ++g)
        widest = qMax(widest, fm.horizontalAdvance(QToolBox::itemText(g)) + 44);  // the tab's arrow and margins
    for (const QListWidget* list : m_lists) {
        // With the constructor's icon size and spacing this is 24 + 2 * 2 + 34 = 62, so a text 100
        // pixels wide asks for 162.
        const int room = list->iconSize().width() + 2 * list->spacing() + 34;  // icon, gaps, scroll bar
        for (int i = 0; i < list->count(); ++i)
            widest = qMax(widest, fm.horizontalAdvance(list->item(i)->text()) + room);
    }
    return widest;
}
