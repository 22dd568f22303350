// Warnings, reports, charts and the CSV export through the real main window
// against broadcaster-sim's default centre.
#include "support/LiveWindow.h"

#include "commands/ChartSeries.h"
#include "ui/ChartWindows.h"
#include "ui/frmPrintPreview.h"
#include "ui/frmWarnings.h"
#include "ui/ReportCommands.h"
#include "ui/widgets/GridView.h"
#include "views/Navigation.h"

#include <QAbstractBarSeries>
#include <QAbstractItemModel>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QFile>
#include <QMenu>
#include <QPieSeries>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QPrinterInfo>
#include <QTest>

namespace {

// Drives the real main window through its menus, dialogs and pop-ups, and checks what comes out:
// coloured cells, the text of PDFs, chart series and CSV files. The centre's data arrives over
// time, so a test waits for rows in a grid before it triggers anything that works on them. Results
// are then read back from the windows that the report commands hold, from the settings, or from
// files in a temporary directory. The grids keep hidden rows in their models, so whatever counts
// or picks a row has to pass over those first.
class ReportsWindow : public LiveWindowTest
{
protected:
    // The simulator must run before the console starts, since the console connects to it. A failed
    // assertion here keeps the body of the test from running, so the tests can rely on a window
    // and a directory being there.
    void SetUp() override
    {
        LiveWindowTest::SetUp();
        startSim();
        ASSERT_TRUE(startConsole());
        ASSERT_TRUE(dir.isValid());
            }

    ReportCommands& reports() { return *window().reports(); }

    // Waits until the grid shows at least `rows` data rows.
    static bool hasRows(const GridView* view, int rows)
    {
        // The event loop runs between the tries, which lets the centre's messages fill the grid
        // meanwhile. Rows are counted afresh each time, and after 20 seconds the answer is false,
        // so callers assert it.
        return QTest::qWaitFor(
            [&] {
                int shown = 0;
                for (int r = 0; r < view->model()->rowCount(); ++r)
                    shown += view->isRowHidden(r) ? 0 : 1;
                return shown >= rows;
            },
            20000);
    }
    // The centre of a cell of the first shown row.
    static QPoint firstRowCell(const GridView* view, int col)
    {
        // The point is in viewport coordinates, so mouse events made with it must go to
        // view->viewport() and not to the view. Without a shown row it is the null point, the
        // viewport's corner; callers therefore wait with hasRows first.
        for (int r = 0; r < view->model()->rowCount(); ++r)
            if (!view->isRowHidden(r))
                return view->visualRect(view->model()->index(r, col)).center();
        return {};
    }
    // The grid row of the first shown row, or -1.
    static int firstShownGridRow(const GridView* view)
    {
        // A model row and a grid row are different numbers: gridRow translates, and the result is
        // what selectGridRow takes.
        for (int r = 0; r < view->model()->rowCount(); ++r)
            if (!view->isRowHidden(r))
                return view->gridRow(view->model()->index(r, 0));
        return -1;
    }
    // The text of the first shown row's first shown column.
    static QString firstShownText(const GridView* view)
    {
        for (int r = 0; r < view->model()->rowCount(); ++r)
            if (!view->isRowHidden(r))
                return view->model()->index(r, view->firstVisibleColumn()).data().toString().trimmed();
        return {};
    }
    // Blanks left out: a table cell may break its text over two lines.
    static QString squeezed(QString text)
    {
        // "Renewals West" and "Renewals", a line break, "West" both become "RenewalsWest". It
        // works only when both sides of a comparison go through here.
        text.remove(QRegularExpression(QStringLiteral("\\s")));
        return text;
    }

    // The text pdftotext reads from a PDF file; empty when it cannot run.
    static QString pdfText(const QString& path)
    {
        const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        if (tool.isEmpty())
            return {};
        QProcess p;
        // The last argument, a dash, sends the text to standard output, where it is read below; no
        // text file is written.
        p.start(tool, {QStringLiteral("-layout"), path, QStringLiteral("-")});
        // False both when the tool did not start and when it takes longer than 30 seconds; the
        // destructor of QProcess then ends a process that still runs.
        if (!p.waitForFinished(30000))
            return {};
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    // Made anew for each test and removed with all its files when the fixture goes, so no export
    // can be mistaken for one of an earlier test.
    QTemporaryDir dir;
};

// Compares the names in column 0 exactly. Each row up to the match needs an item there, because it
// is used without a null check.
int rowNamed(const QTableWidget* grid, const QString& name)
{
    for (int r = 0; r < grid->rowCount(); ++r)
        if (grid->item(r, 0)->text() == name)
            return r;
    return -1;
}

}  // namespace

TEST_F(ReportsWindow, AWarningSetInTheWindowColoursAnAgentCellOnTheNextTick)
{
    frmControl& w = window();
    ASSERT_TRUE(w.menus().setWarnings->isEnabled());
    w.menus().setWarnings->trigger();
    frmWarnings* dialog = reports().warningsDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    EXPECT_EQ(dialog->windowTitle(), "Warnings");
    // Nothing has been edited yet; the same button is looked at again after the edits, when it
    // must be enabled.
    EXPECT_FALSE(dialog->applyButton()->isEnabled());
    QTableWidget* grid = dialog->grid();
    EXPECT_EQ(grid->rowCount(), 24);

    // Every time-in-status item: past one second the cell is teal.
    const QColor teal(0, 128, 128);
    // With this picker a click on a colour cell gets its answer at once, and no colour dialog
    // waits for a user.
    dialog->setPicker([teal](const QColor&, QWidget*) { return teal; });
    // These complete the row names after "Agent_Status_". Which status an agent is in when the
    // tick comes is not known here, so all of these get the same warning and an agent in any of
    // them will do.
    const QStringList statuses = {"Ready", "Not Ready", "Talking", "Wrapping Up", "On Hold", "On Break",
                                  "At Meal", "At Meeting", "At Other", "Previewing", "Linking"};
    for (const QString& status : statuses) {
        const int row = rowNamed(grid, QStringLiteral("Agent_Status_") + status);
        ASSERT_GE(row, 0) << status.toStdString();
        grid->item(row, WarningsDialog::FirstWarningColumn)->setText(QStringLiteral("1"));
        // So far off (100000 seconds are more than 27 hours) that the second warning cannot take
        // over from the first during the test.
        grid->item(row, WarningsDialog::SecondWarningColumn)->setText(QStringLiteral("100000"));
        dialog->cellClicked(row, WarningsDialog::FirstColorColumn);
        EXPECT_EQ(grid->item(row, WarningsDialog::FirstColorColumn)->background().color(), teal);
    }
    // A threshold that is no number is refused.
    const int ready = rowNamed(grid, QStringLiteral("Agent_Status_Ready"));
    // The refusal happens inside setText: the next line already reads the old value back, the
    // 100000 set in the loop above.
    grid->item(ready, WarningsDialog::SecondWarningColumn)->setText(QStringLiteral("soon"));
    EXPECT_EQ(grid->item(ready, WarningsDialog::SecondWarningColumn)->text(), "100000");
    EXPECT_TRUE(dialog->applyButton()->isEnabled());
    QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    // OK has stored the warnings by the time the click returns; the first threshold typed above is
    // now in the settings.
    EXPECT_EQ(Settings::warning(QStringLiteral("Agent_Status_Talking")).firstWarning, 1);

    // The refresh tick colours the Time In Status cells of the agents.
    w.showView(Navigation::ActiveAgentsView);
    GridView* agents = w.activeAgentsGrid();
    ASSERT_TRUE(hasRows(agents, 5));
    // The column is looked up by its caption in the current language, not by a fixed number.
    const int tis = state().grdActiveAgents.colIndex(text(6405));
    // Colours are kept here as blue, green, red from the high byte down: teal (0, 128, 128) is
    // 0x80, 0x80, 0x00. In the usual RGB order it would be 0x008080.
    const quint32 tealBgr = 0x808000;
    const bool coloured = QTest::qWaitFor(
        [&] {
            const QAbstractItemModel* m = agents->model();
            for (int r = 0; r < m->rowCount(); ++r) {
                // The warning colours the text of the cell, although the dialog shows the chosen
                // colour as a background. Cells without a colour of their own give an invalid
                // value and are passed over.
                const QVariant fore = m->index(r, tis).data(GridModel::ForeColorRole);
                if (fore.isValid() && fore.value<quint32>() == tealBgr)
                    return true;
            }
            return false;
        },
        20000);
    EXPECT_TRUE(coloured);
}

TEST_F(ReportsWindow, EachReportPrintsToAPdfWithItsTitleAndFigures)
{
    frmControl& w = window();
    // Reports are printed from what has arrived by then, so the grids behind several of them must
    // have rows first.
    ASSERT_TRUE(hasRows(w.dialGrid(), 1));
    ASSERT_TRUE(hasRows(w.activeAgentsGrid(), 5));
    ASSERT_TRUE(hasRows(w.historyGrid(), 1));
    ASSERT_TRUE(hasRows(w.crcGrid(1), 1));
    // Gives the System Messages report a line that is known beforehand; the table below looks for
    // it.
    state().AddActivityMsg(QStringLiteral("Report check line"));
    // The skip leaves the whole test, so without the tool the checks of orientation, pages and
    // zoom further down do not run either.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";

    // `type` is the name the report commands give the report, and here also the file name; `title`
    // must stand in the PDF as written; `shows` is a text from its contents, compared without
    // blanks.
    struct Case
    {
        QAction* item;
        const char* type;
        const char* title;
        const char* shows;
    };
    const frmControl::Menus& m = w.menus();
    const Case cases[] = {
        {m.printProjectStats, "ProjectStats", "ProjectStats", "Spring Renewals"},
        {m.printDialFile, "DialFile", "Dial File", "Renewals West"},
        {m.printCalls, "Calls", "Calls", "Phone Number"},
        {m.printHistory, "History", "History", "Renewals East"},
        {m.printActiveAgents, "ActiveAgent", "Active Agents", "Winback Preview"},
        {m.printSystemMsgs, "SystemMsgs", "System Messages", "Report check line"},
        {m.printAgentMsgs, "AgentMsgs", "Agent Messages", "Report Date:"},
        {m.printIvrRoutines, "IVRRoutines", "IVRRoutines", "Main Menu"},
        {m.printCrcByCampaign, "CRCByCampaign", "CRCs By Campaign", "Renewals West"},
        {m.printCrcByAgent, "CRCByAgent", "CRCs By Agent", "Total:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        ASSERT_TRUE(c.item->isEnabled());
        c.item->trigger();
        EXPECT_EQ(reports().reportType(), c.type);
        // Asked for again after each trigger, so the test does not depend on whether one preview
        // window serves all reports.
        frmPrintPreview* preview = reports().preview();
        ASSERT_NE(preview, nullptr);
        EXPECT_TRUE(preview->isVisible());
        ASSERT_GE(preview->pageCount(), 1);
        // A fresh report opens on its first page: with three pages the box reads "1 Of 3".
        EXPECT_EQ(preview->pageBoxText(), QStringLiteral("1 Of %1").arg(preview->pageCount()));

        const QString path = dir.filePath(QLatin1String(c.type) + QStringLiteral(".pdf"));
        // Takes the place of the file dialog. The path is captured by value because the chooser
        // may be kept longer than this round's variable lives.
        preview->setPathChooser([path](const QString& suggested) {
            EXPECT_TRUE(suggested.endsWith(QStringLiteral(".pdf")));
            return path;
        });
        // The file is read on the next line, so saving must be complete when click() returns.
        preview->findChild<QAbstractButton*>(QStringLiteral("cmdSavePdf"))->click();
        const QString pdf = pdfText(path);
        EXPECT_TRUE(pdf.contains(QLatin1String(c.title))) << pdf.left(400).toStdString();
        EXPECT_TRUE(pdf.contains(QLatin1String("Report Date:"))) << pdf.left(400).toStdString();
        EXPECT_TRUE(squeezed(pdf).contains(squeezed(QLatin1String(c.shows)))) << pdf.left(2000).toStdString();
    }

    // A document that cannot start (no such folder for the PDF, no printer
    // here) stops with a beep and leaves the preview as it was.
    {
        frmPrintPreview* preview = reports().preview();
        const int pages = preview->pageCount();
        // The folders in this path do not exist, so the PDF file cannot be opened for writing.
        const QString missing = dir.filePath(QStringLiteral("no/such/folder/report.pdf"));
        preview->setPathChooser([missing](const QString&) { return missing; });
        preview->findChild<QAbstractButton*>(QStringLiteral("cmdSavePdf"))->click();
        EXPECT_FALSE(QFile::exists(missing));
        // That this line is reached at all shows that the note does not block: a dialog run with
        // its own event loop would hold click() until somebody closed it.
        QWidget* note = preview->findChild<QWidget*>(QStringLiteral("pdfFailed"));
        ASSERT_TRUE(note);
        EXPECT_TRUE(note->isVisible()) << "shown without waiting";
        note->close();
        // Where a printer is installed, print() could send a real job to it, so the refusal is
        // checked only on machines without one.
        if (QPrinterInfo::availablePrinterNames().isEmpty())
            EXPECT_FALSE(preview->print());
        EXPECT_EQ(preview->pageCount(), pages);
        EXPECT_EQ(preview->pageBoxText(), QStringLiteral("1 Of %1").arg(pages));
    }

    // The agents report is landscape; the dial table portrait.
    m.printActiveAgents->trigger();
    EXPECT_EQ(reports().preview()->orientation(), QPageLayout::Landscape);
    m.printDialFile->trigger();
    EXPECT_EQ(reports().preview()->orientation(), QPageLayout::Portrait);

    // Page buttons stay within the document; a typed zoom is taken.
    frmPrintPreview* preview = reports().preview();
    // From the last page, Next must change nothing: in a document of three pages the current page
    // stays 3.
    preview->goToPage(Reports::PageStep::Last);
    EXPECT_EQ(preview->currentPage(), preview->pageCount());
    preview->goToPage(Reports::PageStep::Next);
    EXPECT_EQ(preview->currentPage(), preview->pageCount());
    preview->zoomList()->setCurrentText(QStringLiteral("70"));
    preview->setZoomText(preview->zoomList()->currentText());
    EXPECT_EQ(preview->zoom(), 70);
    // A text that is no number leaves the zoom at the 70 set just before.
    preview->setZoomText(QStringLiteral("wide"));
    EXPECT_EQ(preview->zoom(), 70);
    // The zoom and place are remembered at close.
    preview->close();
    EXPECT_EQ(Settings::printPreviewZoom(), 70);
    EXPECT_TRUE(Settings::windowPlacement(Settings::WindowKey::PrintPreview).isComplete());
}

TEST_F(ReportsWindow, EachChartWindowOpensFromItsGrid)
{
    frmControl& w = window();
    // Filled in the order of opening, which the indexes below rely on: 0 and 1 are the agents'
    // charts, 2 the dial records, 3 the history.
    QList<QWidget*> opened;
    QObject::connect(&reports(), &ReportCommands::chartOpened, [&opened](QWidget* chart) { opened << chart; });

    // Two agents of the grid, one window each.
    w.showView(Navigation::ActiveAgentsView);
    GridView* agents = w.activeAgentsGrid();
    ASSERT_TRUE(hasRows(agents, 5));
    ASSERT_TRUE(w.menus().agentVsCalls->isEnabled());
    EXPECT_FALSE(w.menus().agentActivitySorted->isEnabled());
    // Each trigger works on the row selected just before it. Row 2 comes first, so its agent's
    // name is the one expected in the first window.
    for (int row : {2, 3}) {
        agents->selectGridRow(row);
        w.menus().agentVsCalls->trigger();
    }
    // Must be an assertion that stops the test, since the next lines index into the list.
    ASSERT_EQ(opened.size(), 2);
    auto* first = qobject_cast<frmCallsChart*>(opened[0]);
    auto* second = qobject_cast<frmCallsChart*>(opened[1]);
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(first->isVisible() && second->isVisible());
    EXPECT_EQ(first->windowTitle(), "Agent Calls and Times");
    EXPECT_EQ(first->tabs()->count(), 4);
    EXPECT_EQ(first->tabs()->tabText(2), "Time In Activity");
    // The default type is the 2D pie; the agent's name titles the left chart.
    EXPECT_EQ(first->typeList()->currentText(), "2D Pie");
    const QString name = state().grdActiveAgents.text(2, state().grdActiveAgents.colIndex(text(6403)));
    EXPECT_EQ(first->view(0, 0)->chart()->title(), name);
    EXPECT_TRUE(first->view(0, 1)->chart()->title().startsWith("All Agents In"));
    // value(0) gives null for a chart without series, and the cast passes null on, so an empty
    // chart fails the check and does not crash it.
    EXPECT_TRUE(qobject_cast<QPieSeries*>(first->view(3, 1)->chart()->series().value(0)));
    // Another type applies to all eight charts and is remembered.
    first->setChartType(1);
    // Four tabs with two sides each make the eight charts. Each is fetched again through view(),
    // so nothing depends on chart objects from before the change.
    for (int tab = 0; tab < 4; ++tab)
        for (int side : {0, 1})
            EXPECT_TRUE(qobject_cast<QAbstractBarSeries*>(first->view(tab, side)->chart()->series().value(0)));
    // The change stays within its own window: the second one, already open, still shows pies.
    EXPECT_TRUE(qobject_cast<QPieSeries*>(second->view(0, 0)->chart()->series().value(0)));
    // The type is read from the settings only after the close; the second window overwrites it at
    // the end of the test.
    first->close();
    EXPECT_EQ(Settings::callsChartType(), 1);

    // The dial table's graph from its menu item, the history's from a double-click.
    w.showView(Navigation::DialTableView);
    ASSERT_TRUE(hasRows(w.dialGrid(), 1));
    // The graph needs a selected row, and the first row of the model may be hidden, so the first
    // shown one is taken.
    w.dialGrid()->selectGridRow(firstShownGridRow(w.dialGrid()));
    w.menus().dialGraph->trigger();
    ASSERT_EQ(opened.size(), 3);
    auto* dial = qobject_cast<frmDialRecordsChart*>(opened[2]);
    ASSERT_TRUE(dial);
    EXPECT_EQ(dial->windowTitle(), "Dial Records");
    ASSERT_EQ(dial->views().size(), 2);
    EXPECT_EQ(qobject_cast<QAbstractBarSeries*>(dial->views()[0]->chart()->series().value(0))->barSets().size(), 5);

    w.showView(Navigation::HistoryView);
    GridView* history = w.historyGrid();
    ASSERT_TRUE(hasRows(history, 1));
    // The press goes to the viewport, where an item view receives its mouse events, and must hit a
    // shown row.
    QTest::mouseDClick(history->viewport(), Qt::LeftButton, {}, firstRowCell(history, 1));
    ASSERT_EQ(opened.size(), 4);
    auto* hist = qobject_cast<frmHistoryChart*>(opened[3]);
    ASSERT_TRUE(hist);
    EXPECT_EQ(hist->windowTitle(), "History");
    ASSERT_EQ(hist->views().size(), 3);
    EXPECT_EQ(qobject_cast<QPieSeries*>(hist->views()[1]->chart()->series().value(0))->count(), 10);
    EXPECT_EQ(qobject_cast<QPieSeries*>(hist->views()[2]->chart()->series().value(0))->count(), 2);
    // The pie is stored as its type number, 14.
    second->setChartType(2);
    for (QWidget* chart : opened)
        if (chart != first)
            chart->close();
    EXPECT_EQ(Settings::callsChartType(), 14);
}

TEST_F(ReportsWindow, AGridExportsToACsvFileFromTheMenuAndItsPopUp)
{
    frmControl& w = window();
    QString chosen;
    // Set once for all three exports. It captures `chosen` by reference, so each export goes to
    // the path assigned last, and that must happen before the trigger.
    reports().setPathChooser([&](const QString& suggested) {
        EXPECT_TRUE(suggested.endsWith(QStringLiteral(".csv")));
        return chosen;
    });
    auto read = [](const QString& path) {
        QFile f(path);
        // A file that is missing or cannot be opened reads as empty, which makes the checks on its
        // contents fail.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };

    // The current view from the Project menu.
    w.showView(Navigation::DialTableView);
    ASSERT_TRUE(hasRows(w.dialGrid(), 1));
    chosen = dir.filePath(QStringLiteral("dial.csv"));
    ASSERT_TRUE(w.menus().exportCsv->isEnabled());
    w.menus().exportCsv->trigger();
    const QByteArray dial = read(chosen);
    // The file starts with the three-byte UTF-8 byte order mark; mid(3) below cuts it off so that
    // the first caption starts the first line.
    ASSERT_TRUE(dial.startsWith("\xEF\xBB\xBF"));
    // Records are separated by CR LF. Skipping empty parts drops the empty piece after a final
    // line end, which would otherwise count as a record.
    const QStringList lines = QString::fromUtf8(dial.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    EXPECT_TRUE(lines.value(0).startsWith(text(6500))) << lines.value(0).toStdString();
    EXPECT_TRUE(QString::fromUtf8(dial).contains(QStringLiteral("Renewals West")));
    int shown = 0;
    for (int r = 0; r < w.dialGrid()->model()->rowCount(); ++r)
        shown += w.dialGrid()->isRowHidden(r) ? 0 : 1;
    // With four shown rows the file has five lines; an exported hidden row would make it more.
    EXPECT_EQ(lines.size(), shown + 1) << "captions and one record per shown row";

    // A grid without a menu of its own offers the export alone.
    w.showView(Navigation::CrcsByCampaignView);
    GridView* crc = w.crcGrid(0);
    ASSERT_TRUE(hasRows(crc, 1));
    chosen = dir.filePath(QStringLiteral("crc.csv"));
    // A press alone opens the menu, and it must return while the menu is open: the next line looks
    // for the active pop-up.
    QTest::mousePress(crc->viewport(), Qt::RightButton, {}, firstRowCell(crc, 2));
    QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_EQ(menu, reports().exportMenu());
    reports().exportItem(menu)->trigger();
    // Triggering the action directly does not close the menu as a user's click would, so it is
    // closed by hand before the next pop-up.
    menu->close();
    // The CRCs arrive over time: the file holds the row the grid showed.
    const QString shownName = firstShownText(crc);
    // Every text contains the empty string, so without this an empty name would let the next check
    // pass for any file.
    ASSERT_FALSE(shownName.isEmpty());
    EXPECT_TRUE(QString::fromUtf8(read(chosen)).contains(shownName)) << read(chosen).toStdString();

    // A grid with its own menu carries the export in it.
    w.showView(Navigation::HistoryView);
    GridView* history = w.historyGrid();
    ASSERT_TRUE(hasRows(history, 1));
    chosen = dir.filePath(QStringLiteral("history.csv"));
    QTest::mousePress(history->viewport(), Qt::RightButton, {}, firstRowCell(history, 1));
    menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    // This time the pop-up must be the history's own menu, not the shared one with only the export
    // in it.
    ASSERT_EQ(menu, w.menus().history);
    ASSERT_TRUE(reports().exportItem(menu)->isVisible());
    reports().exportItem(menu)->trigger();
    menu->close();
    // Campaigns without history yet are hidden: the file holds the row shown.
    const QString historyName = firstShownText(history);
    ASSERT_FALSE(historyName.isEmpty());
    EXPECT_TRUE(QString::fromUtf8(read(chosen)).contains(historyName)) << read(chosen).toStdString();
    // The grid of the last right-click is still known after its menu has closed.
    EXPECT_EQ(reports().popupGrid(), history);
}
