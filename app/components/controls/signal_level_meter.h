#pragma once

#include "app/components/controls/cached_layer.h"
#include "app/components/controls/level_peak.h"
#include "app/components/controls/signal_level_meter_painter.h"

#include <QWidget>

namespace zelvo {

// The segmented level bar with its held and falling peak marker. The owner
// gives it a level and, where it measured one, a peak (fractions of full
// scale); the marker's fall runs on the shared peak clock while the meter is
// shown and the application is active. Horizontal with zero at the left;
// upright, it rises from the bottom, as the horizontal bar turned a quarter.
class SignalLevelMeter : public QWidget {
    Q_OBJECT
public:
    explicit SignalLevelMeter(QWidget* parent = nullptr, PeakClock* clock = nullptr);

    // The owner's new reading.
    void setLevels(double level, double inputPeak = 0);
    void setOrientation(Qt::Orientation orientation);

    double level() const { return _peak.level(); }
    double peak() const { return _peak.peak(); }
    const LevelPeak& peakState() const { return _peak; }
    int layerPaintCount() const { return _layer.paintCount(); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    LevelPeak _peak;
    Qt::Orientation _orientation = Qt::Horizontal;
    CachedLayer<SignalLevelMeterPainter> _layer;
};

} // namespace zelvo
