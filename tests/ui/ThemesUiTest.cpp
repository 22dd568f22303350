// View > Theme over open windows, the grid text colours a theme draws, and
// the Warnings window's sound box.
#include "support/NamedControls.h"

#include "alerts/Warnings.h"
#include "base/Settings.h"
#include "base/Texts.h"
#include "state/ConsoleState.h"
#include "ui/frmControl.h"
#include "ui/frmWarnings.h"
#include "ui/widgets/AppTheme.h"
#include "ui/widgets/CheckItems.h"
#include "ui/widgets/GridView.h"
#include "views/GridModel.h"
#include "views/Themes.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionViewItem>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using Themes::Theme;

namespace {

// Fixture for tests that switch the theme. The palette, the style, the stored settings and the
// text language outlive a test, so SetUp records the platform's look and TearDown puts the
// defaults back. A test that left the dark theme on would make the next SetUp record dark colours
// as the platform's.
class ThemesUi : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Texts::setLanguageBase(Texts::EnglishBase);
        platformWindow = QApplication::palette().color(QPalette::Window);
        platformStyle = QApplication::style()->name();
        Warnings::InitializeWarnings(state.mcolWarnings, false);
    }
    void TearDown() override
    {
        // The window goes first, so the switch back to the system theme and the language change
        // below have no main window left to update.
        window.reset();
        AppTheme::apply(Theme::System);
        // The stored number is reset apart from the look applied above: 0 is the value for the
        // system theme.
        Settings::set<Settings::Key::Theme>(0);
        Settings::set<Settings::Key::SecondWarningSound>(false);
        Texts::setLanguageBase(Texts::EnglishBase);
    }
    // Shows a new main window over the fixture's state and waits until it is on screen. The new
    // window is built before the assignment deletes an old one, so a caller that wants one window
    // at a time resets first. The wait is an EXPECT because an ASSERT can't be used in a function
    // that returns a value.
    frmControl& open()
    {
        window = std::make_unique<frmControl>(state);
        window->resize(900, 650);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return *window;
    }

    // Declared before the window, so destroyed after it: the window writes menu choices such as
    // the theme into this state.
    ConsoleState state;
    std::unique_ptr<frmControl> window;
    QColor platformWindow;
    QString platformStyle;
};

// Turns a colour number with red in its lowest byte into a QColor: 0x000080 becomes red 0x80,
// green 0, blue 0.
QColor color(quint32 bgr)
{
    return AppTheme::toColor(bgr);
}

}  // namespace

// Goes from dark to light to system with the same two windows open throughout, so the new colours
// must reach widgets that already exist. The choice is checked in the running state and in the
// stored settings.
TEST_F(ThemesUi, ASwitchRepaintsEveryOpenWindowAndIsStored)
{
    frmControl& w = open();
    auto* warnings = new frmWarnings(state, &w);
    warnings->setAttribute(Qt::WA_DeleteOnClose);
    warnings->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(warnings));
    const frmControl::Menus& m = w.menus();
    ASSERT_NE(m.view, nullptr);
    EXPECT_TRUE(m.themes[0]->isChecked());

    // The menu's actions are indexed by the Theme value, and trigger() runs the same path as
    // picking the entry.
    m.themes[size_t(Theme::Dark)]->trigger();
    QApplication::processEvents();  // the windows take the palette as the event loop runs
    const Themes::Colors& dark = Themes::darkColors();
    EXPECT_EQ(QApplication::style()->name().toLower(), "fusion");
    EXPECT_EQ(w.palette().color(QPalette::Window), color(dark.window));
    EXPECT_EQ(warnings->palette().color(QPalette::Window), color(dark.window));
    EXPECT_EQ(warnings->grid()->palette().color(QPalette::Base), color(dark.base));
    EXPECT_EQ(w.activeAgentsGrid()->palette().color(QPalette::AlternateBase), color(dark.alternateBase));
    EXPECT_TRUE(m.themes[size_t(Theme::Dark)]->isChecked());
    EXPECT_FALSE(m.themes[0]->isChecked());
    EXPECT_EQ(Settings::get<Settings::Key::Theme>(), 2);
    EXPECT_EQ(state.settings.theme, 2);
    // The Call Back panel's red stays readable on the dark status bar.
    auto* callBack = w.findChild<QLabel*>(QStringLiteral("sbrCallBack"));
    ASSERT_NE(callBack, nullptr);
    EXPECT_GE(Themes::contrastRatio(AppTheme::toBgr(callBack->palette().color(QPalette::WindowText)), dark.window),
              Themes::NormalTextContrast);

    m.themes[size_t(Theme::Light)]->trigger();
    QApplication::processEvents();
    // A Fusion style made here gives reference colours that don't depend on what the application
    // has applied.
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    EXPECT_EQ(warnings->palette().color(QPalette::Window), fusion->standardPalette().color(QPalette::Window));
    EXPECT_EQ(w.palette().color(QPalette::Base), fusion->standardPalette().color(QPalette::Base));
    EXPECT_EQ(callBack->palette().color(QPalette::WindowText), QColor(0xb0, 0x1c, 0x18));
    EXPECT_EQ(Settings::get<Settings::Key::Theme>(), 1);

    m.themes[size_t(Theme::System)]->trigger();
    QApplication::processEvents();
    // Going back to the system theme has to undo both the palette and the switch to Fusion, hence
    // the two values kept by SetUp.
    EXPECT_EQ(w.palette().color(QPalette::Window), platformWindow);
    EXPECT_EQ(QApplication::style()->name(), platformStyle);
    EXPECT_EQ(Settings::get<Settings::Key::Theme>(), 0);
}

TEST_F(ThemesUi, TheMenuIsNamedWithAcceleratorsInBothLanguages)
{
    for (int base : {Texts::EnglishBase, Texts::SpanishBase}) {
        // The language is set before the window is built, so its menus are made with that
        // language's texts.
        Texts::setLanguageBase(base);
        frmControl& w = open();
        const frmControl::Menus& m = w.menus();
        EXPECT_EQ(m.view->title(), text(2950));
        EXPECT_EQ(m.theme->title(), text(2951));
        // A set drops duplicates, so three theme entries give a size of 3 only if their
        // accelerator letters all differ.
        QSet<QChar> keys;
        for (QAction* a : m.themes) {
            const QString t = a->text();
            const qsizetype amp = t.indexOf(QLatin1Char('&'));
            // Without an ampersand indexOf gives -1, and the next line would take the caption's
            // first letter for the accelerator; so the test stops here.
            ASSERT_GE(amp, 0) << t.toStdString();
            keys.insert(t.at(amp + 1).toLower());
            EXPECT_TRUE(a->isCheckable());
        }
        EXPECT_EQ(keys.size(), 3);
        // The View menu's key is not another top-level menu's.
        const QChar view = m.view->title().at(m.view->title().indexOf(QLatin1Char('&')) + 1).toLower();
        for (QMenu* other : {m.project, m.brand, m.help}) {
            const QString t = other->title();
            const qsizetype amp = t.indexOf(QLatin1Char('&'));
            if (amp >= 0) {
                EXPECT_NE(t.at(amp + 1).toLower(), view) << t.toStdString();
            }
        }
        window.reset();
    }
}

// The light theme's colours the core's contrast table uses are Qt's own.
TEST(ThemeColors, LightIsQtsStandardFusionPalette)
{
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    const QPalette qt = fusion->standardPalette();
    const QPalette ours = AppTheme::palette(Themes::lightColors());
    for (QPalette::ColorRole role :
         {QPalette::Window, QPalette::WindowText, QPalette::Base, QPalette::AlternateBase, QPalette::Text,
          QPalette::Button, QPalette::ButtonText, QPalette::Highlight, QPalette::HighlightedText, QPalette::Mid}) {
        // rgb() leaves transparency out, and the active colour group alone is compared.
        EXPECT_EQ(ours.color(QPalette::Active, role).rgb(), qt.color(QPalette::Active, role).rgb()) << int(role);
    }
}

// The grid draws a warning's dark red lightened on the dark theme and as it
// is on the light one.
TEST_F(ThemesUi, GridTextTakesTheThemesReadableColour)
{
    GridModel model;
    model.setFormatString("<Figure|<Other");
    model.addItem("MMMMMMMM\tx");
    model.setForeColor(1, 0, 0x000080);
    GridView view;
    view.setGrid(&model);
    // Large bold letters have strokes wide enough to hold pixels of the pure text colour. In thin
    // text, smoothing could blend them all with the background, and the exact match below would
    // fail.
    view.setFont([] {
        QFont f = QApplication::font();
        f.setPointSize(20);
        f.setBold(true);
        return f;
    }());
    view.resize(500, 200);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // Takes a new picture at each call, so it sees the theme applied last, and looks for one pixel
    // of exactly the wanted colour.
    const auto hasPixel = [&view](const QColor& wanted) {
        const QImage img = view.viewport()->grab().toImage();
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixelColor(x, y) == wanted)
                    return true;
        return false;
    };

    AppTheme::apply(Theme::Light);
    QApplication::processEvents();
    EXPECT_TRUE(hasPixel(QColor(0x80, 0, 0)));
    AppTheme::apply(Theme::Dark);
    QApplication::processEvents();
    // The expected shade is computed, not written out, so it follows a change to the dark base
    // colour. The check that it differs from 0x000080 keeps the last two expectations from
    // contradicting each other.
    const quint32 drawn = Themes::readableOn(0x000080, Themes::darkColors().base);
    EXPECT_NE(drawn, 0x000080u);
    EXPECT_TRUE(hasPixel(color(drawn)));
    EXPECT_FALSE(hasPixel(QColor(0x80, 0, 0)));
}

// Three dialogs in turn share one state: the first applies and then cancels, the second stores
// with OK, the third must open with what was stored.
TEST_F(ThemesUi, TheSoundBoxIsAppliedStoredAndCancelled)
{
    {
        frmWarnings dialog(state);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        expectNamedControls(&dialog);
        QCheckBox* box = dialog.soundBox();
        EXPECT_EQ(box->objectName(), "chkSecondWarningSound");
        EXPECT_FALSE(box->isChecked());
        // click() toggles the box wherever its indicator lies, while a mouse click at the widget's
        // centre could miss it.
        box->click();
        EXPECT_TRUE(dialog.applyButton()->isEnabled());
        QTest::mouseClick(dialog.applyButton(), Qt::LeftButton);
        EXPECT_TRUE(state.settings.secondWarningSound);
        // Cancel after Apply: the stored value (off) comes back.
        QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
        EXPECT_FALSE(state.settings.secondWarningSound);
        EXPECT_FALSE(Settings::get<Settings::Key::SecondWarningSound>());
    }
    {
        frmWarnings dialog(state);
        dialog.show();
        dialog.soundBox()->click();
        QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
        EXPECT_TRUE(state.settings.secondWarningSound);
        EXPECT_TRUE(Settings::get<Settings::Key::SecondWarningSound>());
    }
    frmWarnings again(state);
    EXPECT_TRUE(again.soundBox()->isChecked());
    // Loading a ticked box must not count as an edit, so Apply stays disabled.
    EXPECT_FALSE(again.applyButton()->isEnabled());
}

// An unticked check box in a list stands out from the list on the dark theme
// (the style alone draws it in the list's own colour), as on the light one.
TEST_F(ThemesUi, AListsUntickedCheckBoxCanBeSeenOnBothThemes)
{
    for (Theme theme : {Theme::Light, Theme::Dark}) {
        SCOPED_TRACE(int(theme));
        AppTheme::apply(theme);
        QListWidget list;
        // A view doesn't take ownership of its delegate, so the list is passed as its parent.
        list.setItemDelegate(new CheckItemDelegate(&list));
        auto* item = new QListWidgetItem(QStringLiteral("Sales"), &list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        list.resize(200, 80);
        list.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
        const QImage shot = list.viewport()->grab().toImage();
        // Rebuilds the item's drawing options to ask the style where the box lies. The rectangle
        // is set after initFrom, which fills in the whole viewport's, and the style needs the
        // check indicator flag to reserve room for a box.
        QStyleOptionViewItem option;
        option.initFrom(list.viewport());
        option.rect = list.visualItemRect(item);
        option.features |= QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
        option.checkState = Qt::Unchecked;
        option.text = item->text();
        option.widget = &list;
        const QRect box = list.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &list);
        ASSERT_TRUE(box.isValid());
        const quint32 base = AppTheme::toBgr(list.palette().color(QPalette::Base));
        // Keeps the strongest contrast with the list's background found along three rows of the
        // box: its top, the one above its last, and its middle. For a box from y 10 to 22 those
        // are 10, 21 and 16. One clearly visible border pixel is enough.
        double best = 0;
        for (int x = box.left(); x <= box.right(); ++x)
            for (int y : {box.top(), box.bottom() - 1, box.center().y()})
                best = std::max(best, Themes::contrastRatio(base, AppTheme::toBgr(shot.pixelColor(x, y))));
        EXPECT_GE(best, 3.0) << "the box's border is lost in the list";
    }
}
