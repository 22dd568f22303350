/*
 * Shows sample grids for call types and line types and lets the supervisor recolour them before
 * the real tables change. The constructor fills the samples from the colour tables in the console
 * state, and changeColor then alters the sample cells only. applyColors is the one step that
 * writes back: it reads the colours from the sample rows, stores them in the tables and calls the
 * function given by the owner to repaint. Cancel therefore needs no undo, though colours already
 * applied stay. Samples and tables are tied by position: sample row n belongs to table entry n -
 * 1, because row 0 holds the captions.
 */
#include "frmColors.h"

#include "base/Texts.h"
#include "state/ConsoleState.h"
#include "ui/widgets/Captions.h"
#include "ui/widgets/GridView.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int CallTypes = 5;
constexpr int LineTypes = 3;

// Red sits in the lowest byte and blue in the third, the reverse of the usual RGB hex order:
// 0x0000FF becomes (255, 0, 0), pure red, and 0xFF0000 pure blue. Anything above the third byte is
// ignored.
QColor toColor(quint32 bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

// Inverse of toColor for opaque colours; the alpha of the picked colour is dropped. Red 255, green
// 128, blue 0 gives 0x0080FF.
quint32 toBgr(const QColor& c)
{
    return quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16);
}

}  // namespace

frmColors::frmColors(ConsoleState& state, std::function<void()> apply, QWidget* parent)
    : QDialog(parent), m_state(state), m_applyToWindow(std::move(apply)), m_callView(new GridView(this)),
      m_lineView(new GridView(this))
{
    setObjectName(QStringLiteral("frmColors"));
    setWindowTitle(text(4500));
    m_picker = [](const QColor& initial, QWidget* parent) { return QColorDialog::getColor(initial, parent); };

    fillSamples();
    for (GridView* v : {m_callView, m_lineView}) {
        // Whole rows are chosen; the selection is not drawn over the colours.
        v->setSelectionBehavior(QAbstractItemView::SelectRows);
        v->setAlternatingRowColors(false);
        QPalette pal = v->palette();
        pal.setColor(QPalette::Highlight, Qt::transparent);
        pal.setColor(QPalette::HighlightedText, pal.color(QPalette::Text));
        v->setPalette(pal);
        v->horizontalHeader()->setStretchLastSection(true);
        v->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    m_callView->setObjectName(QStringLiteral("grdCallColors"));
    m_lineView->setObjectName(QStringLiteral("grdLineColors"));
    m_callView->setAccessibleName(plainCaption(text(4504)));
    m_lineView->setAccessibleName(plainCaption(text(4505)));
    m_callView->setGrid(&m_calls);
    m_lineView->setGrid(&m_lines);
    // The sample rows and the captions whole, without scrolling.
    for (GridView* v : {m_callView, m_lineView}) {
        v->fitColumnsToValues();
        v->setMinimumWidth(v->columnsWidth());
    }
    // Row 0 is the caption row and changeColor refuses it, so the first sample row is made current
    // for the colour buttons to work straight away.
    m_calls.setCurrentRow(1);
    m_lines.setCurrentRow(1);

    auto* buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(text(4501), QDialogButtonBox::AcceptRole);
    m_cancel = buttons->addButton(text(4502), QDialogButtonBox::RejectRole);
    m_apply = buttons->addButton(text(4503), QDialogButtonBox::ApplyRole);
    m_ok->setDefault(true);
    m_apply->setEnabled(false);
    connect(m_ok, &QPushButton::clicked, this, [this] {
        applyColors();
        accept();
    });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_apply, &QPushButton::clicked, this, &frmColors::applyColors);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(sampleBox(m_callView, 4504, Sample::Calls), 3);
    layout->addWidget(sampleBox(m_lineView, 4505, Sample::Lines), 2);
    layout->addWidget(buttons);

    const int rowHeight = m_callView->verticalHeader()->defaultSectionSize();
    const int header = m_callView->horizontalHeader()->sizeHint().height();
    // The vertical scroll bars are off, so the minimum height must hold the caption row and every
    // sample row, plus 4 pixels to spare. With a 24 pixel header and 20 pixel rows, the calls need
    // 24 + 5 * 20 + 4 = 128.
    m_callView->setMinimumHeight(header + CallTypes * rowHeight + 4);
    m_lineView->setMinimumHeight(header + LineTypes * rowHeight + 4);
    resize(560, sizeHint().height());
}

QGroupBox* frmColors::sampleBox(GridView* view, int frameText, Sample sample)
{
    auto* box = new QGroupBox(text(frameText), this);
    auto* fore = new QPushButton(text(4506), box);
    auto* back = new QPushButton(text(4507), box);
    fore->setObjectName(sample == Sample::Calls ? QStringLiteral("cmdCallFore") : QStringLiteral("cmdLineFore"));
    back->setObjectName(sample == Sample::Calls ? QStringLiteral("cmdCallBack") : QStringLiteral("cmdLineBack"));
    connect(fore, &QPushButton::clicked, this, [this, sample] { changeColor(sample, true); });
    connect(back, &QPushButton::clicked, this, [this, sample] { changeColor(sample, false); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(fore);
    buttons->addWidget(back);
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(view);
    layout->addLayout(buttons);
    return box;
}

void frmColors::fillSamples()
{
    const GridColorTables& colors = m_state.gridColors;
    // Calls: one row per call type, with made-up calls, painted whole.
    m_calls.setFormatString(text(4508));
    m_calls.setColHidden(1, true);
    static const char* const types[CallTypes] = {"IB", "OB", "PV", "AG", "CB"};
    static const char* const phones[CallTypes] = {"6175550101", "6175550102", "6175550103", "6175550104",
                                                   "6175550105"};
    static const int statusTexts[CallTypes] = {4511, 4513, 4515, 4517, 4519};
    for (int i = 0; i < CallTypes; ++i) {
        const int row = m_calls.addItem(QStringLiteral("%1\t%2\t%3\t%4\t%5")
                                            .arg(1001 + i)
                                            .arg(QLatin1String(types[i]))
                                            .arg(QStringLiteral("09:%1:00").arg(10 + i * 7))
                                            .arg(QLatin1String(phones[i]))
                                            .arg(text(statusTexts[i])));
        // The whole row gets one pair of colours, which is why changeColor and applyColors may
        // read column 0 alone.
        m_calls.setRangeColors(row, 0, row, m_calls.Cols() - 1, colors.callFore[size_t(i)],
                               colors.callBack[size_t(i)]);
    }
    m_calls.setColWidth(0, 900);
    m_calls.setColWidth(2, 1000);
    m_calls.setColWidth(3, 1500);

    // Lines: an empty line cell and the line type; the line cell painted.
    m_lines.setFormatString(text(4509));
    for (int i = 0; i < LineTypes; ++i) {
        // The leading tab leaves column 0 empty and puts the type's text in column 1, the only
        // column painted for lines.
        const int row = m_lines.addItem(QStringLiteral("\t") + text(4520 + i));
        m_lines.setForeColor(row, 1, colors.lineFore[size_t(i)]);
        m_lines.setBackColor(row, 1, colors.lineBack[size_t(i)]);
    }
    m_lines.setColWidth(0, 900);
}

// Only the sample changes here; the tables wait for applyColors. A cell without a colour of its
// own starts the picker at 0, black, and then any valid pick counts as a change, even black.
// Cancelling, or picking the colour already there, leaves Apply as it was.
void frmColors::changeColor(Sample sample, bool foreground)
{
    GridModel& grid = sample == Sample::Calls ? m_calls : m_lines;
    const int row = grid.currentRow();
    if (row < 1 || row >= grid.Rows())
        return;
    const int col = sample == Sample::Calls ? 0 : 1;
    const auto current = foreground ? grid.foreColor(row, col) : grid.backColor(row, col);
    const QColor initial = toColor(current.value_or(0));
    const QColor picked = m_picker(initial, this);
    if (!picked.isValid())
        return;
    const quint32 bgr = toBgr(picked);
    if (current && *current == bgr)
        return;
    const int lastCol = sample == Sample::Calls ? grid.Cols() - 1 : 1;
    // Calls are painted from column 0 to the last one, lines in column 1 only, the same cells that
    // fillSamples coloured.
    for (int c = col == 0 ? 0 : 1; c <= lastCol; ++c) {
        if (foreground)
            grid.setForeColor(row, c, bgr);
        else
            grid.setBackColor(row, c, bgr);
    }
    m_apply->setEnabled(true);
}

// Also runs for OK, before the dialog is accepted. A sample cell with no colour set keeps the
// table's present value through value_or. The tables must be complete before the repaint function
// runs, since the owner paints from them.
void frmColors::applyColors()
{
    GridColorTables& colors = m_state.gridColors;
    for (int i = 0; i < CallTypes; ++i) {
        colors.callFore[size_t(i)] = m_calls.foreColor(i + 1, 0).value_or(colors.callFore[size_t(i)]);
        colors.callBack[size_t(i)] = m_calls.backColor(i + 1, 0).value_or(colors.callBack[size_t(i)]);
    }
    for (int i = 0; i < LineTypes; ++i) {
        colors.lineFore[size_t(i)] = m_lines.foreColor(i + 1, 1).value_or(colors.lineFore[size_t(i)]);
        colors.lineBack[size_t(i)] = m_lines.backColor(i + 1, 1).value_or(colors.lineBack[size_t(i)]);
    }
    if (m_applyToWindow)
        m_applyToWindow();
    m_apply->setEnabled(false);
}
