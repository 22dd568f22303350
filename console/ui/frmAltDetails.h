#pragma once

#include <QDialog>

#include <array>

class QCheckBox;
class QPushButton;
class QRadioButton;

// "Alt Dialing Details": the three alternate-number options and "Detect Ans
// Mach" of a campaign, shown modeless over the parameters dialog. OK hands
// the four values back (accepted) and closes; closing it otherwise drops
// the changes.
class frmAltDetails : public QDialog
{
    Q_OBJECT
public:
    // `option`: 0 "Dial Alt If Exists" (the default), 1 "Dial Alt Number
    // Only", 2 "Alternate Pri/Alt".
    frmAltDetails(int option, bool detectAM, QWidget* parent = nullptr);

    int option() const;
    bool detectAM() const;

    QRadioButton* optAlt(int i) const { return m_options[size_t(i)]; }
    QCheckBox* chkDetectAM() const { return m_detectAM; }
    QPushButton* cmdOK() const { return m_ok; }
    QPushButton* cmdCancel() const { return m_cancel; }

signals:
    // OK: the values to take over.
    void detailsAccepted(int option, bool detectAM);

private:
    std::array<QRadioButton*, 3> m_options{};
    QCheckBox* m_detectAM = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};
