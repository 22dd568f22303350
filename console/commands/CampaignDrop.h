#pragma once

#include <QList>
#include <QString>
#include <QVariantList>

#include <optional>

class ConsoleState;

// Loading, unloading and grouping campaigns by dragging them between the
// campaign list lstCampaigns and the campaign grids grdProjects(0..3). The
// widgets report where a drag started and where it was dropped; this decides
// what that means: nothing, a refusal with its text, or the messages to send.
namespace CampaignDrop {

// Where a drag starts or ends: the campaign list, grid 0 to 3, or another control.
enum class Place { List, Grid0, Grid1, Grid2, Grid3, Other };
Place gridPlace(int index);  // Grid0..Grid3 for 0..3, Other otherwise

// Whether a press of the left button starts dragging: on the list while an
// item is selected; on grid 0 or 1 when the selected row's hidden key column
// is not empty. Grids 2 and 3 start no drag.
bool canStartDrag(const ConsoleState& state, Place source);

struct Decision
{
    enum class Kind {
        Ignore,     // nothing happens
        Refuse,     // the message window shows `refusal`; nothing is sent
        Unload,     // message 43 (campaign, 0)
        Load,       // message 43 (campaign, 1): a new top-level campaign
        LinkChild,  // messages 58 (parent, campaign) and 215 (after, campaign)
    };
    Kind kind = Kind::Ignore;
    qint32 campaign = 0;  // the dragged campaign
    qint32 parent = 0;    // LinkChild: the top-level campaign of the drop row's group
    qint32 after = 0;     // LinkChild: the campaign on the drop row
    QString refusal;

    // The messages to send on route 3, in order (none for Ignore and Refuse).
    QList<QVariantList> messages() const;
};

// The decision for a drop. `row` is the grid row under the pointer when the
// target is a grid: -1 below the rows; the caption row counts as row 1, a
// row past the grid as the last row.
Decision decide(const ConsoleState& state, Place source, Place target, int row);

// Whether a campaign of type `childType` may be grouped under a parent of
// `parentType`: nothing when it may, else the text that refuses it.
std::optional<QString> childRefusal(qint32 childType, qint32 parentType);

}  // namespace CampaignDrop
