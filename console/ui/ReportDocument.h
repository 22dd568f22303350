#pragma once

#include "commands/Reports.h"

#include <QPageLayout>

#include <memory>

class QPagedPaintDevice;
class QTextDocument;

// Lays a composed report out on the pages of a printer, a print preview or a
// PDF writer: the fonts of its blocks, its grids as tables with their column
// widths (twips), caption row, cell colours, bold and alignment, wide grids
// in bands of columns that fit the page. Margins are one inch, so a page in
// portrait holds 9,360 twips of columns on letter paper.
namespace ReportDocument {

// The orientation a report is printed in: its own, or `current` when the
// report leaves it as it was.
QPageLayout::Orientation orientationFor(const Reports::Report& report, QPageLayout::Orientation current);

// The document of a report laid out for the device's page (the device's
// orientation and margins are set first by print()).
std::unique_ptr<QTextDocument> build(const Reports::Report& report, QPagedPaintDevice* device);

// Prints the report on the device in the given orientation, page by page.
// False, with nothing printed, when the device cannot start a document (no
// printer, a file that cannot be written).
bool print(const Reports::Report& report, QPagedPaintDevice* device, QPageLayout::Orientation orientation);

}  // namespace ReportDocument
