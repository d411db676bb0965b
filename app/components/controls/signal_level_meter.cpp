#include "app/components/controls/signal_level_meter.h"

#include "app/components/theme/app_theme_scope.h"

#include <QGuiApplication>
#include <QPainter>

namespace zelvo {

SignalLevelMeter::SignalLevelMeter(QWidget* parent, PeakClock* clock)
    : QWidget(parent), _peak(clock ? *clock : PeakClock::shared(), 0, 0, false,
                             QGuiApplication::applicationState() == Qt::ApplicationActive) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    _peak.onPeakChanged([this] { update(); });
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) { _peak.setAppResumed(state == Qt::ApplicationActive); });
}

void SignalLevelMeter::setLevels(double level, double inputPeak) {
    const double before = _peak.level();
    _peak.setInput(level, inputPeak);
    if (_peak.level() != before)
        update();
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

QSize SignalLevelMeter::sizeHint() const {
    return _orientation == Qt::Horizontal ? QSize(160, 12) : QSize(12, 160);
}

void SignalLevelMeter::paintEvent(QPaintEvent*) {
    const SignalLevelMeterPainter meter{_peak.level(), _peak.peak(), appColors(this)};
    const QSize bar = _orientation == Qt::Horizontal ? size() : size().transposed();
    QPainter p(this);
    const QPixmap& layer =
        _layer.get(meter, bar, paintPixelRatio(p),
                   [bar](QPainter& p, const SignalLevelMeterPainter& m) { m.paint(p, bar); });
    if (_orientation == Qt::Vertical) {
        // The bar turned a quarter counter-clockwise: zero at the bottom.
        p.translate(0, height());
        p.rotate(-90);
    }
    p.drawPixmap(0, 0, layer);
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
