#pragma once

#include "base/SettingsTable.h"

// The layout rules of the main window frmControl, in twips (1/1440 inch),
// kept apart from any widget so that the hide rules of the splitters can be
// checked without a window. The window converts the boxes to pixels.
//
// Every view has a title bar (TitleHeight high) above its contents, which
// start at ContentTop. Two views are split: the Campaigns view (the campaign
// list left of a vertical splitter, and the outbound, inbound and queue grids
// right of it, between two horizontal splitters) and the Active Agents view
// (the campaign summary above a horizontal splitter, the agents below).
namespace ViewLayout {

inline constexpr int MinWindowWidth = 3000;
inline constexpr int MinWindowHeight = 3600;
inline constexpr int TitleHeight = 435;
inline constexpr int ContentTop = 480;
inline constexpr int Margin = 30;          // left and right of single contents
inline constexpr int BottomMargin = 60;    // below single contents
inline constexpr int BarSize = 60;         // thickness of a splitter
inline constexpr int HideBelow = 20;       // a part smaller than this is hidden
inline constexpr int AutoScrollFromRight = 720;

// A window smaller than 3000 x 3600 twips is not laid out: it keeps its
// previous layout.
inline bool canLayOut(int width, int height)
{
    return width >= MinWindowWidth && height >= MinWindowHeight;
}

// Width of the navigation bar: 1690 in English; in the other languages, whose
// group captions are longer, 2150 plus the character count of the caption of
// the Real-Time Displays group. The views start at its right edge.
int navigationWidth(bool english, int realTimeCaptionLength);

struct Box
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool visible = true;

    int right() const { return left + width; }
    int bottom() const { return top + height; }
};

// The Campaigns view: list | V | grid 0 / S1 / grid 1 / S2 / grid 3.
class CampaignsSplitters
{
public:
    enum Bar { Vertical, First, Second };
    static constexpr int ListLeft = Margin;
    static constexpr int Grid0Top = ContentTop;
    static constexpr int RightMargin = 60;
    static constexpr int GridBottomMargin = 40;
    static constexpr int NoRoomForGrids = 45;  // grids hidden at this width or less

    // Start-up positions, until the remembered layout is applied.
    static constexpr int DefaultVertical = Settings::defaultValue<Settings::Key::Proj1VertLeft>();
    static constexpr int DefaultFirst = Settings::defaultValue<Settings::Key::Proj1HorzTop>();
    static constexpr int DefaultSecond = Settings::defaultValue<Settings::Key::Proj2HorzTop>();

    struct Geometry
    {
        Box list, grid0, grid1, grid3;
        Box vertical, first, second;
    };

    CampaignsSplitters();

    // Absolute positions (start-up, Restore Grid Columns): the vertical
    // splitter's left edge and the two horizontal splitters' top edges. The
    // next layout takes the second position only when it lies below the first.
    void setPositions(int verticalLeft, int firstTop, int secondTop);
    // Restore Grid Columns: the vertical splitter at 2000 and the others at
    // one and two thirds (33%) of the height below the top of grid 0.
    void restoreDefaults(int viewHeight);

    // Lays the view (width x height) out with the current positions, which
    // are kept within their limits.
    Geometry layout(int width, int height);

    // Dragging: press records where the splitter was; every move shifts it by
    // the pointer's travel since the press and lays the view out again.
    void press(Bar bar);
    Geometry drag(Bar bar, int travel, int width, int height);
    void release() { m_pressed = -1; }

    int verticalLeft() const { return m_v; }
    int firstTop() const { return m_s1; }
    int secondTop() const { return m_s2; }

    // Halberd mode shows no inbound grid: grid 0 then reaches down to the
    // second splitter and the first splitter is hidden.
    void setInboundShown(bool shown) { m_inbound = shown; }
    bool inboundShown() const { return m_inbound; }

private:
    int m_v = DefaultVertical;
    int m_s1 = DefaultFirst;
    int m_s2 = DefaultSecond;
    bool m_secondAbsolute = true;
    bool m_inbound = true;
    int m_pressed = -1;
    int m_pressPosition = 0;
};

// The Active Agents view: the campaign summary grid above the splitter, the
// agents grid below it.
class AgentsSplitter
{
public:
    static constexpr int DefaultTop = Settings::defaultValue<Settings::Key::AgentHTop>();
    static constexpr int GridBottomMargin = 40;

    struct Geometry
    {
        Box summary, agents, bar;
    };

    void setPosition(int top) { m_top = top; }
    int position() const { return m_top; }

    Geometry layout(int width, int height);
    void press() { m_pressPosition = m_top; }
    Geometry drag(int travel, int width, int height);

private:
    int m_top = DefaultTop;
    int m_pressPosition = DefaultTop;
};

}  // namespace ViewLayout
