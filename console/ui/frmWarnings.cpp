/*
 * Builds the widgets of the warnings dialog and passes each user action on to m_dialog, the
 * WarningsDialog object that holds the values; the widgets only show what it holds. The
 * constructor loads m_dialog, fills the grid and the boxes from it, and connects the signals after
 * that. An edit is written to m_dialog first, then the cell is shown again from it and the Apply
 * button asks applyEnabled() anew. m_filling marks writes to the grid that come from code and not
 * from the user. Apply() and Ok() may return an error, which goes to showFailure().
 */
#include "frmWarnings.h"

#include "base/Texts.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The lowest byte is red and the top byte is ignored: 0x00FF8000 gives red 0, green 128, blue 255.
QColor toColor(quint32 bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

// The reverse of toColor(): red 0, green 128, blue 255 gives 0x00FF8000. Alpha is dropped and the
// top byte stays zero.
quint32 toBgr(const QColor& c)
{
    return quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16);
}

}  // namespace

frmWarnings::frmWarnings(ConsoleState& state, QWidget* parent)
    : QDialog(parent), m_dialog(state), m_grid(new QTableWidget(this))
{
    setObjectName(QStringLiteral("frmWarnings"));
    setWindowTitle(text(4600));
    m_picker = [](const QColor& initial, QWidget* parent) { return QColorDialog::getColor(initial, parent); };

    m_grid->setObjectName(QStringLiteral("grdWarnings"));
    m_grid->setAccessibleName(text(4600));
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Keys start an edit by themselves; there is no mouse trigger here because cellClicked() opens
    // the editor on a single click.
    m_grid->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    // Arrows move between cells; Tab leaves the grid for OK and Cancel.
    m_grid->setTabKeyNavigation(false);
    m_grid->verticalHeader()->hide();
    m_grid->setColumnCount(WarningsDialog::ColumnCount);
    m_grid->setHorizontalHeaderLabels(WarningsDialog::captions());
    for (int c = 0; c < WarningsDialog::ColumnCount; ++c) {
        // Null for a column without a caption, so captions() has to supply one for each column,
        // and the labels must be set before this loop.
        QTableWidgetItem* caption = m_grid->horizontalHeaderItem(c);
        caption->setTextAlignment(Qt::Alignment(WarningsDialog::alignment(c)));
    }

    m_sound = new QCheckBox(text(2955), this);
    m_sound->setObjectName(QStringLiteral("chkSecondWarningSound"));
    // The accelerator mark would otherwise be part of the spoken name. remove() changes its string
    // in place, hence the copy.
    m_sound->setAccessibleName(QString(text(2955)).remove(QLatin1Char('&')));

    // How warnings show: the text colour (as always) or the cell filled.
    auto* styleRow = new QHBoxLayout;
    auto* styleLabel = new QLabel(text(2970), this);
    m_textColour = new QRadioButton(text(2975), this);
    m_textColour->setObjectName(QStringLiteral("optTextColour"));
    m_textColour->setAccessibleName(QString(text(2975)).remove(QLatin1Char('&')));
    m_cellFill = new QRadioButton(text(2976), this);
    m_cellFill->setObjectName(QStringLiteral("optCellFill"));
    m_cellFill->setAccessibleName(QString(text(2976)).remove(QLatin1Char('&')));
    styleRow->addWidget(styleLabel);
    styleRow->addWidget(m_textColour);
    styleRow->addWidget(m_cellFill);
    styleRow->addStretch(1);
    m_notices = new QCheckBox(text(2996), this);
    m_notices->setObjectName(QStringLiteral("chkDesktopNotices"));
    m_notices->setAccessibleName(QString(text(2996)).remove(QLatin1Char('&')));

    auto* buttons = new QDialogButtonBox(this);
    m_apply = buttons->addButton(text(4601), QDialogButtonBox::ApplyRole);
    m_cancel = buttons->addButton(text(4602), QDialogButtonBox::RejectRole);
    m_ok = buttons->addButton(text(4603), QDialogButtonBox::AcceptRole);
    m_apply->setObjectName(QStringLiteral("cmdApply"));
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));
    m_ok->setObjectName(QStringLiteral("cmdOK"));
    // OK stays the default button while another one has the focus; a button with autoDefault on
    // would take that role over when focused.
    m_ok->setDefault(true);
    m_cancel->setAutoDefault(false);
    m_apply->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(styleRow);
    layout->addWidget(m_sound);
    layout->addWidget(m_notices);
    layout->addWidget(buttons);

    // Load() comes before anything that reads m_dialog, and the widgets are set before the
    // connections below, so that showing the stored values does not run the handlers as if the
    // user had changed them.
    m_dialog.Load();
    fillGrid();
    m_sound->setChecked(m_dialog.secondLevelSound());
    (m_dialog.cellFill() ? m_cellFill : m_textColour)->setChecked(true);
    m_notices->setChecked(m_dialog.desktopNotices());
    m_apply->setEnabled(m_dialog.applyEnabled());
    // One connection serves both radio buttons: they share a parent and so exclude each other, and
    // choosing the text colour switches this one off and arrives here as false.
    connect(m_cellFill, &QRadioButton::toggled, this, [this](bool on) {
        m_dialog.setCellFill(on);
        m_apply->setEnabled(m_dialog.applyEnabled());
    });
    connect(m_notices, &QCheckBox::toggled, this, [this](bool on) {
        m_dialog.setDesktopNotices(on);
        m_apply->setEnabled(m_dialog.applyEnabled());
    });
    connect(m_sound, &QCheckBox::toggled, this, [this](bool on) {
        m_dialog.setSecondLevelSound(on);
        m_apply->setEnabled(m_dialog.applyEnabled());
    });

    connect(m_grid, &QTableWidget::cellClicked, this, &frmWarnings::cellClicked);
    connect(m_grid, &QTableWidget::cellChanged, this, &frmWarnings::thresholdEdited);
    connect(m_apply, &QPushButton::clicked, this, &frmWarnings::applyClicked);
    // The dialog closes even when Ok() returns an error; the message box stays open on its own.
    connect(m_ok, &QPushButton::clicked, this, [this] {
        if (const auto failure = m_dialog.Ok())
            showFailure(*failure);
        accept();
    });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Cancel, the close box and Escape: the stored values come back after an Apply.
    connect(this, &QDialog::rejected, this, [this] { m_dialog.Cancel(); });

    m_grid->resizeColumnsToContents();
    m_grid->setColumnWidth(0, qMax(m_grid->columnWidth(0), fontMetrics().horizontalAdvance(
                                                                  QStringLiteral("Agent_Status_Wrapping Up")) + 16));
    // The widths are summed before the last column is set to stretch, because from then on its
    // width follows the window.
    int width = 0;
    for (int c = 0; c < WarningsDialog::ColumnCount; ++c) {
        m_grid->setColumnWidth(c, qMax(m_grid->columnWidth(c), 80));
        width += m_grid->columnWidth(c);
    }
    m_grid->horizontalHeader()->setStretchLastSection(true);
    // Every item in sight without scrolling where the screen allows: rows as
    // tall as their text, the window as tall as its rows.
    const int rowHeight = fontMetrics().height() + 8;
    m_grid->verticalHeader()->setDefaultSectionSize(rowHeight);
    // With a font 16 pixels high a row takes 24, so 20 rows add 480 pixels to the header, the
    // boxes and the buttons. The limit below keeps the window within nine tenths of the usable
    // screen height, and the grid scrolls if that is too little.
    int height = m_grid->horizontalHeader()->sizeHint().height() + m_grid->rowCount() * rowHeight
                 + m_sound->sizeHint().height() + m_notices->sizeHint().height() + m_cellFill->sizeHint().height()
                 + m_ok->sizeHint().height() + 62;
    if (const QScreen* s = screen())
        height = qMin(height, s->availableGeometry().height() * 9 / 10);
    resize(qMax(width, qMax(m_sound->sizeHint().width(), m_notices->sizeHint().width())) + 60, height);
}

// Makes a new item for each cell from the rows of m_dialog. Placing and colouring items emits
// cellChanged, which thresholdEdited() ignores while m_filling is set.
void frmWarnings::fillGrid()
{
    m_filling = true;
    const QList<WarningsDialog::Row>& rows = m_dialog.rows();
    m_grid->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < WarningsDialog::ColumnCount; ++c) {
            auto* item = new QTableWidgetItem(m_dialog.cellText(r, c));
            item->setTextAlignment(Qt::Alignment(WarningsDialog::alignment(c)));
            // Threshold cells alone can be edited; the others can still be selected, so that the
            // arrow keys reach them.
            Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
            if (WarningsDialog::isThresholdColumn(c))
                flags |= Qt::ItemIsEditable;
            item->setFlags(flags);
            m_grid->setItem(r, c, item);
            // Has to follow setItem(), since paintColor() looks the item up in the grid.
            if (WarningsDialog::isColorColumn(c))
                paintColor(r, c);
        }
    }
    m_filling = false;
}

// Shows the colour m_dialog holds for the cell. After a pick m_filling is not set, but the
// cellChanged signals sent from here are still dropped, because thresholdEdited() returns for a
// column that is not a threshold.
void frmWarnings::paintColor(int row, int column)
{
    QTableWidgetItem* item = m_grid->item(row, column);
    if (!item)
        return;
    const QColor color = toColor(m_dialog.color(row, column));
    item->setBackground(color);
    // The colour as text for screen readers.
    item->setData(Qt::AccessibleTextRole, color.name());
    item->setToolTip(color.name());
}

void frmWarnings::cellClicked(int row, int column)
{
    if (WarningsDialog::isThresholdColumn(column)) {
        m_grid->editItem(m_grid->item(row, column));
        return;
    }
    if (!WarningsDialog::isColorColumn(column))
        return;
    const QColor picked = m_picker(toColor(m_dialog.color(row, column)), this);
    // An invalid colour means the choice was cancelled, and the old one stays.
    if (!picked.isValid())
        return;
    if (m_dialog.setColor(row, column, toBgr(picked)))
        paintColor(row, column);
    m_apply->setEnabled(m_dialog.applyEnabled());
}

// Runs when an editor commits its text. Text that setThreshold() refuses causes a beep, and the
// cell goes back to the value m_dialog still holds.
void frmWarnings::thresholdEdited(int row, int column)
{
    if (m_filling || !WarningsDialog::isThresholdColumn(column))
        return;
    QTableWidgetItem* item = m_grid->item(row, column);
    if (!item)
        return;
    if (!m_dialog.setThreshold(row, column, item->text()))
        QApplication::beep();
    // The cell shows what the grid holds: the number taken, or the old value.
    m_filling = true;
    // setText() emits cellChanged again; without m_filling this method would call itself.
    item->setText(m_dialog.cellText(row, column));
    m_filling = false;
    m_apply->setEnabled(m_dialog.applyEnabled());
}

void frmWarnings::applyClicked()
{
    if (const auto failure = m_dialog.Apply())
        showFailure(*failure);
    // Asked again after a failure too, as m_dialog decides whether there is still something to
    // apply.
    m_apply->setEnabled(m_dialog.applyEnabled());
}

void frmWarnings::showFailure(const ErrorInfo& error)
{
    // Not waited for: the dialog may be closing behind it.
    auto* box = new QMessageBox(QMessageBox::Critical, WarningsDialog::failureTitle(), error.numberAndDescription(),
                                QMessageBox::Ok, parentWidget() ? parentWidget() : this);
    box->setObjectName(QStringLiteral("SaveWarnings"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->show();
}
