#include "SettingsForm.h"

#include "Console.h"
#include "Startup.h"
#include "UserInterface.h"
#include "base/Settings.h"
#include "base/Texts.h"
#include "base/Trace.h"
#include "model/clsAgent.h"

#include <QDir>
#include <QMap>

namespace {

constexpr int kLanguageItems = 3;

using Settings::Key;

// The settings of the dialog, in the order Save stores them.
constexpr Key kEditedKeys[] = {
    Key::ConnectMode,          Key::BCServer,          Key::PlayWave,
    Key::WavePath,             Key::Halberd,           Key::HalberdStyleCRCReset,
    Key::SecurityMode,         Key::FilterAuthenticateCampaign,
    Key::DenyResetDial,        Key::DenyChangeParameters, Key::HideCRCsByCampaign,
    Key::HideDropPct,          Key::HideHideAgentsMenu, Key::SSPIN,
    Key::LogToQZLogger,        Key::LogWinSock,        Key::SkipCampaignWarnings,
    Key::WallboardOutput,      Key::FormatWBData,      Key::Is564Server,
    Key::WebPort,              Key::WebAddress,        Key::WebToken,
    Key::ConfirmActions,
    Key::KeepTrend,
};

// What each edited setting holds, in its stored form.
QMap<Key, QString> storedForms(ConsoleSettings& settings)
{
    QMap<Key, QString> forms;
    settings.forEachValue([&](Key key, const auto& value) { forms.insert(key, Settings::detail::toText(value)); });
    return forms;
}

// The options the controls offer: two connection modes, three security
// modes, three wallboard outputs; anything else shows as the last one.
void fitToControls(ConsoleSettings& v)
{
    v.connectMode = v.connectMode == 0 ? 0 : 1;
    v.securityMode = v.securityMode == 0 ? 0 : v.securityMode == 1 ? 1 : 2;
    v.wallboardOutput = v.wallboardOutput == 0 ? 0 : v.wallboardOutput == 1 ? 1 : 2;
}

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
    return text(3827);
}

QStringList SettingsForm::wallboardOutputCaptions()
{
    return {text(3828), text(3829), text(3830)};
}

QString SettingsForm::formatWbDataCaption()
{
    return text(3831);
}

QString SettingsForm::is564ServerCaption()
{
    return text(3832);
}

// ---------------------------------------------------------------- opening

void SettingsForm::open()
{
    if (m_mode == Mode::NewInstallation) {
        // Start-up may have read only where to connect so far; the other
        // controls show what the store already holds, so that saving the
        // first installation keeps it.
        ConsoleSettings stored = Settings::load();
        for (Key key : {Key::BCServer, Key::SSPIN, Key::ConnectMode})
            stored.copyValue(key, m_settings);
        m_settings = std::move(stored);
    }

    Values v;
    static_cast<ConsoleSettings&>(v) = m_settings;
    fitToControls(v);
    const int language = Settings::get<Key::Language>();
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
    Values& v = m_values;
    ConsoleSettings& s = m_settings;

    // 1. What decides a restart, as it was.
    const QString systemBefore = m_currentSystem;
    const bool halberdBefore = s.halberd;
    const QString pinBefore = s.ssPin;
    const QMap<Key, QString> before = storedForms(s);

    // 2, 3. Every control into the console settings; in auto-connect mode
    // the typed address becomes the current system. The navigation bar is
    // rebuilt once the options it depends on are in.
    fitToControls(v);
    for (Key key : kEditedKeys) {
        s.copyValue(key, v);
        if (key == Key::HideCRCsByCampaign && m_hooks.RebuildNavigation)
            m_hooks.RebuildNavigation();
    }
    if (s.connectMode == 1)
        m_currentSystem = s.bcServer;
    Trace& tr = Trace::instance();
    tr.setEnabled(s.logToQZLogger);
    tr.setSocketTrace(s.logWinSock);

    // 4. The store.
    // The address shown may be one given for this run only (MORVIK_BCSERVER):
    // the stored one changes only when the user typed another.
    std::vector<Key> keys(std::begin(kEditedKeys), std::end(kEditedKeys));
    if (v.bcServer == m_bcServerShown)
        std::erase(keys, Key::BCServer);
    Settings::store(s, keys);
    if (m_hooks.Saved) {
        const QMap<Key, QString> after = storedForms(s);
        QList<Actions::Change> changes;
        for (Key key : kEditedKeys) {
            if (before.value(key) == after.value(key))
                continue;
            const QString name = QLatin1String(Settings::entry(key).name);
            if (key == Key::SSPIN || key == Key::WebToken)  // secrets: that they changed, never what they are
                changes.append({name, Trace::mask(before.value(key)), Trace::mask(after.value(key))});
            else
                changes.append({name, before.value(key), after.value(key)});
        }
        m_hooks.Saved(changes);
    }

    // 5. The language, which takes effect at the next start.
    if (v.languageItem >= 0) {
        if (v.languageItem == Texts::LanguageFrench) {
            m_ui.messageBox(Texts::frenchUnderConstruction(), caption(), MessageIcon::Critical);
            m_values.languageItem = Texts::LanguageEnglish;
            return SaveResult::StayOpen;
        }
        if (v.languageItem != Settings::get<Key::Language>()) {
            m_ui.messageBox(text(4928), text(4929), MessageIcon::Information);
            Settings::set<Key::Language>(v.languageItem);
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
