/*
 * Draws the theme icons in one colour. paintThemeGlyph saves the painter and moves and scales it
 * so a 24 by 24 unit grid fills the box. paintOnGrid then draws the chosen shape in grid units,
 * and restore gives the caller back its pen, brush and transform.
 */
#include "app/pages/settings/interface/theme_glyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace zelvo {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kSunRays = 8;

// Every glyph is laid out on a 24-unit grid and scaled to its box.
void paintOnGrid(QPainter& p, ThemeGlyph glyph, const QColor& color) {
    // The width of 2 is in grid units and grows with the box; the check widens it to 2.4.
    QPen pen(color, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    switch (glyph) {
    case ThemeGlyph::palette: {
        QPainterPath blob;
        blob.addEllipse(QPointF(12, 12), 9.5, 9.5);
        QPainterPath holes;
        holes.addEllipse(QPointF(16.5, 16.5), 3.2, 3.2);
        for (QPointF dot : {QPointF(7.5, 11), QPointF(10, 6.8), QPointF(14.5, 6.8), QPointF(17, 11)})
            holes.addEllipse(dot, 1.6, 1.6);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        // Subtracting the holes leaves the thumb hole and four paint dots open, so the background
        // shows through them.
        p.drawPath(blob.subtracted(holes));
        break;
    }
    case ThemeGlyph::darkMode: {
        QPainterPath moon;
        moon.addEllipse(QPointF(12, 12), 8.5, 8.5);
        QPainterPath bite;
        // The bite circle sits up and to the right of the moon's centre, so removing it leaves a
        // crescent opening that way.
        bite.addEllipse(QPointF(16.5, 8), 7.0, 7.0);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawPath(moon.subtracted(bite));
        break;
    }
    case ThemeGlyph::lightMode: {
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(QPointF(12, 12), 4.5, 4.5);
        p.setPen(pen);
        for (int i = 0; i < kSunRays; ++i) {
            // Rays step by 45 degrees from angle 0; for i = 2, a is pi/2, dir is (0, 1) and the
            // ray runs from (12, 19) to (12, 21.5), below the centre since y grows downward.
            double a = i * 2 * kPi / kSunRays;
            QPointF dir(std::cos(a), std::sin(a));
            p.drawLine(QPointF(12, 12) + dir * 7.0, QPointF(12, 12) + dir * 9.5);
        }
        break;
    }
    case ThemeGlyph::autoBrightness: {
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(12, 12), 9, 9);
        QPainterPath left;
        left.moveTo(12, 3);
        // Starting at the top and sweeping 180 degrees counter-clockwise covers the left half, and
        // closeSubpath joins it back to (12, 3) to make a filled half disc.
        left.arcTo(QRectF(3, 3, 18, 18), 90, 180);
        left.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawPath(left);
        QPen thin(color, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(thin);
        p.drawPolyline(QPolygonF({QPointF(13.5, 16.5), QPointF(16, 7.5), QPointF(18.5, 16.5)}));
        p.drawLine(QPointF(14.5, 13.5), QPointF(17.5, 13.5));
        break;
    }
    case ThemeGlyph::check:
        pen.setWidthF(2.4);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(QPolygonF({QPointF(5, 12.5), QPointF(10, 17.5), QPointF(19.5, 7)}));
        break;
    }
}

} // namespace

void paintThemeGlyph(QPainter& painter, ThemeGlyph glyph, const QRectF& box, const QColor& color) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.topLeft());
    // A 48 by 48 box gives a factor of 2, so the 2-unit pen draws 4 pixels wide; a box that is not
    // square stretches the glyph.
    painter.scale(box.width() / 24.0, box.height() / 24.0);
    paintOnGrid(painter, glyph, color);
    painter.restore();
}

} // namespace zelvo
