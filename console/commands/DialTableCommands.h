#pragma once

#include <QtGlobal>

#include <functional>

class CommandHost;
class ConsoleState;

// The dial table menu's requests to CallControl for the campaign of the dial
// table's current row: the row's statistics again (Refresh), every
// campaign's (Refresh All), and the breakdown of its dial records by time
// zone, which the dispatcher shows when the server's answer (19) comes.
class DialTableCommands
{
public:
    DialTableCommands(ConsoleState& state, CommandHost& host) : m_state(state), m_host(host) {}

    // Refresh: message 90 with the row's campaign and ten zeros.
    void Refresh();
    // Refresh All: message 50 with false.
    void RefreshAll();
    // Time Zone: message 19 with the row's campaign, remembered as the
    // pending time-zone request (a second request replaces the first); the
    // pointer stays busy until the answer for that campaign arrives.
    void TimeZone();

    // Reset Dial: opens the reset dial dialog through `open` for the row's
    // campaign; nothing in View Only, with Deny Resetting of Dial Records, or
    // in Authenticate for a campaign that is not authorized. Returns whether
    // the dialog was asked for.
    bool ResetDial(const std::function<void(qint32 projectID)>& open);

private:
    // The campaign of the dial table's current row (a row from 2 on); 0 when
    // there is none. Throws when the row's campaign cell is not a number.
    qint32 rowCampaign() const;

    ConsoleState& m_state;
    CommandHost& m_host;
};
