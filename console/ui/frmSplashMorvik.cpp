/*
 * Builds a frameless window of fixed size whose picture is drawn once in the constructor and
 * painted behind white labels. While it is up, callers write progress through setStatus. Closing
 * it by key or mouse hides it without deleting it, so later calls still reach live labels.
 */
#include "frmSplashMorvik.h"

#include "app/StartupWindows.h"
#include "base/Texts.h"
#include "ui/widgets/Brand.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// White text, because the labels lie straight on the blue picture.
QLabel* label(QWidget* parent, const char* name, int pointSize, bool bold)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    QFont f = l->font();
    f.setPointSize(pointSize);
    f.setBold(bold);
    l->setFont(f);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    l->setPalette(pal);
    return l;
}

}  // namespace

frmSplashMorvik::frmSplashMorvik(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmSplashMorvik"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(520, 300);
    // Has to follow setFixedSize, since size() gives the picture its dimensions.
    m_picture = Brand::splashPicture(size());

    m_title = label(this, "lblTitle", 22, true);
    m_title->setText(text(6150));
    m_product = label(this, "lblProductName", 12, true);
    m_product->hide();
    m_version = label(this, "lblVersion", 9, false);
    m_version->setText(SplashTexts::version());
    m_warning = label(this, "lblWarning", 9, false);
    m_warning->setText(SplashTexts::warning());
    m_warning->setWordWrap(true);

    auto* layout = new QVBoxLayout(this);
    // The left margin keeps the text clear of the emblem, which in a 520 x 300 picture starts at x
    // 36 and is 108 wide, so it ends at 144.
    layout->setContentsMargins(190, 70, 24, 22);
    layout->addWidget(m_title);
    layout->addWidget(m_product);
    layout->addStretch(1);
    layout->addWidget(m_version);
    layout->addSpacing(6);
    layout->addWidget(m_warning);

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect r = rect();
        r.moveCenter(screen->availableGeometry().center());
        move(r.topLeft());
    }
}

void frmSplashMorvik::setStatus(const QString& text)
{
    m_warning->setText(text);
    // repaint() draws at once instead of waiting for the event loop, which a busy start-up may not
    // reach. After a close only the text is stored.
    if (isVisible())
        m_warning->repaint();
}

QString frmSplashMorvik::status() const
{
    return m_warning->text();
}

void frmSplashMorvik::setProductName(const QString& text)
{
    m_product->setText(text);
    // An empty name hides the label, so it takes no room in the layout.
    m_product->setVisible(!text.isEmpty());
}

QString frmSplashMorvik::productName() const
{
    return m_product->text();
}

void frmSplashMorvik::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawPixmap(0, 0, m_picture);
}

void frmSplashMorvik::keyPressEvent(QKeyEvent*)
{
    close();
}

void frmSplashMorvik::mousePressEvent(QMouseEvent*)
{
    close();
}
