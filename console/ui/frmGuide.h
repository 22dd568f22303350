#pragma once

#include <QDialog>
#include <QUrl>

class QTextBrowser;

// Help > Supervisor's Guide (F1): the guide of the console's language, with
// its pictures, rendered from the compiled-in Markdown. Links inside the
// guide are followed; nothing is fetched from a network. Escape or Close
// closes it.
class frmGuide : public QDialog
{
    Q_OBJECT

public:
    explicit frmGuide(int languageBase, QWidget* parent = nullptr);

    QTextBrowser* browser() const { return m_browser; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QTextBrowser* m_browser = nullptr;
    QUrl m_source;
};
