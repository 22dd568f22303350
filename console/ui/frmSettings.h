#pragma once

#include "frmPaths.h"
#include "app/SettingsForm.h"

#include <QDialog>
#include <QPointer>

#include <array>
#include <memory>
#include <vector>

class ConsoleState;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class UserInterface;

// The settings dialog: where the Broadcaster is, sounds, language, the
// application options, security, the SubSystem PIN and the wallboard
// output. The rules (what is enabled, the cover over the security options,
// the steps of Save) are the core's SettingsForm; this window shows them.
class frmSettings : public QDialog
{
    Q_OBJECT
public:
    // `state` is the main window's console state when there is one: its
    // security log-in serves "Unlock".
    frmSettings(UserInterface& ui, SettingsForm::Mode mode, ConsoleSettings& settings, QString& currentSystem,
                ConsoleState* state, QWidget* parent = nullptr);
    ~frmSettings() override;

    SettingsForm& form() { return m_form; }
    // Save closed the dialog.
    bool saved() const { return m_saved; }

    // Controls, by their names.
    QRadioButton* optConnectMode(int i) const { return m_connectMode[size_t(i)]; }
    QLineEdit* txtBCServer() const { return m_bcServer; }
    QCheckBox* chkPlayWave() const { return m_playWave; }
    QLineEdit* txtWavePath() const { return m_wavePath; }
    QPushButton* cmdElipse() const { return m_elipse; }
    QComboBox* cboLanguage() const { return m_language; }
    QCheckBox* chkHalberd() const { return m_halberd; }
    QCheckBox* chkHalberdStyleCRCReset() const { return m_halberdCrc; }
    QCheckBox* chkLogToQZLogger() const { return m_logToQZLogger; }
    QCheckBox* chkLogWinSock() const { return m_logWinSock; }
    QCheckBox* chkSkipCampaignWarnings() const { return m_skipWarnings; }
    QCheckBox* chkConfirmActions() const { return m_confirmActions; }
    QCheckBox* chkIs564Server() const { return m_is564; }
    QRadioButton* optSecurity(int i) const { return m_security[size_t(i)]; }
    QCheckBox* ChkAuthenticate() const { return m_authenticate; }
    QCheckBox* chkDenyResetDial() const { return m_denyResetDial; }
    QCheckBox* chkDenyChangeParameters() const { return m_denyChangeParameters; }
    QCheckBox* chkHideCRCsByCampaign() const { return m_hideCrcs; }
    QCheckBox* chkHideDropPct() const { return m_hideDrop; }
    QCheckBox* chkHideHideAgentsMenu() const { return m_hideHideAgents; }
    QLineEdit* txtSubSystemPIN() const { return m_pin; }
    QFrame* fraHideSecurity() const { return m_cover; }
    QPushButton* cmdUnlock() const { return m_unlock; }
    QRadioButton* optWallboardOutput(int i) const { return m_wallboard[size_t(i)]; }
    QCheckBox* chkFormatWBData() const { return m_formatWb; }
    QSpinBox* txtWebPort() const { return m_webPort; }
    QLineEdit* txtWebAddress() const { return m_webAddress; }
    QLineEdit* txtWebToken() const { return m_webToken; }
    QPushButton* cmdSave() const { return m_save; }
    QGroupBox* group(const QString& objectName) const;
    // Whether the security options lie under the cover.
    bool securityCovered() const;

    // The folder dialog opened by "...", while it is open.
    frmPaths* pathsDialog() const { return m_paths.data(); }

    // "Unlock" runs this log-in instead of the security log-in window
    // (tests). It returns whether a supervisor logged in.
    void setLogIn(std::function<bool()> logIn) { m_logIn = std::move(logIn); }

public slots:
    void unlock();
    void browseWavePath();
    void save();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The check boxes, each showing one setting; a box with a rule reaches
    // the settings through its click handler, the others are read on Save.
    struct FlagBox
    {
        QCheckBox* box;
        bool ConsoleSettings::*value;
        bool hasRule;
    };
    std::vector<FlagBox> flagBoxes() const;

    void build();
    void showValues();
    void showEnabling();
    void readPlainValues();
    void placeCover();

    UserInterface& m_ui;
    ConsoleState* m_state;
    std::unique_ptr<ConsoleState> m_ownState;
    SettingsForm m_form;
    std::function<bool()> m_logIn;
    bool m_saved = false;
    bool m_showing = false;
    QPointer<frmPaths> m_paths;

    std::array<QRadioButton*, 2> m_connectMode{};
    QLineEdit* m_bcServer = nullptr;
    QCheckBox* m_playWave = nullptr;
    QLineEdit* m_wavePath = nullptr;
    QPushButton* m_elipse = nullptr;
    QComboBox* m_language = nullptr;
    QCheckBox* m_halberd = nullptr;
    QCheckBox* m_halberdCrc = nullptr;
    QCheckBox* m_logToQZLogger = nullptr;
    QCheckBox* m_logWinSock = nullptr;
    QCheckBox* m_skipWarnings = nullptr;
    QCheckBox* m_confirmActions = nullptr;
    QCheckBox* m_keepTrend = nullptr;
    QCheckBox* m_is564 = nullptr;
    QGroupBox* m_securityGroup = nullptr;
    QWidget* m_securityOptions = nullptr;
    std::array<QRadioButton*, 3> m_security{};
    QCheckBox* m_authenticate = nullptr;
    QCheckBox* m_denyResetDial = nullptr;
    QCheckBox* m_denyChangeParameters = nullptr;
    QCheckBox* m_hideCrcs = nullptr;
    QCheckBox* m_hideDrop = nullptr;
    QCheckBox* m_hideHideAgents = nullptr;
    QLineEdit* m_pin = nullptr;
    QFrame* m_cover = nullptr;
    QPushButton* m_unlock = nullptr;
    std::array<QRadioButton*, 3> m_wallboard{};
    QCheckBox* m_formatWb = nullptr;
    QSpinBox* m_webPort = nullptr;
    QLineEdit* m_webAddress = nullptr;
    QLineEdit* m_webToken = nullptr;
    QPushButton* m_save = nullptr;
};
