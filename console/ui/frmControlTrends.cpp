// The main window's part of the warnings that stand out and of the trends:
// the second-level banner above the views, the desktop notices, the trend
// column of the campaign grids and the trend windows.
#include "frmControl.h"

#include "frmTrend.h"
#include "base/Settings.h"
#include "base/Texts.h"
#include "commands/TrendChart.h"
#include "state/ConsoleState.h"
#include "ui/widgets/GridView.h"
#include "ui/widgets/TrendColumn.h"
#include "views/Navigation.h"
#include "views/Themes.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QSystemTrayIcon>

namespace {

// The banner's colours: a red that the text reads on at 4.5:1 at least.
constexpr quint32 BannerFill = 0x2828C6;  // 0x00BBGGRR

QString cssColor(quint32 bgr)
{
    return QStringLiteral("#%1%2%3")
        .arg(bgr & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((bgr >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((bgr >> 16) & 0xFF, 2, 16, QLatin1Char('0'));
}

}  // namespace

void frmControl::buildWarningExtras()
{
    ConsoleState& s = m_state;

    // The trend column after the columns of each campaign grid.
    const std::array<std::function<qint32(int)>, 4> campaignOf = {
        // Outbound and inbound: top-level and child rows hold the ID in column 2.
        [&s](int row) { return row > 0 && row < s.grdProjects[0].Rows() ? s.grdProjects[0].text(row, 2).toInt() : 0; },
        [&s](int row) { return row > 0 && row < s.grdProjects[1].Rows() ? s.grdProjects[1].text(row, 2).toInt() : 0; },
        [&s](int row) { return row > 0 && row < s.grdProjects[2].Rows() ? s.grdProjects[2].text(row, 2).toInt() : 0; },
        // Queues: the campaign rows (column 3 "P"), not their ACD groups.
        [&s](int row) {
            const GridModel& g = s.grdProjects[3];
            return row > 0 && row < g.Rows() && g.text(row, 3) == QLatin1String("P") ? g.text(row, 2).toInt() : 0;
        },
    };
    const auto figure = TrendHistory::Figure(std::clamp(s.settings.trendFigure, 0, TrendHistory::FigureCount - 1));
    for (int i = 0; i < 4; ++i) {
        GridView* view = m_projects[size_t(i)];
        auto* model = new TrendColumnModel(&s.grdProjects[size_t(i)], &s.trend, campaignOf[size_t(i)], this);
        model->setFigure(figure);
        m_trendModels[size_t(i)] = model;
        view->setSource(std::make_unique<TrendGridSource>(&s.grdProjects[size_t(i)], model));
        auto* delegate = new TrendDelegate(model, view);
        // The trend column follows the grid's last column.
        auto place = [view, model, delegate] {
            for (int c = 0; c < model->columnCount(); ++c) {
                if (view->itemDelegateForColumn(c) == delegate)
                    view->setItemDelegateForColumn(c, nullptr);
            }
            view->setItemDelegateForColumn(model->trendColumn(), delegate);
        };
        place();
        connect(model, &QAbstractItemModel::columnsInserted, view, place);
        connect(model, &QAbstractItemModel::columnsRemoved, view, place);
        connect(model, &QAbstractItemModel::modelReset, view, place);
        connect(&s, &ConsoleState::trendSampled, model, &TrendColumnModel::trendsChanged);
    }

    // View > Trend Column: the figure the column draws.
    QMenu* trendMenu = m_menus.view->addMenu(text(2968));
    trendMenu->setObjectName(QStringLiteral("mnuTrendColumn"));
    auto* figures = new QActionGroup(this);
    figures->setExclusive(true);
    for (int f = 0; f < TrendHistory::FigureCount; ++f) {
        QAction* a = trendMenu->addAction(TrendChart::figureName(TrendHistory::Figure(f)));
        a->setObjectName(QStringLiteral("mnuTrendFigure%1").arg(f));
        a->setCheckable(true);
        a->setChecked(f == int(figure));
        figures->addAction(a);
        connect(a, &QAction::triggered, this, [this, f] {
            m_state.settings.trendFigure = f;
            Settings::set<Settings::Key::TrendFigure>(f);
            for (TrendColumnModel* model : m_trendModels)
                model->setFigure(TrendHistory::Figure(f));
        });
    }

    // The banner: hidden while no figure is at its second level.
    m_banner = new QPushButton(m_display);
    m_banner->setObjectName(QStringLiteral("cmdWarningBanner"));
    m_banner->setFlat(true);
    m_banner->setAccessibleName(text(2974));
    m_banner->setCursor(Qt::PointingHandCursor);
    m_banner->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; font-weight: bold; "
                                           "text-align: left; padding: 4px 8px; border: none; }")
                                .arg(cssColor(BannerFill), cssColor(Themes::fillTextColor(BannerFill))));
    m_banner->hide();
    connect(m_banner, &QPushButton::clicked, this, [this] {
        const ConsoleState::WarningBanner& b = m_state.warningBanner();
        if (b.agentID) {
            showView(Navigation::ActiveAgentsView);
            const AgentGridModel& agents = m_state.grdActiveAgents;
            for (int row = AgentGridModel::FirstAgentRow; row < agents.Rows(); ++row) {
                const clsAgent* agent = agents.agentAt(row);
                if (agent && agent->AgentID() == b.agentID) {
                    m_activeAgents->selectGridRow(row);
                    break;
                }
            }
        } else if (b.campaignID) {
            showCampaignRow(b.campaignID);
        }
    });
    connect(&s, &ConsoleState::warningBannerChanged, this, &frmControl::updateWarningBanner);
    connect(&s, &ConsoleState::desktopNoticeRequested, this, &frmControl::showDesktopNotice);
    m_state.windowActive = isActiveWindow();
}

void frmControl::updateWarningBanner()
{
    const ConsoleState::WarningBanner& b = m_state.warningBanner();
    const bool shown = b.count > 0;
    m_banner->setText(b.text);
    m_banner->setAccessibleName(b.text.isEmpty() ? text(2974) : b.text);
    m_banner->setToolTip(b.text);
    if (shown != !m_banner->isHidden()) {
        m_banner->setVisible(shown);
        layoutWindow();
    }
}

void frmControl::showCampaignRow(qint32 campaignID)
{
    showView(Navigation::CampaignsView);
    GridModel& grid = m_state.grdProjects[0];
    const int row = grid.findRow(QString::number(campaignID), 2);
    if (row > 0) {
        grid.setCurrentRow(row);
        m_projects[0]->selectGridRow(row);
    }
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

// Through the desktop's notification service where there is one: Qt's tray
// icon hands the message to the freedesktop notification service over D-Bus
// (StatusNotifierItem) or shows its own balloon by an XEmbed tray. Without any
// tray nothing is shown but the task bar entry asks for attention.
void frmControl::showDesktopNotice(const QString& title, const QString& body, qint32 campaignID)
{
    QApplication::alert(this);
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    if (!m_tray) {
        m_tray = new QSystemTrayIcon(windowIcon(), this);
        m_tray->setObjectName(QStringLiteral("trayWarnings"));
        m_tray->setToolTip(windowTitle());
        connect(m_tray, &QSystemTrayIcon::messageClicked, this, [this] {
            if (m_tray->property("campaign").toInt())
                showCampaignRow(m_tray->property("campaign").toInt());
        });
        m_tray->show();
    }
    m_tray->setProperty("campaign", campaignID);
    if (QSystemTrayIcon::supportsMessages())
        m_tray->showMessage(title, body, QSystemTrayIcon::Warning, 15000);
}

frmTrend* frmControl::openTrend(qint32 campaignID)
{
    auto* window = new frmTrend(m_state, campaignID, this);
    window->show();
    return window;
}
