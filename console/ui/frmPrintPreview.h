#pragma once

#include "commands/Reports.h"

#include <QPageLayout>
#include <QWidget>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QPrintPreviewWidget;
class QPrinter;
class QToolButton;

// The print preview window frmPrintPreview ("Print Preview"): the pages of
// the report the main window composed, page buttons with a page box, a zoom
// list that takes typed values, the printer list, a print button that
// composes the report again for the printer, and Save as PDF for a
// supervisor without a printer. Its place, size and zoom are remembered.
class frmPrintPreview : public QWidget
{
    Q_OBJECT
public:
    // `compose` composes the current report type again (print, PDF).
    using Composer = std::function<Reports::Report()>;

    explicit frmPrintPreview(QWidget* owner = nullptr);
    ~frmPrintPreview() override;

    // Shows a newly composed report from its first page.
    void showReport(const Reports::Report& report, Composer compose);
    bool hasReport() const { return m_report.has_value(); }
    const Reports::Report* report() const { return m_report ? &*m_report : nullptr; }

    int currentPage() const;
    int pageCount() const;
    void goToPage(Reports::PageStep step);
    QString pageBoxText() const;

    int zoom() const { return m_zoom; }
    // A zoom chosen or typed; a text that is no zoom leaves it as it is.
    void setZoomText(const QString& text);

    // Print: the report composed again and sent to the chosen printer. False
    // (and a beep) when no document could be started there.
    bool print();
    // Save as PDF to a file; false when the file could not be written.
    bool saveAsPdf(const QString& path);
    // How Save as PDF asks for the file (a save dialog by default); tests
    // replace it. An empty answer cancels.
    using PathChooser = std::function<QString(const QString& suggested)>;
    void setPathChooser(PathChooser chooser) { m_choosePath = std::move(chooser); }

    QPageLayout::Orientation orientation() const { return m_orientation; }
    QPrintPreviewWidget* previewWidget() const { return m_preview; }
    QComboBox* printerList() const { return m_printers; }
    QComboBox* zoomList() const { return m_zoomList; }
    QToolButton* printButton() const { return m_print; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void paintPreview(QPrinter* printer);
    void updatePageBox();
    void printerChosen(int index);
    void savePdfClicked();

    std::optional<Reports::Report> m_report;
    Composer m_compose;
    PathChooser m_choosePath;
    QPageLayout::Orientation m_orientation = QPageLayout::Portrait;
    int m_zoom = Reports::DefaultZoom;

    std::unique_ptr<QPrinter> m_previewPrinter;
    QPrintPreviewWidget* m_preview = nullptr;
    QComboBox* m_printers = nullptr;
    QComboBox* m_zoomList = nullptr;
    QToolButton* m_print = nullptr;
    QToolButton* m_pdf = nullptr;
    QLabel* m_pageBox = nullptr;
};
