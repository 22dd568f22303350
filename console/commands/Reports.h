#pragma once

#include "GridSnapshot.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

class ConsoleState;

// The printed reports of the main window's Print menu, composed as data: one
// titled document per report type, made of snapshots of the main window's
// grids or the lines of a log list. The widget layer lays a report out on
// pages (preview, printer, PDF); nothing here knows about pages beyond the
// orientation a report asks for.
namespace Reports {

enum class ReportType {
    ProjectStats,
    DialFile,
    Calls,
    History,
    ActiveAgent,
    SystemMsgs,
    AgentMsgs,
    IVRRoutines,
    CRCByCampaign,
    CRCByAgent,
    SupervisorActions,  // the supervisor action log as the view shows it
};
inline constexpr int ReportTypeCount = 11;

// The type's name as the main window keeps it (mstrReportType): "ProjectStats",
// "DialFile", ..., "CRCByAgent".
QString typeName(ReportType type);
std::optional<ReportType> typeFromName(const QString& name);
// The text number of the type's title.
int titleText(ReportType type);
// The eleven types in the order of the Print menu.
QList<ReportType> allTypes();

// The page orientation a report asks for; Unchanged leaves it as the last
// report left it.
enum class Orientation { Unchanged, Portrait, Landscape };

// A CRC grid wider than this (twips) is printed in landscape.
inline constexpr int CrcPortraitWidthLimit = 9360;
Orientation crcOrientation(const GridSnapshot& crcGrid);

struct Font
{
    QString family;
    double points = 10;
    bool bold = false;
    bool italic = false;
    bool operator==(const Font&) const = default;
};
Font titleFont();  // Times New Roman, bold, 18 point
Font dateFont();   // Times New Roman, bold, 12 point
Font bodyFont();   // Arial, 10 point
// Grids are printed in the font the screen shows them in, so that their texts
// fit the widths the supervisor gave their columns.
Font gridFont();   // Arial, 8.25 point

// One block of the document, top to bottom.
struct Block
{
    enum class Kind {
        Text,       // a paragraph; "\n" breaks lines inside it
        EmptyLine,  // an empty line in the block's font
        Grid,       // a grid snapshot
    };
    Kind kind = Kind::Text;
    Font font;
    QString text;
    GridSnapshot grid;
};

struct Report
{
    ReportType type = ReportType::ProjectStats;
    QString title;
    Orientation orientation = Orientation::Unchanged;
    QList<Block> blocks;

    // The blocks' texts (paragraphs, captions and cells), in order; a test's
    // view of the document.
    QStringList texts() const;
    QList<const GridSnapshot*> grids() const;
};

// "Report Date:" followed at once by the weekday (texts 3901 to 3907), ", ",
// the month name in the console's language, a blank, the two-digit day, ", ",
// the year; then two blanks and the time "h:mm AM" (hour without a leading
// zero): "Report Date:Tuesday, March 05, 2024  1:05 PM".
QString dateLine(const QDateTime& when);

// Composes a report of the console's current views. Grids are taken as they
// show now; the logs line by line.
Report compose(const ConsoleState& state, ReportType type, const QDateTime& when);

// ---- Laying out on a page --------------------------------------------------

// Columns of a grid wider than the page are printed in bands of columns that
// fit the page's width, one below the other; every band after the first
// repeats the first column, so that each row can still be told by its name.
// Returns the bands as lists of column positions of the snapshot. A column
// wider than the page has a band of its own.
QList<QList<int>> columnBands(const QList<int>& widths, int pageWidth);

// ---- The preview window ------------------------------------------------------

// The page box: the current page, " Of " and the page count ("2 Of 5"), or
// "Of" alone before a document exists (text 2707).
QString pageBoxText(int current, int count);

enum class PageStep { First, Previous, Next, Last };
// The page a page button goes to, kept within 1 and the page count (the
// current page when there are no pages).
int pageAfter(PageStep step, int current, int count);

// The zoom values offered ("25" to "115"); other values may be typed.
QStringList zoomChoices();
inline constexpr int DefaultZoom = 50;
// A typed or chosen zoom: a whole percentage from 1 to 1000 (what the
// settings keep), a "%" after it allowed. Anything else gives nothing (the zoom stays).
std::optional<int> parseZoom(const QString& text);

}  // namespace Reports
