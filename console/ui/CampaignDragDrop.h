#pragma once

#include "commands/CampaignDrop.h"

#include <QObject>
#include <QList>
#include <QPoint>

#include <array>

class ConsoleState;
class GridView;
class QListView;
class QWidget;

// The mouse side of moving campaigns between the campaign list and the
// campaign grids: a left-button drag that starts where the core allows one,
// carried by the platform's drag and drop, reported as (source, target, grid
// row) when it is dropped on the list or a grid. What a drop means is the
// core's (CampaignDrop, CampaignControl::Drop).
class CampaignDragDrop : public QObject
{
    Q_OBJECT
public:
    static constexpr const char* MimeType = "application/x-morvik-campaign";

    CampaignDragDrop(ConsoleState& state, QListView* list, const std::array<GridView*, 4>& grids,
                     QObject* parent = nullptr);

signals:
    // `row` is the grid row under the pointer (-1 below the rows, and for the list).
    void dropped(CampaignDrop::Place source, CampaignDrop::Place target, int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CampaignDrop::Place placeOf(QObject* viewport) const;
    // The drop row under `pos` of the grid `target` belongs to; 0 on its caption row.
    int rowAt(QObject* target, CampaignDrop::Place place, const QPoint& pos) const;
    // The caption rows (headers) of a grid and of its frozen column: drop
    // targets, never the start of a drag.
    static QList<QWidget*> captionRows(const GridView* grid);
    bool isCaptionRow(QObject* watched) const;

    ConsoleState& m_state;
    QListView* m_list;
    std::array<GridView*, 4> m_grids;
    QPoint m_pressPos;
    bool m_armed = false;
};
