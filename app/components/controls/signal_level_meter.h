#pragma once

#include "app/components/controls/cached_layer.h"
#include "app/components/controls/level_peak.h"
#include "app/components/controls/signal_level_meter_painter.h"
#include "app/components/theme/app_theme_scope.h"
#include "app/components/widgets/fit_to_box.h"

#include <QWidget>

#include <optional>

namespace zelvo {

// The segmented level bar with its held and falling peak marker. The owner
// gives it a level and, where it measured one, a peak (fractions of full
// scale); the marker's fall runs on the shared peak clock while the meter is
// shown and the application is active. Horizontal with zero at the left;
// upright, it rises from the bottom, as the horizontal bar turned a quarter.
class SignalLevelMeter : public QWidget, public PaintsItself {
    Q_OBJECT
public:
    // Readings further apart than this have stopped: the falling peak marker
    // then repaints the meter by itself.
    static constexpr std::chrono::milliseconds kReadingsLapse = 2 * kPeakClockPeriod;

    explicit SignalLevelMeter(QWidget* parent = nullptr, PeakClock* clock = nullptr);

    // The owner's new reading.
    void setLevels(double level, double inputPeak = 0);
    void setOrientation(Qt::Orientation orientation);
    // The solid design colour (resolved in the theme) of what the meter sits
    // on: the meter fills its area with it and so draws opaque, and nothing
    // behind it repaints when its level changes.
    void setBackdrop(QRgb designColour);

    double level() const { return _peak.level(); }
    double peak() const { return _peak.peak(); }
    const LevelPeak& peakState() const { return _peak; }
    // How often the bar's still pictures have been drawn: once for each size
    // and theme, never for a new reading.
    int layerPaintCount() const {
        return _allLit.paintCount() + _unlit.paintCount() + _litEnds.paintCount() + _allLitOver.paintCount() +
               _unlitOver.paintCount() + _litEndsOver.paintCount();
    }

    // How often the bar has been drawn, by a paint event or by a box that
    // repaints it alone.
    int64_t paintCount() const { return _paintCount; }

    QSize sizeHint() const override;
    void paintItself(QPainter& painter) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    LevelPeak _peak;
    Qt::Orientation _orientation = Qt::Horizontal;
    std::optional<QRgb> _backdrop;
    // The peak clock's time at the last reading.
    std::chrono::milliseconds _lastReading{-2 * kReadingsLapse};
    CachedLayer<AppPalette> _allLit;
    CachedLayer<AppPalette> _unlit;
    CachedLayer<AppPalette> _litEnds;
    // The same pictures laid over the backdrop.
    struct Backdropped {
        AppPalette palette;
        QColor backdrop;
        bool operator==(const Backdropped&) const = default;
    };
    CachedLayer<Backdropped> _allLitOver;
    CachedLayer<Backdropped> _unlitOver;
    CachedLayer<Backdropped> _litEndsOver;
    int64_t _paintCount = 0;
    KeptColors _colors;
};

} // namespace zelvo
