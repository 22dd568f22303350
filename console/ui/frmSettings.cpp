/*
 * Puts a SettingsForm on screen: builds the controls, fills them from the form's values and hands
 * the user's input back. Controls that affect others call the form as they are clicked and then
 * refresh the enabling; the rest keep their state in the widget until Save copies it across. The
 * m_showing flag keeps the filling of controls from being taken for clicks. The security options
 * lie under a cover frame that is placed by hand, outside any layout, and shown for as long as the
 * form reports them covered.
 */
#include "frmSettings.h"

#include "frmLogin.h"
#include "frmPaths.h"
#include "app/SecurityLogin.h"
#include "app/UserInterface.h"
#include "base/Texts.h"
#include "state/ConsoleState.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Hands the widget back with its own type, so that creating, naming and storing it fit in one
// expression. For the group boxes, this name is what group() searches by.
template <class W>
W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QGroupBox* groupBox(QWidget* parent, const QString& title, const char* name)
{
    return named(new QGroupBox(title, parent), name);
}

}  // namespace

frmSettings::frmSettings(UserInterface& ui, SettingsForm::Mode mode, ConsoleSettings& settings,
                         QString& currentSystem, ConsoleState* state, QWidget* parent)
    : QDialog(parent),
      m_ui(ui),
      m_state(state),
      m_form(ui, mode, settings, currentSystem, state ? state->supervisor() : nullptr)
{
    setObjectName(QStringLiteral("frmSettings"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowTitle(SettingsForm::caption());
    // The order matters: showValues() and showEnabling() use the control pointers without testing
    // them, so build() comes first, and open() comes before both so that they read the form as
    // opening left it.
    build();
    m_form.open();
    showValues();
    showEnabling();
}

frmSettings::~frmSettings() = default;

QGroupBox* frmSettings::group(const QString& objectName) const
{
    // Searches the whole tree below the dialog. The name must match the one given in build()
    // exactly; a name that no group box carries gives null.
    return findChild<QGroupBox*>(objectName);
}

void frmSettings::build()
{
    // Where the Broadcaster is.
    auto* server = groupBox(this, text(4924), "fraBCServer");
    // Radio buttons with the same parent exclude one another in Qt, so the box they are created in
    // is what makes them a set. Given different parents, both could be on at once.
    m_connectMode[0] = named(new QRadioButton(text(4904), server), "optConnectMode0");
    m_connectMode[1] = named(new QRadioButton(text(4905), server), "optConnectMode1");
    m_bcServer = named(new QLineEdit(server), "txtBCServer");
    {
        auto* g = new QGridLayout(server);
        g->addWidget(m_connectMode[0], 0, 0, 1, 2);
        g->addWidget(m_connectMode[1], 1, 0);
        g->addWidget(m_bcServer, 1, 1);
        g->setColumnStretch(1, 1);
    }

    // Sounds.
    auto* sounds = groupBox(this, QString(), "fraSounds");
    m_playWave = named(new QCheckBox(text(4906), sounds), "chkPlayWave");
    auto* waveLabel = named(new QLabel(text(4910), sounds), "lblWavePath");
    m_wavePath = named(new QLineEdit(sounds), "txtWavePath");
    waveLabel->setBuddy(m_wavePath);
    m_elipse = named(new QPushButton(QStringLiteral("..."), sounds), "cmdElipse");
    // A push button in a dialog is auto-default unless told otherwise: with the focus on it, Enter
    // would press it instead of Save.
    m_elipse->setAutoDefault(false);
    m_elipse->setFixedWidth(m_elipse->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 24);
    {
        auto* g = new QGridLayout(sounds);
        g->addWidget(m_playWave, 0, 0, 1, 2);
        g->addWidget(waveLabel, 1, 0, 1, 2);
        g->addWidget(m_wavePath, 2, 0);
        g->addWidget(m_elipse, 2, 1);
    }

    // Language.
    auto* language = groupBox(this, text(4926), "fraLanguage");
    auto* languageLabel = named(new QLabel(text(4927), language), "lblLanguage");
    m_language = named(new QComboBox(language), "cboLanguage");
    const QStringList items = SettingsForm::languageItems();
    // The item's data repeats its index. showValues() selects by index and readPlainValues() reads
    // the data, so the two must stay equal; sorting the combo box would break that.
    for (int i = 0; i < items.size(); ++i)
        m_language->addItem(items[i], i);
    languageLabel->setBuddy(m_language);
    {
        auto* h = new QHBoxLayout(language);
        h->addWidget(languageLabel);
        h->addWidget(m_language, 1);
    }

    // Wallboard.
    auto* wallboard = groupBox(this, SettingsForm::wallboardGroupCaption(), "fraWallboard");
    {
        auto* v = new QVBoxLayout(wallboard);
        const QStringList captions = SettingsForm::wallboardOutputCaptions();
        // The button's position is the value stored as wallboardOutput, so the captions must come
        // in that order and there must be at least three of them.
        for (int i = 0; i < 3; ++i) {
            m_wallboard[size_t(i)] = new QRadioButton(captions[i], wallboard);
            m_wallboard[size_t(i)]->setObjectName(QStringLiteral("optWallboardOutput%1").arg(i));
            v->addWidget(m_wallboard[size_t(i)]);
        }
        m_formatWb = named(new QCheckBox(SettingsForm::formatWbDataCaption(), wallboard), "chkFormatWBData");
        v->addWidget(m_formatWb);
    }

    // The web wallboard: port (0 = off), address and token.
    auto* web = groupBox(this, text(8396), "fraWebWallboard");
    m_webPort = named(new QSpinBox(web), "txtWebPort");
    // The range also guards the display: a stored port outside it is pulled to the nearer end by
    // setValue(), so 70000 would show as 65535.
    m_webPort->setRange(0, 65535);
    m_webAddress = named(new QLineEdit(web), "txtWebAddress");
    m_webToken = named(new QLineEdit(web), "txtWebToken");
    m_webToken->setEchoMode(QLineEdit::Password);
    {
        auto* g = new QGridLayout(web);
        const std::pair<int, QWidget*> rows[] = {{8397, m_webPort}, {8398, m_webAddress}, {8399, m_webToken}};
        int row = 0;
        // The label's text doubles as the field's accessible name, since a screen reader would
        // otherwise have to rely on the buddy link alone.
        for (const auto& [number, field] : rows) {
            auto* label = new QLabel(text(number), web);
            label->setBuddy(field);
            field->setAccessibleName(text(number));
            g->addWidget(label, row, 0);
            g->addWidget(field, row, 1);
            ++row;
        }
        g->setColumnStretch(1, 1);
    }

    // Application options.
    auto* options = groupBox(this, text(6620), "fraOptions");
    m_halberd = named(new QCheckBox(text(4907), options), "chkHalberd");
    m_halberdCrc = named(new QCheckBox(text(4908), options), "chkHalberdStyleCRCReset");
    m_logToQZLogger = named(new QCheckBox(text(4909), options), "chkLogToQZLogger");
    m_logWinSock = named(new QCheckBox(text(6624), options), "chkLogWinSock");
    m_skipWarnings = named(new QCheckBox(text(6621), options), "chkSkipCampaignWarnings");
    m_is564 = named(new QCheckBox(SettingsForm::is564ServerCaption(), options), "chkIs564Server");
    m_confirmActions = named(new QCheckBox(text(7320), options), "chkConfirmActions");
    m_keepTrend = named(new QCheckBox(text(2999), options), "chkKeepTrend");
    {
        auto* v = new QVBoxLayout(options);
        for (QWidget* w : {static_cast<QWidget*>(m_halberd), static_cast<QWidget*>(m_halberdCrc),
                           static_cast<QWidget*>(m_logToQZLogger), static_cast<QWidget*>(m_logWinSock),
                           static_cast<QWidget*>(m_skipWarnings), static_cast<QWidget*>(m_is564),
                           static_cast<QWidget*>(m_confirmActions),
                           static_cast<QWidget*>(m_keepTrend)})
            v->addWidget(w);
    }

    // Security: the options and the PIN, all under the cover.
    m_securityGroup = groupBox(this, text(4925), "fraSecurity");
    // The options have a widget of their own inside the group box. Disabling that one widget
    // disables everything in it, and its geometry is the area the cover has to fill. The cover
    // must not be its child, or "Unlock" would be disabled too.
    m_securityOptions = named(new QWidget(m_securityGroup), "fraSecurityOptions");
    m_security[0] = named(new QRadioButton(text(4918), m_securityOptions), "optSecurity0");
    m_security[1] = named(new QRadioButton(text(4919), m_securityOptions), "optSecurity1");
    m_security[2] = named(new QRadioButton(text(4920), m_securityOptions), "optSecurity2");
    m_authenticate = named(new QCheckBox(text(4911), m_securityOptions), "ChkAuthenticate");
    m_denyResetDial = named(new QCheckBox(text(4913), m_securityOptions), "chkDenyResetDial");
    m_denyChangeParameters = named(new QCheckBox(text(4912), m_securityOptions), "chkDenyChangeParameters");
    m_hideCrcs = named(new QCheckBox(text(4914), m_securityOptions), "chkHideCRCsByCampaign");
    m_hideDrop = named(new QCheckBox(text(4915), m_securityOptions), "chkHideDropPct");
    m_hideHideAgents = named(new QCheckBox(text(4916), m_securityOptions), "chkHideHideAgentsMenu");
    {
        auto* g = new QGridLayout(m_securityOptions);
        g->setContentsMargins(0, 0, 0, 0);
        g->addWidget(m_security[0], 0, 0);
        g->addWidget(m_security[1], 1, 0);
        g->addWidget(m_authenticate, 2, 0);
        g->addWidget(m_security[2], 3, 0);
        g->addWidget(m_denyResetDial, 4, 0);
        g->addWidget(m_denyChangeParameters, 5, 0);
        g->addWidget(m_hideCrcs, 6, 0);
        g->addWidget(m_hideDrop, 7, 0);
        g->addWidget(m_hideHideAgents, 8, 0);
        g->setColumnMinimumWidth(0, 20);
        m_authenticate->setContentsMargins(20, 0, 0, 0);
        auto* pinLabel = named(new QLabel(text(4917), m_securityOptions), "lblSubSystemPIN");
        m_pin = named(new QLineEdit(m_securityOptions), "txtSubSystemPIN");
        m_pin->setEchoMode(QLineEdit::Password);
        pinLabel->setBuddy(m_pin);
        auto* h = new QHBoxLayout;
        h->addWidget(pinLabel);
        h->addWidget(m_pin, 1);
        g->addLayout(h, 9, 0);
    }
    {
        auto* v = new QVBoxLayout(m_securityGroup);
        v->addWidget(m_securityOptions);
    }
    // Created after the options, with the same parent, and left out of the group's layout on
    // purpose: a layout would put it beside the options instead of on top of them. placeCover()
    // gives it its size.
    m_cover = named(new QFrame(m_securityGroup), "fraHideSecurity");
    m_cover->setFrameShape(QFrame::StyledPanel);
    // Without a filled background a child widget lets what lies beneath it show through, and the
    // options could be read under the cover.
    m_cover->setAutoFillBackground(true);
    m_unlock = named(new QPushButton(text(4921), m_cover), "cmdUnlock");
    m_unlock->setAutoDefault(false);
    {
        auto* v = new QVBoxLayout(m_cover);
        v->addStretch(1);
        v->addWidget(m_unlock, 0, Qt::AlignCenter);
        v->addStretch(1);
    }
    // The group's layout can move or resize the options without the dialog itself changing size,
    // for example when a hint widens the PIN field. The filter lets the cover follow in those
    // cases too.
    m_securityOptions->installEventFilter(this);

    m_save = named(new QPushButton(text(4923), this), "cmdSave");
    m_save->setDefault(true);

    auto* left = new QVBoxLayout;
    left->addWidget(server);
    left->addWidget(sounds);
    left->addWidget(language);
    left->addWidget(wallboard);
    left->addWidget(web);
    left->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addWidget(options);
    right->addWidget(m_securityGroup);
    right->addStretch(1);
    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_save);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addLayout(buttons);
    m_bcServer->setMinimumWidth(180);

    // The rules of the clicks.
    for (int i = 0; i < 2; ++i)
        connect(m_connectMode[size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            // A change of choice fires toggled twice, once for the button going off and once for
            // the one coming on. Testing `on` passes a single call to the form, and testing
            // m_showing keeps showValues() from writing back what it has just read.
            if (on && !m_showing) {
                m_form.setConnectMode(i);
                showEnabling();
            }
        });
    for (int i = 0; i < 3; ++i)
        connect(m_security[size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on && !m_showing) {
                m_form.setSecurityMode(i);
                // The box must follow the form here, because Save copies it into this same
                // setting: a tick left from before would overwrite whatever setSecurityMode() put
                // there.
                const QSignalBlocker block(m_authenticate);
                m_authenticate->setChecked(m_form.values().filterAuthenticateCampaign);
                showEnabling();
            }
        });
    // Connects a check box to the form method that applies its rule. Unlike the radio buttons,
    // both directions count, so the handler gets `on` as it is. Boxes connected here need hasRule
    // set in flagBoxes().
    auto rule = [this](QCheckBox* box, void (SettingsForm::*handler)(bool)) {
        connect(box, &QCheckBox::toggled, this, [this, handler](bool on) {
            if (m_showing)
                return;
            (m_form.*handler)(on);
            showEnabling();
        });
    };
    rule(m_playWave, &SettingsForm::setPlayWave);
    rule(m_halberd, &SettingsForm::setHalberd);
    rule(m_logToQZLogger, &SettingsForm::setLogToQZLogger);
    connect(m_unlock, &QPushButton::clicked, this, &frmSettings::unlock);
    connect(m_elipse, &QPushButton::clicked, this, &frmSettings::browseWavePath);
    connect(m_save, &QPushButton::clicked, this, &frmSettings::save);
}

std::vector<frmSettings::FlagBox> frmSettings::flagBoxes() const
{
    // One table serves both directions, so a box added here is shown and saved without further
    // code. hasRule must agree with the rule() calls in build(): with true and no connection, a
    // click would never reach the settings; with false, Save reads the box. The pointers are
    // copied, so the call is valid only after build().
    return {
        {m_playWave, &ConsoleSettings::playWave, true},
        {m_halberd, &ConsoleSettings::halberd, true},
        {m_halberdCrc, &ConsoleSettings::halberdStyleCrcReset, false},
        {m_logToQZLogger, &ConsoleSettings::logToQZLogger, true},
        {m_logWinSock, &ConsoleSettings::logWinSock, false},
        {m_skipWarnings, &ConsoleSettings::skipCampaignWarnings, false},
        {m_is564, &ConsoleSettings::is564Server, false},
        {m_confirmActions, &ConsoleSettings::confirmActions, false},
        {m_keepTrend, &ConsoleSettings::keepTrend, false},
        {m_authenticate, &ConsoleSettings::filterAuthenticateCampaign, false},
        {m_denyResetDial, &ConsoleSettings::denyResetDial, false},
        {m_denyChangeParameters, &ConsoleSettings::denyChangeParameters, false},
        {m_hideCrcs, &ConsoleSettings::hideCrcsByCampaign, false},
        {m_hideDrop, &ConsoleSettings::hideDropPct, false},
        {m_hideHideAgents, &ConsoleSettings::hideHideAgentsMenu, false},
        {m_formatWb, &ConsoleSettings::formatWbData, false},
    };
}

void frmSettings::showValues()
{
    // Setting the controls below fires their toggled signals. While this flag is up the handlers
    // ignore them; otherwise the rules would run on half-filled controls.
    m_showing = true;
    const SettingsForm::Values& v = m_form.values();
    // Any mode other than 0 selects the second button, so the index stays inside the array of two.
    m_connectMode[size_t(v.connectMode == 0 ? 0 : 1)]->setChecked(true);
    m_bcServer->setText(v.bcServer);
    m_wavePath->setText(v.wavePath);
    m_language->setCurrentIndex(v.languageItem);
    for (const FlagBox& f : flagBoxes())
        f.box->setChecked(v.*f.value);
    // The clamp keeps an odd stored number from indexing past the array: -1 selects button 0 and 7
    // selects button 2.
    m_security[size_t(std::clamp(v.securityMode, 0, 2))]->setChecked(true);
    // The stored PIN is not shown, not even as dots: their number would tell
    // its length. An empty field keeps it; what is typed replaces it.
    m_pin->clear();
    m_pin->setPlaceholderText(v.ssPin.isEmpty() ? QString() : text(6961));
    // The whole hint fits (it is longer in Spanish), and is the tool tip too.
    m_pin->setToolTip(m_pin->placeholderText());
    // Set in both cases, so that a call without a hint takes back a width left by an earlier one.
    // The 16 pixels leave room around the text.
    m_pin->setMinimumWidth(m_pin->placeholderText().isEmpty()
                               ? 0
                               : m_pin->fontMetrics().horizontalAdvance(m_pin->placeholderText()) + 16);
    m_wallboard[size_t(std::clamp(v.wallboardOutput, 0, 2))]->setChecked(true);
    m_webPort->setValue(v.webPort);
    m_webAddress->setText(v.webAddress);
    m_webToken->setText(v.webToken);
    m_showing = false;
}

// Copies the form's decisions to the controls and decides nothing itself. It has to run after each
// call that can change the form's rules, as the click handlers and unlock() do.
void frmSettings::showEnabling()
{
    const SettingsForm::Enabling& e = m_form.enabling();
    m_bcServer->setEnabled(e.bcServer);
    m_wavePath->setEnabled(e.wavePath);
    m_elipse->setEnabled(e.wavePath);
    m_halberdCrc->setEnabled(e.halberdStyleCrcReset);
    m_logWinSock->setEnabled(e.logWinSock);
    m_authenticate->setEnabled(e.filterAuthenticate);
    // Covered options take no input, not even from the keyboard.
    m_securityOptions->setEnabled(!e.securityCovered);
    m_cover->setVisible(e.securityCovered);
    if (e.securityCovered) {
        // Placed and raised each time the cover is shown, since the options may have moved
        // meanwhile and a sibling is hidden only by what is above it in the stacking order.
        placeCover();
        m_cover->raise();
    }
}

bool frmSettings::securityCovered() const
{
    return m_form.enabling().securityCovered;
}

// Brings the form up to date with the controls that have no handler. Until this runs, their edits
// exist in the widgets alone, so it must come before the form's save().
void frmSettings::readPlainValues()
{
    SettingsForm::Values& v = m_form.values();
    v.bcServer = m_bcServer->text();
    v.wavePath = m_wavePath->text();
    // With nothing selected the data would be an invalid variant, which toInt() turns into 0, the
    // first language; -1 keeps "none" apart from it.
    v.languageItem = m_language->currentIndex() >= 0 ? m_language->currentData().toInt() : -1;
    for (const FlagBox& f : flagBoxes()) {
        // Boxes with a rule are left out, since their handlers have already told the form.
        if (!f.hasRule)
            v.*f.value = f.box->isChecked();
    }
    if (!m_pin->text().isEmpty())
        v.ssPin = m_pin->text();
    for (int i = 0; i < 3; ++i)
        if (m_wallboard[size_t(i)]->isChecked())
            v.wallboardOutput = i;
    v.webPort = m_webPort->value();
    // Blanks around a pasted address or token are dropped; a field holding nothing but blanks is
    // stored as empty.
    v.webAddress = m_webAddress->text().trimmed();
    v.webToken = m_webToken->text().trimmed();
}

void frmSettings::unlock()
{
    // A log-in given through setLogIn() takes precedence; the window below is the fallback when
    // none was set.
    std::function<bool()> logIn = m_logIn;
    if (!logIn) {
        logIn = [this] {
            ConsoleState* state = m_state;
            if (!state) {
                // Nothing is connected: the log-in has no server to ask,
                // and says so.
                if (!m_ownState)
                    m_ownState = std::make_unique<ConsoleState>();
                // The substitute state is a member, so it outlives the log-in window and a second
                // "Unlock" uses the same one again.
                state = m_ownState.get();
            }
            SecurityLogin login(*state, m_ui);
            return frmLogin::run(login, this);
        };
    }
    // The form receives the log-in as a function and decides on the outcome. The enabling is read
    // again either way, so a refused log-in simply leaves the cover where the form wants it.
    m_form.unlock(logIn);
    showEnabling();
}

void frmSettings::browseWavePath()
{
    // One folder dialog at a time: a second click brings the existing one forward. The QPointer
    // turns null by itself when that dialog is destroyed, so no dangling pointer is tested here.
    if (m_paths) {
        m_paths->raise();
        m_paths->activateWindow();
        return;
    }
    m_paths = new frmPaths(m_ui, frmPaths::Purpose::Wave, this);
    // The folder goes through the form, and the field then shows the path the form made of it, not
    // the raw folder.
    connect(m_paths, &frmPaths::folderChosen, this, [this](const QString& folder) {
        m_form.setWaveFolder(folder);
        m_wavePath->setText(m_form.values().wavePath);
    });
    m_paths->show();
}

void frmSettings::save()
{
    readPlainValues();
    if (m_form.save() == SettingsForm::SaveResult::StayOpen) {
        // The dialog stays open with the user's entries in place. The language alone is read back
        // from the form, so the combo box agrees with the item the form now holds.
        m_language->setCurrentIndex(m_form.values().languageItem);
        return;
    }
    // Set before accept(), because accept() emits its signals at once and a receiver may ask
    // saved().
    m_saved = true;
    accept();
}

void frmSettings::placeCover()
{
    // Both widgets are children of the security group, so the geometry can be copied without
    // converting coordinates.
    m_cover->setGeometry(m_securityOptions->geometry());
}

void frmSettings::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    placeCover();
}

bool frmSettings::eventFilter(QObject* watched, QEvent* event)
{
    // Qt sends these events once the new geometry is in place, so placeCover() reads the current
    // values. The event is not consumed, and the options still handle it.
    if (watched == m_securityOptions && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        placeCover();
    return QDialog::eventFilter(watched, event);
}
