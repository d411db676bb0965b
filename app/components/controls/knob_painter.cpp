/*
 * Paints the knob back to front in one pass: an accent glow, the tick ring or arc, a drop shadow
 * and the body, the metal disc, then the pointer dot. Every radius scales with the width, and the
 * centre sits at half the width and half the height. Unlit ticks and the body colour pass through
 * the palette. The accent is used as given, and the pointer base is not mapped.
 */
#include "app/components/controls/knob_painter.h"

#include "app/components/controls/knob_geometry.h"
#include "app/components/controls/metal_disc.h"
#include "app/components/controls/paint_effects.h"

#include <QPainter>
#include <QRadialGradient>
#include <cmath>

namespace zelvo {

namespace {

// These are fractions of the width: at width 100 the ring reaches 43 and the disc 32.
constexpr double kRingRadius = 0.43;
constexpr double kDiscRadius = 0.32;
constexpr double kTickInner = 0.88;
constexpr double kGlowAlpha = 0.19;
constexpr double kHaloAlpha = 0.8;
constexpr double kShadowAlpha = 0.54;

// Dark design colours, mapped through the palette in the light theme.
constexpr QRgb kUnlitTick = 0xFF33424E;
constexpr QRgb kBody = 0xFF0C141B;
constexpr QRgb kPointerBase = 0xFF05090D;

QPointF polar(QPointF centre, double angle, double radius) {
    return centre + QPointF(std::cos(angle), std::sin(angle)) * radius;
}

} // namespace

void KnobPainter::paint(QPainter& p, QSizeF size) const {
    const double w = size.width();
    const QPointF c(w / 2.0, size.height() / 2.0);
    const double r = kRingRadius * w;
    const double d = kDiscRadius * w;
    p.setRenderHint(QPainter::Antialiasing);

    QRadialGradient glow(c, r);
    glow.setColorAt(0, withOpacity(accent, kGlowAlpha));
    glow.setColorAt(1, withOpacity(accent, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(c, r, r);

    const QColor unlit = palette.resolve(QColor::fromRgba(kUnlitTick));
    // Each tick runs from 88% of the ring radius out to the ring, and flat caps keep its length
    // exact.
    auto tick = [&](double angle, const QColor& color, double width) {
        p.setPen(QPen(color, width, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(polar(c, angle, kTickInner * r), polar(c, angle, r));
    };
    // In endless mode every tick except the lit one is drawn unlit; the lit tick gets a blurred
    // halo with a wider accent line on top. In arc mode each tick is lit or unlit by the fraction.
    if (endless) {
        const int lit = knobLitEndlessTick(visualAngle, endlessTicks);
        for (int i = 0; i < endlessTicks; ++i)
            if (i != lit)
                tick(knobEndlessTickAngle(i, endlessTicks), unlit, 1.3);
        const double a = knobEndlessTickAngle(lit, endlessTicks);
        drawBlurredLine(p, polar(c, a, 0.85 * r), polar(c, a, r), 4.0, 3.0, withOpacity(accent, kHaloAlpha));
        tick(a, accent, 2.2);
    } else {
        for (int i = 0; i < kKnobArcTicks; ++i)
            tick(knobArcTickAngle(i), knobArcTickLit(i, fraction) ? accent : unlit, 1.3);
    }

    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgbF(0, 0, 0, static_cast<float>(kShadowAlpha)));
    // The shadow sits 3 pixels lower than the body and reaches 1 pixel further, so it shows mainly
    // below the body.
    p.drawEllipse(c + QPointF(0, 3), d + 5, d + 5);
    p.setBrush(palette.resolve(QColor::fromRgba(kBody)));
    p.drawEllipse(c, d + 4, d + 4);

    drawMetalDisc(p, c, d);

    // The dot sits at 83% of the disc radius. An accent disc of radius 1.3 on a dark one of 2.3
    // leaves a dark ring around it.
    const QPointF dot = polar(c, knobPointerDotAngle(fraction, visualAngle, endless), 0.83 * d);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(kPointerBase));
    p.drawEllipse(dot, 2.3, 2.3);
    p.setBrush(accent);
    p.drawEllipse(dot, 1.3, 1.3);
}

} // namespace zelvo
