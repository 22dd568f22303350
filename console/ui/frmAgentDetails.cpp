#include "frmAgentDetails.h"

#include "ui/widgets/WindowKeys.h"
#include "ui/widgets/WindowPlace.h"

#include "base/Settings.h"
#include "ui/widgets/GridView.h"
#include "ui/widgets/Twips.h"
#include "views/AgentDetailsModel.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

frmAgentDetails::frmAgentDetails(std::unique_ptr<AgentDetailsModel> details, QWidget* owner)
    : QWidget(owner, Qt::Window), m_details(std::move(details)), m_grid(new GridView(this))
{
    setObjectName(QStringLiteral("frmAgentDetails"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(m_details->caption());
    WindowKeys::closeWithKeys(this);
    if (owner)
        setWindowIcon(owner->windowIcon());

    m_grid->setObjectName(QStringLiteral("grdAgentDetails"));
    m_grid->setAccessibleName(windowTitle());
    m_grid->setSource(std::make_unique<AgentDetailsSource>(m_details.get()));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(m_grid);

    // The designed size, then the place the last such window was left at.
    const int dpi = logicalDpiX();
    resize(Twips::toPixels(9600, dpi), Twips::toPixels(3600, dpi));
    const Settings::WindowPlacement placed = Settings::windowPlacement(Settings::WindowKey::AgentDetails);
    if (placed.isComplete() && *placed.width > 0 && *placed.height > 0) {
        WindowPlace::apply(this, *placed.left, *placed.top, *placed.width, *placed.height);
    } else {
        // Never placed: wide enough for the columns, fitted to their values
        // and captions, as far as the screen allows (the designed width cut
        // every name and caption short).
        m_grid->fitColumnsToValues();
        m_grid->applyColumns();  // the window's widths are its own: the grid is not told
        const QMargins margins = layout->contentsMargins();
        const int wanted = m_grid->columnsWidth() + m_grid->verticalScrollBar()->sizeHint().width() + margins.left()
                         + margins.right();
        const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
        const int room = screen ? screen->availableGeometry().width() * 9 / 10 : wanted;
        resize(std::max(width(), std::min(wanted, room)), height());
    }

    // The numbers stay current while the window is open.
    m_timer.setInterval(RefreshIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, [this] { m_details->refresh(); });
    m_timer.start();
}

frmAgentDetails::~frmAgentDetails()
{
    m_timer.stop();
    m_grid->setSource(nullptr);
}

void frmAgentDetails::closeEvent(QCloseEvent* event)
{
    if (!isMinimized()) {
        const int dpi = logicalDpiX();
        Settings::setWindowPlacement(Settings::WindowKey::AgentDetails, Twips::fromPixels(y(), dpi),
                                     Twips::fromPixels(x(), dpi), Twips::fromPixels(width(), dpi),
                                     Twips::fromPixels(height(), dpi));
    }
    m_timer.stop();
    QWidget::closeEvent(event);
}
