#pragma once

#include <array>

#include <QString>
#include <QStringList>

class ConsoleState;
class GridModel;

// The Dial Table (grdDialFiles, message 5), History (grdHistory, message 3),
// CRC counts by campaign and by agent (grdCRCs(0) and (1), messages 183 and
// 190) and IVR routines (grdIVRs(0) and the digit grid grdGDs, messages 117
// and 226), with the three hide-zero options.
//
// The dial and history grids keep each column's logical field number in the
// hidden row 1 and find their columns by key (the caption text); campaign
// rows start at row 2. The CRC grids end with a total row once totals have
// been built; a CRC column is created the first time its name arrives.
class DialHistoryCrc
{
public:
    static constexpr int DialColumns = 14;     // texts 6500 to 6513
    static constexpr int HistoryColumns = 16;  // texts 6600 to 6615
    static constexpr int DialTextBase = 6500;
    static constexpr int HistoryTextBase = 6600;
    static constexpr int GdsRows = 20;
    static constexpr int GdsColumns = 11;

    explicit DialHistoryCrc(ConsoleState& state);

    // --- Grid set-up (start-up and Restore Grid Columns) -----------------------------------
    // Builds the columns of the dial table / history in the given order of
    // logical numbers ("0".."13" / "0".."15"); an order that is not an
    // arrangement of exactly those numbers gives the default order. Existing
    // rows keep their cells (columns are moved, not rebuilt).
    void InitDialGrid(const QStringList& order = {});
    void InitHistoryGrid(const QStringList& order = {});
    // The fixed columns of both CRC grids, then the CRC columns seen so far
    // (campaignCrcNames / agentCrcNames) in the stored order where one is given.
    void InitCRCGrids(const QStringList& campaignOrder = {}, const QStringList& agentOrder = {});
    void InitIVRGrids();
    // Order lists of the movable grids as they stand (logical numbers / CRC captions).
    QStringList dialColumnOrder() const;
    QStringList historyColumnOrder() const;

    // --- Dial table ---------------------------------------------------------------------------
    void UpdateDialGrid(qint32 campaignID, const QString& dialText);
    void RefreshDialGrid();
    // Message 50: asks the server for the dial-table statistics of every campaign.
    void RequestDialStats(bool initial);

    // --- History ------------------------------------------------------------------------------
    // The text in the grid's column order; a count that is no whole number
    // of 32 bits is left empty (its field number joins `noCounts`).
    QString ArrangeHistoryFields(const QString& historyText, QList<int>* noCounts = nullptr) const;
    void UpdateHistoryGrid(qint32 campaignID, const QString& historyText);
    void RefreshHistoryGrid();

    // --- CRCs -----------------------------------------------------------------------------------
    // fields: campaign ID, campaign name, then pairs CRC name, count.
    void UpdateCRCGrid(const QStringList& fields);
    // fields: agent ID, agent name, campaign name, then pairs CRC name, count.
    void UpdateAgentCRCGrid(const QStringList& fields);
    // Hides zero rows and columns (Hide Zero CRCs) and rebuilds the total row.
    void RefreshCRCGrid(int index);
    // Whether a row of a CRC grid is its total row.
    static bool isTotalRow(const GridModel& grid, int row);

    // --- IVRs ----------------------------------------------------------------------------------
    void UpdateIVRs(qint32 ivrID, const QString& name, const QString& count);
    void ShowIVRDigits(const QString& digitText);

    // --- Hide-zero options ----------------------------------------------------------------------
    void setHideZeroCallRecords(bool on);
    void setHideZeroHistory(bool on);
    void setHideZeroCRCs(bool on);

    // The CRC column width for a name: 150 twips per character, at least 600.
    static int crcColumnWidth(const QString& name);

private:
    bool displayable(qint32 campaignID) const;
    bool ourDisplayable(qint32 campaignID) const;
    bool agentHidden(qint32 agentID) const;
    void arrangeColumns(GridModel& grid, int textBase, int count, const QStringList& order, int dateColumn);
    int crcColumn(GridModel& grid, int firstCrcColumn, const QString& name, QStringList& names);
    int insertCrcRow(GridModel& grid, const QStringList& leading, int firstCrcColumn);
    void buildTotalRow(GridModel& grid, int firstCrcColumn);
    // The dial table's column whose key is text n (6500 to 6513), or the
    // failure naming it; the columns are looked up again only when the
    // grid's columns or the language changed.
    int dialColumn(const GridModel& grid, int textNumber);

    ConsoleState& m_state;
    struct DialKeyColumns
    {
        quint64 version = 0;
        int languageBase = -1;
        std::array<int, DialColumns> cols{};
    } m_dialColumns;
    bool m_crcRunning = false;
    bool m_agentCrcRunning = false;
};
