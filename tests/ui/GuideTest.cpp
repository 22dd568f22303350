// The supervisor's guide: Help > Supervisor's Guide (F1) shows the guide of
// the console's language, with its pictures, and the guide names every view,
// every menu command and every keyboard shortcut of the window, so that it
// stays true as the window grows.
#include "base/Texts.h"
#include "state/ConsoleState.h"
#include "ui/frmControl.h"
#include "ui/frmGuide.h"
#include "views/Guide.h"
#include "views/KeyboardShortcuts.h"
#include "views/Navigation.h"

#include <QAction>
#include <QImage>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTest>
#include <QTextBrowser>
#include <gtest/gtest.h>

#include <memory>

namespace {

// What the guide must say for a caption: the text without its accelerator
// mark and without the dots of a command that opens a window.
QString plain(QString caption)
{
    caption.remove(QLatin1Char('&'));
    caption = caption.trimmed();
    while (caption.endsWith(QChar(0x2026)) || caption.endsWith(u'.'))
        caption.chop(1);
    return caption.trimmed();
}

void collect(const QMenu* menu, QStringList& out)
{
    if (!menu->title().isEmpty())
        out.append(plain(menu->title()));
    for (const QAction* a : menu->actions()) {
        if (a->isSeparator())
            continue;
        if (a->menu())
            collect(a->menu(), out);
        else if (!a->text().isEmpty())
            out.append(plain(a->text()));
    }
}

class GuideTest : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override { Texts::setLanguageBase(GetParam()); }
    void TearDown() override
    {
        window.reset();
        Texts::setLanguageBase(Texts::EnglishBase);
    }

    frmControl& open()
    {
        window = std::make_unique<frmControl>(state);
        window->resize(1280, 800);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return *window;
    }

    ConsoleState state;
    std::unique_ptr<frmControl> window;
};

TEST_P(GuideTest, NamesEveryViewMenuCommandAndShortcutOfTheWindow)
{
    frmControl& w = open();
    // A name may be wrapped over two lines of the Markdown.
    const QString guide = Guide::markdown(GetParam()).simplified();
    ASSERT_FALSE(guide.isEmpty());

    QStringList missing;
    for (int view = 1; view <= Navigation::ViewCount; ++view) {
        const QString title = text(Navigation::titleNumber(view));
        if (!guide.contains(title))
            missing.append(QStringLiteral("view \"%1\"").arg(title));
    }
    QStringList commands;
    for (QAction* top : w.menuBar()->actions())
        if (top->menu())
            collect(top->menu(), commands);
    // The pop-up menus of the grids and lists.
    for (const QMenu* popup : w.findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly))
        collect(popup, commands);
    commands.removeDuplicates();
    for (const QString& command : commands)
        if (!guide.contains(command))
            missing.append(QStringLiteral("command \"%1\"").arg(command));
    for (const auto& shortcut : KeyboardShortcuts::list(w.navigation())) {
        if (!guide.contains(shortcut.keys))
            missing.append(QStringLiteral("shortcut %1").arg(shortcut.keys));
        if (!guide.contains(shortcut.action))
            missing.append(QStringLiteral("shortcut action \"%1\"").arg(shortcut.action));
    }
    EXPECT_TRUE(missing.isEmpty()) << "the guide (docs/guide/" << (GetParam() == Texts::SpanishBase ? "es" : "en")
                                   << ".md) does not name: " << missing.join(QStringLiteral(", ")).toStdString();
}

TEST_P(GuideTest, F1ShowsTheGuideOfTheLanguageWithItsPicturesAndEscapeClosesIt)
{
    frmControl& w = open();
    w.activateWindow();
    EXPECT_EQ(w.menus().guide->shortcut(), QKeySequence(Qt::Key_F1));
    QTest::keyClick(&w, Qt::Key_F1);
    auto* guide = w.findChild<frmGuide*>();
    ASSERT_TRUE(guide);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(guide));
    EXPECT_EQ(guide->parentWidget(), &w);
    EXPECT_FALSE(guide->accessibleName().isEmpty() && guide->browser()->accessibleName().isEmpty());

    // The first heading of the document in the window is the guide's own.
    const QString markdown = Guide::markdown(GetParam());
    const QString heading = markdown.section(u'\n', 0, 0).remove(QRegularExpression(QStringLiteral("^#+\\s*")));
    EXPECT_TRUE(guide->browser()->toPlainText().startsWith(heading)) << guide->browser()->toPlainText().left(80).toStdString();

    // Every picture the guide shows is compiled in and loads.
    const QRegularExpression image(QStringLiteral("!\\[[^\\]]*\\]\\(([^)]+)\\)"));
    int pictures = 0;
    for (auto it = image.globalMatch(markdown); it.hasNext(); ++pictures) {
        const QString path = it.next().captured(1);
        const QVariant loaded = guide->browser()->loadResource(QTextDocument::ImageResource, QUrl(path));
        EXPECT_FALSE(loaded.value<QImage>().isNull()) << path.toStdString();
        EXPECT_LE(loaded.value<QImage>().width(), guide->browser()->viewport()->width()) << path.toStdString();
    }
    EXPECT_GT(pictures, 0);

    // F1 again brings the same window back rather than a second one.
    w.menus().guide->trigger();
    EXPECT_EQ(w.findChildren<frmGuide*>().size(), 1);

    QTest::keyClick(guide->browser(), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.findChild<frmGuide*>() == nullptr; }));
}

INSTANTIATE_TEST_SUITE_P(Languages, GuideTest, ::testing::Values(Texts::EnglishBase, Texts::SpanishBase),
                         [](const auto& info) { return info.param == Texts::SpanishBase ? "Spanish" : "English"; });

}  // namespace
