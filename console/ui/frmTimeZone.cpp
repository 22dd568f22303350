/*
 * Shows one table of zones in a grid: showZones refills the table behind the view, and caption
 * clicks go back to that table to sort it.
 */
#include "frmTimeZone.h"

#include "base/Texts.h"
#include "ui/widgets/GridView.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

frmTimeZone::frmTimeZone(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmTimeZone"));
    setWindowTitle(m_table.caption());
    m_grid = new GridView(this);
    m_grid->setObjectName(QStringLiteral("grdTimeZone"));
    m_grid->setAccessibleName(text(3500));
    // The view is given a pointer to the member table's grid, so filling and sorting work on the
    // data it shows.
    m_grid->setGrid(&m_table.grid());
    m_grid->horizontalHeader()->setStretchLastSection(true);
    connect(m_grid, &GridView::captionClicked, this, [this](int col) { m_table.CaptionClicked(col); });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid);
    layout->addWidget(buttons);
    resize(360, 260);
}

void frmTimeZone::showZones(const QString& caption, const QStringList& lines)
{
    m_table.fill(caption, lines);
    setWindowTitle(caption);
    // show() changes nothing on a window already open; the next two calls bring it forward.
    show();
    raise();
    activateWindow();
}
