#pragma once

#include "views/ViewLayout.h"

#include <QCheckBox>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QWidget>

#include <array>
#include <vector>

class GridView;
class LogListModel;
class QScrollArea;
class QHBoxLayout;

// The title bar of a view (lblTitle): the view's name on the left, room for
// the view's own controls on the right.
class TitleBar : public QWidget
{
    Q_OBJECT
public:
    explicit TitleBar(QWidget* parent = nullptr);
    void setTitle(const QString& title) { m_title->setText(title); }
    QString title() const { return m_title->text(); }
    // Adds a control at the right end (in order of the calls, left to right).
    void addRight(QWidget* widget);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_title;
    QHBoxLayout* m_layout;
};

// A splitter bar that the user drags. It reports the press, the pointer's
// travel since the press (in twips) and the release; the view decides where
// the bar goes and what is hidden.
class SplitterBar : public QWidget
{
    Q_OBJECT
public:
    explicit SplitterBar(Qt::Orientation orientation, QWidget* parent = nullptr);
    Qt::Orientation orientation() const { return m_orientation; }

signals:
    void pressed();
    void dragged(int travelTwips);
    void released();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    Qt::Orientation m_orientation;
    QPoint m_pressPos;
    bool m_dragging = false;
};

// One of the fourteen views (picDisplay): a title bar over the view's
// contents, laid out in twips by the rules of the main window.
class ViewPanel : public QWidget
{
    Q_OBJECT
public:
    explicit ViewPanel(int view, QWidget* parent = nullptr);
    int view() const { return m_view; }
    TitleBar* titleBar() const { return m_title; }

    int toPixels(int twips) const;
    int toTwips(int pixels) const;
    QRect toRect(const ViewLayout::Box& box) const;
    // Places a widget on a box and shows or hides it by the box.
    void place(QWidget* widget, const ViewLayout::Box& box) const;
    // A small caption above one pane of a view with several (its grid or
    // list is the caption's buddy), and the placing of both on one box: the
    // caption takes the top of the box while the box has room for both.
    QLabel* addPaneCaption(QWidget* pane, const char* name);
    void placeCaptioned(QLabel* caption, QWidget* widget, const ViewLayout::Box& box) const;
    // Sets a pane caption's text (laid out again with the view); the text
    // also names the pane for assistive tools.
    static void setPaneCaption(QLabel* caption, const QString& text);

    // Lays the contents out again for the panel's size.
    virtual void layoutContents();

protected:
    void resizeEvent(QResizeEvent* event) override;
    // The box of single contents: W - 60 wide, below the title bar.
    ViewLayout::Box contentBox() const;

private:
    int m_view;
    TitleBar* m_title;
};

// A view with one grid (Dial Table, History, Inactive Agents, the CRC views).
class GridPanel : public ViewPanel
{
    Q_OBJECT
public:
    GridPanel(int view, GridView* grid, QWidget* parent = nullptr);
    GridView* grid() const { return m_grid; }
    void layoutContents() override;

private:
    GridView* m_grid;
};

// The three log views: a list and its "Auto Scroll" box.
class LogPanel : public ViewPanel
{
    Q_OBJECT
public:
    LogPanel(int view, LogListModel* log, QWidget* parent = nullptr);
    QListView* list() const { return m_list; }
    QCheckBox* autoScroll() const { return m_autoScroll; }
    void layoutContents() override;

private:
    LogListModel* m_log;
    QListView* m_list;
    QCheckBox* m_autoScroll;
};

// The Campaigns view: Start, Pause and Stop; the campaign list; the outbound,
// inbound and queue grids; the three splitters.
class CampaignsPanel : public ViewPanel
{
    Q_OBJECT
public:
    CampaignsPanel(QListView* list, GridView* outbound, GridView* inbound, GridView* queues,
                   QWidget* parent = nullptr);

    QPushButton* startButton() const { return m_start; }
    QPushButton* pauseButton() const { return m_pause; }
    QPushButton* stopButton() const { return m_stop; }
    // The captions of the list and of grids 0, 1 and 3.
    QLabel* listCaption() const { return m_captions[0]; }
    QLabel* gridCaption(int index) const { return m_captions[size_t(index == 3 ? 3 : index + 1)]; }
    ViewLayout::CampaignsSplitters& splitters() { return m_split; }
    const ViewLayout::CampaignsSplitters& splitters() const { return m_split; }
    const ViewLayout::CampaignsSplitters::Geometry& geometry() const { return m_geometry; }
    SplitterBar* bar(ViewLayout::CampaignsSplitters::Bar bar) const { return m_bars[size_t(bar)]; }
    void layoutContents() override;

private:
    void apply(const ViewLayout::CampaignsSplitters::Geometry& g);

    QListView* m_list;
    std::array<GridView*, 3> m_grids;  // 0 outbound, 1 inbound, 2 queues (grdProjects(3))
    std::array<SplitterBar*, 3> m_bars;
    QPushButton* m_start;
    QPushButton* m_pause;
    QPushButton* m_stop;
    std::array<QLabel*, 4> m_captions{};  // list, grid 0, grid 1, grid 3
    ViewLayout::CampaignsSplitters m_split;
    ViewLayout::CampaignsSplitters::Geometry m_geometry;
};

// The Active Agents view: the campaign summary above the splitter, the agents below.
class AgentsPanel : public ViewPanel
{
    Q_OBJECT
public:
    AgentsPanel(GridView* summary, GridView* agents, QWidget* parent = nullptr);
    ViewLayout::AgentsSplitter& splitter() { return m_split; }
    const ViewLayout::AgentsSplitter& splitter() const { return m_split; }
    const ViewLayout::AgentsSplitter::Geometry& geometry() const { return m_geometry; }
    SplitterBar* bar() const { return m_bar; }
    void layoutContents() override;

private:
    void apply(const ViewLayout::AgentsSplitter::Geometry& g);

    GridView* m_summary;
    GridView* m_agents;
    SplitterBar* m_bar;
    ViewLayout::AgentsSplitter m_split;
    ViewLayout::AgentsSplitter::Geometry m_geometry;
};

// The Active Calls view: the two call grids side by side and the colour key.
class CallsPanel : public ViewPanel
{
    Q_OBJECT
public:
    CallsPanel(GridView* odd, GridView* even, QWidget* parent = nullptr);
    // The five samples ("A") of the colour key and their captions.
    QLabel* sample(int type) const { return m_samples[size_t(type)]; }
    QLabel* keyCaption(int type) const { return m_keys[size_t(type)]; }
    // The captions above the two grids.
    QLabel* gridCaption(int index) const { return m_gridCaptions[size_t(index)]; }
    void setKeyColors(int type, quint32 fore, quint32 back);
    void layoutContents() override;

signals:
    void sampleDoubleClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::array<GridView*, 2> m_grids;
    std::array<QLabel*, 2> m_gridCaptions{};
    QWidget* m_keyStrip;
    std::array<QLabel*, 5> m_samples;
    std::array<QLabel*, 5> m_keys;
};

// The IVR Routines view: the routines on the left half, the digits panel on
// the right with its captions across and down.
class IvrPanel : public ViewPanel
{
    Q_OBJECT
public:
    IvrPanel(GridView* routines, GridView* digits, QWidget* parent = nullptr);
    QLabel* digitsCaption() const { return m_across; }
    QLabel* questionCaption() const { return m_down; }
    void setQuestionCaption(const QString& text);
    void layoutContents() override;

private:
    GridView* m_routines;
    GridView* m_digits;
    QWidget* m_frame;
    QLabel* m_across;
    QLabel* m_down;
};

// The Lines view: the line grids side by side, 2220 twips apart, inside a
// scrolling view port (vptLines).
class LinesPanel : public ViewPanel
{
    Q_OBJECT
public:
    explicit LinesPanel(QWidget* parent = nullptr);
    QScrollArea* viewPort() const { return m_port; }
    // Places the grids of the view port (their number may grow).
    void setGrids(const std::vector<GridView*>& grids);
    const std::vector<GridView*>& grids() const { return m_grids; }
    void layoutContents() override;

private:
    QScrollArea* m_port;
    QWidget* m_canvas;
    std::vector<GridView*> m_grids;
};
