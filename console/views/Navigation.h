#pragma once

#include <QList>
#include <QString>

// The navigation bar lbrMain of the main window as data: three groups of
// items, each item showing one of the fourteen views, and for each group the
// item last chosen. Which items exist depends on the Halberd mode and on the
// HideCRCsByCampaign setting; the window only draws what this holds.
class Navigation
{
public:
    static constexpr int GroupCount = 3;
    static constexpr int ViewCount = 14;

    // The views (picDisplay 1 to 14).
    enum View {
        CampaignsView = 1,
        LinesView = 2,
        DialTableView = 3,
        ActiveCallsView = 4,
        HistoryView = 5,
        ActiveAgentsView = 6,
        InactiveAgentsView = 7,
        CrcsByCampaignView = 8,
        CrcsByAgentView = 9,
        IvrRoutinesView = 10,
        ActivityLogView = 11,
        ErrorLogView = 12,
        AgentMessageLogView = 13,
        SupervisorActionsView = 14,  // the supervisor action log
    };

    struct Item
    {
        int textNumber = 0;  // caption in the string table
        int view = 0;        // the view it shows
    };
    struct Group
    {
        int captionNumber = 0;
        QList<Item> items;
        int lastItem = 1;  // 1-based
    };

    Navigation();

    // ConfigureListBar: fills the three groups for the given modes, sets every
    // group's last item to 1 and shows view 1 (group 1 opened).
    void configure(bool halberdMode, bool hideCrcsByCampaign);
    // ClearListBar: empties the three groups.
    void clear();

    // Groups and items are numbered from 1.
    const Group& group(int group) const;
    int itemCount(int group) const;
    // The view that item `item` of `group` shows, or 0 when there is no such item.
    int viewOf(int group, int item) const;

    // An item was clicked: it becomes its group's last item and its view is
    // shown. Returns the view (0, and nothing changes, for an unknown item).
    int itemClicked(int group, int item);
    // Another group was opened: its last item's view is shown. Returns the view.
    int groupChanged(int group);

    int currentGroup() const { return m_currentGroup; }
    int currentView() const { return m_currentView; }
    // The group and item that show a view, for a window asked to show a view
    // directly (for example the System Error Log after a campaign loop).
    // Returns false when no item shows it.
    bool findView(int view, int* group, int* item) const;
    // Shows a view as if its item had been clicked; returns false when no
    // item shows it (the view is then shown without changing the bar).
    bool showView(int view);

    // The views in the order of the bar: group 1's items, then group 2's and
    // group 3's.
    QList<int> viewsInOrder() const;
    // The view of a Ctrl+digit shortcut: 1 to 9 the first nine views in bar
    // order, 0 the tenth; 0 when there is no such view.
    int viewForDigit(int digit) const;

    // The title text number of a view (lblTitle), 0 for an unknown view.
    static int titleNumber(int view);

private:
    bool validGroup(int group) const { return group >= 1 && group <= GroupCount; }

    Group m_groups[GroupCount];
    int m_currentGroup = 1;
    int m_currentView = CampaignsView;
};
