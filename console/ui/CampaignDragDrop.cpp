/*
 * Starts a campaign drag from the list or a grid and reports where it is dropped. One event filter
 * watches the viewports and caption rows: a left press arms it, a move far enough from the press
 * asks CampaignDrop::canStartDrag and runs the drag, and a drop reads the source place back from
 * the dragged data. placeOf and rowAt turn the widget that got the event into the place and row
 * that the dropped signal carries.
 */
#include "CampaignDragDrop.h"

#include "state/ConsoleState.h"
#include "ui/widgets/GridView.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QHeaderView>
#include <QListView>
#include <QMimeData>
#include <QMouseEvent>

using CampaignDrop::Place;

CampaignDragDrop::CampaignDragDrop(ConsoleState& state, QListView* list, const std::array<GridView*, 4>& grids,
                                   QObject* parent)
    : QObject(parent), m_state(state), m_list(list), m_grids(grids)
{
    m_list->viewport()->setAcceptDrops(true);
    m_list->viewport()->installEventFilter(this);
    // The frozen columns are looked up here and only here for the filter: one that a grid gets
    // later would not be watched.
    for (GridView* grid : m_grids) {
        grid->viewport()->setAcceptDrops(true);
        grid->viewport()->installEventFilter(this);
        // The frozen name column is the grid's too: its rows lie at the
        // same heights.
        if (QWidget* frozen = grid->frozenView() ? grid->frozenView()->viewport() : nullptr) {
            frozen->setAcceptDrops(true);
            frozen->installEventFilter(this);
        }
        // The caption row takes a drop too: it counts as the first row.
        for (QWidget* header : captionRows(grid)) {
            header->setAcceptDrops(true);
            header->installEventFilter(this);
        }
    }
}

QList<QWidget*> CampaignDragDrop::captionRows(const GridView* grid)
{
    QList<QWidget*> headers{grid->horizontalHeader()};
    if (grid->frozenView())
        headers << grid->frozenView()->horizontalHeader();
    return headers;
}

Place CampaignDragDrop::placeOf(QObject* viewport) const
{
    if (viewport == m_list->viewport())
        return Place::List;
    for (int i = 0; i < int(m_grids.size()); ++i) {
        const GridView* grid = m_grids[size_t(i)];
        if (viewport == grid->viewport() || (grid->frozenView() && viewport == grid->frozenView()->viewport())
            || captionRows(grid).contains(viewport))
            return CampaignDrop::gridPlace(i);
    }
    return Place::Other;
}

bool CampaignDragDrop::isCaptionRow(QObject* watched) const
{
    for (const GridView* grid : m_grids)
        if (captionRows(grid).contains(watched))
            return true;
    return false;
}

int CampaignDragDrop::rowAt(QObject* target, Place place, const QPoint& pos) const
{
    for (int i = 0; i < int(m_grids.size()); ++i) {
        if (place != CampaignDrop::gridPlace(i))
            continue;
        const GridView* grid = m_grids[size_t(i)];
        // Asked first, because pos is relative to the widget that got the event: a height inside
        // the caption is not a height among the rows.
        if (captionRows(grid).contains(target))
            return 0;
        return grid->gridRowAt(pos);
    }
    return -1;
}

bool CampaignDragDrop::eventFilter(QObject* watched, QEvent* event)
{
    const bool mouse = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease
                       || event->type() == QEvent::MouseMove;
    // Only mouse events leave here; drag and drop events go on to the switch, so that a caption
    // row can still take a drop.
    if (mouse && isCaptionRow(watched))
        return false;  // the captions' own gestures (sorting, moving columns)
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        m_armed = e->button() == Qt::LeftButton;
        m_pressPos = e->position().toPoint();
        return false;  // the view selects first
    }
    case QEvent::MouseButtonRelease:
        m_armed = false;
        return false;
    case QEvent::MouseMove: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (!m_armed || !(e->buttons() & Qt::LeftButton))
            return false;
        // With a drag distance of 10, a move of 6 across and 5 down counts 11 and starts the drag;
        // 6 and 3 count 9 and do not.
        if ((e->position().toPoint() - m_pressPos).manhattanLength() < QApplication::startDragDistance())
            return false;
        // Disarmed before exec, which runs its own event loop until the drag ends. A refused start
        // is not asked again either until the next left press.
        m_armed = false;
        const Place source = placeOf(watched);
        if (!CampaignDrop::canStartDrag(m_state, source))
            return false;
        auto* drag = new QDrag(watched);
        auto* data = new QMimeData;
        data->setData(QLatin1String(MimeType), QByteArray::number(int(source)));
        drag->setMimeData(data);
        drag->exec(Qt::MoveAction);
        return true;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* e = static_cast<QDropEvent*>(event);
        // Drags of another format are left to the view's own handling.
        if (!e->mimeData()->hasFormat(QLatin1String(MimeType)))
            return false;
        e->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto* e = static_cast<QDropEvent*>(event);
        if (!e->mimeData()->hasFormat(QLatin1String(MimeType)))
            return false;
        // The source travels as decimal text inside the drag, as the move handler wrote it, so the
        // drop needs no state of this object.
        const Place source = Place(e->mimeData()->data(QLatin1String(MimeType)).toInt());
        const Place target = placeOf(watched);
        e->acceptProposedAction();
        emit dropped(source, target, rowAt(watched, target, e->position().toPoint()));
        return true;
    }
    default:
        return false;
    }
}
