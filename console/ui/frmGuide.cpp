#include "frmGuide.h"

#include "base/Texts.h"
#include "ui/widgets/Captions.h"
#include "ui/widgets/DialogButtons.h"
#include "views/Guide.h"

#include <QDialogButtonBox>
#include <QImage>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

// Pictures narrower than the page: a picture of the whole window is scaled
// down to the width the guide has, so the text never scrolls sideways.
class GuideBrowser : public QTextBrowser
{
public:
    using QTextBrowser::QTextBrowser;

    QVariant loadResource(int type, const QUrl& name) override
    {
        QVariant loaded = QTextBrowser::loadResource(type, name);
        if (type != QTextDocument::ImageResource)
            return loaded;
        QImage image;
        if (!image.loadFromData(loaded.toByteArray()))
            return loaded;
        const int room = qMax(320, viewport()->width() - 32);
        if (image.width() > room)
            image = image.scaledToWidth(room, Qt::SmoothTransformation);
        return image;
    }
};

}  // namespace

frmGuide::frmGuide(int languageBase, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmGuide"));
    setWindowTitle(plainCaption(text(6690)));
    m_browser = new GuideBrowser(this);
    m_browser->setObjectName(QStringLiteral("txtGuide"));
    m_browser->setAccessibleName(plainCaption(text(6690)));
    // Only the guide's own pages and pictures: no link leaves the program.
    m_browser->setOpenExternalLinks(false);
    m_browser->setSearchPaths({QStringLiteral(":/guide")});

    QDialogButtonBox* buttons = makeCloseButton(this, text(2914));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_browser);
    layout->addWidget(buttons);
    resize(960, 720);
    m_source = Guide::source(languageBase);
    m_browser->setFocus();
}

void frmGuide::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Loaded once the window has its size, for the pictures' widths.
    if (m_browser->source().isEmpty()) {
        layout()->activate();
        m_browser->setSource(m_source, QTextDocument::MarkdownResource);
    }
}
