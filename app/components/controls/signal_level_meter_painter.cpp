#include "app/components/controls/signal_level_meter_painter.h"

#include "app/components/controls/meter_geometry.h"

#include <QLinearGradient>
#include <QPainter>
#include <algorithm>

namespace zelvo {

namespace {

constexpr double kSegmentFill = 0.62; // of the pitch; the rest is the gap
constexpr double kSegmentRadius = 0.8;
constexpr double kUnlitAlpha = 0.18;
constexpr double kGlowAlpha = 0.22;
constexpr double kHaloAlpha = 0.25;
constexpr QRgb kMarkerLight = 0xFF182C38;
constexpr QRgb kMarkerDark = 0xFFE3EDF0;

} // namespace

void SignalLevelMeterPainter::paint(QPainter& p, QSizeF size) const {
    const double w = size.width();
    const double h = size.height();
    const int n = meterSegmentCount(w);
    const double pitch = w / n;
    const int lit = meterLitCount(level, n);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);

    const struct {
        MeterZone zone;
        int first, end;
    } zones[] = {
        {MeterZone::normal, 0, meterWarningStart(n)},
        {MeterZone::warning, meterWarningStart(n), meterOverloadStart(n)},
        {MeterZone::overload, meterOverloadStart(n), n},
    };
    for (const auto& z : zones) {
        const int end = std::min(z.end, lit);
        if (z.first >= end)
            continue;
        const QColor c = meterZoneColor(z.zone, palette);
        QLinearGradient glow(0, 0, 0, h);
        glow.setColorAt(0, withOpacity(c, 0));
        glow.setColorAt(0.5, withOpacity(c, kGlowAlpha));
        glow.setColorAt(1, withOpacity(c, 0));
        p.setBrush(glow);
        p.drawRect(QRectF(z.first * pitch, 0, end * pitch - (1 - kSegmentFill) * pitch - z.first * pitch, h));
    }

    for (int i = 0; i < n; ++i) {
        const QColor c = meterZoneColor(meterZoneOfSegment(i, n), palette);
        p.setBrush(i < lit ? c : withOpacity(c, kUnlitAlpha));
        p.drawRoundedRect(QRectF(i * pitch, 0, kSegmentFill * pitch, h), kSegmentRadius, kSegmentRadius);
    }

    if (peak > 0) {
        const QRectF marker = meterPeakMarker(peak, w, h);
        p.setBrush(withOpacity(meterZoneColor(meterZoneOfLevel(peak), palette), kHaloAlpha));
        p.drawRect(marker.adjusted(-1, -1, 1, 1));
        p.setBrush(QColor::fromRgba(palette.isLight() ? kMarkerLight : kMarkerDark));
        p.drawRect(marker);
    }
}

} // namespace zelvo
