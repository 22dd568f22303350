#pragma once

#include "UserInterface.h"
#include "commands/CommandHost.h"

// The supervisor commands' questions and pointer, put to the console's user
// interface: a warning Yes/No message box and its busy pointer.
class UiCommandHost : public CommandHost
{
public:
    explicit UiCommandHost(UserInterface& ui) : m_ui(ui) {}

    bool askYesNo(const QString& text, const QString& title) override
    {
        // The commands ask before what cannot be taken back: No, the safe
        // answer, is the default.
        return m_ui.messageBox(text, title, MessageIcon::Warning, MessageButtons::YesNoDefaultNo) == MessageResult::Yes;
    }
    bool confirm(const QString& text, const QString& title) override { return m_ui.askConfirmation(text, title); }
    void setBusyPointer(bool busy) override { m_ui.setBusyPointer(busy); }

private:
    UserInterface& m_ui;
};
