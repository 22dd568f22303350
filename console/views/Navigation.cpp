/*
 * Decides which views the bar offers and keeps track of the one shown. configure() fills the
 * groups; after that itemClicked(), groupChanged() and showView() move the current group and view,
 * while each group remembers its last item. Group and item numbers start at 1 and are turned into
 * array places here, and a view number of 0 means that there is none.
 */
#include "Navigation.h"

namespace {

// Captions of the groups and the items.
constexpr int ManagementCaption = 6089;
constexpr int RealTimeCaption = 6155;
constexpr int LogsCaption = 6156;
constexpr int SupervisorActionsTitle = 7300;

}  // namespace

Navigation::Navigation()
{
    clear();
}

void Navigation::clear()
{
    // Fresh groups also set each last item back to 1; the current group and view stay as they are.
    m_groups[0] = Group{ManagementCaption, {}, 1};
    m_groups[1] = Group{RealTimeCaption, {}, 1};
    m_groups[2] = Group{LogsCaption, {}, 1};
}

void Navigation::configure(bool halberdMode, bool hideCrcsByCampaign)
{
    clear();
    m_groups[0].items = {{6001, CampaignsView}, {6002, LinesView}};

    QList<Item>& live = m_groups[1].items;
    live = {{6003, DialTableView}, {6004, ActiveCallsView}, {6005, HistoryView}};
    if (!halberdMode)
        live += {{6006, ActiveAgentsView}, {6007, InactiveAgentsView}};
    if (!hideCrcsByCampaign)
        live += Item{6008, CrcsByCampaignView};
    if (!halberdMode)
        live += Item{6009, CrcsByAgentView};
    live += Item{6101, IvrRoutinesView};

    m_groups[2].items = {{6159, ActivityLogView}, {6160, ErrorLogView}};
    if (!halberdMode)
        m_groups[2].items += Item{6161, AgentMessageLogView};
    m_groups[2].items += Item{SupervisorActionsTitle, SupervisorActionsView};

    m_currentGroup = 1;
    m_currentView = CampaignsView;
}

const Navigation::Group& Navigation::group(int group) const
{
    // Static, so that the reference returned for an unknown group number stays valid; its empty
    // item list makes viewOf() give 0.
    static const Group none;
    return validGroup(group) ? m_groups[group - 1] : none;
}

int Navigation::itemCount(int group) const
{
    return int(this->group(group).items.size());
}

int Navigation::viewOf(int group, int item) const
{
    const Group& g = this->group(group);
    if (item < 1 || item > g.items.size())
        return 0;
    return g.items[item - 1].view;
}

int Navigation::itemClicked(int group, int item)
{
    const int view = viewOf(group, item);
    if (view == 0)
        return 0;
    m_groups[group - 1].lastItem = item;
    m_currentGroup = group;
    m_currentView = view;
    return view;
}

int Navigation::groupChanged(int group)
{
    if (!validGroup(group))
        return 0;
    // An empty group, as before configure(), gives 0 here: the group still becomes the current
    // one, but the view shown stays.
    const int view = viewOf(group, m_groups[group - 1].lastItem);
    m_currentGroup = group;
    if (view != 0)
        m_currentView = view;
    return view;
}

bool Navigation::findView(int view, int* group, int* item) const
{
    for (int g = 1; g <= GroupCount; ++g) {
        const QList<Item>& items = m_groups[g - 1].items;
        for (int i = 0; i < items.size(); ++i) {
            if (items[i].view == view) {
                if (group)
                    *group = g;
                if (item)
                    *item = i + 1;
                return true;
            }
        }
    }
    return false;
}

QList<int> Navigation::viewsInOrder() const
{
    QList<int> views;
    for (const Group& g : m_groups)
        for (const Item& item : g.items)
            views.append(item.view);
    return views;
}

int Navigation::viewForDigit(int digit) const
{
    if (digit < 0 || digit > 9)
        return 0;
    const QList<int> views = viewsInOrder();
    // 0 asks for the tenth view. With every item present that is IvrRoutinesView (two items in
    // group 1, eight in group 2); Halberd mode with the campaign CRCs hidden leaves nine items, so
    // 0 finds none.
    const int position = digit == 0 ? 10 : digit;
    return position <= views.size() ? views[position - 1] : 0;
}

bool Navigation::showView(int view)
{
    int g = 0, i = 0;
    if (findView(view, &g, &i)) {
        itemClicked(g, i);
        return true;
    }
    // A known view without an item is still shown, while the current group and the last items stay
    // as they were.
    if (view >= 1 && view <= ViewCount)
        m_currentView = view;
    return false;
}

int Navigation::titleNumber(int view)
{
    // Ordered by view number, so a new view needs its title at the matching place. The three log
    // views have titles here that differ from their item captions in configure().
    static const int titles[ViewCount] = {6001, 6002, 6003, 6004, 6005, 6006, 6007,
                                          6008, 6009, 6101, 6082, 6083, 6088, SupervisorActionsTitle};
    return view >= 1 && view <= ViewCount ? titles[view - 1] : 0;
}
