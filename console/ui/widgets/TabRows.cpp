/*
 * Mirrors a QTabWidget as a grid of exclusive buttons. refresh() deletes the buttons and builds
 * them anew from the tabs, and the button group's ids are the tab indexes, which is what links
 * clicks, button() and rowOf() to the tab widget. A click sets the current tab, whose
 * currentChanged signal then comes back through follow().
 */
#include "TabRows.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

TabRows::TabRows(QTabWidget* tabs, QWidget* parent)
    : QWidget(parent), m_tabs(tabs), m_grid(new QGridLayout(this)), m_group(new QButtonGroup(this))
{
    setObjectName(QStringLiteral("tabRows"));
    setAccessibleName(tabs->accessibleName());
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(0);
    m_group->setExclusive(true);
    connect(m_group, &QButtonGroup::idClicked, m_tabs, &QTabWidget::setCurrentIndex);
    // The round trip ends in follow(): setChecked() does not emit idClicked, so no second page
    // change results.
    connect(m_tabs, &QTabWidget::currentChanged, this, &TabRows::follow);
    hide();
}

void TabRows::setTabsPerRow(int perRow)
{
    m_perRow = perRow > 0 ? perRow : 0;
    refresh();
}

void TabRows::refresh()
{
    for (QAbstractButton* b : m_group->buttons()) {
        m_group->removeButton(b);
        delete b;
    }
    const bool on = m_perRow > 0;
    m_tabs->tabBar()->setVisible(!on);
    setVisible(on);
    if (!on)
        return;
    int placed = 0;
    for (int tab = 0; tab < m_tabs->count(); ++tab) {
        if (!m_tabs->isTabVisible(tab))
            continue;
        auto* b = new QPushButton(m_tabs->tabText(tab), this);
        b->setObjectName(QStringLiteral("tabRow%1").arg(tab));
        // The ampersand marks a shortcut letter in the caption and would be noise in the
        // accessible name.
        b->setAccessibleName(QString(m_tabs->tabText(tab)).remove(QLatin1Char('&')));
        b->setCheckable(true);
        b->setAutoDefault(false);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        m_group->addButton(b, tab);
        // Counting placed buttons instead of tab indexes closes the gaps of hidden tabs. With 3
        // per row, the fifth visible tab has placed 4 and lands in row 1, column 1.
        m_grid->addWidget(b, placed / m_perRow, placed % m_perRow);
        ++placed;
    }
    follow(m_tabs->currentIndex());
}

QAbstractButton* TabRows::button(int tab) const
{
    return m_group->button(tab);
}

int TabRows::rowOf(int tab) const
{
    QAbstractButton* b = button(tab);
    if (!b)
        return -1;
    int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
    m_grid->getItemPosition(m_grid->indexOf(b), &row, &column, &rowSpan, &columnSpan);
    return row;
}

void TabRows::follow(int current)
{
    if (QAbstractButton* b = button(current))
        b->setChecked(true);
}
