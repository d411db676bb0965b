/*
 * Draws a top view of a vehicle into any canvas by working in a fixed design box, mapped with a
 * uniform scale and a centring offset from vehicleDrawingPlacement. paintVehicle saves the
 * painter, applies that transform and draws the body, wheels, cabin, windows, seats, centre line
 * and lights. It then draws either the lighting layers at the given levels or the parked marker,
 * and restores the painter so the caller's settings stay as they were. vehicleShouldRepaint
 * compares whole field sets.
 */
#include "app/pages/my_car/view/vehicle_drawing.h"

#include "app/components/theme/app_palette.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <array>

namespace zelvo {

namespace {

// Sizes and coordinates here are in design units and scale with the drawing.
constexpr double kOutlineWidth = 1.8;
constexpr double kWindowTint = 0.09;
constexpr double kCentreLineOpacity = 0.45;
constexpr double kHeadLightOpacity = 0.8;
constexpr double kCabinGlowShare = 0.14;
constexpr double kFootwellGlowShare = 0.7;
constexpr double kFootwellRadius = 23;
constexpr double kMarkerOpacity = 0.55;

// The cabin rectangle is drawn twice: outlined, then filled with the cabin glow in the lighting
// form.
const QRectF kBody(QPointF(43, 10), QPointF(177, 340));
const QRectF kCabin(QPointF(60, 95), QPointF(160, 256));

// Straight from start to rise, a quadratic curve through control to fall, straight to end, then
// closed; the front and rear windows mirror each other.
QPainterPath window(QPointF start, QPointF rise, QPointF control, QPointF fall, QPointF end) {
    QPainterPath path(start);
    path.lineTo(rise);
    path.quadTo(control, fall);
    path.lineTo(end);
    path.closeSubpath();
    return path;
}

} // namespace

// The smaller ratio keeps the whole box inside the canvas: 440 × 350 gives min(2, 1) = 1 and
// origin (110, 0). A negative size clamps the scale to 0.
VehicleDrawingPlacement vehicleDrawingPlacement(const QSizeF& canvas) {
    const double s =
        std::max(0.0, std::min(canvas.width() / kVehicleDesignWidth, canvas.height() / kVehicleDesignHeight));
    return {s, QPointF((canvas.width() - kVehicleDesignWidth * s) / 2,
                       (canvas.height() - kVehicleDesignHeight * s) / 2)};
}

bool vehicleShouldRepaint(const VehiclePainterFields& next, const VehiclePainterFields& previous) {
    // The defaulted == compares every colour, the flag and each level exactly.
    return !(next == previous);
}

void paintVehicle(QPainter& painter, const QSizeF& size, const VehiclePainterFields& f) {
    const VehicleDrawingPlacement place = vehicleDrawingPlacement(size);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Translate first, then scale, so the origin is in canvas pixels and everything after is in
    // design units.
    painter.translate(place.origin);
    painter.scale(place.scale, place.scale);

    const QPen outlinePen(f.outline, kOutlineWidth);
    painter.setPen(outlinePen);
    painter.setBrush(f.fill);
    painter.drawRoundedRect(kBody, 43, 43);

    painter.setPen(Qt::NoPen);
    painter.setBrush(f.outline);
    // Four wheels, 10 wide, against the body's left edge at 43 and its right edge at 177.
    for (double x : {33.0, 177.0})
        for (double y : {64.0, 255.0})
            painter.drawRoundedRect(QRectF(x, y, 10, 43), 3, 3);

    painter.setPen(outlinePen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(kCabin, 28, 28);

    painter.setBrush(withOpacity(f.accent, kWindowTint));
    painter.drawPath(window({63, 86}, {75, 62}, {110, 53}, {145, 62}, {157, 86}));
    painter.drawPath(window({64, 267}, {75, 294}, {110, 303}, {145, 294}, {156, 267}));

    painter.setBrush(Qt::NoBrush);
    for (double x : {72.0, 120.0})
        for (double y : {118.0, 190.0})
            painter.drawRoundedRect(QRectF(x, y, 28, 42), 8, 8);

    painter.setPen(QPen(withOpacity(f.outline, kCentreLineOpacity), kOutlineWidth));
    painter.drawLine(QPointF(110, 110), QPointF(110, 242));

    painter.setPen(Qt::NoPen);
    for (double x : {59.0, 144.0}) {
        painter.setBrush(withOpacity(f.accent, kHeadLightOpacity));
        painter.drawRoundedRect(QRectF(QPointF(x, 27), QPointF(x + 17, 35)), 3, 3);
        painter.setBrush(f.outline);
        painter.drawRoundedRect(QRectF(QPointF(x, 316), QPointF(x + 17, 323)), 3, 3);
    }

    if (f.lighting) {
        // The instrument strip's opacity is its level clamped to 0..1.
        painter.setBrush(withOpacity(f.accent, std::clamp(f.instruments, 0.0, 1.0)));
        painter.drawRoundedRect(QRectF(QPointF(70, 97), QPointF(150, 103)), 3, 3);
        // The cabin fill uses the level times 0.14, e.g. 0.6 → 0.084.
        painter.setBrush(withOpacity(f.accent, std::clamp(f.cabin * kCabinGlowShare, 0.0, 1.0)));
        painter.drawRoundedRect(kCabin, 28, 28);
        // The footwell glow peaks at level × 0.7 in the centre, e.g. 0.4 → 0.28, and fades to
        // clear at radius 23.
        const double glow = std::clamp(f.footwell * kFootwellGlowShare, 0.0, 1.0);
        for (double x : {84.0, 136.0}) {
            for (double y : {109.0, 238.0}) {
                QRadialGradient gradient(QPointF(x, y), kFootwellRadius);
                gradient.setColorAt(0, withOpacity(f.accent, glow));
                gradient.setColorAt(1, withOpacity(f.accent, 0));
                painter.setBrush(gradient);
                painter.drawEllipse(QPointF(x, y), kFootwellRadius, kFootwellRadius);
            }
        }
    } else {
        const QColor marker = withOpacity(f.accent, kMarkerOpacity);
        painter.setPen(QPen(marker, 1.3));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QPointF(110, 175), 22, 22);
        painter.setPen(Qt::NoPen);
        painter.setBrush(f.accent);
        painter.drawEllipse(QPointF(110, 175), 5, 5);
    }
    painter.restore();
}

} // namespace zelvo
