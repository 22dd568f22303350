#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The about window of the Morvik edition (the Help menu's About), placed
// over its owner: icon, title, version, description with the rights line,
// and the legal notice.
class frmAboutMorvik : public QDialog
{
    Q_OBJECT
public:
    explicit frmAboutMorvik(QWidget* owner = nullptr);

    QLabel* lblTitle() const { return m_title; }
    QLabel* lblVersion() const { return m_version; }
    QLabel* lblDescription() const { return m_description; }
    QLabel* lblLegal() const { return m_legal; }
    QPushButton* cmdClose() const { return m_close; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* m_title = nullptr;
    QLabel* m_version = nullptr;
    QLabel* m_description = nullptr;
    QLabel* m_legal = nullptr;
    QPushButton* m_close = nullptr;
};
