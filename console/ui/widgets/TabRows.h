#pragma once

#include <QWidget>

class QAbstractButton;
class QButtonGroup;
class QGridLayout;
class QTabWidget;

// A tab strip of several rows for a QTabWidget whose captions do not fit in
// one: a grid of checkable buttons, a fixed number per row, one for each
// visible tab. It follows the tab widget (captions, visibility, the current
// page) and drives it back. While it is shown it hides the tab widget's own
// bar; hidden, it gives the bar back.
class TabRows : public QWidget
{
    Q_OBJECT

public:
    TabRows(QTabWidget* tabs, QWidget* parent = nullptr);

    // How many tabs one row holds; 0 or less gives the tab widget's own bar
    // back and hides this strip.
    void setTabsPerRow(int perRow);
    int tabsPerRow() const { return m_perRow; }

    // Rebuilds the rows from the tab widget (after a tab was hidden, shown or
    // renamed).
    void refresh();

    // The button of a tab, null for a hidden tab or while the strip is off.
    QAbstractButton* button(int tab) const;
    // The row a tab sits in, -1 when it is not in the strip.
    int rowOf(int tab) const;

private:
    void follow(int current);

    QTabWidget* m_tabs;
    QGridLayout* m_grid;
    QButtonGroup* m_group;
    int m_perRow = 0;
};
