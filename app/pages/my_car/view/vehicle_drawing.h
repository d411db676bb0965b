#pragma once

#include <QColor>
#include <QPointF>
#include <QSizeF>

class QPainter;

namespace zelvo {

// What the top view of the vehicle is drawn from.
struct VehiclePainterFields {
    QColor accent;
    QColor outline;
    QColor fill;
    bool lighting = false;
    double footwell = 0;
    double cabin = 0;
    double instruments = 0;

    bool operator==(const VehiclePainterFields&) const = default;
};

// The drawing is laid out in a design box of 220 × 350 units, centred in the
// canvas at the largest scale that keeps its proportions.
inline constexpr double kVehicleDesignWidth = 220;
inline constexpr double kVehicleDesignHeight = 350;

struct VehicleDrawingPlacement {
    double scale = 0;
    QPointF origin; // top left of the design box in canvas pixels
};

VehicleDrawingPlacement vehicleDrawingPlacement(const QSizeF& canvas);

// True when any field differs from the previous painter's.
bool vehicleShouldRepaint(const VehiclePainterFields& next, const VehiclePainterFields& previous);

// Draws the vehicle seen from above into a canvas of `size`: body, wheels,
// cabin, windows, seats and lights; in the lighting form the instrument strip,
// cabin glow and footwell glows at the given levels, else the "parked" marker.
void paintVehicle(QPainter& painter, const QSizeF& size, const VehiclePainterFields& fields);

} // namespace zelvo
