#include "app/components/controls/signal_level_meter.h"

#include "app/components/controls/meter_geometry.h"
#include "app/components/theme/app_theme_scope.h"
#include "app/components/widgets/fit_to_box.h"

#include <QGuiApplication>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace zelvo {

SignalLevelMeter::SignalLevelMeter(QWidget* parent, PeakClock* clock)
    : QWidget(parent), _peak(clock ? *clock : PeakClock::shared(), 0, 0, false,
                             QGuiApplication::applicationState() == Qt::ApplicationActive) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    _peak.onPeakChanged([this] {
        // While readings keep coming, each repaints the meter and shows where
        // the marker has fallen to since the last: the meter repaints no more
        // often than its readings come. Once they stop, the clock moves the
        // marker on by itself.
        if (_peak.clock().elapsed() - _lastReading > kReadingsLapse)
            updateInBox(this);
    });
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) { _peak.setAppResumed(state == Qt::ApplicationActive); });
}

void SignalLevelMeter::setLevels(double level, double inputPeak) {
    const double before = _peak.level();
    const double peakBefore = _peak.peak();
    _lastReading = _peak.clock().elapsed();
    _peak.setInput(level, inputPeak);
    if (_peak.level() != before || _peak.peak() != peakBefore)
        updateInBox(this);
}

void SignalLevelMeter::setOrientation(Qt::Orientation orientation) {
    if (orientation == _orientation)
        return;
    _orientation = orientation;
    setSizePolicy(orientation == Qt::Horizontal ? QSizePolicy::Expanding : QSizePolicy::Fixed,
                  orientation == Qt::Horizontal ? QSizePolicy::Fixed : QSizePolicy::Expanding);
    updateGeometry();
    update();
}

void SignalLevelMeter::setBackdrop(QRgb designColour) {
    _backdrop = designColour;
    setAttribute(Qt::WA_OpaquePaintEvent);
    update();
}

QSize SignalLevelMeter::sizeHint() const {
    return _orientation == Qt::Horizontal ? QSize(160, 12) : QSize(12, 160);
}

void SignalLevelMeter::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintItself(p);
}

void SignalLevelMeter::paintItself(QPainter& p) {
    ++_paintCount;
    const SignalLevelMeterPainter meter{_peak.level(), _peak.peak(), _colors.of(this)};
    const QSize bar = _orientation == Qt::Horizontal ? size() : size().transposed();
    const qreal ratio = paintPixelRatio(p);
    // A reading only moves the border between still pictures: the segments
    // are drawn once for each size and theme.
    const QPixmap* lit =
        &_allLit.get(meter.palette, bar, ratio, [bar](QPainter& p, const AppPalette& palette) {
            SignalLevelMeterPainter::paintAllLit(p, bar, palette);
        });
    const QPixmap* unlit =
        &_unlit.get(meter.palette, bar, ratio, [bar](QPainter& p, const AppPalette& palette) {
            SignalLevelMeterPainter::paintUnlit(p, bar, palette);
        });
    const QPixmap* litEnds =
        &_litEnds.get(meter.palette, bar, ratio, [bar, ratio](QPainter& p, const AppPalette& palette) {
            SignalLevelMeterPainter::paintLitEnds(p, bar, palette, ratio);
        });
    if (_backdrop) {
        const QColor backdrop = meter.palette.resolve(QColor::fromRgba(*_backdrop));
        if (onWholePixels(p.deviceTransform(), QRectF(rect()))) {
            // The pictures cover the meter's pixels whole: laid over the
            // backdrop once, they are copied rather than blended.
            const Backdropped key{meter.palette, backdrop};
            const auto over = [&key, bar, ratio](CachedLayer<Backdropped>& layer, const QPixmap* picture) {
                return &layer.get(key, bar, ratio, [picture, bar](QPainter& p, const Backdropped& on) {
                    p.fillRect(QRectF(QPointF(0, 0), QSizeF(bar)), on.backdrop);
                    p.drawPixmap(0, 0, *picture);
                });
            };
            lit = over(_allLitOver, lit);
            unlit = over(_unlitOver, unlit);
            litEnds = over(_litEndsOver, litEnds);
            p.setCompositionMode(QPainter::CompositionMode_Source);
        } else {
            p.fillRect(rect(), backdrop);
        }
    }
    if (_orientation == Qt::Vertical) {
        // The bar turned a quarter counter-clockwise: zero at the bottom.
        p.translate(0, height());
        p.rotate(-90);
    }
    // The pictures' pixel columns: lit ones fully left of the lit edge,
    // unlit ones fully right of it, and the one it cuts, if any.
    const int pixels = lit->width();
    const double edge = std::clamp(meterLitEdge(meter.level, bar.width()) * ratio, 0.0, double(pixels));
    const int litEnd = static_cast<int>(std::floor(edge));
    const int unlitStart = static_cast<int>(std::ceil(edge));
    const double height = bar.height();
    if (litEnd > 0)
        p.drawPixmap(QRectF(0, 0, litEnd / ratio, height), *lit, QRectF(0, 0, litEnd, lit->height()));
    if (unlitStart > litEnd)
        p.drawPixmap(QRectF(litEnd / ratio, 0, 1 / ratio, height), *litEnds,
                     QRectF(litEnd, 0, 1, litEnds->height()));
    if (unlitStart < pixels)
        p.drawPixmap(QRectF(unlitStart / ratio, 0, (pixels - unlitStart) / ratio, height), *unlit,
                     QRectF(unlitStart, 0, pixels - unlitStart, unlit->height()));
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    meter.paintPeak(p, bar);
}

void SignalLevelMeter::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    _peak.setAnimationAllowed(true);
}

void SignalLevelMeter::hideEvent(QHideEvent* event) {
    _peak.setAnimationAllowed(false);
    QWidget::hideEvent(event);
}

} // namespace zelvo
