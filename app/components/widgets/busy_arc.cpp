/*
 * Draws the busy arc with a QPainter and prerenders one icon for each rotation step of a turn.
 */
#include "app/components/widgets/busy_arc.h"

#include "app/components/glyphs/painted_icon.h"

#include <QPainter>

namespace zelvo {

namespace {
constexpr int kArcDegrees = 270;
constexpr double kArcWidth = 2;
} // namespace

void paintBusyArc(QPainter& painter, const QRectF& box, const QColor& color, int angle) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, kArcWidth, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    // Qt measures arcs in sixteenths of a degree, counterclockwise; negating `angle` turns the arc
    // clockwise as it grows, and the span is 270 × 16 = 4320.
    painter.drawArc(box, -angle * 16, kArcDegrees * 16);
    painter.restore();
}

std::vector<QIcon> busyArcIcons(const QColor& color, int size) {
    std::vector<QIcon> icons;
    icons.reserve(kBusyArcSteps);
    // A 24 px icon gets a 4 px inset on each side, so the arc is drawn in a 16 × 16 box.
    const double inset = size / 6.0;
    // Twelve icons (360 / 30); step 3 starts the arc at 90 degrees.
    for (int step = 0; step < kBusyArcSteps; ++step)
        icons.push_back(
            paintedIcon(size, color, [inset, step](QPainter& p, const QRectF& box, const QColor& c) {
                paintBusyArc(p, box.adjusted(inset, inset, -inset, -inset), c, step * kBusyArcStepDegrees);
            }));
    return icons;
}

} // namespace zelvo
