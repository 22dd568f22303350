#pragma once

#include "ProjectTimersGrid.h"
#include "model/clsProjectTimers.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class ConsoleState;

// The tables of the campaign parameters: how the type and answer options map
// to ProjectType and the two fields of the save, the pacing level and its
// label, the line ratio positions.
namespace CampaignParameters {

// Type options (optType) and answer options (optIVROpt), in screen order.
enum TypeOption : int { NoType = -1, Predictive = 0, NonPredictive, Ivr, Bridge, Preview };
enum AnswerOption : int { NoAnswer = -1, People = 0, PeopleAnsMach, Everything };
inline constexpr int TypeOptionCount = 5;
inline constexpr int AnswerOptionCount = 3;

// What a type and answer option stand for when saved.
struct TypeMapping
{
    qint32 projectType = 0;
    int nonPredictive = 0;  // element 2 of the save
    int answerCode = 0;     // element 4 of the save
};
// The mapping of a chosen pair; the answer option does not matter for
// Preview. Returns nothing when no type option is chosen.
std::optional<TypeMapping> mapType(int typeOption, int answerOption);

// The options a loaded ProjectType selects: 0 to 3 the type of that number
// with "People", 4 to 7 the same four with "People/AnsMach", 8 Preview with
// "People"; any other type selects no option.
struct TypeOptions
{
    int type = NoType;
    int answer = NoAnswer;
};
TypeOptions optionsOfType(qint64 projectType);

// The pacing level of a loaded value: a negative value counts as 0, then 0
// as 1, and a value above 200 as 200.
int clampPacing(qint64 level);
// "Normal speed." at 100; above it the excess, "% " and "faster than
// normal."; below it the shortfall, "% " and "slower than normal.".
QString pacingLabel(int level);

// The line ratio slider: positions 1 to 13 for "1:2" ... "10:1"
// (lines:agents).
inline constexpr int RatioPositions = 13;
inline constexpr int DefaultRatioPosition = 4;  // 2:1
struct Ratio
{
    int lines = 0;
    int agents = 0;
};
// The pair of a position (1 to 13; anything else gives the default 2:1).
Ratio ratioAt(int position);
// The position of a loaded pair; a pair that is not on the slider selects
// the default, 2:1.
int positionOfRatio(qint64 agents, qint64 lines);
// The label of a position, "lines:agents".
QString ratioLabel(int position);

// Fetches per minute above this are sent as this.
inline constexpr int MaxFetchesPerMinute = 800;

}  // namespace CampaignParameters

// The campaign parameters dialog frmProjectInfo without its window: what its
// controls show after the load of command 56, which of them are enabled,
// the rules of its options, and the save as message 57. The dialog keeps
// values() in step with its controls, calls the rule handlers (which turn
// Apply on) or, for a plain edit, markChanged(), and shows enabling() after
// each of them.
class ProjectInfoForm
{
public:
    // The five recalls, in the order of the Recalls tab.
    enum Recall : int { RecallDropped = 0, RecallNoAnswer, RecallBusy, RecallAnsMach, RecallInvalid };
    static constexpr int RecallCount = 5;
    // Units of a recall interval: the index of "Mins", "Hours", "Days".
    enum Unit : int { Mins = 0, Hours, Days };
    // The alternate-number options of frmAltDetails.
    enum AltOption : int { DialAltIfExists = 0, DialAltNumberOnly, AlternatePriAlt };
    // Answering machine detection.
    enum AmDetection : int { AmOff = 0, AmOn, AmPassThru };

    struct RecallValues
    {
        bool on = false;
        QString interval = QStringLiteral("0");
        int unit = Mins;
        bool operator==(const RecallValues&) const = default;
    };

    // The state of the dialog's controls (texts as the boxes hold them).
    struct Values
    {
        // General Info (read only)
        qint32 projectID = 0;
        QString name, description, created, modified, lastImport;
        // Type
        int typeOption = CampaignParameters::NoType;
        int answerOption = CampaignParameters::NoAnswer;
        // Pacing
        int pacing = 100;
        bool autoPacing = false;
        QString targetDrop = QStringLiteral("5");
        bool alr = false;
        int amDetection = AmOff;
        // Records
        QString fetchesPerMinute = QStringLiteral("0");
        bool useAlternates = false;
        int altOption = DialAltIfExists;
        bool altDetectAM = false;
        bool quotasOn = false;
        QString quota = QStringLiteral("0");
        int quotaTerm = 0;  // 0 Daily, 1 Lifetime
        bool decreaseFetching = false;
        int childBehavior = 0;  // 0 Mixed, 1 Queued
        // Recalls
        std::array<RecallValues, RecallCount> recalls{};
        // Line Init
        bool startWithCount = true;  // "Start Campaign with this many lines:" (else "Assign using a range:")
        QString lineCount = QStringLiteral("0");
        QString firstLine = QStringLiteral("0");
        QString lastLine = QStringLiteral("0");
        bool overrideLines = false;
        bool highToLow = false;
        bool canReplace = false;
        bool replaceWhenFree = false;
        qint32 replacementID = 0;  // 0: <none>
        // Line Adjust
        bool autoAdjust = false;
        bool recalcOnLogin = true;  // "Recalc Lines on Agent Login/Logoff" (else "Direct Ration Increase/Decrease")
        int ratioPosition = CampaignParameters::DefaultRatioPosition;
        // Bridging
        bool recordCalls = false;
        QString recordPercent = QStringLiteral("100");
        bool controlTransfers = false;
        QString maxTransfers = QStringLiteral("4");

        bool operator==(const Values&) const = default;
    };

    // Which controls take input, and which tabs are shown.
    struct Enabling
    {
        std::array<bool, CampaignParameters::TypeOptionCount> typeOptions{true, true, true, true, true};
        std::array<bool, CampaignParameters::AnswerOptionCount> answerOptions{true, true, true};
        bool autoPacingFields = false;  // target drop percentage and "ALR"
        bool altDetails = false;        // "Details..."
        bool quotaFields = false;       // "Quota:", "Daily"/"Lifetime", "Decrease fetching"
        std::array<bool, RecallCount> recallBoxes{true, true, true, true, true};
        std::array<bool, RecallCount> recallFields{};  // interval and unit
        bool overrideLines = false;
        bool replaceWhenFree = false;
        bool lineAdjustFields = false;  // recalc options, ratio caption, slider and labels
        bool recordPercent = false;
        bool maxTransfers = false;
        // Halberd mode hides the Pacing and Line Adjust tabs and shows four
        // tabs per row.
        bool pacingTab = true;
        bool lineAdjustTab = true;
        int tabsPerRow = 0;  // 0: one strip of tabs
        bool operator==(const Enabling&) const = default;
    };

    // A failure of the load: the message box's title and text.
    struct LoadFailure
    {
        QString title;
        QString text;
    };

    // A numeric field the save cannot send: its caption and why.
    struct SaveRefusal
    {
        QString field;
        QString text;  // the message for the user
    };

    explicit ProjectInfoForm(ConsoleState& state);
    ~ProjectInfoForm();

    // The busy pointer while the load waits for the server and while the
    // save is built and sent (true: the hourglass, false: the normal
    // pointer). Left empty, nothing is shown.
    void setBusyPointer(std::function<void(bool)> show) { m_busyPointer = std::move(show); }

    // ---- Captions -------------------------------------------------------------------------------------
    static QString caption();                     // text 4800
    static QString loadFailureTitle();            // "[frmProjectInfo][FormInit]"
    static QStringList tabCaptions();             // texts 4801 to 4809
    static QStringList typeCaptions();            // texts 4819 to 4823
    static QStringList answerCaptions();          // texts 4824 to 4826
    static QStringList unitCaptions();            // texts 4883 to 4885
    static QStringList recallCaptions();          // in Recall order
    static QStringList amDetectionCaptions();     // "Off", "On", "Dialogic Pass-Thru"
    static QStringList altOptionCaptions();       // texts 3601 to 3603

    // ---- Loading -----------------------------------------------------------------------------------------
    // FormInit: sends command 56 for the campaign and fills the values, the
    // timers and the replacement list from the reply; Apply is off after it.
    // Any failure (a time-out, a refused command, a reply too short or with a
    // field that does not convert) returns the message the dialog shows
    // before it closes: the error number, "::", the description, a line
    // break, "Action: " and the step the load was at; the same message is
    // asked of the window as a message box with the error icon.
    std::optional<LoadFailure> FormInit(qint32 projectID);
    // The step text of the load (kept for the failure message).
    const QString& step() const { return m_step; }

    // Fills the values from the positions of a reply of command 56 (index n
    // is position n; index 0, the dropped first field, is not read), Apply
    // off. Throws on a position that is missing or does not convert.
    void fill(const QStringList& positions);

    // The replacement campaign list: <none> with ID 0, then every other
    // campaign of the console's sub-system in collection order.
    const QList<QPair<qint32, QString>>& replacementCampaigns() const { return m_replacements; }

    // ---- Values and rules ---------------------------------------------------------------------------------
    const Values& values() const { return m_values; }
    // The dialog writes the plain values here, then calls markChanged().
    Values& values() { return m_values; }
    const Enabling& enabling() const { return m_enabling; }

    // Choosing a type: all three answer options are enabled first; Preview
    // disables all three; Bridge selects "Everything"; Predictive,
    // Non-Predictive and IVR disable "Everything" and, when it was selected,
    // select "People".
    void setTypeOption(int option);
    void setAnswerOption(int option);
    void setPacing(int level);
    void setAutoPacing(bool on);            // enables target drop and "ALR"
    void setUseAlternates(bool on);         // enables "Details..."
    void setQuotasOn(bool on);              // enables quota, term and "Decrease fetching"
    void setRecallOn(int recall, bool on);  // enables the recall's interval and unit
    // "Start Campaign with this many lines:" (true) or "Assign using a
    // range:" (false); "Over-ride lines in use" is enabled only for a range
    // and cleared when the count is chosen.
    void setStartWithCount(bool count);
    void setCanReplace(bool on);            // enables "Replace me when line is free"
    void setAutoAdjust(bool on);            // enables the Line Adjust fields
    void setRecordCalls(bool on);           // enables the record percentage
    void setControlTransfers(bool on);      // enables "Max Transfers:"
    // frmAltDetails' "OK": the four alternate values come back.
    void setAltDetails(int option, bool detectAM);

    // Any edit turns Apply on.
    void markChanged() { m_changed = true; }
    bool applyEnabled() const { return m_changed; }

    // The automatic timers and their grid.
    clsProjectTimers& timers() { return *m_timers; }
    ProjectTimersGrid& timersGrid() { return m_grid; }

    // ---- Saving -----------------------------------------------------------------------------------------
    // The 66 elements of message 57 for the values as they stand, or the
    // refusal of a numeric field that does not read as a whole number of
    // its width.
    struct Message
    {
        QVariantList elements;
        std::optional<SaveRefusal> refusal;
    };
    Message saveMessage() const;
    // The fields a save changes, with their values before and after, named
    // by the dialog's captions (the action log's record of the save).
    QList<QPair<QString, QPair<QString, QString>>> changedFields() const;

    // Apply: sends message 57 on route 3 (without waiting) and sets the
    // campaign's ProjectType in mobjProjects to the mapped value; Apply is
    // off afterwards. A refused field sends nothing, asks for a message box
    // (warning icon) saying which field and returns the refusal;
    // a failed send is written to the System Error Log and leaves Apply on.
    // Nothing is sent while Apply is off.
    enum class SaveResult { NothingToSave, Sent, Refused, Failed };
    SaveResult Apply(std::optional<SaveRefusal>* refusal = nullptr);
    // OK: Apply when it is on; the dialog closes unless the save was
    // refused or failed.
    bool OK(std::optional<SaveRefusal>* refusal = nullptr);

private:
    void applyHalberdLayout();
    void fillReplacements();
    void fillTimers(const QString& text);

    void busy(bool on) const
    {
        if (m_busyPointer)
            m_busyPointer(on);
    }

    ConsoleState& m_state;
    std::function<void(bool)> m_busyPointer;
    Values m_values;
    Enabling m_enabling;
    bool m_changed = false;
    // The values as last loaded or saved, and the timers text then: what
    // the action log compares a save with.
    Values m_saved;
    QString m_savedTimers;
    QString m_step;
    QList<QPair<qint32, QString>> m_replacements;
    std::unique_ptr<clsProjectTimers> m_timers;
    ProjectTimersGrid m_grid;
};
