/*
 * Builds a fixed-size dialog from texts supplied by AboutTexts and pictures supplied by Brand, and
 * centres it on its owner. The constructor creates the widgets as children of the dialog, so Qt
 * deletes them with it, and then arranges them in a grid. The texts are read once, at
 * construction; showing the dialog again changes only its position.
 */
#include "frmAboutMorvik.h"

#include "app/StartupWindows.h"
#include "ui/widgets/Brand.h"

#include "base/Clock.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

frmAboutMorvik::frmAboutMorvik(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmAboutMorvik"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowIcon(Brand::icon());
    setWindowTitle(AboutTexts::caption());

    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("picIcon"));
    icon->setPixmap(Brand::emblem(64));
    icon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    m_title = new QLabel(AboutTexts::title(), this);
    m_title->setObjectName(QStringLiteral("lblTitle"));
    QFont f = m_title->font();
    // Scales the inherited size, so the title follows the application font: 10 pt gives 15 pt.
    f.setPointSizeF(f.pointSizeF() * 1.5);
    f.setBold(true);
    m_title->setFont(f);

    m_version = new QLabel(AboutTexts::version(), this);
    m_version->setObjectName(QStringLiteral("lblVersion"));

    // The year comes from the shared clock's local date and stays as it was when the dialog was
    // built.
    m_description = new QLabel(AboutTexts::description(Clock::shared().localNow().date().year()), this);
    m_description->setObjectName(QStringLiteral("lblDescription"));
    m_description->setWordWrap(true);

    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("linSeparator"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    m_legal = new QLabel(AboutTexts::legalNotice(), this);
    m_legal->setObjectName(QStringLiteral("lblDisclaimer"));
    m_legal->setWordWrap(true);
    QFont small = m_legal->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    m_legal->setFont(small);

    m_close = new QPushButton(AboutTexts::okCaption(), this);
    m_close->setObjectName(QStringLiteral("cmdClose"));
    m_close->setDefault(true);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);

    auto* grid = new QGridLayout(this);
    grid->setHorizontalSpacing(16);
    // The icon spans the three text rows, while the separator and the bottom row span both
    // columns.
    grid->addWidget(icon, 0, 0, 3, 1);
    grid->addWidget(m_title, 0, 1);
    grid->addWidget(m_version, 1, 1);
    grid->addWidget(m_description, 2, 1);
    grid->addWidget(line, 3, 0, 1, 2);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_legal, 1);
    bottom->addWidget(m_close, 0, Qt::AlignBottom);
    grid->addLayout(bottom, 4, 0, 1, 2);
    // The dialog keeps to the layout's size hint, so the user cannot resize it.
    grid->setSizeConstraint(QLayout::SetFixedSize);
    // Gives the wrapped labels a width to break their lines at.
    m_description->setMinimumWidth(380);
    m_legal->setMinimumWidth(380);
}

void frmAboutMorvik::showEvent(QShowEvent* event)
{
    // Over the owner's middle.
    if (QWidget* owner = parentWidget()) {
        // The frame rectangle includes the title bar, and move() also places the frame's corner,
        // so the two agree.
        QRect r = frameGeometry();
        r.moveCenter(owner->frameGeometry().center());
        move(r.topLeft());
    }
    QDialog::showEvent(event);
}
