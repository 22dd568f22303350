#pragma once

#include <QList>
#include <QString>

// Texts and layout rules of the small windows around start-up: the message
// window frmMessage, the folder dialog frmPaths, the splash frmSplashMorvik,
// the about window frmAboutMorvik and the language dialog
// frmLanguageSettings. The widgets take their captions from here when they
// load.

// The message window frmMessage: a notice and an OK button.
namespace MessageWindowTexts {
QString caption();   // text 2100 "System Message"
QString okCaption(); // text 2101 "&OK"
}  // namespace MessageWindowTexts

// The folder dialog frmPaths.
namespace PathsTexts {
QString caption();            // text 2300 "Select the Directory"
QString cancelCaption();      // text 2301
QString okCaption();          // text 2302
QString deviceUnavailable();  // text 2303, for a drive that is not ready
}  // namespace PathsTexts

namespace SplashTexts {
// lblVersion: text 3800, the version, text 3801 and the build, separated by
// single spaces ("Version 5.7.0 Build 5023").
QString version();
// lblWarning before start-up writes its progress: text 3802.
QString warning();
}  // namespace SplashTexts

namespace AboutTexts {
QString caption();    // text 4300
QString okCaption();  // text 4301
QString title();      // text 4302, the edition's full name
// lblVersion: text 4303, a space, the version, a space, text 4304, a space,
// the build. Texts 4303 and 4304 end with a blank of their own, so English
// reads "Version  5.7.0 Build  5023".
QString version();
// Texts 4305, 4306 and 4307 each followed by a line break, then the rights
// line: text 4308 followed by the year.
QString description(int year);
QString legalNotice();  // text 4309
}  // namespace AboutTexts

// Placement of the language dialog's options, frame, OK button and window
// (twips). Option 0 is where the design put it; each further option goes
// 200 twips below the one before, at left 500; the frame ends 300 twips
// below the last option, the OK button 100 twips below the frame, and the
// window is 900 twips taller than frame and button together.
struct LanguageDialogLayout
{
    static constexpr int OptionLeft = 500;

    QList<int> optionTops;
    int frameHeight = 0;
    int okTop = 0;
    int windowHeight = 0;

    static LanguageDialogLayout compute(int options, int firstOptionTop, int optionHeight, int frameTop,
                                        int buttonHeight);
};

// The program's "--server host:port" option, for pointing a fresh console
// at a test server: the address is stored as BCServer when no connection
// mode has been stored yet (the console has never saved its settings), so
// that the first start's settings dialog shows it. A console that already
// has its settings keeps them. Returns false, storing nothing, when the
// text is not an address.
bool seedServerAddress(const QString& address);
