/*
 * Places a column of radio buttons and an OK button by hand and stores the language picked.
 * Control heights are measured, turned into twips and given to LanguageDialogLayout; its results
 * go back to pixels at the same dpi. OK passes the checked index to Texts::chooseLanguage, which
 * accepts or refuses it. Only an accepted choice closes the dialog through OK, and m_stored
 * carries that outcome to run.
 */
#include "frmLanguageSettings.h"

#include "app/StartupWindows.h"
#include "app/UserInterface.h"
#include "base/Settings.h"
#include "base/Texts.h"
#include "ui/widgets/Brand.h"
#include "ui/widgets/Twips.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

namespace {

// Where the design puts the frame, the first option and the button (twips).
constexpr int kFrameLeft = 240;
constexpr int kFrameTop = 120;
constexpr int kFrameWidth = 3600;
constexpr int kFirstOptionTop = 360;
constexpr int kOptionWidth = 2600;
constexpr int kButtonWidth = 1215;

}  // namespace

frmLanguageSettings::frmLanguageSettings(UserInterface& ui, QWidget* parent) : QDialog(parent), m_ui(ui)
{
    setObjectName(QStringLiteral("frmLanguageSettings"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(true);
    setWindowIcon(Brand::icon());
    setWindowTitle(Texts::languageDialogCaption());

    const int dpi = logicalDpiY();
    // Positions stay in twips (1440 to the inch) up to this conversion. At 96 dpi 15 twips make a
    // pixel, so the button width of 1215 becomes 81 pixels.
    auto px = [dpi](int twips) { return Twips::toPixels(twips, dpi); };

    m_frame = new QGroupBox(Texts::languageDialogFrame(), this);
    m_frame->setObjectName(QStringLiteral("fraLanguage"));
    auto* group = new QButtonGroup(this);
    const QStringList names = Texts::languageOptions();
    // There must be at least one name, because the layout below measures the first option.
    for (int i = 0; i < names.size(); ++i) {
        auto* option = new QRadioButton(names[i], m_frame);
        option->setObjectName(QStringLiteral("optLanguage%1").arg(i));
        group->addButton(option, i);
        m_options.append(option);
    }
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("cmdOK"));
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &frmLanguageSettings::okClicked);

    // Each option below the one before, the frame around them, the button
    // below the frame.
    const int optionHeight = std::max(255, Twips::fromPixels(m_options.first()->sizeHint().height(), dpi));
    // The design height is a minimum; a larger font wins. At 96 dpi a hint of 30 pixels is 450
    // twips, more than 375.
    const int buttonHeight = std::max(375, Twips::fromPixels(m_ok->sizeHint().height(), dpi));
    const LanguageDialogLayout l = LanguageDialogLayout::compute(int(m_options.size()), kFirstOptionTop,
                                                                 optionHeight, kFrameTop, buttonHeight);
    for (int i = 0; i < m_options.size(); ++i) {
        m_options[i]->setGeometry(px(LanguageDialogLayout::OptionLeft), px(l.optionTops[i]), px(kOptionWidth),
                                  px(optionHeight));
        m_options[i]->setVisible(true);
    }
    m_frame->setGeometry(px(kFrameLeft), px(kFrameTop), px(kFrameWidth), px(l.frameHeight));
    // Centred under the frame: 240 + (3600 - 1215) / 2 gives a left edge of 1432 twips.
    m_ok->setGeometry(px(kFrameLeft + (kFrameWidth - kButtonWidth) / 2), px(l.okTop), px(kButtonWidth),
                      px(buttonHeight));
    // The window height includes its title bar.
    const int titleBar = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
    // setFixedSize takes the size without the title bar, hence the subtraction. Where the style's
    // title bar is tall, the second value still keeps 200 twips free below the button.
    setFixedSize(px(kFrameLeft * 2 + kFrameWidth), std::max(px(l.windowHeight) - titleBar, m_ok->geometry().bottom() + px(200)));

    const int selected = Texts::languageDialogSelection(Settings::stored<Settings::Key::Language>());
    // value() gives null for an index outside the list; then no option is checked here.
    if (QRadioButton* option = m_options.value(selected))
        option->setChecked(true);
}

bool frmLanguageSettings::run(UserInterface& ui, QWidget* parent)
{
    frmLanguageSettings dialog(ui, parent);
    // The result of exec is not used: closing the window any other way leaves m_stored false.
    dialog.exec();
    return dialog.stored();
}

int frmLanguageSettings::selectedOption() const
{
    for (int i = 0; i < m_options.size(); ++i)
        if (m_options[i]->isChecked())
            return i;
    // Nothing checked. okClicked hands this on to chooseLanguage as it is.
    return -1;
}

void frmLanguageSettings::okClicked()
{
    const Texts::LanguageChoice choice = Texts::chooseLanguage(selectedOption());
    if (!choice.accepted) {
        // A refusal may come without a text; the dialog then stays open silently.
        if (!choice.refusal.isEmpty())
            m_ui.messageBox(choice.refusal, windowTitle(), MessageIcon::Critical);
        return;
    }
    // A store that cannot be written has said so; start-up goes on all the
    // same.
    Settings::set<Settings::Key::Language>(choice.language);
    // Set whatever became of the write, so it means that a choice was accepted.
    m_stored = true;
    accept();
}
