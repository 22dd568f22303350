#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class ConsoleState;
class GridModel;

// The Lines view and the Active Calls view: the line grids grdLines (24 lines
// per grid), the two call grids grdActiveCalls (odd call IDs in grid 0, even
// in grid 1), the line actions a supervisor starts from the Lines view, and the
// wave files named in call texts.
class LinesCalls
{
public:
    static constexpr int LinesPerGrid = 24;
    static constexpr int GridSpacingTwips = 2220;
    // The system's button-face colour (0x00BBGGRR) that line rows start with
    // and that lines without a type keep.
    static constexpr quint32 ButtonFaceColor = 0x00F0F0F0;

    explicit LinesCalls(ConsoleState& state);

    // --- Grid set-up -------------------------------------------------------------------
    // Columns and captions of both active-call grids (empty of calls).
    void InitCallGrids();

    // --- Lines --------------------------------------------------------------------------
    // Creates the line grids (MaxLineNum / 24 rounded up, at least one) and
    // draws every line of the line collection.
    void ShowLines();
    // Updates one line and redraws its row. Line 0 does nothing; a line that
    // is not in the line collection throws (the dispatcher ends the message).
    void ShowLineRow(qint16 line, qint32 campaignID, qint32 state);

    // Where line number n is shown: grid (n - 1) \ 24, row n - 24 x that.
    static int gridIndexOf(int line) { return (line - 1) / LinesPerGrid; }
    static int rowOf(int line) { return line - LinesPerGrid * gridIndexOf(line); }
    // The line grid of line n, or nullptr when it has not been created.
    GridModel* lineGrid(int line) const;
    // Scrolling width of the Lines view port, in twips.
    int viewPortWidth() const;

    // Paints column 1 of every line row with its line type's colours
    // (SetLinesGridColors).
    void SetLinesGridColors();

    // --- Active calls -------------------------------------------------------------------
    // The call grid of a call ID: 0 for odd IDs, 1 for even ones.
    static int callGridIndex(qint32 callID) { return (callID & 1) ? 0 : 1; }
    // Adds a call row from the call text (tab-separated: 1 type, 2 start, 3
    // phone number, 4 status) and marks the call on its line's row.
    void AddToCallGrid(qint32 callID, const QString& text, qint16 line);
    // Writes the status of a call row.
    void UpdateCallStatus(qint32 callID, const QString& text);
    // The elapsed time column after the call columns (an extra column, kept
    // out of the stored layouts): every call's time since its start at the
    // server's `now`, as the refresh tick writes it.
    static constexpr int StatusCol = 5;
    static constexpr int ElapsedCol = 6;
    void UpdateCallElapsed(const QDateTime& now);
    // Seconds from a call start text (the server's time of day "H:mm:ss",
    // or a date and time) to `now`; a time of day later than `now` began the
    // day before. None for a text that is no time.
    static std::optional<qint64> CallElapsedSeconds(const QString& start, const QDateTime& now);
    // Removes a call row and puts the campaign name back on its line's row.
    void RemoveFromCallGrid(qint32 callID, qint16 line);
    // Repaints every call row with its call type's colours (SetCallGridColors).
    void SetCallGridColors();
    // The colour index of a call type text: "IB" 0, "OB" 1, "PV" 2, "AG" 3,
    // "CB" 4, or -1 for any other text.
    static int callTypeIndex(const QString& typeText);

    // --- Sounds ----------------------------------------------------------------------------
    // Plays the wave file named between "<pw>" and "</pw>" in a call text.
    // The name is resolved inside the sound folder (the WavePath setting, or
    // the console's folder when empty); a name that leaves it, a file that is
    // not a ".wav" file or that does not exist is not played. Never fails.
    void PlaySound(const QString& text);
    // The file PlaySound would play for a text, or nothing.
    static std::optional<QString> resolveWaveFile(const QString& text, const QString& soundFolder);
    // The sound folder in use.
    QString soundFolder() const;

    // --- Line actions ---------------------------------------------------------------------
    // The running campaigns of our sub-system as a drop-down list:
    // "#" + ProjectID + ";" + ProjectName per campaign, joined by "|".
    QString RunningCampaignList() const;

    struct Choice
    {
        qint32 value = 0;
        QString text;
    };
    // Splits a drop-down list text ("#value;text|#value;text") into its entries.
    static QList<Choice> parseChoices(const QString& list);

    // Before an edit of column 1 of a line row: the drop-down list to offer, or
    // nothing when the edit is refused (View Only mode, an empty row, an idle
    // line with no running campaign, a line that is not known). Keeps the
    // row's current text as the grid's Tag.
    std::optional<QString> BeforeLineEdit(int gridIndex, int row);
    // Validation of the chosen value: -1 is refused.
    static bool ValidateLineEdit(qint32 value) { return value != -1; }
    // After the edit: shows the chosen text and sends the line action
    // (message 54) for it. Failures go to the System Error Log.
    void AfterLineEdit(int gridIndex, int row, qint32 value, const QString& shownText);

private:
    GridModel& ensureLineGrid(int index);
    void colorLineRow(GridModel& grid, int row, qint32 lineType);
    void colorCallRow(GridModel& grid, int row);
    QString campaignText(qint32 campaignID) const;
    QStringList lineStateSamples() const;
    void sendLineAction(qint16 route, qint16 line, const QVariant& value);

    ConsoleState& m_state;
    bool m_inAfterEdit = false;
};
