#include "SettingsForm.h"

#include "Console.h"
#include "Startup.h"
#include "UserInterface.h"
#include "base/Settings.h"
#include "base/Texts.h"
#include "base/Trace.h"
#include "model/clsAgent.h"

#include <QDir>

namespace {

constexpr int kLanguageItems = 3;

}  // namespace

SettingsForm::SettingsForm(UserInterface& ui, Mode mode, ConsoleSettings& settings, QString& currentSystem,
                           const clsAgent* supervisor)
    : m_ui(ui), m_mode(mode), m_settings(settings), m_currentSystem(currentSystem), m_supervisor(supervisor)
{
}

// ---------------------------------------------------------------- captions

QString SettingsForm::caption()
{
    return text(4902);
}

QStringList SettingsForm::languageItems()
{
    QStringList items;
    for (int i = 0; i < kLanguageItems; ++i)
        items.append(Texts::languageListItem(i));
    return items;
}

QString SettingsForm::wallboardGroupCaption()
{
    return QStringLiteral("Wallboard Options");
}

QStringList SettingsForm::wallboardOutputCaptions()
{
    return {QStringLiteral("Parent"), QStringLiteral("Parent, Child"), QStringLiteral("Parent, Child, ACD")};
}

QString SettingsForm::formatWbDataCaption()
{
    return QStringLiteral("Format Data");
}

QString SettingsForm::is564ServerCaption()
{
    return QStringLiteral("Version 5.6.4 Server");
}

// ---------------------------------------------------------------- opening

void SettingsForm::open()
{
    if (m_mode == Mode::NewInstallation) {
        // Start-up has read only where to connect so far; the other
        // controls show what the store already holds, so that saving the
        // first installation keeps it.
        ConsoleSettings stored = loadConsoleSettings();
        stored.bcServer = m_settings.bcServer;
        stored.ssPin = m_settings.ssPin;
        stored.connectMode = m_settings.connectMode;
        m_settings = std::move(stored);
    }

    const ConsoleSettings& s = m_settings;
    Values v;
    v.connectMode = s.connectMode == 0 ? 0 : 1;
    v.bcServer = s.bcServer;
    v.playWave = s.playWave;
    v.wavePath = s.wavePath.isEmpty() ? Settings::consoleFolder() : s.wavePath;
    v.halberd = s.halberd;
    v.halberdStyleCrcReset = s.halberdStyleCrcReset;
    v.securityMode = s.securityMode == 1 ? 1 : s.securityMode == 0 ? 0 : 2;
    v.filterAuthenticateCampaign = s.filterAuthenticateCampaign;
    v.denyResetDial = s.denyResetDial;
    v.denyChangeParameters = s.denyChangeParameters;
    v.hideCrcsByCampaign = s.hideCrcsByCampaign;
    v.hideDropPct = s.hideDropPct;
    v.hideHideAgentsMenu = s.hideHideAgentsMenu;
    v.subSystemPin = s.ssPin;
    v.logToQZLogger = s.logToQZLogger;
    v.logWinSock = s.logWinSock;
    v.skipCampaignWarnings = s.skipCampaignWarnings;
    v.wallboardOutput = s.wallboardOutput == 0 ? 0 : s.wallboardOutput == 1 ? 1 : 2;
    v.formatWbData = s.formatWbData;
    v.is564Server = s.is564Server;

    const int language = Settings::language();
    v.languageItem = language >= 0 && language < kLanguageItems ? language : -1;
    m_values = v;
    m_bcServerShown = v.bcServer;

    m_enabling.bcServer = v.connectMode != 0;
    m_enabling.wavePath = v.playWave;
    m_enabling.halberdStyleCrcReset = !v.halberd;
    m_enabling.logWinSock = v.logToQZLogger;
    m_enabling.filterAuthenticate = v.filterAuthenticateCampaign || v.securityMode == 1;
    applyCoverRule();
}

// ---------------------------------------------------------------- click rules

void SettingsForm::setConnectMode(int option)
{
    m_values.connectMode = option == 0 ? 0 : 1;
    m_enabling.bcServer = m_values.connectMode != 0;
}

void SettingsForm::setPlayWave(bool on)
{
    m_values.playWave = on;
    m_enabling.wavePath = on;
}

void SettingsForm::setHalberd(bool on)
{
    m_values.halberd = on;
    m_enabling.halberdStyleCrcReset = !on;
}

void SettingsForm::setLogToQZLogger(bool on)
{
    m_values.logToQZLogger = on;
    m_enabling.logWinSock = on;
}

void SettingsForm::setSecurityMode(int option)
{
    m_values.securityMode = option == 1 ? 1 : option == 0 ? 0 : 2;
    if (m_values.securityMode == 1) {
        m_enabling.filterAuthenticate = true;
    } else {
        m_values.filterAuthenticateCampaign = false;
        m_enabling.filterAuthenticate = false;
    }
}

void SettingsForm::setWaveFolder(const QString& folder)
{
    QString path = QDir::fromNativeSeparators(folder);
    if (!path.endsWith(u'/'))
        path += u'/';
    m_values.wavePath = path;
}

bool SettingsForm::securityCovered(int securityMode, int supervisorSecurityLevel)
{
    return !(securityMode == 0 || supervisorSecurityLevel == 3);
}

void SettingsForm::applyCoverRule()
{
    m_enabling.securityCovered =
        securityCovered(m_settings.securityMode, m_supervisor ? m_supervisor->SecurityLevel() : -1);
}

void SettingsForm::unlock(const std::function<bool()>& logIn)
{
    // A log-in that is cancelled or closed here leaves the running
    // console's security mode as it was: only a supervisor who logs in
    // changes it.
    const int before = m_settings.securityMode;
    const bool loggedIn = logIn && logIn();
    if (!loggedIn)
        m_settings.securityMode = before;
    applyCoverRule();
}

// ---------------------------------------------------------------- save

SettingsForm::SaveResult SettingsForm::save()
{
    const Values& v = m_values;
    ConsoleSettings& s = m_settings;

    // 1. What decides a restart, as it was.
    const QString systemBefore = m_currentSystem;
    const bool halberdBefore = s.halberd;
    const QString pinBefore = s.ssPin;

    // 2. Where to connect.
    s.connectMode = v.connectMode == 0 ? 0 : 1;
    s.bcServer = v.bcServer;
    if (s.connectMode == 1)
        m_currentSystem = s.bcServer;

    // 3. The console settings.
    s.playWave = v.playWave;
    s.wavePath = v.wavePath;
    s.halberd = v.halberd;
    s.halberdStyleCrcReset = v.halberdStyleCrcReset;
    s.securityMode = v.securityMode == 0 ? 0 : v.securityMode == 1 ? 1 : 2;
    s.filterAuthenticateCampaign = v.filterAuthenticateCampaign;
    s.denyResetDial = v.denyResetDial;
    s.denyChangeParameters = v.denyChangeParameters;
    s.hideCrcsByCampaign = v.hideCrcsByCampaign;
    if (m_hooks.RebuildNavigation)
        m_hooks.RebuildNavigation();
    s.hideDropPct = v.hideDropPct;
    s.hideHideAgentsMenu = v.hideHideAgentsMenu;
    s.ssPin = v.subSystemPin;
    s.logToQZLogger = v.logToQZLogger;
    s.logWinSock = v.logWinSock;
    s.skipCampaignWarnings = v.skipCampaignWarnings;
    s.wallboardOutput = v.wallboardOutput == 0 ? 0 : v.wallboardOutput == 1 ? 1 : 2;
    s.formatWbData = v.formatWbData;
    s.is564Server = v.is564Server;
    Trace& tr = Trace::instance();
    tr.setEnabled(s.logToQZLogger);
    tr.setSocketTrace(s.logWinSock);

    // 4. The store.
    Settings::setConnectMode(s.connectMode);
    // The address shown may be one given for this run only (MORVIK_BCSERVER):
    // the stored one changes only when the user typed another.
    if (v.bcServer != m_bcServerShown)
        Settings::setBcServer(s.bcServer);
    Settings::setPlayWave(s.playWave);
    Settings::setWavePath(s.wavePath);
    Settings::setHalberd(s.halberd);
    Settings::setHalberdStyleCrcReset(s.halberdStyleCrcReset);
    Settings::setSecurityMode(s.securityMode);
    Settings::setFilterAuthenticateCampaign(s.filterAuthenticateCampaign);
    Settings::setDenyResetDial(s.denyResetDial);
    Settings::setDenyChangeParameters(s.denyChangeParameters);
    Settings::setHideCrcsByCampaign(s.hideCrcsByCampaign);
    Settings::setHideDropPct(s.hideDropPct);
    Settings::setHideHideAgentsMenu(s.hideHideAgentsMenu);
    Settings::setSsPin(s.ssPin);
    Settings::setLogToQZLogger(s.logToQZLogger);
    Settings::setLogWinSock(s.logWinSock);
    Settings::setSkipCampaignWarnings(s.skipCampaignWarnings);
    Settings::setWallboardOutput(s.wallboardOutput);
    Settings::setFormatWbData(s.formatWbData);
    Settings::setIs564Server(s.is564Server);

    // 5. The language, which takes effect at the next start.
    if (v.languageItem >= 0) {
        if (v.languageItem == Texts::LanguageFrench) {
            m_ui.messageBox(Texts::frenchUnderConstruction(), caption(), MessageIcon::Critical);
            m_values.languageItem = Texts::LanguageEnglish;
            return SaveResult::StayOpen;
        }
        if (v.languageItem != Settings::language()) {
            m_ui.messageBox(text(4928), text(4929), MessageIcon::Information);
            Settings::setLanguage(v.languageItem);
        }
    }

    // 6. Connect again when what the session was set up with changed.
    if (m_mode == Mode::AfterError) {
        m_tryAgain = true;
        m_mode = Mode::Normal;
    } else if (m_mode == Mode::Normal) {
        if (s.ssPin != pinBefore || s.halberd != halberdBefore ||
            m_currentSystem.compare(systemBefore, Qt::CaseInsensitive) != 0) {
            m_restarted = true;
            if (m_hooks.RestartSession)
                m_hooks.RestartSession();
        }
    }

    // 7. The main window's security settings.
    if (m_mode != Mode::NewInstallation && m_hooks.ConfigureForSecurity)
        m_hooks.ConfigureForSecurity();
    return SaveResult::Closed;
}
