#pragma once

#include "commands/ProjectInfoForm.h"

#include <QDialog>
#include <QPointer>

#include <array>
#include <functional>

class ConsoleState;
class frmAltDetails;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QTabWidget;
class TabRows;
class QTableView;

// The campaign parameters dialog: the parameters of one campaign on nine
// tabs, read from the server when it opens and sent back by Apply or OK.
// Modeless, one at a time. What is shown, enabled and sent is the core's
// ProjectInfoForm; this window keeps its values in step with the controls.
class frmProjectInfo : public QDialog
{
    Q_OBJECT
public:
    explicit frmProjectInfo(ConsoleState& state, QWidget* parent = nullptr);
    ~frmProjectInfo() override;

    // The busy pointer of the load and the save (the console's user
    // interface); set before FormInit.
    void setBusyPointer(std::function<void(bool)> show);

    // Loads the campaign's parameters and shows the dialog. A failed load
    // has its message box asked for by the core and closes the dialog
    // (false).
    bool FormInit(qint32 projectID);

    ProjectInfoForm& form() { return m_form; }

    // The tabs, in order: General Info, Type, Pacing, Timers, Records,
    // Recalls, Line Init, Line Adjust, Bridging.
    enum Tab : int { GeneralTab = 0, TypeTab, PacingTab, TimersTab, RecordsTab, RecallsTab, LineInitTab,
                     LineAdjustTab, BridgingTab, TabCount };
    QTabWidget* tabs() const { return m_tabs; }
    // The tab strip of several rows (Halberd mode); hidden otherwise.
    TabRows* tabRows() const { return m_tabRows; }
    QWidget* page(Tab tab) const { return m_pages[size_t(tab)]; }

    // Controls, by their names.
    QRadioButton* optType(int i) const { return m_type[size_t(i)]; }
    QRadioButton* optIVROpt(int i) const { return m_answer[size_t(i)]; }
    QSlider* sldPacing() const { return m_pacing; }
    QLabel* lblPacing() const { return m_pacingLabel; }
    QCheckBox* chkAutoPacing() const { return m_autoPacing; }
    QLineEdit* txtTargetDrop() const { return m_targetDrop; }
    QTableView* grdTimers() const { return m_timers; }
    QLineEdit* txtFetches() const { return m_fetches; }
    QCheckBox* chkUseAlts() const { return m_useAlts; }
    QPushButton* cmdDetails() const { return m_details; }
    QCheckBox* chkQuotas() const { return m_quotas; }
    QLineEdit* txtQuota() const { return m_quota; }
    QCheckBox* chkRecall(int i) const { return m_recallOn[size_t(i)]; }
    QLineEdit* txtRecall(int i) const { return m_recallInterval[size_t(i)]; }
    QComboBox* cboRecallUnit(int i) const { return m_recallUnit[size_t(i)]; }
    QRadioButton* optLineInit(int i) const { return m_lineInit[size_t(i)]; }
    QLineEdit* txtLineCount() const { return m_lineCount; }
    QLineEdit* txtFirstLine() const { return m_firstLine; }
    QLineEdit* txtLastLine() const { return m_lastLine; }
    QCheckBox* chkOverride() const { return m_override; }
    QComboBox* cboReplacement() const { return m_replacement; }
    QCheckBox* chkAutoAdjust() const { return m_autoAdjust; }
    QSlider* sldRatio() const { return m_ratio; }
    QLineEdit* txtRecordPct() const { return m_recordPct; }
    QLineEdit* txtMaxTransfers() const { return m_maxTransfers; }
    QPushButton* cmdApply() const { return m_apply; }
    QPushButton* cmdOK() const { return m_ok; }
    QPushButton* cmdClose() const { return m_close; }
    frmAltDetails* altDetails() const;

public slots:
    void apply();
    void ok();
    // "Details...": the alternate options in frmAltDetails.
    void showAltDetails();
    // OK, "Close" and Escape: the dialog closes, remembering its place;
    // only OK saved.
    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    QWidget* buildGeneral();
    QWidget* buildType();
    QWidget* buildPacing();
    QWidget* buildTimers();
    QWidget* buildRecords();
    QWidget* buildRecalls();
    QWidget* buildLineInit();
    QWidget* buildLineAdjust();
    QWidget* buildBridging();
    void connectControls();
    void showValues();
    void showEnabling();
    // A control changed: the rule or the plain value, then what follows.
    void edited(const std::function<void(ProjectInfoForm&)>& change);
    void placeAsRemembered();

    ConsoleState& m_state;
    ProjectInfoForm m_form;
    bool m_showing = false;
    QPointer<frmAltDetails> m_altDetails;

    QTabWidget* m_tabs = nullptr;
    TabRows* m_tabRows = nullptr;
    std::array<QWidget*, TabCount> m_pages{};

    // General Info
    QLineEdit* m_projectID = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_description = nullptr;
    QLineEdit* m_created = nullptr;
    QLineEdit* m_modified = nullptr;
    QLineEdit* m_lastImport = nullptr;
    // Type
    std::array<QRadioButton*, CampaignParameters::TypeOptionCount> m_type{};
    std::array<QRadioButton*, CampaignParameters::AnswerOptionCount> m_answer{};
    // Pacing
    QSlider* m_pacing = nullptr;
    QLabel* m_pacingLabel = nullptr;
    QCheckBox* m_autoPacing = nullptr;
    QLabel* m_targetDropLabel = nullptr;
    QLineEdit* m_targetDrop = nullptr;
    QCheckBox* m_alr = nullptr;
    std::array<QRadioButton*, 3> m_amDetection{};
    // Timers
    QTableView* m_timers = nullptr;
    // Records
    QLineEdit* m_fetches = nullptr;
    QCheckBox* m_useAlts = nullptr;
    QPushButton* m_details = nullptr;
    QCheckBox* m_quotas = nullptr;
    QLabel* m_quotaLabel = nullptr;
    QLineEdit* m_quota = nullptr;
    std::array<QRadioButton*, 2> m_quotaTerm{};
    QCheckBox* m_decreaseFetching = nullptr;
    std::array<QRadioButton*, 2> m_child{};
    // Recalls
    std::array<QCheckBox*, ProjectInfoForm::RecallCount> m_recallOn{};
    std::array<QLineEdit*, ProjectInfoForm::RecallCount> m_recallInterval{};
    std::array<QComboBox*, ProjectInfoForm::RecallCount> m_recallUnit{};
    // Line Init
    std::array<QRadioButton*, 2> m_lineInit{};
    QLineEdit* m_lineCount = nullptr;
    QLineEdit* m_firstLine = nullptr;
    QLineEdit* m_lastLine = nullptr;
    QCheckBox* m_override = nullptr;
    QCheckBox* m_highToLow = nullptr;
    QCheckBox* m_canReplace = nullptr;
    QCheckBox* m_replaceWhenFree = nullptr;
    QComboBox* m_replacement = nullptr;
    // Line Adjust
    QCheckBox* m_autoAdjust = nullptr;
    QGroupBox* m_recalcMode = nullptr;
    std::array<QRadioButton*, 2> m_recalc{};
    QLabel* m_ratioCaption = nullptr;
    QSlider* m_ratio = nullptr;
    QWidget* m_ratioLabels = nullptr;
    // Bridging
    QCheckBox* m_recordCalls = nullptr;
    QLineEdit* m_recordPct = nullptr;
    QLabel* m_percentSign = nullptr;
    QCheckBox* m_controlTransfers = nullptr;
    QLabel* m_maxTransfersLabel = nullptr;
    QLineEdit* m_maxTransfers = nullptr;
    // Buttons
    QPushButton* m_apply = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_close = nullptr;
};
