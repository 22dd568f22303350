// The warnings that stand out and the trends in the window: the banner and
// its click, the campaign grids' trend column (drawn by the view, out of the
// grid), and the trend window with its chart and CSV.
#include "support/StoreFixture.h"

#include "alerts/Warnings.h"
#include "base/Texts.h"
#include "state/ConsoleState.h"
#include "ui/frmControl.h"
#include "ui/frmTrend.h"
#include "ui/widgets/GridView.h"
#include "ui/widgets/TrendColumn.h"
#include "views/CampaignGrids.h"
#include "views/Navigation.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QFile>
#include <QDateTimeAxis>
#include <QLineSeries>
#include <QSet>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Opens the control window over two campaigns, Sales (12) and Service (13), of which only Sales
// has trend samples. The tests write to state directly and read the result off the widgets. The
// order of the members counts: state is built on clock and window on state.
class TrendWindowTest : public StoreTest
{
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        Texts::setLanguageBase(Texts::EnglishBase);
        clock.setFixedLocalNow(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
        Warnings::InitializeWarnings(state.mcolWarnings, false);
        CampaignGrids::setup(state.grdProjects);
        GridModel& outbound = state.grdProjects[0];
        // A campaign needs both a clsProject and a grid row; the ID in column 2 is what the tests
        // find the row by.
        for (const auto& [id, name] : {std::pair{12, "Sales"}, std::pair{13, "Service"}}) {
            auto p = std::make_unique<clsProject>();
            p->setProjectID(id);
            p->setProjectName(QLatin1String(name));
            p->setState(4);
            p->setSubSystemID(1);
            state.mobjProjects.Add(std::move(p));
            // Rows() - 1 is the closing row, so each campaign goes in above it and Sales stays
            // ahead of Service.
            const int row = outbound.insertRow(outbound.Rows() - 1);
            outbound.setText(row, 0, QLatin1String(name));
            outbound.setText(row, 1, QString::number(id));
            outbound.setText(row, 2, QString::number(id));
        }
        // Forty ticks, 0 to 117 seconds after the fixed time, with all figures set to i % 7. The
        // last is 39 % 7 = 4, which the trend column's tooltip must give back as 4.0.
        for (int i = 0; i < 40; ++i) {
            state.trend.beginTick(clock.localNow().addSecs(3 * i));
            TrendHistory::Values v;
            v.fill(double(i % 7));
            state.trend.sample(12, v);
        }
        window = std::make_unique<frmControl>(state);
        window->resize(1280, 800);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override
    {
        // The window works on state, so it goes while state and the base fixture are still up.
        window.reset();
        StoreTest::TearDown();
    }

    Clock clock;
    ConsoleState state{clock};
    std::unique_ptr<frmControl> window;
};

}  // namespace

TEST_F(TrendWindowTest, TheBannerShowsWhileFiguresAreAtTheSecondLevelAndItsClickShowsTheCampaign)
{
    QPushButton* banner = window->warningBanner();
    // isHidden reads the widget's own flag, so the answer does not depend on its parents being on
    // screen.
    EXPECT_TRUE(banner->isHidden());
    EXPECT_FALSE(banner->accessibleName().isEmpty());
    window->showView(Navigation::AgentMessageLogView);
    // The third field is the campaign the click goes to. Another view is open at this point, so
    // the click has to switch views as well as move the current row.
    state.setWarningBanner({2, QStringLiteral("2 second-level warnings - Service: %Drop 9.0% (limit 5)"), 13, 0});
    EXPECT_FALSE(banner->isHidden());
    EXPECT_EQ(banner->accessibleName(), "2 second-level warnings - Service: %Drop 9.0% (limit 5)");
    banner->click();
    EXPECT_EQ(window->currentView(), Navigation::CampaignsView);
    EXPECT_EQ(state.grdProjects[0].text(state.grdProjects[0].currentRow(), 2), "13");
    state.setWarningBanner({});
    EXPECT_TRUE(banner->isHidden());
}

TEST_F(TrendWindowTest, TheTrendColumnIsTheViewsNotTheGrids)
{
    const GridModel& grid = state.grdProjects[0];
    TrendColumnModel* model = window->trendColumn(0);
    ASSERT_TRUE(model);
    // The extra column exists in this model alone: the grid's columns keep their numbers and the
    // trend takes the next one.
    EXPECT_EQ(model->columnCount(), grid.Cols() + 1);
    EXPECT_EQ(model->trendColumn(), grid.Cols());
    EXPECT_EQ(model->headerData(model->trendColumn(), Qt::Horizontal).toString(), "Trend");
    EXPECT_EQ(window->projectsGrid(0)->model(), model);
    // Sales (the first campaign row) draws its trend; the closing row none.
    const int sales = grid.findRow(QStringLiteral("12"), 2) - grid.FixedRows();
    // Grid rows count the fixed rows and model rows do not, hence the subtraction above.
    EXPECT_EQ(model->index(sales, model->trendColumn()).data(TrendColumnModel::CampaignRole).toInt(), 12);
    EXPECT_TRUE(model->index(sales, model->trendColumn()).data().toString().isEmpty());
    EXPECT_EQ(model->index(sales, model->trendColumn()).data(Qt::ToolTipRole).toString(), "Drop %: 4.0");
    EXPECT_EQ(model->index(model->rowCount() - 1, model->trendColumn()).data(TrendColumnModel::CampaignRole).toInt(), 0);
    // A column added to the grid comes before the trend column.
    state.grdProjects[0].setCols(grid.Cols() + 1);
    EXPECT_EQ(model->trendColumn(), grid.Cols());
    EXPECT_EQ(window->projectsGrid(0)->grab().isNull(), false);  // it paints
}

TEST_F(TrendWindowTest, TheTrendWindowDrawsGapsAndLevelsAndExportsCsv)
{
    clsWarning* queue = state.mcolWarnings.Item(QStringLiteral("In_Queue"));
    queue->setFirstWarning(3);
    queue->setSecondWarning(5);
    frmTrend* trend = window->openTrend(12);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(trend));
    EXPECT_EQ(trend->windowTitle(), "Trend - Sales");
    // The list is addressed by TrendHistory's figure index, so its entries must stand in that
    // order.
    trend->figureList()->setCurrentIndex(TrendHistory::InQueue);
    const auto series = trend->view()->chart()->series();
    ASSERT_EQ(series.size(), 3);  // the figure and its two levels
    EXPECT_EQ(static_cast<QLineSeries*>(series[0])->count(), 40);
    EXPECT_TRUE(series[1]->name().startsWith("In_Queue 1st warning"));
    // Two minutes of trend: no two ticks of the time axis read alike.
    {
        auto* axis = qobject_cast<QDateTimeAxis*>(trend->view()->chart()->axes(Qt::Horizontal).value(0));
        ASSERT_TRUE(axis);
        QStringList ticks;
        // Rebuilds the labels evenly from min to max. With 5 ticks over 120 seconds they would
        // stand 30 seconds apart, and a format without seconds would repeat itself.
        const qint64 span = axis->min().msecsTo(axis->max());
        for (int i = 0; i < axis->tickCount(); ++i)
            ticks << axis->min().addMSecs(span * i / (axis->tickCount() - 1)).toString(axis->format());
        EXPECT_EQ(QSet<QString>(ticks.begin(), ticks.end()).size(), ticks.size()) << ticks.join(u' ').toStdString();
    }

    // A reconnection: the figure is drawn in two stretches, never through zero.
    for (int i = 40; i < 50; ++i)
        state.trend.beginTick(clock.localNow().addSecs(3 * i));
    // The ten ticks before this one have no sample and make the gap; here, at 150 seconds, Sales
    // has a value again.
    state.trend.beginTick(clock.localNow().addSecs(150));
    TrendHistory::Values v;
    v.fill(2);
    state.trend.sample(12, v);
    // The samples went straight into state.trend, so the signal is sent by hand. Two stretches and
    // two levels make four series.
    emit state.trendSampled();
    EXPECT_EQ(trend->view()->chart()->series().size(), 4);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("trend.csv"));
    // Answers with the temporary path in place of a user's choice, so the export runs unattended.
    trend->setPathChooser([&path](const QString& suggested) {
        EXPECT_TRUE(suggested.endsWith(".csv"));
        return path;
    });
    EXPECT_TRUE(trend->exportCsv());
    QFile csv(path);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = csv.readAll().split('\n');
    EXPECT_TRUE(lines[0].contains("Time,Contact rate %,Drop %,In queue"));
    // The ticks of the gap have lines too: 40 + 10 + 1 = 51.
    EXPECT_EQ(lines.size(), 1 + 51 + 1);  // captions, ticks, the empty end
    trend->close();
}
