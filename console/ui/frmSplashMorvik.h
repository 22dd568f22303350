#pragma once

#include <QPixmap>
#include <QWidget>

class QLabel;

// The Morvik edition's splash window: shown while the console starts and
// loads, with the version and a status line that start-up and the initial
// load keep writing to. A key press or a click closes it.
class frmSplashMorvik : public QWidget
{
    Q_OBJECT
public:
    explicit frmSplashMorvik(QWidget* parent = nullptr);

    // lblWarning: the progress of start-up and of the load.
    void setStatus(const QString& text);
    QString status() const;
    // The product name over the artwork ("Halberd" in Halberd mode; empty
    // for none).
    void setProductName(const QString& text);
    QString productName() const;

    QLabel* lblVersion() const { return m_version; }
    QLabel* lblWarning() const { return m_warning; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QPixmap m_picture;
    QLabel* m_title = nullptr;
    QLabel* m_product = nullptr;
    QLabel* m_version = nullptr;
    QLabel* m_warning = nullptr;
};
