/*
 * Builds the panels that show the console's views and keeps their contents in place as the window
 * or a splitter moves. A resize reaches layoutContents; a panel's version first lets ViewPanel
 * place the title bar, then works out boxes in twips and hands them to place or placeCaptioned,
 * which turn them into pixels and show or hide the widgets. A splitter drag takes a second way in:
 * SplitterBar reports its travel, the panel's splitter object answers with a new geometry, and
 * apply places it just as after a resize. Grids and lists are made elsewhere and reparented here.
 */
#include "ViewPanels.h"

#include "base/Texts.h"
#include "ui/widgets/GridView.h"
#include "ui/widgets/Twips.h"
#include "views/LogList.h"
#include "views/Navigation.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

using namespace ViewLayout;

// --- TitleBar ------------------------------------------------------------------------------

TitleBar::TitleBar(QWidget* parent) : QWidget(parent), m_title(new QLabel(this)), m_layout(new QHBoxLayout(this))
{
    setObjectName(QStringLiteral("lblTitle"));
    m_layout->setContentsMargins(10, 0, 6, 0);
    m_layout->setSpacing(6);
    QFont f = m_title->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.15);
    m_title->setFont(f);
    // White text suits the dark blue gradient that paintEvent draws behind it.
    QPalette pal = m_title->palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    m_title->setPalette(pal);
    m_layout->addWidget(m_title);
    // The stretch holds the title at the left and pushes whatever addRight appends to the right
    // edge.
    m_layout->addStretch(1);
}

// Widgets stand from left to right in the order they are added, so the campaign buttons read
// start, pause, stop.
void TitleBar::addRight(QWidget* widget)
{
    m_layout->addWidget(widget);
}

void TitleBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0.0, QColor(0x3b, 0x5f, 0x8a));
    g.setColorAt(1.0, QColor(0x27, 0x44, 0x68));
    p.fillRect(rect(), g);
    p.setPen(QColor(0x1b, 0x31, 0x4d));
    p.drawLine(0, height() - 1, width(), height() - 1);
}

// --- SplitterBar -------------------------------------------------------------------------------

SplitterBar::SplitterBar(Qt::Orientation orientation, QWidget* parent) : QWidget(parent), m_orientation(orientation)
{
    // The orientation is that of the bar itself: a vertical bar is dragged sideways and so takes
    // the horizontal split cursor.
    setCursor(orientation == Qt::Vertical ? Qt::SplitHCursor : Qt::SplitVCursor);
    setAttribute(Qt::WA_Hover);
}

void SplitterBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Global coordinates are needed because the bar moves along with the drag; a position relative
    // to the bar would shift under the mouse and make it jump.
    m_pressPos = event->globalPosition().toPoint();
    m_dragging = true;
    emit pressed();
}

void SplitterBar::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging)
        return;
    const QPoint travel = event->globalPosition().toPoint() - m_pressPos;
    const int px = m_orientation == Qt::Vertical ? travel.x() : travel.y();
    // The travel is counted from the press, not from the last move, so a receiver must not add the
    // values up. A press at x = 400 followed by a move to 430 gives 30 pixels, which is 450 twips
    // at 96 dpi.
    emit dragged(Twips::fromPixels(px, logicalDpiX()));
}

void SplitterBar::mouseReleaseEvent(QMouseEvent* event)
{
    // Without a drag under way no release is reported, so each released follows a pressed.
    if (event->button() != Qt::LeftButton || !m_dragging)
        return;
    m_dragging = false;
    emit released();
}

void SplitterBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    // A grip of three dots in the middle of the bar.
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(palette().color(QPalette::Mid));
    const QPointF c = QRectF(rect()).center();
    // The dots lie 5 pixels apart along the length of the bar, at -5, 0 and +5 from its centre.
    for (int i = -1; i <= 1; ++i) {
        const QPointF d = m_orientation == Qt::Vertical ? QPointF(0, i * 5) : QPointF(i * 5, 0);
        p.drawEllipse(c + d, 1.3, 1.3);
    }
}

// --- ViewPanel ---------------------------------------------------------------------------------------

ViewPanel::ViewPanel(int view, QWidget* parent) : QWidget(parent), m_view(view), m_title(new TitleBar(this))
{
    // The name carries the view's number, so the calls panel, view 4, is picDisplay4.
    setObjectName(QStringLiteral("picDisplay%1").arg(view));
}

// The horizontal dpi serves for heights as well as widths, here and in toTwips, so lengths in both
// directions convert alike.
int ViewPanel::toPixels(int twips) const
{
    return Twips::toPixels(twips, logicalDpiX());
}

int ViewPanel::toTwips(int pixels) const
{
    return Twips::fromPixels(pixels, logicalDpiX());
}

// A box computed for a very small panel can have a negative width or height, which becomes 0 here
// instead of an inverted rectangle.
QRect ViewPanel::toRect(const Box& box) const
{
    return QRect(toPixels(box.left), toPixels(box.top), qMax(0, toPixels(box.width)), qMax(0, toPixels(box.height)));
}

void ViewPanel::place(QWidget* widget, const Box& box) const
{
    // An empty or negative box hides its widget, so the layouts above can subtract margins without
    // checking for a panel that is too small.
    const bool show = box.visible && box.width > 0 && box.height > 0;
    QRect rect = toRect(box);
    // A grid's totals row takes the bottom of the grid's box.
    if (auto* grid = qobject_cast<GridView*>(widget); grid && grid->totalsBar()) {
        TotalsBar* bar = grid->totalsBar();
        const int height = bar->sizeHint().height();
        // The totals row appears only if the grid's box is more than twice as high as the row, so
        // that the grid keeps the larger share.
        const bool withBar = show && grid->totalsShown() && rect.height() > 2 * height;
        if (withBar) {
            // QRect's bottom is the last pixel inside, hence the + 1 below. With a box from 0 to
            // 99 and a row 20 high, the grid keeps 0 to 79 and the row starts at 80 and ends at
            // 99.
            rect.setBottom(rect.bottom() - height);
            bar->setGeometry(rect.left(), rect.bottom() + 1, rect.width(), height);
            bar->raise();
        }
        bar->setVisible(withBar);
    }
    // A widget being hidden keeps its last geometry rather than being squeezed to nothing.
    if (show)
        widget->setGeometry(rect);
    widget->setVisible(show);
}

QLabel* ViewPanel::addPaneCaption(QWidget* pane, const char* name)
{
    auto* caption = new QLabel(this);
    caption->setObjectName(QLatin1String(name));
    // The buddy ties the caption to its pane; setPaneCaption follows it to give the pane its
    // accessible name.
    caption->setBuddy(pane);
    QFont f = caption->font();
    f.setBold(true);
    caption->setFont(f);
    // Plain text keeps a name with characters such as "<" from being read as markup.
    caption->setTextFormat(Qt::PlainText);
    return caption;
}

void ViewPanel::setPaneCaption(QLabel* caption, const QString& text)
{
    // The whole text is kept beside the label because placeCaptioned replaces the label's own text
    // with the shortened one. Shortening that again would never bring the lost end back when the
    // panel widens. The label shows the full text until the next layout.
    caption->setProperty("wholeText", text);
    caption->setText(text);
    if (QWidget* pane = caption->buddy())
        pane->setAccessibleName(text);
}

void ViewPanel::placeCaptioned(QLabel* caption, QWidget* widget, const Box& box) const
{
    // The caption is measured in pixels but taken from a box in twips. With a font height of 18 it
    // needs 20 pixels, or 300 twips at 96 dpi.
    const int captionHeight = toTwips(caption->fontMetrics().height() + 2);
    Box below = box;
    // The caption shows in a box more than three times its own height. At 300 twips, a box 2000
    // high leaves 1700 for the pane, while one 900 high goes to the pane whole, without a caption.
    const bool withCaption = box.visible && box.width > 0 && box.height > 3 * captionHeight;
    if (withCaption) {
        below.top += captionHeight;
        below.height -= captionHeight;
        const QRect r = toRect(Box{box.left, box.top, box.width, captionHeight, true});
        caption->setGeometry(r);
        // A caption that does not fit ends in "…", its whole text the tool tip.
        const QString whole = caption->property("wholeText").toString();
        const QString shown = caption->fontMetrics().elidedText(whole, Qt::ElideRight, r.width());
        caption->setText(shown);
        caption->setToolTip(shown == whole ? QString() : whole);
    }
    caption->setVisible(withCaption);
    place(widget, below);
}

// The area under the title bar and inside the margins, in twips. In a tiny panel its width or
// height may be negative, which place takes as hidden.
Box ViewPanel::contentBox() const
{
    const int w = toTwips(width());
    const int h = toTwips(height());
    return Box{Margin, ContentTop, w - 2 * Margin, h - ContentTop - BottomMargin, true};
}

// Panels call this before their own layout; LogPanel, for one, centres its check box by the title
// bar's height and needs the new one.
void ViewPanel::layoutContents()
{
    m_title->setGeometry(0, 0, width(), toPixels(TitleHeight));
}

void ViewPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutContents();
}

// --- GridPanel -----------------------------------------------------------------------------------------

GridPanel::GridPanel(int view, GridView* grid, QWidget* parent) : ViewPanel(view, parent), m_grid(grid)
{
    // Reparenting makes the panel the grid's owner and hides the grid, which stays hidden until
    // place shows it in the first layout.
    grid->setParent(this);
}

void GridPanel::layoutContents()
{
    ViewPanel::layoutContents();
    place(m_grid, contentBox());
}

// --- LogPanel ------------------------------------------------------------------------------------------

LogPanel::LogPanel(int view, LogListModel* log, QWidget* parent)
    : ViewPanel(view, parent), m_log(log), m_list(new QListView(this)), m_autoScroll(new QCheckBox(titleBar()))
{
    m_list->setModel(log);
    m_list->setAccessibleName(text(Navigation::titleNumber(view)));
    // The view then measures one row for all, and layoutContents relies on the same thing when it
    // takes the height of row 0.
    m_list->setUniformItemSizes(true);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setAlternatingRowColors(true);
    QFont mono = m_list->font();
    mono.setStyleHint(QFont::TypeWriter);
    m_list->setFont(mono);

    QPalette pal = m_autoScroll->palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    m_autoScroll->setPalette(pal);
    // Set before the signal is connected, so taking over the model's state does not write it back
    // to the model.
    m_autoScroll->setChecked(log->autoScroll());
    connect(m_autoScroll, &QCheckBox::toggled, this, [this](bool on) { m_log->setAutoScroll(on); });
    // The model asks for its new top row by number; a number outside the present rows, as in an
    // empty log, is ignored.
    connect(log, &LogListModel::scrollRequested, this, [this](int top) {
        if (top >= 0 && top < m_log->rowCount())
            m_list->scrollTo(m_log->index(top), QAbstractItemView::PositionAtTop);
    });
}

void LogPanel::layoutContents()
{
    ViewPanel::layoutContents();
    place(m_list, contentBox());
    // The box stands 720 twips from the right edge of the title bar.
    const QSize hint = m_autoScroll->sizeHint();
    // The offset fixes the left edge of the box, unless its text would then run off the bar. In a
    // panel 800 wide with an offset of 48, a box 30 wide starts at 752, while one 90 wide is held
    // 6 pixels from the edge and starts at 704.
    const int right = width() - toPixels(AutoScrollFromRight) + hint.width();
    m_autoScroll->setGeometry(qMin(right, width() - 6) - hint.width(),
                              (titleBar()->height() - hint.height()) / 2, hint.width(), hint.height());
    // An empty log has no row to measure, so the height is estimated from the font.
    const int rowHeight = m_log->rowCount() > 0 ? m_list->sizeHintForRow(0) : m_list->fontMetrics().lineSpacing() + 2;
    // The check prevents a division by zero. The division drops a row that is partly visible: 410
    // pixels at 18 a row report 22 rows.
    if (rowHeight > 0)
        m_log->setVisibleRows(m_list->viewport()->height() / rowHeight);
}

// --- CampaignsPanel ----------------------------------------------------------------------------------------

CampaignsPanel::CampaignsPanel(QListView* list, GridView* outbound, GridView* inbound, GridView* queues,
                               QWidget* parent)
    : ViewPanel(1, parent), m_list(list), m_grids{outbound, inbound, queues}
{
    list->setParent(this);
    for (GridView* g : m_grids)
        g->setParent(this);
    // The order matters: the index becomes a CampaignsSplitters::Bar in the loop below, and apply
    // uses it to give each bar its box.
    m_bars = {new SplitterBar(Qt::Vertical, this), new SplitterBar(Qt::Horizontal, this),
              new SplitterBar(Qt::Horizontal, this)};
    m_bars[0]->setObjectName(QStringLiteral("splVertical"));
    m_bars[1]->setObjectName(QStringLiteral("splFirst"));
    m_bars[2]->setObjectName(QStringLiteral("splSecond"));

    auto makeButton = [this](const char* name) {
        auto* b = new QPushButton(titleBar());
        b->setObjectName(QLatin1String(name));
        // Tab reaches them, and Space presses the one with the focus.
        b->setFocusPolicy(Qt::StrongFocus);
        b->setIconSize(QSize(14, 14));
        titleBar()->addRight(b);
        return b;
    };
    m_start = makeButton("cmdStart");
    m_pause = makeButton("cmdPause");
    m_stop = makeButton("cmdStop");
    // In the order list, outbound, inbound, queues, which apply counts on when it pairs captions
    // with panes.
    m_captions = {addPaneCaption(list, "lblCampaignList"), addPaneCaption(outbound, "lblProjects0"),
                  addPaneCaption(inbound, "lblProjects1"), addPaneCaption(queues, "lblProjects3")};

    for (int i = 0; i < 3; ++i) {
        // Each bar's handlers capture their own copy of this value, so one set of lambdas serves
        // all three. A press goes to m_split before any drag does, and the panel's present size is
        // passed with every move.
        const auto bar = CampaignsSplitters::Bar(i);
        connect(m_bars[size_t(i)], &SplitterBar::pressed, this, [this, bar] { m_split.press(bar); });
        connect(m_bars[size_t(i)], &SplitterBar::dragged, this, [this, bar](int travel) {
            apply(m_split.drag(bar, travel, toTwips(width()), toTwips(height())));
        });
        connect(m_bars[size_t(i)], &SplitterBar::released, this, [this] { m_split.release(); });
    }
}

void CampaignsPanel::layoutContents()
{
    ViewPanel::layoutContents();
    apply(m_split.layout(toTwips(width()), toTwips(height())));
}

// Resizing and dragging both end here, so the stored geometry matches what was last placed.
void CampaignsPanel::apply(const CampaignsSplitters::Geometry& g)
{
    m_geometry = g;
    placeCaptioned(m_captions[0], m_list, g.list);
    placeCaptioned(m_captions[1], m_grids[0], g.grid0);
    placeCaptioned(m_captions[2], m_grids[1], g.grid1);
    // The third grid, the queues, takes the box named grid3; the numbers of the boxes are not the
    // indexes of m_grids.
    placeCaptioned(m_captions[3], m_grids[2], g.grid3);
    place(m_bars[0], g.vertical);
    place(m_bars[1], g.first);
    place(m_bars[2], g.second);
}

// --- AgentsPanel -----------------------------------------------------------------------------------------------

AgentsPanel::AgentsPanel(GridView* summary, GridView* agents, QWidget* parent)
    : ViewPanel(6, parent), m_summary(summary), m_agents(agents), m_bar(new SplitterBar(Qt::Horizontal, this))
{
    summary->setParent(this);
    agents->setParent(this);
    m_bar->setObjectName(QStringLiteral("splAgents"));
    // As in the campaigns panel, the press reaches the splitter before the first travel; a release
    // needs no step here.
    connect(m_bar, &SplitterBar::pressed, this, [this] { m_split.press(); });
    connect(m_bar, &SplitterBar::dragged, this,
            [this](int travel) { apply(m_split.drag(travel, toTwips(width()), toTwips(height()))); });
}

void AgentsPanel::layoutContents()
{
    ViewPanel::layoutContents();
    apply(m_split.layout(toTwips(width()), toTwips(height())));
}

// Takes the result of a resize or a drag; the two grids have no captions, so plain place is
// enough.
void AgentsPanel::apply(const AgentsSplitter::Geometry& g)
{
    m_geometry = g;
    place(m_summary, g.summary);
    place(m_agents, g.agents);
    place(m_bar, g.bar);
}

// --- CallsPanel -------------------------------------------------------------------------------------------------

CallsPanel::CallsPanel(GridView* odd, GridView* even, QWidget* parent)
    : ViewPanel(4, parent), m_grids{odd, even}, m_keyStrip(new QWidget(this))
{
    odd->setParent(this);
    even->setParent(this);
    m_gridCaptions = {addPaneCaption(odd, "lblActiveCalls0"), addPaneCaption(even, "lblActiveCalls1")};
    // The colour key stands in its own strip above the grids, so that the
    // title and every caption keep their full width in a narrow window.
    m_keyStrip->setObjectName(QStringLiteral("colorKey"));
    auto* row = new QHBoxLayout(m_keyStrip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    // The index of a sample is the type that setKeyColors takes, 0 to 4.
    for (int i = 0; i < 5; ++i) {
        auto* sample = new QLabel(QStringLiteral("A"), m_keyStrip);
        sample->setObjectName(QStringLiteral("lblColorKey%1").arg(i));
        sample->setAlignment(Qt::AlignCenter);
        sample->setAutoFillBackground(true);
        sample->setFrameShape(QFrame::Box);
        QFont f = sample->font();
        f.setBold(true);
        sample->setFont(f);
        // A square around its letter, whatever the font's size on this screen.
        const int side = qMax(18, QFontMetrics(f).height() + 4);
        sample->setFixedSize(side, side);
        // A QLabel has no signal for a double-click, so the panel watches its samples' events in
        // eventFilter.
        sample->installEventFilter(this);
        auto* key = new QLabel(m_keyStrip);
        row->addWidget(sample);
        row->addWidget(key);
        row->addSpacing(10);
        m_samples[size_t(i)] = sample;
        m_keys[size_t(i)] = key;
    }
    row->addStretch(1);
}

void CallsPanel::setKeyColors(int type, quint32 fore, quint32 back)
{
    // Also keeps the index inside the array of five samples; other types are ignored.
    if (type < 0 || type > 4)
        return;
    QLabel* s = m_samples[size_t(type)];
    QPalette pal = s->palette();
    // The colours hold red in the lowest byte and blue in the third, so 0x0000FF is pure red.
    // QColor takes red first, so the bytes are picked out one by one.
    pal.setColor(QPalette::Window, QColor(int(back & 0xFF), int((back >> 8) & 0xFF), int((back >> 16) & 0xFF)));
    pal.setColor(QPalette::WindowText, QColor(int(fore & 0xFF), int((fore >> 8) & 0xFF), int((fore >> 16) & 0xFF)));
    s->setPalette(pal);
}

bool CallsPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        for (QLabel* s : m_samples) {
            if (s == watched) {
                emit sampleDoubleClicked();
                // Returning true ends the event here, so the label does not get the double-click
                // as well. Events of other kinds or from other objects go on to the base class.
                return true;
            }
        }
    }
    return ViewPanel::eventFilter(watched, event);
}

void CallsPanel::layoutContents()
{
    ViewPanel::layoutContents();
    const Box c = contentBox();
    const int w = toTwips(width());
    const int half = w / 2;
    // The strip is at least 22 pixels high and otherwise 4 more than its samples need; the grids
    // share what is left below it.
    const int key = toTwips(qMax(22, m_keyStrip->sizeHint().height() + 4));
    place(m_keyStrip, Box{Margin, c.top, c.width, key, true});
    const int top = c.top + key;
    const int height = c.height - key;
    // Half a margin on either side of the middle leaves one margin between the grids. At a width
    // of 12000 and a margin of 120, the left grid runs from 120 to 5940 and the right one from
    // 6060 to 11880.
    placeCaptioned(m_gridCaptions[0], m_grids[0], Box{Margin, top, half - Margin - Margin / 2, height, true});
    placeCaptioned(m_gridCaptions[1], m_grids[1],
                   Box{half + Margin / 2, top, w - half - Margin - Margin / 2, height, true});
}

// --- IvrPanel ---------------------------------------------------------------------------------------------------

IvrPanel::IvrPanel(GridView* routines, GridView* digits, QWidget* parent)
    : ViewPanel(10, parent), m_routines(routines), m_digits(digits), m_frame(new QWidget(this)),
      m_across(new QLabel(m_frame)), m_down(new QLabel(m_frame))
{
    routines->setParent(this);
    // The digits grid lives in the frame, so its geometry in layoutContents counts from the
    // frame's corner and not the panel's.
    digits->setParent(m_frame);
    m_frame->setObjectName(QStringLiteral("fraDigits"));
    m_frame->setAutoFillBackground(true);
    m_across->setAlignment(Qt::AlignCenter);
    m_down->setAlignment(Qt::AlignCenter);
    m_down->setWordWrap(true);
    QFont f = m_across->font();
    f.setBold(true);
    m_across->setFont(f);
    m_down->setFont(f);
    // New digit texts may need wider columns.
    if (QAbstractItemModel* m = digits->model()) {
        connect(m, &QAbstractItemModel::dataChanged, this, &IvrPanel::layoutContents);
        connect(m, &QAbstractItemModel::modelReset, this, &IvrPanel::layoutContents);
        connect(m, &QAbstractItemModel::rowsInserted, this, &IvrPanel::layoutContents);
    }
}

void IvrPanel::setQuestionCaption(const QString& text)
{
    // The caption runs down the panel: one character a line.
    QString down;
    // A space leaves an empty line as a gap between words: "AB C" becomes A, B, an empty line and
    // C. The trim then removes the line break after the last character.
    for (const QChar c : text)
        down += (c == QLatin1Char(' ') ? QString() : QString(c)) + QLatin1Char('\n');
    m_down->setText(down.trimmed());
}

void IvrPanel::layoutContents()
{
    ViewPanel::layoutContents();
    const Box c = contentBox();
    const int w = toTwips(width());
    const int half = w / 2;
    place(m_routines, Box{Margin, c.top, half - Margin - Margin / 2, c.height, true});
    // The frame has to be placed before its rect is read below, or its contents would be laid out
    // for the old size.
    place(m_frame, Box{half + Margin / 2, c.top, w - half - Margin - Margin / 2, c.height, true});

    // Inside the digits panel: the caption across the top, the caption down
    // the left side, the digits grid filling the rest less 80 twips; its
    // eleven columns are each 9% of its width.
    const QRect frame = m_frame->rect();
    const int across = m_across->sizeHint().height() + 4;
    const int downWidth = m_down->fontMetrics().horizontalAdvance(QLatin1Char('W')) + 10;
    // The grid touches both captions, so this gap, half of the 80 twips, is left at its right and
    // bottom edges.
    const int gap = toPixels(80) / 2;
    m_across->setGeometry(downWidth, 0, frame.width() - downWidth, across);
    m_down->setGeometry(0, across, downWidth, frame.height() - across);
    const QRect grid(downWidth, across, frame.width() - downWidth - gap, frame.height() - across - gap);
    m_digits->setGeometry(grid);
    // A column whose texts need more than its 9% gets what they need.
    if (m_digits->model()) {
        // Eleven columns at 9% fill 99%, so they fit: a grid 600 wide gives 54 each, 594 in all.
        // If one column needs 70, it gets 70 and the total of 610 is wider than the grid.
        const int colWidth = grid.width() * 9 / 100;
        for (int col = 0; col < m_digits->model()->columnCount() && col <= 10; ++col)
            m_digits->source()->setFittedColWidth(
                col, m_digits->toTwips(qMax(colWidth, m_digits->neededColumnWidth(col))));
    }
}

// --- LinesPanel -----------------------------------------------------------------------------------------------------

namespace {
constexpr int LineGridSpacing = 2220;  // twips between the left edges of two line grids
constexpr int LineGridGap = 120;       // twips between two grids
}  // namespace

LinesPanel::LinesPanel(QWidget* parent) : ViewPanel(2, parent), m_port(new QScrollArea(this)), m_canvas(new QWidget)
{
    m_port->setObjectName(QStringLiteral("vptLines"));
    m_port->setFocusPolicy(Qt::NoFocus);  // Tab goes to the line grids inside
    m_port->setWidget(m_canvas);
    // layoutContents sizes the canvas itself. Were the scroll area to fit it to the visible area,
    // there would be nothing to scroll when the grids need more room.
    m_port->setWidgetResizable(false);
    m_port->setFrameShape(QFrame::NoFrame);
}

void LinesPanel::setGrids(const std::vector<GridView*>& grids)
{
    m_grids = grids;
    for (GridView* g : m_grids) {
        g->setParent(m_canvas);
        // Reparenting hides a widget, and these grids do not go through place, so they are shown
        // here.
        g->show();
    }
    layoutContents();
}

void LinesPanel::layoutContents()
{
    ViewPanel::layoutContents();
    place(m_port, contentBox());
    // Every grid shows its 24 lines without scrolling of its own.
    int gridHeight = 0;
    if (!m_grids.empty()) {
        GridView* g = m_grids.front();
        // The first grid's height is used for all, so the grids are taken to have the same rows,
        // fonts and frame. With a header of 24, 24 rows of 20 and a frame of 1, it comes to 24 +
        // 480 + 2 + 1 = 507 pixels.
        const int rows = g->model() ? g->model()->rowCount() : 24;
        gridHeight = g->horizontalHeader()->sizeHint().height() + rows * g->verticalHeader()->defaultSectionSize()
                     + 2 * g->frameWidth() + 1;
    }
    // The grids stand 2220 twips apart unless their columns, fitted to the
    // lines' texts, need more room.
    int width = toPixels(LineGridSpacing - LineGridGap);
    // The widest grid sets the width of all, which keeps the steps even. At 96 dpi the usual width
    // is 140 and the step 148; one grid needing 160 makes every grid 160 and the step 168.
    for (const GridView* g : m_grids)
        width = qMax(width, g->columnsWidth());
    const int step = width + toPixels(LineGridGap);
    for (size_t i = 0; i < m_grids.size(); ++i) {
        m_grids[i]->setGeometry(int(i) * step, 0, width, gridHeight);
        // Each grid is given its full size, so its own scroll bars stay off and the scroll area
        // around the canvas does the scrolling.
        m_grids[i]->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_grids[i]->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    // Three grids at a step of 148 make the canvas 444 wide, the last gap included. Without grids
    // it keeps a size of 1 by 1.
    m_canvas->resize(qMax(1, int(m_grids.size()) * step), qMax(1, gridHeight));
}
