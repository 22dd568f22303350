#pragma once

#include <QDialog>
#include <QList>

class QGroupBox;
class QPushButton;
class QRadioButton;
class UserInterface;

// The language dialog of a first start: English, Spanish and French as
// options (always named in English), and OK, which stores the chosen
// language. French is not finished and is refused with a message; the
// dialog then stays open.
class frmLanguageSettings : public QDialog
{
    Q_OBJECT
public:
    explicit frmLanguageSettings(UserInterface& ui, QWidget* parent = nullptr);

    // Shows the dialog modally. True when a language was stored.
    static bool run(UserInterface& ui, QWidget* parent = nullptr);

    QGroupBox* fraLanguage() const { return m_frame; }
    QRadioButton* optLanguage(int index) const { return m_options.value(index); }
    int optionCount() const { return int(m_options.size()); }
    QPushButton* cmdOK() const { return m_ok; }
    int selectedOption() const;
    bool stored() const { return m_stored; }

private:
    void okClicked();

    UserInterface& m_ui;
    QGroupBox* m_frame = nullptr;
    QList<QRadioButton*> m_options;
    QPushButton* m_ok = nullptr;
    bool m_stored = false;
};
