/*
 * Draws the filter editor's two phase glyphs: a sine wave whose amplitude follows an animation
 * value, and a fixed S-shaped icon. Each painter gets its geometry from the free function of the
 * same shape and strokes it with round caps and joins. It saves and restores the painter, so the
 * caller's pen and brush survive the call.
 */
#include "app/pages/audio/view/filter_editor/phase_painters.h"

#include <QPainter>
#include <QPolygonF>

#include <cmath>
#include <numbers>

namespace zelvo {

namespace {

constexpr int kWaveSegments = 32;
constexpr double kWaveStroke = 1.4;
constexpr double kIconStroke = 1.6;
constexpr double kIconSwing = 0.45; // of the height

void stroke(QPainter& painter, const QColor& color, double width) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

} // namespace

std::vector<QPointF> outputPhaseWavePoints(QSizeF size, double t) {
    const double w = size.width(), h = size.height();
    // The -1 keeps the stroke inside the box at full swing, and cos(pi t) crosses zero at t = 0.5,
    // so the wave flattens and then comes back mirrored. Example: h = 20 and t = 0 give amplitude
    // 9, so the crest at i = 8 lands at y = 10 - 9 = 1.
    const double amplitude = (h / 2 - 1) * std::cos(std::numbers::pi * t);
    std::vector<QPointF> points;
    points.reserve(kWaveSegments + 1);
    for (int i = 0; i <= kWaveSegments; ++i)
        points.emplace_back(w * i / kWaveSegments,
                            h / 2 - std::sin(2 * std::numbers::pi * i / kWaveSegments) * amplitude);
    return points;
}

void OutputPhaseWavePainter::paint(QPainter& painter, QSizeF size) const {
    painter.save();
    stroke(painter, color, kWaveStroke);
    const std::vector<QPointF> points = outputPhaseWavePoints(size, t);
    painter.drawPolyline(points.data(), static_cast<int>(points.size()));
    painter.restore();
}

QPainterPath phaseIconPath(QSizeF size, bool inverted) {
    const double w = size.width(), h = size.height();
    // A negative swing flips both pairs of control points, so the first half bends down instead of
    // up.
    const double d = inverted ? -kIconSwing * h : kIconSwing * h;
    QPainterPath path(QPointF(0, h / 2));
    path.cubicTo(0.17 * w, h / 2 - d, 0.33 * w, h / 2 - d, 0.5 * w, h / 2);
    path.cubicTo(0.67 * w, h / 2 + d, 0.83 * w, h / 2 + d, w, h / 2);
    return path;
}

void PhaseIconPainter::paint(QPainter& painter, QSizeF size) const {
    painter.save();
    stroke(painter, color, kIconStroke);
    painter.drawPath(phaseIconPath(size, inverted));
    painter.restore();
}

} // namespace zelvo
