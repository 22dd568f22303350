#include "ViewLayout.h"

#include <algorithm>
#include <cmath>

namespace ViewLayout {

int navigationWidth(bool english, int realTimeCaptionLength)
{
    return english ? 1690 : 2150 + std::max(0, realTimeCaptionLength);
}

// --- Campaigns view --------------------------------------------------------------------

CampaignsSplitters::CampaignsSplitters() = default;

void CampaignsSplitters::setPositions(int verticalLeft, int firstTop, int secondTop)
{
    m_v = verticalLeft;
    m_s1 = firstTop;
    m_s2 = secondTop;
    m_secondAbsolute = true;
}

void CampaignsSplitters::restoreDefaults(int viewHeight)
{
    const int h = viewHeight - Grid0Top;
    const int b = int(std::lround(h * 0.33));
    setPositions(2000, Grid0Top + b, Grid0Top + 2 * b);
}

void CampaignsSplitters::press(Bar bar)
{
    m_pressed = bar;
    switch (bar) {
    case Vertical: m_pressPosition = m_v; break;
    case First: m_pressPosition = m_s1; break;
    case Second: m_pressPosition = m_s2; break;
    }
}

CampaignsSplitters::Geometry CampaignsSplitters::drag(Bar bar, int travel, int width, int height)
{
    if (m_pressed != bar)
        press(bar);
    const int position = m_pressPosition + travel;
    switch (bar) {
    case Vertical: m_v = position; break;
    case First: m_s1 = position; break;
    case Second:
        m_s2 = position;
        m_secondAbsolute = false;
        break;
    }
    return layout(width, height);
}

CampaignsSplitters::Geometry CampaignsSplitters::layout(int width, int height)
{
    Geometry g;

    // 1. The vertical splitter, kept inside the view (rule 5).
    m_v = std::clamp(m_v, 0, std::max(0, width - BarSize));

    // 2. The first splitter may not be below the second (unless the second
    // is the one being moved: rule 3 then keeps it below the first).
    if (!m_secondAbsolute && m_pressed != Second && m_s1 > m_s2)
        m_s1 = m_s2;

    // 3. The second splitter: a start-up position is taken when it lies below
    // the first, otherwise it goes to half of what is left; it may not be
    // above the first nor too close to the bottom.
    if (m_secondAbsolute) {
        if (m_s2 <= m_s1)
            m_s2 = (height - BarSize) / 2;
        m_secondAbsolute = false;
    }
    if (m_s2 < m_s1)
        m_s2 = m_s1;
    m_s2 = std::min(m_s2, height - BarSize - HideBelow);

    // 5. The first splitter stays below the title bar and inside the view.
    m_s1 = std::clamp(m_s1, TitleHeight, std::max(TitleHeight, height - BarSize));
    if (m_s1 > m_s2)
        m_s1 = m_s2;

    const int barsLeft = m_v + BarSize;
    const int listHeight = height - ContentTop - BottomMargin;

    g.vertical = {m_v, ContentTop, BarSize, listHeight, true};
    // 4. The horizontal splitters reach from the vertical one to the right edge.
    g.first = {barsLeft, m_s1, std::max(0, width - barsLeft), BarSize, m_inbound};
    g.second = {barsLeft, m_s2, std::max(0, width - barsLeft), BarSize, true};

    // 6. The list and the grids beside the vertical splitter.
    g.list = {ListLeft, ContentTop, m_v - ListLeft, listHeight, m_v - ListLeft >= HideBelow};
    const int gridWidth = width - barsLeft - RightMargin;
    const bool gridsRoom = gridWidth > NoRoomForGrids;

    // 7. The grids between the splitters.
    const int grid0Bottom = m_inbound ? m_s1 : m_s2;
    g.grid0 = {barsLeft, Grid0Top, gridWidth, grid0Bottom - Grid0Top,
               gridsRoom && grid0Bottom - Grid0Top >= HideBelow};
    g.grid1 = {barsLeft, m_s1 + BarSize, gridWidth, m_s2 - (m_s1 + BarSize),
               gridsRoom && m_inbound && m_s2 >= m_s1 + BarSize + HideBelow};
    const int grid3Top = m_s2 + BarSize;
    g.grid3 = {barsLeft, grid3Top, gridWidth, height - GridBottomMargin - grid3Top,
               gridsRoom && m_s2 <= height - BarSize - 40};
    return g;
}

// --- Active Agents view --------------------------------------------------------------------

AgentsSplitter::Geometry AgentsSplitter::layout(int width, int height)
{
    Geometry g;
    m_top = std::clamp(m_top, TitleHeight, std::max(TitleHeight, height - BarSize));
    const int gridWidth = width - 2 * Margin;
    g.bar = {0, m_top, width, BarSize, true};
    g.summary = {Margin, ContentTop, gridWidth, m_top - ContentTop, m_top - ContentTop >= HideBelow};
    const int agentsTop = m_top + BarSize;
    g.agents = {Margin, agentsTop, gridWidth, height - GridBottomMargin - agentsTop,
                m_top <= height - BarSize - 40};
    return g;
}

AgentsSplitter::Geometry AgentsSplitter::drag(int travel, int width, int height)
{
    m_top = m_pressPosition + travel;
    return layout(width, height);
}

}  // namespace ViewLayout
