#pragma once

#include <QString>

// What a supervisor command needs from the person in front of the console
// beyond the console state: a Yes/No question and the busy pointer. The
// window implements it over its user interface; the tests answer from a
// script. Notices for the message window frmMessage go through the state
// (ConsoleState::noticeRequested), as every other part of the core sends
// them.
class CommandHost
{
public:
    virtual ~CommandHost() = default;

    // A Yes/No question with the warning icon, No the default button (the
    // safe answer); true when Yes was pressed.
    virtual bool askYesNo(const QString& text, const QString& title) = 0;
    // The question before a command that cannot be undone: Yes/No with No,
    // the safe answer, as the default button; true when Yes was pressed.
    virtual bool confirm(const QString& text, const QString& title) { return askYesNo(text, title); }
    // The hourglass while an action waits for the server, the normal pointer
    // after it.
    virtual void setBusyPointer(bool busy) = 0;
};
