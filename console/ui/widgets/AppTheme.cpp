/*
 * Switches the application's style and palette between themes. The platform's own look is captured
 * once, before the first switch, and paletteOf returns it for System. apply compares the wanted
 * theme with g_current, changes the style only if its name differs, and then sets the palette.
 */
#include "AppTheme.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

#include <memory>

namespace AppTheme {

namespace {

struct Platform
{
    bool known = false;
    QString style;
    QPalette palette;
};

// The first call takes the snapshot and later calls return it unchanged. It therefore has to
// happen before any style or palette is set, or System would bring back a theme's look.
Platform& platform()
{
    static Platform p;
    if (!p.known) {
        p.known = true;
        p.style = QApplication::style() ? QApplication::style()->name() : QString();
        p.palette = QApplication::palette();
    }
    return p;
}

// Starts as System, so a first apply(System) takes the snapshot and changes nothing else.
Themes::Theme g_current = Themes::Theme::System;

}  // namespace

QPalette palette(const Themes::Colors& c)
{
    QPalette p;
    // setColor without a group writes the active, inactive and disabled groups alike, so the
    // disabled colours below have to come afterwards.
    const auto set = [&p](QPalette::ColorRole role, quint32 bgr) { p.setColor(role, toColor(bgr)); };
    set(QPalette::Window, c.window);
    set(QPalette::WindowText, c.windowText);
    set(QPalette::Base, c.base);
    set(QPalette::AlternateBase, c.alternateBase);
    set(QPalette::Text, c.text);
    set(QPalette::Button, c.button);
    set(QPalette::ButtonText, c.buttonText);
    set(QPalette::BrightText, c.brightText);
    set(QPalette::Light, c.light);
    set(QPalette::Midlight, c.midlight);
    set(QPalette::Mid, c.mid);
    set(QPalette::Dark, c.dark);
    set(QPalette::Shadow, c.shadow);
    set(QPalette::Highlight, c.highlight);
    set(QPalette::HighlightedText, c.highlightedText);
    set(QPalette::Link, c.link);
    set(QPalette::LinkVisited, c.linkVisited);
    set(QPalette::ToolTipBase, c.toolTipBase);
    set(QPalette::ToolTipText, c.toolTipText);
    set(QPalette::PlaceholderText, c.placeholderText);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, toColor(c.disabledText));
    p.setColor(QPalette::Disabled, QPalette::Highlight, toColor(c.disabledHighlight));
    // Disabled fields take the window colour and so blend into their surroundings.
    p.setColor(QPalette::Disabled, QPalette::Base, toColor(c.window));
    return p;
}

QPalette paletteOf(Themes::Theme theme)
{
    switch (theme) {
    case Themes::Theme::Light: {
        // The style is created only to read its standard palette and is deleted on return; the
        // console's light colours stand in if Fusion cannot be created.
        std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
        return fusion ? fusion->standardPalette() : palette(Themes::lightColors());
    }
    case Themes::Theme::Dark: return palette(Themes::darkColors());
    case Themes::Theme::System: break;
    }
    return platform().palette;
}

void apply(Themes::Theme theme)
{
    // Called ahead of the early return, so even a call that changes nothing secures the snapshot.
    const Platform& p = platform();
    if (theme == g_current)
        return;
    g_current = theme;
    const QString style = theme == Themes::Theme::System ? p.style : QStringLiteral("Fusion");
    // Going from Light to Dark keeps Fusion and swaps only the palette. Case is ignored, so
    // "fusion" and "Fusion" count as the same style.
    if (!style.isEmpty() && QApplication::style()->name().compare(style, Qt::CaseInsensitive) != 0)
        QApplication::setStyle(QStyleFactory::create(style));
    // Set after the style, so that the theme's palette has the last word.
    QApplication::setPalette(paletteOf(theme));
}

Themes::Theme current()
{
    return g_current;
}

QColor readableOn(const QColor& text, const QColor& background)
{
    // The Themes functions work on packed colours, so both are converted on the way in and the
    // result on the way out.
    const quint32 back = toBgr(background);
    if (!Themes::isDark(back))
        return text;
    return toColor(Themes::readableOn(toBgr(text), back));
}

}  // namespace AppTheme
