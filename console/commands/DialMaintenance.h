#pragma once

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

#include <array>
#include <functional>

class CommandHost;
class ConsoleState;
class clsProject;

// The three dial table maintenance dialogs as the core sees them: what each
// shows, what it lets through and what it sends. The windows only gather the
// input and call these.
namespace DialMaintenance {

// A pause that keeps the events flowing (Wait::milliseconds by default);
// tests put one in that returns at once.
using WaitFunction = std::function<void(int ms)>;

// A "|" inside a text field travels as "%7C".
QString escapePipes(QString text);

// The reset dial dialog (frmDialUpdate): makes dialed records of the chosen
// result categories or CRCs dialable again.
class DialUpdateForm
{
public:
    // The result categories, in the order message 90 carries their flags.
    enum Category : int {
        NoAnswer = 0, Busy, Dropped, AnswerMachines, People, OperatorIntercepts, FaxModems, Invalids,
        OverrideMaxAttempts, Skipped, NoCpa, CategoryCount
    };
    // The boxes "Check All" ticks: those above the separator of the first tab.
    static constexpr std::array<Category, 7> CheckAllCategories{NoAnswer, Busy, Dropped, AnswerMachines,
                                                                Invalids, Skipped, NoCpa};

    // One entry of the CRC list: "code - description", carrying the number.
    struct CrcItem
    {
        qint16 number = 0;
        QString code;
        QString caption;
        bool checked = false;
    };

    DialUpdateForm(ConsoleState& state, CommandHost& host);

    void setWait(WaitFunction wait) { m_wait = std::move(wait); }

    // In Halberd mode or with Halberd-style CRC reset the CRCs are typed
    // (codes separated by "|") instead of picked from the list.
    bool typedCrcs() const;

    // True when the dialog was opened from the campaign list: OK then first
    // asks the server to re-initialise the campaign's dial queue (15).
    bool bolReInitQueued = false;

    qint32 ProjectID() const { return m_projectID; }
    // Sets the campaign; for a campaign other than 0 outside Halberd mode the
    // CRC list is emptied and filled from the server's answer to command 85.
    void setProjectID(qint32 projectID);

    const QList<CrcItem>& crcItems() const { return m_crcs; }
    void setCrcChecked(int index, bool checked);
    // CRC number -> CRC code, from the same answer.
    const QMap<qint16, QString>& crcCodes() const { return m_codes; }

    bool flag(Category c) const { return m_flags[size_t(c)]; }
    void setFlag(Category c, bool on) { m_flags[size_t(c)] = on; }
    // Ticks the seven boxes above the separator (answering machines only
    // when that box is enabled); the others are left as they are.
    void CheckAll(bool answerMachinesEnabled = true);

    // The typed CRC codes (Halberd style).
    QString typedCrcText;

    // OK: sends the reset (15 when re-initialising, 90 with the eleven flags,
    // 92 when CRCs are chosen), calls `hide`, then asks for the campaign's
    // dial statistics (90 with ten zeros) and ends with 90 on route 7.
    // Returns false when it could not run (already running, or a failure,
    // which is logged).
    bool OK(const std::function<void()>& hide = {});
    // Whether OK is still sending (it waits twice on the way).
    bool running() const { return m_running; }

    // The CRC text of 92 before the trailing "|" is removed.
    QString chosenCrcText() const;

private:
    ConsoleState& m_state;
    CommandHost& m_host;
    WaitFunction m_wait;
    qint32 m_projectID = 0;
    QList<CrcItem> m_crcs;
    QMap<qint16, QString> m_codes;
    std::array<bool, CategoryCount> m_flags{};
    bool m_running = false;
};

// The temporary dial record dialog (frmAddDialRec): one extra record for a
// running campaign of the console's sub-system.
class AddDialRecForm
{
public:
    explicit AddDialRecForm(ConsoleState& state) : m_state(state) {}

    // A campaign a record may go to: of the console's sub-system and
    // running, or a child whose parent is running. In the Authenticate mode
    // only an authorized one.
    static bool qualifies(const ConsoleState& state, const clsProject& campaign);
    // Whether the dialog may open. Without a qualifying campaign the message
    // window is asked to show text 6212; in View Only nothing opens.
    static bool CanOpen(ConsoleState& state);

    // Fills the campaign list (sorted by name) and the boxes from the
    // remembered record; the first campaign is selected, or the remembered
    // one when it is in the list.
    void Load();

    QList<QPair<qint32, QString>> campaigns;  // ID, name
    int selected = -1;
    QString sourceId, phoneNumber, callData;

    static constexpr int CallDataMaxLength = 230;

    // OK: remembers the four values and sends 175. Returns whether it was sent.
    bool OK(qint32 projectID, const QString& sourceId, const QString& phoneNumber, const QString& callData);

private:
    ConsoleState& m_state;
};

// The do-not-call dialog (frmAddDNC): numbers for the do-not-call list, one
// after the other.
class AddDncForm
{
public:
    explicit AddDncForm(ConsoleState& state) : m_state(state) {}

    // View Only lets nothing be added.
    static bool CanOpen(const ConsoleState& state);

    // Asks the server for the sub-system's do-not-call types (command 86):
    // pairs of number and name in reply order, a number seen before skipped,
    // a last field without its pair ignored. A failure is logged and leaves
    // the list empty.
    void Load();
    QList<QPair<qint32, QString>> types;  // number, name

    // OK is offered while the number is longer than six characters and a
    // type is there to choose.
    bool okEnabled(const QString& phoneNumber) const;

    // Sends message 8 with the number, 0, the type and the reason. Returns
    // whether it was sent.
    bool OK(const QString& phoneNumber, qint32 type, const QString& reason);

private:
    ConsoleState& m_state;
};

}  // namespace DialMaintenance
