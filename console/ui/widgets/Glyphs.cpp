/*
 * Paints the button, view and application icons in code, without image files. Each icon is a
 * function that draws on a grid of 24 by 24 units; drawIcon() runs it once for each pixel size and
 * gathers the pictures in one QIcon. Shapes cover those drawn before them, so the order of the
 * calls matters. The helpers set their own pen and brush and leave them set, so code that draws
 * after a helper sets its own again. Nothing is cached: each request paints the icon anew.
 */
#include "Glyphs.h"

#include "StateIcons.h"
#include "views/Navigation.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>

namespace {

using Draw = std::function<void(QPainter&, const QRectF&)>;

// Gives one pixmap per size, sharp on screens with scaling: size 16 at a ratio of 2 makes a pixmap
// of 32 by 32 device pixels. The painter still counts 16 units across it, and the scale of 16 / 24
// maps the drawing grid onto them.
QIcon drawIcon(const Draw& draw, std::initializer_list<int> sizes = {16, 24, 32})
{
    QIcon icon;
    const qreal dpr = qApp ? qApp->devicePixelRatio() : 1.0;
    for (int size : sizes) {
        QPixmap pm(QSize(size, size) * dpr);
        // Set before the painter opens, so that it works in logical pixels.
        pm.setDevicePixelRatio(dpr);
        // A new pixmap has undefined content; the areas an icon leaves free must be cleared.
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(size / 24.0, size / 24.0);
        draw(p, QRectF(0, 0, 24, 24));
        // The painter must let go of the pixmap before the icon takes a copy.
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

const QColor Ink(0x2c, 0x4a, 0x70);
const QColor Accent(0x3d, 0x8b, 0xd8);
const QColor Muted(0x8a, 0x96, 0xa3);

void table(QPainter& p, const QRectF& r, const QColor& ink)
{
    p.setPen(QPen(ink, 1.6));
    p.setBrush(Qt::white);
    p.drawRoundedRect(r, 1.5, 1.5);
    p.fillRect(QRectF(r.left(), r.top(), r.width(), 4.5), ink);
    for (qreal y = r.top() + 9; y < r.bottom() - 1; y += 4.5)
        p.drawLine(QPointF(r.left() + 2, y), QPointF(r.right() - 2, y));
    p.drawLine(QPointF(r.left() + r.width() / 3, r.top() + 4.5), QPointF(r.left() + r.width() / 3, r.bottom()));
}

// The point `at` lies between head and shoulders. At scale 1 the figure reaches 9.1 units above it
// (5.5 + 3.6) and 8 below, and 7 to each side. At scale 1.1 and y 13.5 it runs from about 3.5 to
// 22.3, just inside the grid.
void person(QPainter& p, const QPointF& at, qreal scale, const QColor& color)
{
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(at + QPointF(0, -5.5 * scale), 3.6 * scale, 3.6 * scale);
    QPainterPath body;
    body.moveTo(at + QPointF(-7 * scale, 8 * scale));
    body.cubicTo(at + QPointF(-7 * scale, -1 * scale), at + QPointF(7 * scale, -1 * scale),
                 at + QPointF(7 * scale, 8 * scale));
    body.closeSubpath();
    p.drawPath(body);
}

// One filled outline at a fixed place in the grid; the last curve ends at the starting point (5,
// 4), which closes it.
void handset(QPainter& p, const QColor& color)
{
    QPainterPath h;
    h.moveTo(5, 4);
    h.lineTo(9, 4);
    h.lineTo(10.5, 8.5);
    h.lineTo(8, 10.5);
    h.cubicTo(9.5, 13.5, 11, 15, 13.5, 16.5);
    h.lineTo(15.5, 14);
    h.lineTo(20, 15.5);
    h.lineTo(20, 19.5);
    h.cubicTo(11, 20.5, 3.5, 13, 5, 4);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPath(h);
}

void document(QPainter& p, const QColor& ink)
{
    p.setPen(QPen(ink, 1.6));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(4.5, 2.5, 15, 19), 1.5, 1.5);
    // Gives four lines of text, at y 7, 10.5, 14 and 17.5.
    for (qreal y = 7; y < 19; y += 3.5)
        p.drawLine(QPointF(7.5, y), QPointF(16.5, y));
}

}  // namespace

namespace Glyphs {

// A value without a case leaves the switch and gives an empty icon.
QIcon button(Button which)
{
    switch (which) {
    case Button::Start:
        return drawIcon([](QPainter& p, const QRectF&) {
            QPainterPath t;
            t.moveTo(6, 3.5);
            t.lineTo(20, 12);
            t.lineTo(6, 20.5);
            t.closeSubpath();
            p.setPen(QPen(QColor(0x14, 0x6b, 0x27), 1.2));
            p.setBrush(QColor(0x1f, 0xa2, 0x3a));
            p.drawPath(t);
        });
    case Button::Pause:
        return drawIcon([](QPainter& p, const QRectF&) {
            p.setPen(QPen(QColor(0x9a, 0x70, 0x00), 1.2));
            p.setBrush(QColor(0xf0, 0xb4, 0x00));
            p.drawRoundedRect(QRectF(5, 4, 5, 16), 1, 1);
            p.drawRoundedRect(QRectF(14, 4, 5, 16), 1, 1);
        });
    case Button::Stop:
        return drawIcon([](QPainter& p, const QRectF&) {
            p.setPen(QPen(QColor(0x8a, 0x16, 0x12), 1.2));
            p.setBrush(QColor(0xd0, 0x21, 0x1c));
            p.drawRoundedRect(QRectF(4.5, 4.5, 15, 15), 1.5, 1.5);
        });
    case Button::Print:
        return drawIcon([](QPainter& p, const QRectF&) {
            // Paper in, the printer's body, a printed sheet out.
            p.setPen(QPen(Ink, 1.2));
            p.setBrush(Qt::white);
            p.drawRect(QRectF(7, 3, 10, 6));
            p.setBrush(Muted);
            p.drawRoundedRect(QRectF(3, 9, 18, 8), 1.5, 1.5);
            // The printed sheet covers y 14 to 21 and the body ends at 17, so the sheet is drawn
            // after the body to lie in front of it.
            p.setBrush(Qt::white);
            p.drawRect(QRectF(7, 14, 10, 7));
            p.drawLine(QPointF(9, 17), QPointF(15, 17));
            p.setPen(Qt::NoPen);
            p.setBrush(Accent);
            p.drawEllipse(QPointF(18, 11.5), 1, 1);
        });
    }
    return {};
}

// Takes a view number of Navigation; one that has no case gives an empty icon.
QIcon view(int view)
{
    switch (view) {
    case Navigation::CampaignsView:
        return drawIcon([](QPainter& p, const QRectF&) {
            p.setPen(Qt::NoPen);
            p.setBrush(Accent);
            // Top plus height is 21 for each of the three bars (12 + 9, 6 + 15, 9 + 12), so they
            // stand on one base line. Keep that sum when changing a height.
            p.drawRect(QRectF(4, 12, 4, 9));
            p.setBrush(Ink);
            p.drawRect(QRectF(10, 6, 4, 15));
            p.setBrush(QColor(0x1f, 0xa2, 0x3a));
            p.drawRect(QRectF(16, 9, 4, 12));
            p.setPen(QPen(Ink, 1.5));
            p.drawLine(QPointF(2.5, 21.5), QPointF(21.5, 21.5));
        });
    case Navigation::LinesView:
        return drawIcon([](QPainter& p, const QRectF&) {
            p.setPen(QPen(Ink, 1.6));
            for (int i = 0; i < 4; ++i)
                p.drawLine(QPointF(3, 5 + i * 4.5), QPointF(21, 5 + i * 4.5));
            p.setPen(Qt::NoPen);
            p.setBrush(Accent);
            // The dots use the heights of the lines drawn above, 5, 9.5, 14 and 18.5, so that each
            // sits on its line.
            p.drawEllipse(QPointF(8, 5), 2.2, 2.2);
            p.drawEllipse(QPointF(15, 9.5), 2.2, 2.2);
            p.setBrush(QColor(0x1f, 0xa2, 0x3a));
            p.drawEllipse(QPointF(11, 14), 2.2, 2.2);
            p.drawEllipse(QPointF(18, 18.5), 2.2, 2.2);
        });
    case Navigation::DialTableView:
        return drawIcon([](QPainter& p, const QRectF&) { table(p, QRectF(3, 4, 18, 16), Ink); });
    case Navigation::ActiveCallsView:
        return drawIcon([](QPainter& p, const QRectF&) {
            handset(p, Ink);
            p.setPen(QPen(Accent, 1.6));
            p.setBrush(Qt::NoBrush);
            // Qt counts angles in sixteenths of a degree, anticlockwise from three o'clock, so
            // this is the upper right quarter. Both arcs have their centre at (16, 8).
            p.drawArc(QRectF(11, 3, 10, 10), 0, 90 * 16);
            p.drawArc(QRectF(13.5, 5.5, 5, 5), 0, 90 * 16);
        });
    case Navigation::HistoryView:
        return drawIcon([](QPainter& p, const QRectF&) {
            p.setPen(QPen(Ink, 1.8));
            p.setBrush(Qt::white);
            p.drawEllipse(QPointF(12, 12), 8.5, 8.5);
            p.setPen(QPen(Accent, 1.8, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(12, 12), QPointF(12, 6.5));
            p.drawLine(QPointF(12, 12), QPointF(16, 14));
        });
    case Navigation::ActiveAgentsView:
        return drawIcon([](QPainter& p, const QRectF&) {
            // The figure behind is drawn first, and the larger one in front covers part of it.
            person(p, QPointF(15.5, 12.5), 0.9, Accent);
            person(p, QPointF(9, 13.5), 1.05, Ink);
        });
    case Navigation::InactiveAgentsView:
        return drawIcon([](QPainter& p, const QRectF&) { person(p, QPointF(12, 13.5), 1.1, Muted); });
    case Navigation::CrcsByCampaignView:
    case Navigation::CrcsByAgentView:
        return drawIcon([view](QPainter& p, const QRectF&) {
            const QRectF pie(3, 3, 16, 16);
            p.setPen(QPen(Qt::white, 1.0));
            p.setBrush(Ink);
            // The three slices fill the circle without a gap: 90 to 290 degrees, 290 to 390 (which
            // is 30), and 30 to 90. Changing one span means moving its neighbour.
            p.drawPie(pie, 90 * 16, 200 * 16);
            p.setBrush(Accent);
            p.drawPie(pie, 290 * 16, 100 * 16);
            p.setBrush(QColor(0x1f, 0xa2, 0x3a));
            p.drawPie(pie, 30 * 16, 60 * 16);
            if (view == Navigation::CrcsByAgentView)
                person(p, QPointF(18.5, 17), 0.55, QColor(0xd0, 0x6a, 0x1c));
        });
    case Navigation::IvrRoutinesView:
        return drawIcon([](QPainter& p, const QRectF&) {
            p.setPen(Qt::NoPen);
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 3; ++c) {
                    // Twelve keys as on a telephone, the two outer ones of the bottom row in the
                    // paler colour.
                    p.setBrush(r == 3 && c != 1 ? Muted : Ink);
                    p.drawRoundedRect(QRectF(4.5 + c * 5.5, 2.5 + r * 5, 4.2, 3.8), 1, 1);
                }
        });
    case Navigation::ActivityLogView:
        return drawIcon([](QPainter& p, const QRectF&) { document(p, Ink); });
    case Navigation::SupervisorActionsView:
        // A document with a tick: what was done, and by whom.
        return drawIcon([](QPainter& p, const QRectF&) {
            document(p, Muted);
            p.setPen(QPen(Accent, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.setBrush(Qt::NoBrush);
            p.drawPolyline(QPolygonF{QPointF(8, 14), QPointF(11, 17), QPointF(17, 9)});
        });
    case Navigation::ErrorLogView:
        return drawIcon([](QPainter& p, const QRectF&) {
            QPainterPath t;
            t.moveTo(12, 3);
            t.lineTo(22, 20.5);
            t.lineTo(2, 20.5);
            t.closeSubpath();
            p.setPen(QPen(QColor(0x9a, 0x5a, 0x00), 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.setBrush(QColor(0xf5, 0xb3, 0x1b));
            p.drawPath(t);
            p.setPen(QPen(QColor(0x3a, 0x24, 0x00), 2.2, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(12, 9), QPointF(12, 14.5));
            // The round cap turns the point into a dot as wide as the pen, 2.2 units.
            p.drawPoint(QPointF(12, 17.8));
        });
    case Navigation::AgentMessageLogView:
        return drawIcon([](QPainter& p, const QRectF&) {
            QPainterPath b;
            b.addRoundedRect(QRectF(3, 4, 18, 12.5), 3, 3);
            QPainterPath tail;
            tail.moveTo(7, 15);
            tail.lineTo(6, 21);
            tail.lineTo(12, 16);
            // Joined into one outline, so that no border shows between bubble and tail. The tail
            // starts at y 15 and 16, inside the bubble, which ends at 16.5.
            b = b.united(tail);
            p.setPen(QPen(Ink, 1.5));
            p.setBrush(Qt::white);
            p.drawPath(b);
            p.setPen(Qt::NoPen);
            p.setBrush(Accent);
            for (int i = 0; i < 3; ++i)
                p.drawEllipse(QPointF(8 + i * 4, 10.2), 1.3, 1.3);
        });
    default:
        return {};
    }
}

// The bars again share a base line, here at y 19 (13 + 6, 8 + 11, 5 + 14). Sizes 48 and 64 are
// added to the usual three, so that larger displays of the icon need not enlarge a small picture.
QIcon application()
{
    return drawIcon(
        [](QPainter& p, const QRectF&) {
            p.setPen(Qt::NoPen);
            p.setBrush(Ink);
            p.drawRoundedRect(QRectF(1, 1, 22, 22), 4.5, 4.5);
            p.setBrush(Accent);
            p.drawRect(QRectF(5, 13, 3.5, 6));
            p.setBrush(Qt::white);
            p.drawRect(QRectF(10.25, 8, 3.5, 11));
            p.setBrush(QColor(0x4c, 0xd1, 0x6a));
            p.drawRect(QRectF(15.5, 5, 3.5, 14));
        },
        {16, 24, 32, 48, 64});
}

}  // namespace Glyphs
