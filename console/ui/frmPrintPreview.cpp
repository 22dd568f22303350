/*
 * Shows a composed report page by page and sends it to a printer or a PDF file. showReport keeps a
 * copy of the report and the function that composes it; the preview widget then asks for its pages
 * through paintRequested, and paintPreview draws the kept copy. Printing and saving call the
 * composer again and draw the result with the same ReportDocument::print, leaving the kept copy
 * alone. m_previewPrinter gives the paper for the preview and the PDF, while print() sets up a
 * printer of its own. Place, size and zoom are read in the constructor and written on closing.
 */
#include "frmPrintPreview.h"

#include "ui/widgets/WindowPlace.h"

#include "ReportDocument.h"
#include "base/Settings.h"
#include "base/Texts.h"
#include "ui/widgets/Glyphs.h"
#include "ui/widgets/Twips.h"
#include "ui/widgets/WindowKeys.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPdfWriter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A caption without its accelerator mark and colon, as an accessible name.
QString plainName(const QString& caption)
{
    // "&Zoom:" becomes "Zoom". Each "&" is removed, but only one colon at the very end.
    QString name = caption;
    name.remove(QLatin1Char('&'));
    if (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    return name.trimmed();
}

// The normal pointer again at the end of a scope.
struct BusyPointer
{
    // Override pointers stack, so each one set needs its own restore; the destructor gives it on
    // early returns too.
    BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

// Qt::Window makes this a window of its own even when it has an owner. The preview printer is
// created in the initialiser list because the preview widget below is built on it, and the saved
// zoom is applied last, when both the list and the preview exist.
frmPrintPreview::frmPrintPreview(QWidget* owner)
    : QWidget(owner, Qt::Window), m_previewPrinter(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setObjectName(QStringLiteral("frmPrintPreview"));
    setWindowTitle(text(2700));
    if (owner)
        setWindowIcon(owner->windowIcon());
    // The default way to ask for the PDF file. The save dialog returns an empty path when it is
    // cancelled, and savePdfClicked takes that as "do nothing".
    m_choosePath = [this](const QString& suggested) {
        return QFileDialog::getSaveFileName(this, text(2751).remove(QLatin1Char('&')), suggested, text(2757));
    };

    // Printer list, print button, Save as PDF.
    auto* printerLabel = new QLabel(text(2701), this);
    m_printers = new QComboBox(this);
    m_printers->setObjectName(QStringLiteral("cboPrinters"));
    m_printers->setAccessibleName(plainName(text(2701)));
    m_printers->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    printerLabel->setBuddy(m_printers);
    const QStringList printers = QPrinterInfo::availablePrinterNames();
    m_printers->addItems(printers);
    // indexOf gives -1 when the default printer is not in the list; no entry is then selected and
    // the preview printer keeps the settings it was created with.
    m_printers->setCurrentIndex(int(printers.indexOf(QPrinterInfo::defaultPrinterName())));
    m_printers->setEnabled(!printers.isEmpty());
    if (!printers.isEmpty() && m_printers->currentIndex() >= 0)
        m_previewPrinter->setPrinterName(m_printers->currentText());

    m_print = new QToolButton(this);
    m_print->setObjectName(QStringLiteral("cmdPrint"));
    m_print->setIcon(Glyphs::button(Glyphs::Button::Print));
    m_print->setToolTip(text(2750));
    m_print->setAccessibleName(text(2750));
    m_pdf = new QToolButton(this);
    m_pdf->setObjectName(QStringLiteral("cmdSavePdf"));
    m_pdf->setText(text(2751));
    m_pdf->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_pdf->setAccessibleName(plainName(text(2751)));

    // Page buttons and the page box.
    auto pageButton = [this](const char* caption, const char* name, int tip, Reports::PageStep step) {
        auto* b = new QToolButton(this);
        b->setText(QLatin1String(caption));
        b->setObjectName(QLatin1String(name));
        b->setToolTip(text(tip));
        b->setAccessibleName(text(tip));
        // The step is captured by value, since the parameter is gone by the time the button is
        // clicked.
        connect(b, &QToolButton::clicked, this, [this, step] { goToPage(step); });
        return b;
    };
    QToolButton* first = pageButton("<<", "cmdFirstPage", 2752, Reports::PageStep::First);
    QToolButton* previous = pageButton("<", "cmdPreviousPage", 2753, Reports::PageStep::Previous);
    QToolButton* next = pageButton(">", "cmdNextPage", 2754, Reports::PageStep::Next);
    QToolButton* last = pageButton(">>", "cmdLastPage", 2755, Reports::PageStep::Last);
    m_pageBox = new QLabel(this);
    m_pageBox->setObjectName(QStringLiteral("lblPage"));
    m_pageBox->setAccessibleName(text(2756));
    m_pageBox->setAlignment(Qt::AlignCenter);
    // Room for three digits on both sides, so that the buttons beside the box do not move while
    // paging from 9 to 10 or from 99 to 100.
    m_pageBox->setMinimumWidth(m_pageBox->fontMetrics().horizontalAdvance(QStringLiteral("000 ") + text(2707) +
                                                                          QStringLiteral(" 000")));

    // Zoom: the listed values or a typed one.
    auto* zoomLabel = new QLabel(text(2702), this);
    m_zoomList = new QComboBox(this);
    m_zoomList->setObjectName(QStringLiteral("cboZoom"));
    m_zoomList->setAccessibleName(plainName(text(2702)));
    m_zoomList->setEditable(true);
    m_zoomList->setInsertPolicy(QComboBox::NoInsert);
    m_zoomList->addItems(Reports::zoomChoices());
    m_zoomList->lineEdit()->setAccessibleName(m_zoomList->accessibleName());
    zoomLabel->setBuddy(m_zoomList);

    m_preview = new QPrintPreviewWidget(m_previewPrinter.get(), this);
    m_preview->setObjectName(QStringLiteral("vpPreview"));
    m_preview->setAccessibleName(text(2700));
    // The page area inside takes the focus: it is the one a screen reader names.
    if (auto* pages = m_preview->findChild<QGraphicsView*>())
        pages->setAccessibleName(text(2700));
    m_preview->setZoomMode(QPrintPreviewWidget::CustomZoom);

    auto* bar = new QHBoxLayout;
    bar->addWidget(printerLabel);
    bar->addWidget(m_printers);
    bar->addWidget(m_print);
    bar->addWidget(m_pdf);
    bar->addSpacing(16);
    bar->addWidget(first);
    bar->addWidget(previous);
    bar->addWidget(m_pageBox);
    bar->addWidget(next);
    bar->addWidget(last);
    bar->addStretch(1);
    bar->addWidget(zoomLabel);
    bar->addWidget(m_zoomList);
    // Closed from the keyboard as every window: Escape, Ctrl+W (the
    // platform's Close key) and the Close button.
    auto* close = new QPushButton(text(2914), this);
    close->setObjectName(QStringLiteral("cmdClose"));
    close->setAccessibleName(plainName(text(2914)));
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    bar->addSpacing(16);
    bar->addWidget(close);
    WindowKeys::closeWithKeys(this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_preview, 1);

    connect(m_preview, &QPrintPreviewWidget::paintRequested, this, &frmPrintPreview::paintPreview);
    // The page box is set again each time the widget reports a change, not only after the page
    // buttons.
    connect(m_preview, &QPrintPreviewWidget::previewChanged, this, &frmPrintPreview::updatePageBox);
    connect(m_print, &QToolButton::clicked, this, [this] { print(); });
    connect(m_pdf, &QToolButton::clicked, this, &frmPrintPreview::savePdfClicked);
    connect(m_printers, &QComboBox::activated, this, &frmPrintPreview::printerChosen);
    connect(m_zoomList, &QComboBox::textActivated, this, &frmPrintPreview::setZoomText);
    // editingFinished comes on Enter and when the focus leaves, so a typed zoom counts without a
    // choice from the list. If both signals come for one entry, the same zoom is simply set twice.
    connect(m_zoomList->lineEdit(), &QLineEdit::editingFinished, this,
            [this] { setZoomText(m_zoomList->currentText()); });

    // The remembered place, size and zoom.
    const int dpi = logicalDpiX();
    // Sizes are kept in twips, 1440 to the inch: at 96 dpi, 11000 by 9000 is about 733 by 600
    // pixels. This is the size when none is remembered.
    resize(Twips::toPixels(11000, dpi), Twips::toPixels(9000, dpi));
    const Settings::WindowPlacement placed = Settings::windowPlacement(Settings::WindowKey::PrintPreview);
    // A placement with a missing part or a zero size is ignored, and the default size above stays.
    if (placed.isComplete() && *placed.width > 0 && *placed.height > 0) {
        WindowPlace::apply(this, *placed.left, *placed.top, *placed.width, *placed.height);
    }
    m_zoom = Settings::printPreviewZoom();
    m_zoomList->setCurrentText(QString::number(m_zoom));
    // m_zoom is a percentage and the widget takes a factor: 75 becomes 0.75.
    m_preview->setZoomFactor(m_zoom / 100.0);
    updatePageBox();
}

// Defined here and not in the header, because destroying the unique_ptr needs the full QPrinter
// type, which the header only declares.
frmPrintPreview::~frmPrintPreview() = default;

void frmPrintPreview::showReport(const Reports::Report& report, Composer compose)
{
    m_report = report;
    m_compose = std::move(compose);
    // Report and orientation must be in place before updatePreview, which asks paintPreview for
    // the pages at once. The orientation in use so far goes in as the second argument.
    m_orientation = ReportDocument::orientationFor(report, m_orientation);
    m_preview->updatePreview();
    // A new report opens at its first page even if the one before it was left at page 5.
    m_preview->setCurrentPage(1);
    updatePageBox();
}

void frmPrintPreview::paintPreview(QPrinter* printer)
{
    // The widget may ask for pages before a report has been given; nothing is drawn then.
    if (m_report)
        ReportDocument::print(*m_report, printer, m_orientation);
}

int frmPrintPreview::currentPage() const
{
    return m_preview->pageCount() > 0 ? m_preview->currentPage() : 0;
}

int frmPrintPreview::pageCount() const
{
    // Without a report the count is 0, whatever the widget itself counts, and goToPage relies on
    // that to do nothing.
    return m_report ? m_preview->pageCount() : 0;
}

QString frmPrintPreview::pageBoxText() const
{
    return m_pageBox->text();
}

void frmPrintPreview::updatePageBox()
{
    m_pageBox->setText(Reports::pageBoxText(currentPage(), pageCount()));
}

void frmPrintPreview::goToPage(Reports::PageStep step)
{
    if (pageCount() <= 0)
        return;
    // pageAfter works out the target from the step, the current page and the page count; this
    // method only moves the widget there.
    m_preview->setCurrentPage(Reports::pageAfter(step, currentPage(), pageCount()));
    updatePageBox();
}

void frmPrintPreview::setZoomText(const QString& typed)
{
    const std::optional<int> zoom = Reports::parseZoom(typed);
    // A refused text changes nothing but the box: with m_zoom at 75, the box shows 75 again.
    if (!zoom) {
        m_zoomList->setCurrentText(QString::number(m_zoom));
        return;
    }
    m_zoom = *zoom;
    // Written back from the parsed number, so the box shows the zoom as it is stored, however it
    // was typed.
    m_zoomList->setCurrentText(QString::number(m_zoom));
    // Hidden while it is scaled again.
    m_preview->setUpdatesEnabled(false);
    m_preview->setZoomFactor(m_zoom / 100.0);
    m_preview->setUpdatesEnabled(true);
}

void frmPrintPreview::printerChosen(int index)
{
    const QString name = m_printers->itemText(index);
    // Choosing the same printer again does not lay out the pages anew.
    if (name.isEmpty() || name == m_previewPrinter->printerName())
        return;
    // The pages take the chosen printer's paper.
    m_previewPrinter->setPrinterName(name);
    const QPrinterInfo info(*m_previewPrinter);
    // A printer the system has no details for leaves the page size as it was.
    if (!info.isNull())
        m_previewPrinter->setPageSize(info.defaultPageSize());
    m_preview->updatePreview();
    updatePageBox();
}

// Prints from a new composition if a composer was given, else from the kept report. Returns false
// without a beep when there is no report, and false with a beep when the chosen printer did not
// take the document.
bool frmPrintPreview::print()
{
    if (!m_report)
        return false;
    // The button stays off while the job is prepared, so that a second click cannot start another
    // one in the meantime.
    m_print->setEnabled(false);
    bool printed = false;
    {
        // The inner scope ends the wait pointer before the beep.
        BusyPointer busy;
        const Reports::Report report = m_compose ? m_compose() : *m_report;
        const QString name = m_printers->currentText();
        if (!name.isEmpty()) {
            QPrinter printer(QPrinter::HighResolution);
            printer.setPrinterName(name);
            printer.setDocName(report.title);
            // Only a real printer counts. A QPrinter whose output is a PDF file puts nothing on
            // paper, so it is treated as a failure.
            if (printer.isValid() && printer.outputFormat() == QPrinter::NativeFormat)
                printed = ReportDocument::print(report, &printer,
                                                ReportDocument::orientationFor(report, m_orientation));
        }
    }
    if (!printed)
        QApplication::beep();
    m_print->setEnabled(true);
    return printed;
}

// Works as print() does, but writes to a file. The caller reports a failure; this method only
// returns false.
bool frmPrintPreview::saveAsPdf(const QString& path)
{
    if (!m_report)
        return false;
    BusyPointer busy;
    const Reports::Report report = m_compose ? m_compose() : *m_report;
    // Written whole or not at all.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    bool ok = false;
    {
        // The writer must be destroyed before commit(), because it finishes the PDF when it goes;
        // the inner scope sees to that.
        QPdfWriter writer(&file);
        writer.setTitle(report.title);
        writer.setCreator(QCoreApplication::applicationName());
        // The PDF takes the paper of the preview, so choosing another printer can change its page
        // size too.
        writer.setPageSize(m_previewPrinter->pageLayout().pageSize());
        writer.setResolution(600);
        ok = ReportDocument::print(report, &writer, ReportDocument::orientationFor(report, m_orientation));
    }
    if (!ok) {
        file.cancelWriting();
        return false;
    }
    // Until here the data is in a temporary file. commit() puts it in place of the target, so a
    // failure before this point leaves an existing file at that path as it was.
    return file.commit();
}

void frmPrintPreview::savePdfClicked()
{
    if (!m_report)
        return;
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    QString name = m_report->title;
    // Characters that file names cannot hold on Windows become "_": "Calls: 1/2" is suggested as
    // "Calls_ 1_2.pdf".
    name.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|]")), QStringLiteral("_"));
    const QString path = m_choosePath(QDir(folder).filePath(name + QStringLiteral(".pdf")));
    if (path.isEmpty())
        return;
    if (!saveAsPdf(path)) {
        // The report stops with a beep and the preview stays as it was; the
        // note saying where it could not go waits for no answer.
        QApplication::beep();
        auto* box = new QMessageBox(QMessageBox::Warning, text(2700),
                                    text(2758) + QLatin1Char('\n') + QDir::toNativeSeparators(path), QMessageBox::Ok,
                                    this);
        box->setObjectName(QStringLiteral("pdfFailed"));
        // show() returns at once, so the box has to delete itself when it is closed.
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->show();
    }
}

void frmPrintPreview::closeEvent(QCloseEvent* event)
{
    // A minimised window has no useful place or size to remember. The zoom and the printer are not
    // saved in that case either.
    if (!isMinimized()) {
        const int dpi = logicalDpiX();
        // Top goes before left here, while WindowPlace::apply takes left first.
        Settings::setWindowPlacement(Settings::WindowKey::PrintPreview, Twips::fromPixels(y(), dpi),
                                     Twips::fromPixels(x(), dpi), Twips::fromPixels(width(), dpi),
                                     Twips::fromPixels(height(), dpi));
        Settings::setPrintPreviewZoom(m_zoom);
        Settings::setPrintPreviewPrinter(m_printers->currentText());
    }
    QWidget::closeEvent(event);
}
