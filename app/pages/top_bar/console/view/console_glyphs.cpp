/*
 * Draws the console's line-art glyphs with QPainter and turns them into icons. paintConsoleGlyph
 * maps a 24-unit design grid onto the given box: it translates to the box's top-left corner and
 * scales each axis separately. It then strokes outline glyphs with a round-capped pen and fills
 * the solid ones. consoleGlyphIcon renders the same drawing into double-density pixmaps for the
 * normal and disabled icon modes. The painter state is saved before each glyph and restored after
 * it, so callers keep their pen, brush and transform.
 */
#include "app/pages/top_bar/console/view/console_glyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace zelvo {

namespace {

// Every coordinate below is in units of this grid; a 16-pixel box scales them by 16/24, so the
// 2-unit stroke ends up about 1.33 pixels wide.
constexpr double kGrid = 24.0;
constexpr double kStroke = 2.0;
// Alpha multiplier for the disabled icon mode: an opaque colour becomes alpha 0.38, and a colour
// already at 0.5 alpha becomes 0.19.
constexpr double kDisabledOpacity = 0.38;

QPainterPath bracePath(bool left) {
    // One curly brace on the 24 grid; the right one is the mirror image.
    QPainterPath p;
    // x0 is where both tips of the brace touch and s flips every horizontal offset, so the left
    // brace bulges towards smaller x and the right one (s = -1) towards larger x; the middle spike
    // at x0 - 5.5 * s lands on x 4 for the left brace and x 20 for the right.
    const double x0 = left ? 9.5 : 14.5;
    const double s = left ? 1.0 : -1.0;
    p.moveTo(x0, 4);
    p.cubicTo(x0 - 3 * s, 4, x0 - 3 * s, 5, x0 - 3 * s, 8);
    p.lineTo(x0 - 3 * s, 10);
    p.cubicTo(x0 - 3 * s, 11.5, x0 - 4 * s, 12, x0 - 5.5 * s, 12);
    p.cubicTo(x0 - 4 * s, 12, x0 - 3 * s, 12.5, x0 - 3 * s, 14);
    p.lineTo(x0 - 3 * s, 16);
    p.cubicTo(x0 - 3 * s, 19, x0 - 3 * s, 20, x0, 20);
    return p;
}

} // namespace

// Width and height are scaled separately, so a non-square box stretches the glyph, and the
// non-cosmetic pen width scales with it.
void paintConsoleGlyph(QPainter& painter, ConsoleGlyph glyph, const QRectF& box, const QColor& color) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.topLeft());
    painter.scale(box.width() / kGrid, box.height() / kGrid);
    // Default pen for the stroked glyphs; cases that need a fill or no outline set their own pen
    // and brush, and restore() undoes them.
    QPen pen(color, kStroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);

    switch (glyph) {
    case ConsoleGlyph::pause:
        // Pause is filled without an outline, so the bars keep exactly their 4-unit width.
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawRoundedRect(QRectF(6, 5, 4, 14), 1, 1);
        painter.drawRoundedRect(QRectF(14, 5, 4, 14), 1, 1);
        break;
    case ConsoleGlyph::play: {
        QPainterPath p;
        p.moveTo(8, 5);
        p.lineTo(19, 12);
        p.lineTo(8, 19);
        p.closeSubpath();
        painter.setBrush(color);
        painter.drawPath(p);
        break;
    }
    case ConsoleGlyph::follow:
        painter.drawLine(QPointF(12, 4), QPointF(12, 15));
        painter.drawPolyline(QPolygonF({QPointF(7.5, 10.5), QPointF(12, 15), QPointF(16.5, 10.5)}));
        painter.drawLine(QPointF(5, 19.5), QPointF(19, 19.5));
        break;
    case ConsoleGlyph::clear:
        painter.drawLine(QPointF(4.5, 6.5), QPointF(19.5, 6.5));
        painter.drawPolyline(
            QPolygonF({QPointF(9.5, 6.5), QPointF(9.5, 4), QPointF(14.5, 4), QPointF(14.5, 6.5)}));
        painter.drawPolyline(
            QPolygonF({QPointF(6.5, 6.5), QPointF(7.5, 20), QPointF(16.5, 20), QPointF(17.5, 6.5)}));
        painter.drawLine(QPointF(10.5, 10), QPointF(10.5, 16.5));
        painter.drawLine(QPointF(13.5, 10), QPointF(13.5, 16.5));
        break;
    case ConsoleGlyph::search:
        painter.drawEllipse(QPointF(10.5, 10.5), 5.5, 5.5);
        painter.drawLine(QPointF(14.6, 14.6), QPointF(19.5, 19.5));
        break;
    case ConsoleGlyph::close:
        painter.drawLine(QPointF(6.5, 6.5), QPointF(17.5, 17.5));
        painter.drawLine(QPointF(17.5, 6.5), QPointF(6.5, 17.5));
        break;
    case ConsoleGlyph::arrowUp:
        painter.drawLine(QPointF(12, 19.5), QPointF(12, 5));
        painter.drawPolyline(QPolygonF({QPointF(6, 11), QPointF(12, 5), QPointF(18, 11)}));
        break;
    case ConsoleGlyph::bolt: {
        QPainterPath p;
        p.moveTo(13.5, 2.5);
        p.lineTo(5.5, 13.5);
        p.lineTo(11.5, 13.5);
        p.lineTo(10.5, 21.5);
        p.lineTo(18.5, 10.5);
        p.lineTo(12.5, 10.5);
        p.closeSubpath();
        // The bolt is filled and also outlined with a 1.2-unit pen, thinner than the default 2
        // units, which softens its sharp corners while widening it less than the default stroke
        // would.
        painter.setPen(QPen(color, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(color);
        painter.drawPath(p);
        break;
    }
    case ConsoleGlyph::terminal:
        painter.drawRoundedRect(QRectF(3, 4.5, 18, 15), 2.5, 2.5);
        painter.drawPolyline(QPolygonF({QPointF(7, 9.5), QPointF(10, 12), QPointF(7, 14.5)}));
        painter.drawLine(QPointF(12, 15), QPointF(17, 15));
        break;
    case ConsoleGlyph::copy:
        painter.drawRoundedRect(QRectF(9, 8, 11, 13), 2, 2);
        painter.drawPolyline(
            QPolygonF({QPointF(15, 4.5), QPointF(6, 4.5), QPointF(4.5, 6), QPointF(4.5, 17)}));
        break;
    case ConsoleGlyph::dataObject:
        painter.drawPath(bracePath(true));
        painter.drawPath(bracePath(false));
        // The centre dot is filled only, drawn after the braces with the pen removed.
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(QPointF(12, 12), 1.4, 1.4);
        break;
    }
    painter.restore();
}

QIcon consoleGlyphIcon(ConsoleGlyph glyph, const QColor& color, int size) {
    constexpr double kDensity = 2.0;
    QIcon icon;
    for (const auto& [mode, opacity] :
         {std::pair{QIcon::Normal, 1.0}, std::pair{QIcon::Disabled, kDisabledOpacity}}) {
        // The pixmap holds twice the pixels; with the device pixel ratio set, the painter still
        // works in logical units, so the glyph box below is size by size. For size 16 that is a 32
        // by 32 pixmap.
        QPixmap pixmap(QSize(size, size) * kDensity);
        pixmap.setDevicePixelRatio(kDensity);
        // Cleared to transparent first, because a new QPixmap's contents are undefined.
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        QColor c = color;
        // Normal mode multiplies by 1.0 and keeps the colour's alpha as given.
        c.setAlphaF(static_cast<float>(c.alphaF() * opacity));
        paintConsoleGlyph(p, glyph, QRectF(0, 0, size, size), c);
        // The painter has to end before the pixmap is handed to the icon.
        p.end();
        icon.addPixmap(pixmap, mode);
    }
    return icon;
}

} // namespace zelvo
