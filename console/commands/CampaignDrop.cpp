/*
 * Works out what dropping a campaign means, reading the console state without changing it or
 * sending anything. decide() goes by the target: the list leads to an unload, a grid to a load as
 * a top-level campaign or to a link under a parent. The result is a Decision, whose messages()
 * turns it into the messages that CampaignControl::Drop sends. A default Decision is Ignore, so
 * each `return {}` on the way means that the drop has no effect.
 */
#include "CampaignDrop.h"

#include "base/Texts.h"
#include "protocol/MessageCodes.h"
#include "state/ConsoleState.h"
#include "views/CampaignGrids.h"

#include <algorithm>

using namespace CampaignGrids;

namespace CampaignDrop {

namespace {

// The list and other controls give -1, which decide() and canStartDrag() use to rule them out
// before indexing the grids.
int gridIndex(Place place)
{
    switch (place) {
    case Place::Grid0: return 0;
    case Place::Grid1: return 1;
    case Place::Grid2: return 2;
    case Place::Grid3: return 3;
    default: return -1;
    }
}

// A grid text as a campaign ID; nothing when it is none.
std::optional<qint32> idOf(const QString& text)
{
    // toInt() reports failure for empty text, for text such as "12a" and for numbers beyond 32
    // bits, so all of these count as no ID.
    bool ok = false;
    const qint32 id = text.trimmed().toInt(&ok);
    return ok ? std::optional<qint32>(id) : std::nullopt;
}

QString cell(const GridModel& grid, int row, int col)
{
    if (row < 0 || row >= grid.Rows() || col >= grid.Cols())
        return {};
    return grid.text(row, col);
}

Decision refuse(qint32 campaign, const QString& text)
{
    Decision d;
    d.kind = Decision::Kind::Refuse;
    d.campaign = campaign;
    d.refusal = text;
    return d;
}

Decision dropOnList(const ConsoleState& state, Place source)
{
    if (source != Place::Grid0 && source != Place::Grid1 && source != Place::Grid2)
        return {};
    // The campaign comes from the current row of grid 0 even when the drag began in grid 1 or 2.
    const GridModel& g0 = state.grdProjects[0];
    const std::optional<qint32> id = idOf(cell(g0, g0.currentRow(), IdCol));
    if (!id)
        return {};
    const clsProject* campaign = state.mobjProjects.Find(*id);
    if (!campaign)
        return {};
    // States up to 3 may be unloaded; a campaign in state 6, for example, is refused with a text
    // instead of being ignored.
    if (campaign->State() > 3)
        return refuse(*id, text(6211));
    Decision d;
    d.kind = Decision::Kind::Unload;
    d.campaign = *id;
    return d;
}

Decision dropOnGrid(const ConsoleState& state, Place source, int index, int row)
{
    if (index == 2 || source != Place::List)
        return {};
    const ListModel& list = state.lstCampaigns;
    const int item = list.currentIndex();
    if (item < 0 || item >= list.count())
        return {};
    const qint32 dragged = qint32(list.itemData(item));
    const clsProject* campaign = state.mobjProjects.Find(dragged);
    if (!campaign)
        return {};

    const GridModel& grid = state.grdProjects[size_t(index)];
    // The order of these steps matters. With five rows, last is 4: row 0 becomes 1, while -1 and 9
    // become 4. With the caption row alone, last is 0: row 0 becomes 1, which is past the end, and
    // so returns to 0, the last row, which means a load.
    const int last = grid.Rows() - 1;
    if (row == 0)
        row = 1;
    if (row < 0 || row > last)
        row = last;

    if (row == last) {
        if (state.authenticating() && !campaign->Authorized())
            return {};
        Decision d;
        d.kind = Decision::Kind::Load;
        d.campaign = dragged;
        return d;
    }
    // Grid 3 accepts a drop only on its last row, as a load; grouping is possible on grids 0 and
    // 1.
    if (index == 3)
        return {};

    const std::optional<qint32> after = idOf(cell(grid, row, IdCol));
    // Climbs from the drop row over rows with key "0" to the head of the group. With keys 12, 0, 0
    // in rows 1 to 3, a drop on row 3 gives row 1 as the parent and row 3 as the campaign to
    // follow. If the climb reaches the fixed rows, there is no parent and the drop is ignored.
    int top = row;
    while (top >= grid.FixedRows() && cell(grid, top, KeyCol) == QLatin1String("0"))
        --top;
    const std::optional<qint32> parentID = top >= grid.FixedRows() ? idOf(cell(grid, top, IdCol)) : std::nullopt;
    const clsProject* parent = parentID ? state.mobjProjects.Find(*parentID) : nullptr;
    if (!after || !parent)
        return {};
    if (state.authenticating() && !parent->Authorized())
        return {};
    if (campaign->ProjectType() != parent->ProjectType()) {
        if (std::optional<QString> refusal = childRefusal(campaign->ProjectType(), parent->ProjectType()))
            return refuse(dragged, *refusal);
    }
    Decision d;
    d.kind = Decision::Kind::LinkChild;
    d.campaign = dragged;
    d.parent = *parentID;
    d.after = *after;
    return d;
}

}  // namespace

Place gridPlace(int index)
{
    switch (index) {
    case 0: return Place::Grid0;
    case 1: return Place::Grid1;
    case 2: return Place::Grid2;
    case 3: return Place::Grid3;
    default: return Place::Other;
    }
}

bool canStartDrag(const ConsoleState& state, Place source)
{
    if (source == Place::List) {
        const int item = state.lstCampaigns.currentIndex();
        return item >= 0 && item < state.lstCampaigns.count();
    }
    const int index = gridIndex(source);
    if (index != 0 && index != 1)
        return false;
    const GridModel& grid = state.grdProjects[size_t(index)];
    const int row = grid.currentRow();
    // A blank key marks a row with no campaign to drag, and the caption rows are excluded by
    // FixedRows().
    return row >= grid.FixedRows() && !cell(grid, row, KeyCol).isEmpty();
}

Decision decide(const ConsoleState& state, Place source, Place target, int row)
{
    if (state.viewOnly())
        return {};
    if (target == Place::List)
        return dropOnList(state, source);
    const int index = gridIndex(target);
    if (index < 0)
        return {};
    return dropOnGrid(state, source, index, row);
}

std::optional<QString> childRefusal(qint32 childType, qint32 parentType)
{
    // Equal types always match, so the lists below matter only for differing types; a child of
    // type 8 is thus accepted under type 8 and nowhere else.
    if (childType == parentType)
        return std::nullopt;
    const auto allowed = [parentType](std::initializer_list<qint32> types) {
        return std::find(types.begin(), types.end(), parentType) != types.end();
    };
    // Each case lists the parent types it accepts. A child of type 1 may go under a parent of type
    // 8, for example, but a child of type 0 may not and gets text 6204.
    switch (childType) {
    case 0:
    case 4:
        if (allowed({0, 1, 4, 5}))
            return std::nullopt;
        return text(6204);
    case 1:
    case 5:
        if (allowed({0, 1, 4, 5, 8}))
            return std::nullopt;
        return text(6205);
    case 2:
        if (allowed({6}))
            return std::nullopt;
        return text(6206);
    case 3:
        if (allowed({7}))
            return std::nullopt;
        return text(6207);
    case 8:
        return text(6253);
    // An unlisted child type is refused with a text that names both numbers, the parent's first.
    default:
        return text(6208) + QString::number(parentType) + text(6209) + QString::number(childType);
    }
}

QList<QVariantList> Decision::messages() const
{
    // Loading and unloading share one message code; the last value, 1 or 0, tells them apart.
    const qint16 load = ToServer::LoadCampaign;
    switch (kind) {
    case Kind::Unload: return {{load, campaign, qint16(0)}};
    case Kind::Load: return {{load, campaign, qint16(1)}};
    case Kind::LinkChild:
        // The link goes before the placing. For campaign 30 dropped on campaign 14 in the group of
        // 12, the first message carries 12 and 30, the second 14 and 30.
        return {{qint16(ToServer::LinkChild), parent, campaign}, {qint16(ToServer::PlaceChild), after, campaign}};
    default: return {};
    }
}

}  // namespace CampaignDrop
