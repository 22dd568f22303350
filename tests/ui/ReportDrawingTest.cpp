// How reports and charts are drawn: grid columns of a printed report widen
// for dates and whole words, pies say when there is nothing to share out.
#include "base/Texts.h"
#include "commands/ChartSeries.h"
#include "commands/Reports.h"
#include "ui/ChartWindows.h"
#include "ui/ReportDocument.h"
#include "ui/widgets/AppTheme.h"
#include "views/Themes.h"

#include <QAbstractBarSeries>
#include <QBarSet>
#include <QBuffer>
#include <QChart>
#include <QLegend>
#include <QLegendMarker>
#include <QPdfWriter>
#include <QPieSeries>
#include <QPieSlice>
#include <QSet>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A report of one grid, one row, columns of the given widths (twips).
Reports::Report oneGridReport(const QStringList& captions, const QList<int>& widths, const QStringList& cells,
                              const QList<bool>& oneLine)
{
    GridSnapshot g;
    g.captions = captions;
    g.widths = widths;
    g.oneLine = oneLine;
    for (int i = 0; i < captions.size(); ++i) {
        g.alignments << 0;
        g.columns << i;
    }
    GridSnapshot::Row row;
    for (const QString& text : cells) {
        GridSnapshot::Cell cell;
        cell.text = text;
        row.cells << cell;
    }
    g.rows << row;
    Reports::Report report;
    report.title = QStringLiteral("Test");
    Reports::Block block;
    block.kind = Reports::Block::Kind::Grid;
    block.font = Reports::gridFont();
    block.grid = g;
    report.blocks << block;
    return report;
}

// The number of lines the document lays a text out on; 0 when not found.
int linesOf(QTextDocument& doc, const QString& text)
{
    doc.pageCount();  // lays the document out
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        // Table cells are blocks of the root frame's iteration too.
        if (b.text() == text && b.layout())
            return b.layout()->lineCount();
    }
    return 0;
}

}  // namespace

TEST(ReportDrawing, NarrowColumnsWidenForDatesAndWholeWordsOnly)
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    QPdfWriter writer(&out);
    writer.setResolution(600);
    writer.setPageMargins(QMarginsF(1, 1, 1, 1), QPageLayout::Inch);

    const QString date = QStringLiteral("13 Dec 2026 06:00:00");
    const QString status = QStringLiteral("Connected to someone far away");
    // Every column far narrower than its texts; only the first is a date column.
    const Reports::Report report =
        oneGridReport({QStringLiteral("Last Import"), QStringLiteral("Contacts"), QStringLiteral("Status"),
                       QStringLiteral("Second")},
                      {300, 300, 600, 300}, {date, QStringLiteral("7"), status, date}, {true, false, false, false});
    const std::unique_ptr<QTextDocument> doc = ReportDocument::build(report, &writer);

    EXPECT_EQ(linesOf(*doc, date), 1) << "a date column fits its dates";
    EXPECT_EQ(linesOf(*doc, QStringLiteral("Contacts")), 1) << "a caption's word is never cut in two";
    // Other texts keep the supervisor's width and wrap between words.
    EXPECT_GT(linesOf(*doc, status), 1);
    int dateLines = 0;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        if (b.text() == date)
            dateLines = b.layout()->lineCount();  // the last one: the text column
    EXPECT_GT(dateLines, 1);
}

TEST(ChartDrawing, PiesLabelTheirFiguresAndShowAnEmptyStateWhenAllAreZero)
{
    Texts::setLanguageBase(Texts::EnglishBase);
    Charts::Chart figures;
    figures.title = QStringLiteral("Records");
    figures.rowLabel = QStringLiteral("Records");
    figures.categories = {QStringLiteral("Undialed"), QStringLiteral("Dialing"), QStringLiteral("Dialed")};

    struct Case
    {
        QList<qint64> values;
        QList<bool> sliceLabels;  // shown slice labels, the empty disc last
        bool emptyDisc;
    };
    const Case cases[] = {
        {{900, 40, 60}, {true, false, true}, false},  // 4% is too thin to carry a label
        {{0, 0, 0}, {false, false, false, true}, true},
        {{-5, 0, 0}, {false, false, false, true}, true},  // a figure below zero has no share
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::vector<qint64>(c.values.begin(), c.values.end())));
        figures.values = c.values;
        std::unique_ptr<QChart> chart(ChartDrawing::makeChart(figures, ChartDrawing::Kind::Pie));
        auto* pie = qobject_cast<QPieSeries*>(chart->series().value(0));
        ASSERT_NE(pie, nullptr);
        ASSERT_EQ(pie->count(), c.sliceLabels.size());
        const QList<QLegendMarker*> markers = chart->legend()->markers(pie);
        for (int i = 0; i < pie->count(); ++i) {
            EXPECT_EQ(pie->slices()[i]->isLabelVisible(), c.sliceLabels[i]) << i;
            if (i < figures.categories.size()) {
                // The figures stay exact: the slice shows it, the legend names it.
                EXPECT_EQ(pie->slices()[i]->label(), QString::number(c.values[i]));
                EXPECT_EQ(markers[i]->label(), figures.categories[i] + QStringLiteral(": ") + QString::number(c.values[i]));
            }
        }
        if (c.emptyDisc) {
            EXPECT_EQ(pie->slices().last()->label(), "No data");
            EXPECT_FALSE(markers.last()->isVisible());
            EXPECT_DOUBLE_EQ(pie->slices().first()->value(), 0.0);
        }
    }
}

TEST(ChartDrawing, EachCategoryHasAColourOfItsOwnAndTheSameInPiesAndBars)
{
    Texts::setLanguageBase(Texts::EnglishBase);
    Charts::Chart figures;
    figures.title = figures.rowLabel = QStringLiteral("History");
    for (int i = 0; i < 10; ++i) {
        figures.categories << QStringLiteral("Result %1").arg(i);
        figures.values << 10 + i;
    }
    std::unique_ptr<QChart> pieChart(ChartDrawing::makeChart(figures, ChartDrawing::Kind::Pie));
    std::unique_ptr<QChart> barChart(ChartDrawing::makeChart(figures, ChartDrawing::Kind::Bar2D));
    auto* pie = qobject_cast<QPieSeries*>(pieChart->series().value(0));
    auto* bars = qobject_cast<QAbstractBarSeries*>(barChart->series().value(0));
    ASSERT_TRUE(pie && bars);
    ASSERT_EQ(pie->count(), 10);
    ASSERT_EQ(bars->count(), 10);
    QSet<QRgb> colours;
    for (int i = 0; i < 10; ++i) {
        const QColor slice = pie->slices()[i]->color();
        EXPECT_EQ(slice, bars->barSets()[i]->color()) << i;
        colours.insert(slice.rgb());
        // Visible on the chart's white: no pale slice that melts into it.
        EXPECT_GE(Themes::contrastRatio(0xFFFFFF, AppTheme::toBgr(slice)), 2.0) << i;
        // The figure above a bar stays readable on the white.
        EXPECT_GE(Themes::contrastRatio(0xFFFFFF, AppTheme::toBgr(bars->barSets()[i]->labelColor())), 4.5) << i;
    }
    EXPECT_EQ(colours.size(), 10);
}
