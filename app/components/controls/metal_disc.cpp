/*
 * Draws a brushed-steel disc: a conical sweep of alternating steel tones, faint radial hairlines
 * whose count grows with the radius, and a thin rim. The painter's state is saved and restored
 * around all of it.
 */
#include "app/components/controls/metal_disc.h"

#include <QConicalGradient>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace zelvo {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kMinHairlines = 8;
constexpr int kMaxHairlines = 90;
constexpr double kHairlinesPerPixel = 4.0;

// Steel tones around the disc, dark and light by turns; the first and the last
// are one tone so that the sweep shows no seam.
constexpr QRgb kSteelTones[] = {0xFF5B646D, 0xFFD5DCE2, 0xFF6E7882, 0xFFC3CBD2,
                                0xFF58616A, 0xFFE0E6EB, 0xFF78828C, 0xFF5B646D};
constexpr QRgb kRim = 0xFFC9D2D9;

} // namespace

int metalDiscHairlineCount(double radius) {
    // Four hairlines per pixel of radius, rounded up and kept within 8..90: radius 10 gives 40,
    // radius 1 gives 8 and radius 30 gives 90.
    return std::clamp(static_cast<int>(std::ceil(kHairlinesPerPixel * radius)), kMinHairlines, kMaxHairlines);
}

void drawMetalDisc(QPainter& painter, QPointF centre, double radius) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);

    QConicalGradient sweep(centre, 0);
    constexpr int tones = static_cast<int>(std::size(kSteelTones));
    for (int i = 0; i < tones; ++i)
        sweep.setColorAt(static_cast<double>(i) / (tones - 1), QColor::fromRgba(kSteelTones[i]));
    painter.setPen(Qt::NoPen);
    painter.setBrush(sweep);
    painter.drawEllipse(centre, radius, radius);

    const int lines = metalDiscHairlineCount(radius);
    painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.055f), 0.5));
    for (int k = 0; k < lines; ++k) {
        const double a = k * 2.0 * kPi / lines;
        const QPointF dir(std::cos(a), std::sin(a));
        // Hairlines start at 12% of the radius, leaving the centre clear, and stop just short of
        // the rim.
        painter.drawLine(centre + dir * (0.12 * radius), centre + dir * (0.98 * radius));
    }

    painter.setPen(QPen(QColor::fromRgba(kRim), 1.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(centre, radius, radius);
    painter.restore();
}

} // namespace zelvo
