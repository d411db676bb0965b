#include "app/components/controls/paint_effects.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace zelvo {

namespace {

// Passes that approximate a Gaussian fall-off; more look no different at the
// sizes our controls use.
constexpr int kBlurPasses = 6;
// How far beyond the edge a blur shows, in sigmas.
constexpr double kBlurReach = 2.5;
constexpr double kShadowOpacity = 0.30;

// Paints a shape grown by 0 .. 2.5 sigma, widest first. Band k lies between the
// edges of growths k - 1 and k and is covered by growths k and wider; each
// pass's opacity is chosen so that the band's total follows a Gaussian of its
// distance from the shape's edge.
template <class DrawGrown> void paintGaussianStack(double sigma, double alpha, DrawGrown drawGrown) {
    const double reach = kBlurReach * sigma;
    auto bandTarget = [&](int k) {
        if (k >= kBlurPasses)
            return 0.0;
        if (k == 0 || sigma <= 0)
            return alpha;
        const double distance = reach * (k - 0.5) / (kBlurPasses - 1);
        return alpha * std::exp(-distance * distance / (2 * sigma * sigma));
    };
    for (int k = kBlurPasses - 1; k >= 0; --k) {
        const double pass = 1.0 - (1.0 - bandTarget(k)) / (1.0 - bandTarget(k + 1));
        drawGrown(reach * k / (kBlurPasses - 1), std::clamp(pass, 0.0, 1.0));
    }
}

} // namespace

void drawBlurredLine(QPainter& painter, QPointF from, QPointF to, double width, double sigma,
                     const QColor& color) {
    painter.save();
    painter.setBrush(Qt::NoBrush);
    paintGaussianStack(sigma, color.alphaF(), [&](double grow, double alpha) {
        QColor pass = color;
        pass.setAlphaF(static_cast<float>(alpha));
        painter.setPen(QPen(pass, width + 2.0 * grow, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(from, to);
    });
    painter.restore();
}

void drawSoftShadow(QPainter& painter, const QRectF& rect, double radius, double elevation) {
    painter.save();
    painter.setPen(Qt::NoPen);
    // A raised shape's shadow falls mostly below it.
    const QRectF cast = rect.adjusted(1, 0, -1, 0).translated(0, elevation * 0.6);
    paintGaussianStack(elevation * 0.4, kShadowOpacity, [&](double grow, double alpha) {
        painter.setBrush(QColor::fromRgbF(0, 0, 0, static_cast<float>(alpha)));
        painter.drawRoundedRect(cast.adjusted(-grow, -grow, grow, grow), radius + grow, radius + grow);
    });
    painter.restore();
}

} // namespace zelvo
