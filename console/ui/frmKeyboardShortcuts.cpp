/*
 * Fills a two-column table with one row per shortcut, in the order given, and sizes it to its
 * contents. All the work is done in the constructor, so later changes to the list don't show.
 */
#include "frmKeyboardShortcuts.h"

#include "base/Texts.h"
#include "ui/widgets/Captions.h"
#include "ui/widgets/DialogButtons.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeySequence>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

frmKeyboardShortcuts::frmKeyboardShortcuts(const QList<KeyboardShortcuts::Shortcut>& shortcuts, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmKeyboardShortcuts"));
    setWindowTitle(text(2911));
    m_table = new QTableWidget(int(shortcuts.size()), 2, this);
    m_table->setObjectName(QStringLiteral("tblShortcuts"));
    m_table->setAccessibleName(text(2911));
    m_table->setHorizontalHeaderLabels({text(2912), text(2913)});
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Tab moves on to the Close button instead of stepping through the cells.
    m_table->setTabKeyNavigation(false);
    for (int row = 0; row < shortcuts.size(); ++row) {
        const auto& s = shortcuts[row];
        m_table->setItem(row, 0, new QTableWidgetItem(QKeySequence(s.keys).toString(QKeySequence::NativeText)));
        m_table->setItem(row, 1, new QTableWidgetItem(s.action));
    }
    // Measured only now that the cells are filled; the minimum size below is taken from these
    // results.
    m_table->resizeColumnsToContents();
    m_table->resizeRowsToContents();
    m_table->horizontalHeader()->setStretchLastSection(true);

    QDialogButtonBox* buttons = makeCloseButton(this, text(2914));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_table);
    layout->addWidget(buttons);
    // The hidden vertical header still adds up the row heights: rows totalling 600 and a header of
    // 25 give 629, so the height grows with the number of shortcuts.
    const int rowsHeight = m_table->verticalHeader()->length() + m_table->horizontalHeader()->height() + 4;
    m_table->setMinimumSize(m_table->horizontalHeader()->length() + 4 + 120, rowsHeight);
}
