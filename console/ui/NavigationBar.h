#pragma once

#include <QToolBox>

#include <array>

class Navigation;
class QListWidget;

// The navigation bar lbrMain: three groups that open one at a time, each a
// list of items with a picture. It draws a Navigation and reports clicks;
// the main window decides which view to show.
class NavigationBar : public QToolBox
{
    Q_OBJECT
public:
    explicit NavigationBar(QWidget* parent = nullptr);

    // Rebuilds the groups and items from the navigation (captions from the
    // string table) and opens its current group with its last item marked.
    void rebuild(const Navigation& navigation);
    // Marks an item (1-based) of a group (1-based) and opens that group.
    void select(int group, int item);

    QListWidget* groupList(int group) const;
    int itemCount(int group) const;
    QString itemText(int group, int item) const;
    // The width (pixels) at which every group caption and item text shows
    // whole in the bar's font.
    int neededWidth() const;

signals:
    void itemClicked(int group, int item);
    void groupChanged(int group);

private:
    std::array<QListWidget*, 3> m_lists{};
    bool m_rebuilding = false;
};
